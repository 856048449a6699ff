#include "Workspace/CollectionPageWidgets.h"
#include "Workspace/ImportCollectionWidget.h"
#include "Workspace/PlayerControlPanel.h"
#include "Workspace/PlayerView.h"
#include "Workspace/VoiceOverWidget.h"

#include "Connection/Synchronizer.h"
#include "Widgets/ZSlider.h"
#include "Widgets/ZSliderButton.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QGraphicsView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Whether the widget is a part of a composite control, which names its parts itself: the
// volume button's pages and pop-up, the timeline slider's thumbs, a view's scroll bars.
bool isAPart(QWidget const* widget)
{
    if (qobject_cast<QScrollBar const*>(widget))
        return true;
    for (QWidget const* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget())
    {
        if (qobject_cast<ZSliderButton const*>(parent) || qobject_cast<ZSlider const*>(parent))
            return true;
    }
    return false;
}

// Every control of the form has a name that a screen reader reads out: its text, a buddy
// label's text, or the name the form gives it.
void expectNamedControls(QWidget& form)
{
    for (QWidget* const control : form.findChildren<QWidget*>())
    {
        bool const isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QAbstractSlider*>(control)
                            || qobject_cast<QComboBox*>(control) || qobject_cast<QGraphicsView*>(control);
        if (!isControl || isAPart(control))
            continue;
        QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << control->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString() << " " << control->metaObject()->className() << " [" << control->accessibleName().toStdString() << "]";
    }
}

TEST(AccessibleNames, EveryControlOfThePlayerTheVoiceOverPageAndTheCollectionPagesIsNamed)
{
    Connection::Synchronizer synchronizer;
    std::function<std::unique_ptr<QWidget>()> const forms[] = {
        [] { return std::make_unique<PlayerControlPanel>(); },
        [] { return std::make_unique<PlayerView>(); },
        [] { return std::make_unique<VoiceOverWidget>(); },
        [] { return std::make_unique<TransitionCollectionWidget>(); },
        [] { return std::make_unique<TitleCollectionWidget>(); },
        [] { return std::make_unique<EffectCollectionWidget>(); },
        [] { return std::make_unique<ImportCollectionWidget>(); },
    };
    for (auto const& make : forms)
    {
        std::unique_ptr<QWidget> const form = make();
        SCOPED_TRACE(form->metaObject()->className());
        expectNamedControls(*form);
    }
}

} // namespace
