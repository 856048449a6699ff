/*
 * Keeps a title's text item on the scene and two pages of controls in step, in both directions. A
 * control's signal becomes an edit that is run over each like-formatted stretch of the selection
 * or of all text, and then reported with sendChanged. In the other direction, load and each format
 * change at the text cursor lead through updatePanel to showFormat, which sets the controls. Both
 * directions share the editor's lock: while it is held, the control handlers return at once, so
 * showing a format never edits the text.
 */
#include "Player/TitleEditor.h"

#include "Player/FontSizes.h"
#include "ui_TitleColorPanel.h"
#include "ui_TitleTextPanel.h"

#include "RotateDecorator.h"
#include "SceneHelper.h"
#include "Title/TitleOverlayProvider.h"
#include "TitleItem.h"
#include "Types/Pen.h"
#include "Zanvel/Util/RichText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using Lock = std::lock_guard<TitleEditor>;

// The families of the font database, listed once for every title editor of the run.
QStringListModel* fontFamilyModel()
{
    // The model is a child of the application and dies with it; the QPointer then turns null, so a
    // later call builds a new model instead of returning a dangling one.
    static QPointer<QStringListModel> model;
    if (model == nullptr)
        model = new QStringListModel(QFontDatabase().families(), qApp);
    return model;
}

// The right margin that keeps an italic run's slant inside the block: half its point size.
void updateRightMargin(QTextCursor& cursor, QTextCharFormat const& format)
{
    // The margin belongs to the block, so it is merged into each block that the cursor touches. An
    // italic run of 20 points gives a margin of 10; upright text sets it back to 0.
    QTextBlockFormat block = cursor.blockFormat();
    block.setRightMargin(format.fontItalic() ? format.fontPointSize() * 0.5 : 0.0);
    cursor.mergeBlockFormat(block);
}

// The stretches of like-formatted text that the cursor's selection covers, as positions.
std::vector<std::pair<int, int>> runsOf(QTextCursor const& selection)
{
    // Walks the blocks from the one holding the selection's start and clips each fragment to the
    // selection. With fragments 0-5 and 5-20 and a selection of 3-12, the runs are (3, 5) and (5,
    // 12). Fragments outside the selection end up with `from` >= `to` and are dropped, as is
    // everything when nothing is selected.
    std::vector<std::pair<int, int>> runs;
    int const start = selection.selectionStart();
    int const end = selection.selectionEnd();
    for (QTextBlock block = selection.document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next())
    {
        for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part)
        {
            QTextFragment const fragment = part.fragment();
            int const from = std::max(fragment.position(), start);
            int const to = std::min(fragment.position() + fragment.length(), end);
            if (from < to)
                runs.emplace_back(from, to);
        }
    }
    return runs;
}

// Hands `edit` one cursor per run of the selection, so that what the edit reads from the
// cursor's format and merges back whole is each run's own; a selection without text is handed
// over as it is. Formats change no positions, so the runs stay where they were found.
void editEachRun(QTextCursor& selection, std::function<void(QTextCursor&)> const& edit)
{
    // The list is complete before the first edit, because a changed format can join or split the
    // fragments that runsOf iterates over.
    std::vector<std::pair<int, int>> const runs = runsOf(selection);
    if (runs.empty())
    {
        edit(selection);
        return;
    }
    for (auto const& [from, to] : runs)
    {
        QTextCursor run(selection.document());
        // The anchor goes to the start and the position to the end, in this order.
        // QTextCursor::charFormat reads the character before the position, which is then the run's
        // last one; with the position at `from` it could be the run before.
        run.setPosition(from);
        run.setPosition(to, QTextCursor::KeepAnchor);
        edit(run);
    }
}

// An edit of one character property of the run's format.
template <class Change>
std::function<void(Ui::TitleTextPanel*, QTextCursor&)> charEdit(Change change, bool marginFollows)
{
    // `change` is copied into the returned function, which may outlive the caller's variable. The
    // margin is computed from the changed format, so edits that can alter slant or size have to
    // pass `marginFollows` as true.
    return [change, marginFollows](Ui::TitleTextPanel* form, QTextCursor& cursor) {
        QTextCharFormat format = cursor.charFormat();
        change(form, format);
        cursor.mergeCharFormat(format);
        if (marginFollows)
            updateRightMargin(cursor, format);
    };
}

// The outline of the run's format after `change`, stored back as the model keeps pens.
template <class Change>
std::function<void(Ui::TitleTextPanel*, QTextCursor&)> outlineEdit(Change change)
{
    return charEdit(
        [change](Ui::TitleTextPanel*, QTextCharFormat& format) {
            // The pen is read back from the run and only the fields that `change` sets are
            // replaced, so a new width leaves the colour field alone and the other way round.
            Types::Pen pen = Types::Pen::fromQPen(format.textOutline());
            change(pen);
            format.setTextOutline(pen.toQPen());
        },
        false);
}

// The entry of the size, appended when the list has none; none for a size that is not one.
int sizeIndexOf(QComboBox& sizes, double pointSize)
{
    // Written as a negated comparison so that NaN is refused along with 0, the size a format
    // reports when it states none. Index -1 leaves the combo without a selection.
    if (!(pointSize > 0))
        return -1;
    // The 'g' format drops trailing zeros: 12.0 becomes "12" and matches the entry made from the
    // whole number, while 12.5 becomes "12.5" and is appended at the end on first sight.
    QString const text = QString::number(pointSize, 'g', 6);
    int const index = sizes.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        return index;
    sizes.addItem(text);
    return sizes.count() - 1;
}

} // namespace

TitleEditor::TitleEditor(QObject* parent)
    : AbstractItemEditor(parent)
    , textForm(new Ui::TitleTextPanel)
    , colorForm(new Ui::TitleColorPanel)
    , textPage(new QWidget)
    , colorPage(new QWidget)
{
    // The order matters: the controls have to exist before they are filled, and they are filled
    // before they are connected, since a combo that gets its first entry changes its current index
    // and would call the handlers.
    textForm->setupUi(textPage);
    colorForm->setupUi(colorPage);
    fillControls();
    connectControls();
}

// The pages go with the editor, out of whatever shows them.
TitleEditor::~TitleEditor()
{
    edit(nullptr);
    // A page that its parent widget has already deleted is null here, and deleting null does
    // nothing.
    delete textPage.data();
    delete colorPage.data();
}

QGraphicsItem* TitleEditor::editorItem()
{
    return editItem.data();
}

AbstractDecorator* TitleEditor::decorator()
{
    return rotateDecorator.data();
}

TitleItem* TitleEditor::titleItem() const
{
    return editItem.data();
}

void TitleEditor::retranslate()
{
    // The form's pointers lead to widgets inside the page, so they must not be used once the page
    // has been deleted from outside.
    if (textPage != nullptr)
        textForm->retranslateUi(textPage);
    if (colorPage != nullptr)
        colorForm->retranslateUi(colorPage);
}

QWidget* TitleEditor::textSettingsPage() const
{
    return textPage.data();
}

QWidget* TitleEditor::colorSettingsPage() const
{
    return colorPage.data();
}

void TitleEditor::fillControls()
{
    textForm->fontFamily->setModel(fontFamilyModel());
    for (int size : FontSizes::sizes)
        textForm->fontSize->addItem(QString::number(size));
    // Entry N carries the width N as its data and has no text. showFormat relies on index and
    // width being equal, so an entry added or moved here has to keep that.
    for (int width = 0; width <= 4; ++width)
        colorForm->lineWidth->addItem(QIcon(), QString(), width);
}

// Each handler belongs to the editor: it goes with it, whatever becomes of the pages.
void TitleEditor::connectControls()
{
    Ui::TitleTextPanel* const text = textForm.get();
    Ui::TitleColorPanel* const color = colorForm.get();
    connect(text->fontFamily, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        applyToSelection(charEdit(
            [](Ui::TitleTextPanel* form, QTextCharFormat& format) {
                // The family list a title's markup brings along would name the old family first.
                QString const family = form->fontFamily->currentText();
                format.setFontFamily(family);
                format.setFontFamilies(QStringList{family});
            },
            true));
    });
    // The size is taken from the entry's text, because sizeIndexOf can append sizes that are not
    // in FontSizes. An empty text, as with no current entry, is not a number and changes nothing.
    connect(text->fontSize, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        bool number = false;
        double const size = textForm->fontSize->currentText().toDouble(&number);
        if (!number || !(size > 0))
            return;
        applyToSelection(
            charEdit([size](Ui::TitleTextPanel*, QTextCharFormat& format) { format.setFontPointSize(size); }, true));
    });
    connect(color->fontColorPicker, &Zanvel::Gui::AdvancedColorPicker::changedColor, this, [this](QColor c) {
        applyToSelection(
            charEdit([c](Ui::TitleTextPanel*, QTextCharFormat& format) { format.setForeground(QBrush(c)); }, false));
    });
    connect(text->fontStylePicker, &Zanvel::Gui::FontStylePicker::styleChanged, this, [this] {
        applyToSelection(charEdit(
            [](Ui::TitleTextPanel* form, QTextCharFormat& format) {
                // The style is applied to each run's own font. FontPropertiesAll puts every font
                // property into the format, switched-off ones included; a merge overrides only
                // what is present, so this is what lets a style be taken off again.
                format.setFont(form->fontStylePicker->apply(format.font()), QTextCharFormat::FontPropertiesAll);
            },
            true));
    });
    connect(color->lineWidth, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        // Width 0 switches the outline off, 1 to 4 switch it on; an index without data also
        // converts to 0.
        int const width = colorForm->lineWidth->itemData(index, Qt::UserRole).toInt();
        applyToAllText(outlineEdit([width](Types::Pen& pen) {
            pen.width = width;
            pen.enabled = width != 0;
        }));
    });
    connect(color->strokeColor, &Zanvel::Gui::AdvancedColorPicker::changedColor, this, [this](QColor c) {
        // Only the colour field is set, so choosing a colour does not switch on an outline that is
        // off.
        applyToAllText(outlineEdit([c](Types::Pen& pen) { pen.color = c.rgba(); }));
    });
    connect(text->textAlignPicker, &Zanvel::Gui::TextAlignPicker::alignmentChanged, this, [this](Qt::Alignment a) {
        // Blocks, not runs: an empty line of the selection takes the alignment too.
        if (isLocked())
            return;
        // This goes past applyToSelection, since editEachRun would visit only stretches that hold
        // text, and therefore repeats its lock check and its report.
        if (editItem != nullptr)
        {
            Zanvel::Util::EditSelection(editItem->document(), editItem->textCursor(), [a](QTextCursor& cursor) {
                QTextBlockFormat block = cursor.blockFormat();
                block.setAlignment(a);
                cursor.mergeBlockFormat(block);
                updateRightMargin(cursor, cursor.charFormat());
            });
        }
        sendChanged();
    });
}

// The lock check comes before everything else: the controls emit their signals while showFormat
// sets them, and without it the shown values would be written over the whole selection and
// reported as a change.
void TitleEditor::applyToSelection(Edit const& edit)
{
    if (isLocked())
        return;
    if (editItem != nullptr)
    {
        // `edit` is captured by reference and is often a temporary of the caller, so this relies
        // on EditSelection calling the function before it returns.
        Zanvel::Util::EditSelection(editItem->document(), editItem->textCursor(), [this, &edit](QTextCursor& cursor) {
            editEachRun(cursor, [this, &edit](QTextCursor& run) { edit(textForm.get(), run); });
        });
    }
    sendChanged();
}

void TitleEditor::applyToAllText(Edit const& edit)
{
    if (isLocked())
        return;
    if (editItem != nullptr)
    {
        Zanvel::Util::EditAll(editItem->document(), [this, &edit](QTextCursor& cursor) {
            editEachRun(cursor, [this, &edit](QTextCursor& run) { edit(textForm.get(), run); });
        });
    }
    sendChanged();
}

// Replaces the item on the scene. The lock is held throughout, and the selected state is read
// before reset clears the decorator it comes from. With an empty scene size the editor stays
// without an item, so the accessors return null.
void TitleEditor::load(Overlay::Item const& element)
{
    Lock const lock(*this);
    bool const wasSelected = rotateDecorator != nullptr && rotateDecorator->isSelected();
    reset();
    QSizeF const size = sceneSize();
    if (size.isEmpty())
        return;
    editItem = TitleOverlayProvider::instance().createEditItem(element, size);
    editItem->setAcceptRichText(false);
    // The text is only widened or narrowed.
    rotateDecorator = decorate(editItem, false, {Qt::LeftSection, Qt::RightSection});
    editItem->setStylingObject(sceneHelper->stylingObject());
    connect(editItem, &TitleItem::contentEdited, this, &AbstractItemEditor::sendChanged);
    connect(editItem, &TitleItem::currentCharFormatChanged, this, &TitleEditor::updatePanel);
    addToScene(rotateDecorator, wasSelected);
    // The signal connected above reports later changes; the format that the new item starts with
    // has to be shown by this call.
    updatePanel();
}

Overlay::Item TitleEditor::store()
{
    // Works on a copy of `item`, so whatever storeItem does not write keeps its value and `item`
    // itself stays unchanged.
    Overlay::Item stored = item;
    TitleOverlayProvider::instance().storeItem(editItem.data(), stored);
    return stored;
}

void TitleEditor::reset()
{
    // load sets both pointers together, so testing one covers both; a second reset does nothing.
    if (rotateDecorator == nullptr)
        return;
    removeFromScene(rotateDecorator);
    editItem = nullptr;
    rotateDecorator = nullptr;
}

void TitleEditor::updatePanel()
{
    if (editItem == nullptr)
        return;
    // load already holds the lock when it calls this, so locking has to nest on the same thread.
    // showFormat uses editItem unchecked and relies on the test above.
    Lock const lock(*this);
    showFormat();
}

void TitleEditor::showFormat()
{
    QTextCharFormat const format = editItem->currentCharFormat();
    Ui::TitleTextPanel& text = *textForm;
    // A family that the database does not list gives -1, which clears the combo rather than
    // showing a wrong name.
    text.fontFamily->setCurrentIndex(
        text.fontFamily->findText(format.fontFamily(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    text.fontSize->setCurrentIndex(sizeIndexOf(*text.fontSize, format.fontPointSize()));
    colorForm->fontColorPicker->setColor(format.foreground().color());
    text.fontStylePicker->setFont(format.font());
    Qt::Alignment const alignment = editItem->textCursor().blockFormat().alignment();
    // A block without an alignment of its own reports 0, which is shown as left.
    text.textAlignPicker->setAlignment(alignment != 0 ? alignment : Qt::AlignLeft);
    Types::Pen const outline = Types::Pen::fromQPen(format.textOutline());
    // An outline that is off shows as entry 0 whatever width it keeps; a width above 4 has no
    // entry and leaves the combo without a selection.
    colorForm->lineWidth->setCurrentIndex(outline.enabled ? outline.width : 0);
    colorForm->strokeColor->setColor(QColor::fromRgba(outline.color));
}
