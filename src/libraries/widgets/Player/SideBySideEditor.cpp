/*
 * Lets four buttons stand for the mode number of a side-by-side effect. The button ids equal the
 * modes, so load() checks the button with the effect's mode and store() reads the checked id.
 * store() also remembers the mode, which lets load() skip an effect with that side.
 */
#include "Player/SideBySideEditor.h"

#include "ui_SideBySidePanel.h"

#include "Effect/SideBySide.h"

#include <QWidget>

#include <utility>

SideBySideEditor::SideBySideEditor(QObject* parent)
    : AbstractEffectEditor(nullptr, parent)
    , page(new QWidget)
    , ui(new Ui::SideBySidePanel)
{
    ui->setupUi(page);
    // The button of each half of the frame, by the effect's mode; the theme draws it by its tag.
    std::pair<QToolButton*, char const*> const sides[] = {
        {ui->left, "LeftSide"}, {ui->top, "TopSide"}, {ui->right, "RightSide"}, {ui->bottom, "BottomSide"}};
    // The order of the array sets the ids: left 0, top 1, right 2, bottom 3.
    int mode = 0;
    for (auto const& [button, tag] : sides)
    {
        ui->buttonGroup->setId(button, mode++);
        button->setProperty("styleTag", QString::fromLatin1(tag));
    }
    connect(ui->buttonGroup, qOverload<QAbstractButton*, bool>(&QButtonGroup::buttonToggled), this,
            &SideBySideEditor::sendChanged);
}

SideBySideEditor::~SideBySideEditor() = default;

QWidget* SideBySideEditor::topPage() const
{
    return page.data();
}

bool SideBySideEditor::validateCache(Effect::SideBySide const* effect) const
{
    // -1 stands for no stored side; checkedId() also returns it when no button is checked.
    return effect != nullptr && cachedMode != -1 && cachedMode == effect->mode;
}

// Checking another side is reported like a click: the panel applies what the editor shows.
void SideBySideEditor::load(Timeline::Clip const*, Effect::Object const* effect)
{
    auto const* const sideBySide = dynamic_cast<Effect::SideBySide const*>(effect);
    if ((effect != nullptr && sideBySide == nullptr) || validateCache(sideBySide))
        return;
    cachedMode = -1;
    // Without an effect, the default side of a new one is shown.
    int const mode = sideBySide != nullptr ? sideBySide->mode : Effect::SideBySide().mode;
    // For a mode without a button the checked side stays as it is.
    if (QAbstractButton* const button = ui->buttonGroup->button(mode))
        button->setChecked(true);
}

Effect::Object* SideBySideEditor::store()
{
    auto* const effect = new Effect::SideBySide;
    effect->mode = ui->buttonGroup->checkedId();
    cachedMode = effect->mode;
    return effect;
}

void SideBySideEditor::reset()
{
    cachedMode = -1;
}
