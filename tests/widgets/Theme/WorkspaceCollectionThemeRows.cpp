/*
 * Supplies the collection pages' rows for the shared theme tests. The property rows polish a fresh
 * view or page and expect each listed value to change, split by subject so that a failure names
 * the group; the look row compares the page before and after a click.
 */
#include "ThemeTest.h"

#include "Workspace/CollectionView.h"
#include "Workspace/CollectionWidget.h"

#include <QToolButton>

// The collection pages: the grid's style values on the view, the filters box's width.
INSTANTIATE_TEST_SUITE_P(WorkspaceCollection, ThemePropertyTest,
    ::testing::ValuesIn(std::vector<ThemePropertyRow>{
        {"CollectionGrid", [] { return new CollectionView; },
         {"textSpacing", "verticalSpacing", "horisontalSpacing", "cMarginLeft", "cMarginRight"}},
        {"CollectionCaptionColours", [] { return new CollectionView; },
         {"textNormalColor", "textHoverColor", "textPressedColor"}},
        {"CollectionDownloadPictures", [] { return new CollectionView; }, {"inAccessiblePixmap", "erroredPixmap"}},
        {"CollectionFiltersWidth", [] { return new CollectionWidget; }, {"filtersBlockWidth"}},
    }),
    ThemeRowName());

// click() acts like the user's click, so the difference comes from the page's own reaction to its
// button.
INSTANTIATE_TEST_SUITE_P(WorkspaceCollection, ThemeLookTest,
    ::testing::ValuesIn(std::vector<ThemeLookRow>{
        {"FiltersButtonHidden", [] { return new CollectionWidget; },
         [](QWidget* page) { page->findChild<QToolButton*>(QStringLiteral("switchFilters"))->click(); }},
    }),
    ThemeRowName());
