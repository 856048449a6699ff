/*
 * Runs the color panel's controls and its two pages, basic and advanced. A change to a control
 * ends in changedOn, which notes the page it belongs to and schedules an apply. Saturation and
 * gamma each have a slider and a spin box; the one that changes sets the other with its signals
 * blocked, so they do not answer each other. The slider holds the stored whole step, and the box
 * is set back to it when typing ends.
 */
#include "Edit/ColorControlEditor.h"

#include "ui_ColorControlPanel.h"

#include "Effect/AutoEnhance.h"
#include "Effect/ManualEnhance.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

QString twoDecimals(double value)
{
    return QString::asprintf("%2.2f", value);
}

// The inverse of the power in valueToGamma: 4 gives 1, 1 gives 0 and 0.25 gives -1. The value must
// be above zero.
double log4(double value)
{
    return std::log(value) / std::log(4.0);
}

} // namespace

ColorControlEditor::ColorControlEditor(QWidget* parent)
    : AbstractTimelineTool(parent)
    , form(std::make_unique<Ui::ColorControlPanel>())
{
    form->setupUi(this);
    form->advancedColorsFrame->hide();

    connect(form->saturation, &QSlider::valueChanged, this,
            [this](int v) { form->saturation->setToolTip(twoDecimals(v / 100.0)); });
    connect(form->gamma, &QSlider::valueChanged, this,
            [this](int v) { form->gamma->setToolTip(twoDecimals(valueToGamma(v))); });
    for (QSlider* slider : {form->highlights, form->shadows, form->brightness, form->contrast, form->hue,
                            form->temperature, form->tint})
        connect(slider, &QSlider::valueChanged, this, [slider](int v) { slider->setToolTip(QStringLiteral("%1").arg(v)); });

    // Runs after the tooltip connections, so tooltips follow the values it sets, and before
    // connectControls, so those values do not schedule an apply.
    reset();
    connectControls();
    showPage(Page::Basic);
}

ColorControlEditor::~ColorControlEditor() = default;

void ColorControlEditor::retranslate()
{
    form->retranslateUi(this);
}

bool ColorControlEditor::canAccept(ClipSet const& clips) const
{
    // The first test must come first: it ensures there is a clip to dereference and that the
    // document holds it.
    return isOneClipOfDocument(clips) && (*clips.begin())->type == Timeline::Clip::VideoClip;
}

void ColorControlEditor::connectControls()
{
    for (QCheckBox* box : {form->magicEnhance, form->autoContrast, form->autoSaturation, form->autoWhiteBalance})
        connect(box, &QCheckBox::toggled, this, [this] { changedOn(Page::Basic); });
    for (QSlider* slider : {form->brightness, form->contrast, form->saturation, form->highlights, form->gamma,
                            form->shadows, form->hue, form->temperature, form->tint})
        connect(slider, &QSlider::valueChanged, this, [this] { changedOn(Page::Advanced); });

    connect(form->saturation, &QSlider::valueChanged, this, [this](int v) {
        // Without the blocker the box would answer through resolveSaturation and set the slider in
        // turn.
        QSignalBlocker const blocker(form->saturationSpinBox);
        form->saturationSpinBox->setValue(v / 100.0);
        changedOn(Page::Advanced);
    });
    connect(form->saturationSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double x) {
        // Set by hand, because resolveSaturation blocks the slider's signals and with them the
        // connection that updates its tooltip.
        form->saturation->setToolTip(twoDecimals(x));
        resolveSaturation(x);
    });
    connect(form->gamma, &QSlider::valueChanged, this, [this](int v) {
        QSignalBlocker const blocker(form->gammaSpinBox);
        form->gammaSpinBox->setValue(valueToGamma(v));
        changedOn(Page::Advanced);
    });
    connect(form->gammaSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this](double x) {
        form->gamma->setToolTip(twoDecimals(x));
        resolveGamma(x);
    });
    // Once typing ends, the boxes show what the sliders store.
    connect(form->saturationSpinBox, &QDoubleSpinBox::editingFinished, this, [this] {
        QSignalBlocker const blocker(form->saturationSpinBox);
        form->saturationSpinBox->setValue(form->saturation->value() / 100.0);
    });
    connect(form->gammaSpinBox, &QDoubleSpinBox::editingFinished, this, [this] {
        QSignalBlocker const blocker(form->gammaSpinBox);
        form->gammaSpinBox->setValue(valueToGamma(form->gamma->value()));
    });

    connect(form->advancedButton, &QPushButton::clicked, this, [this] { showPage(Page::Advanced); });
    connect(form->basicButton, &QPushButton::clicked, this, [this] { showPage(Page::Basic); });
    // Clicking a label toggles its check box, whose toggled signal then schedules the apply as a
    // click on the box would.
    connect(form->saturationLabel, &ZLabel::clicked, form->autoSaturation, &QCheckBox::toggle);
    connect(form->constrastLabel, &ZLabel::clicked, form->autoContrast, &QCheckBox::toggle);
    connect(form->enhanceLabel, &ZLabel::clicked, form->magicEnhance, &QCheckBox::toggle);
    connect(form->whiteBalanceLabel, &ZLabel::clicked, form->autoWhiteBalance, &QCheckBox::toggle);
    connect(this, &AbstractTimelineTool::enableChanged, this, &ColorControlEditor::onEnableChange);
}

void ColorControlEditor::showPage(Page page)
{
    bool const advanced = page == Page::Advanced;
    form->advancedColorsFrame->setVisible(advanced);
    form->basicColorsFrame->setVisible(!advanced);
    form->buttonsStack->setCurrentWidget(advanced ? form->advancedPage : form->basicPage);
    shownPage = page;
    // Read after the frames are switched, since the hint depends on which of them is visible; the
    // signal follows once the new height is set.
    setFixedHeight(minimumSizeHint().height());
    emit geometryChanged();
}

void ColorControlEditor::changedOn(Page page)
{
    // Just the latest page is kept: a basic change followed by an advanced one leaves Advanced.
    changedPage = page;
    scheduleApply();
}

void ColorControlEditor::resolveGamma(double gamma)
{
    {
        // Keeps the slider from writing its rounded step back into the box while the user is
        // typing. The slider's own change handlers stay silent too, so changedOn is called
        // explicitly afterwards.
        QSignalBlocker const blocker(form->gamma);
        form->gamma->setValue(gammaToValue(gamma));
    }
    changedOn(Page::Advanced);
}

void ColorControlEditor::resolveSaturation(double saturation)
{
    {
        QSignalBlocker const blocker(form->saturation);
        // Clamped to 0 to 3 and rounded to hundredths: 1.256 becomes step 126, and 5 becomes 300.
        form->saturation->setValue(static_cast<int>(std::lround(std::clamp(saturation, 0.0, 3.0) * 100)));
    }
    changedOn(Page::Advanced);
}

void ColorControlEditor::onEnableChange(bool enabled)
{
    // Only disabling returns to the basic page; enabling leaves the shown page alone.
    if (!enabled)
        showPage(Page::Basic);
}

// The nearest step: gamma is 4 to the power of the position over the range's end, so 0.25, 1
// and 4 stand at the minimum, the middle and the maximum.
int ColorControlEditor::gammaToValue(double gamma) const
{
    // NaN goes to the middle, which stands for gamma 1. Zero and negative values have no logarithm
    // and go to the minimum.
    if (std::isnan(gamma))
        return 0;
    if (!(gamma > 0))
        return form->gamma->minimum();
    double const exponent = log4(gamma);
    // Each side is scaled by its own end, so 0 stays at gamma 1 even if the range is uneven. With
    // a range of -100 to 100, gamma 2 has exponent 0.5 and lands on 50, gamma 0.5 on -50.
    double const position = exponent < 0 ? exponent * std::abs(form->gamma->minimum()) : exponent * form->gamma->maximum();
    // Gamma 16 has exponent 2 and would land on 200 in such a range; it is held at 100.
    double const bounded = std::clamp(position, double(form->gamma->minimum()), double(form->gamma->maximum()));
    return static_cast<int>(std::lround(bounded));
}

double ColorControlEditor::valueToGamma(int value) const
{
    // The end is taken as a positive length, so the sign of the value decides the sign of the
    // exponent: -50 of 100 gives 4 to the power -0.5, which is 0.5. An end of 0 gives gamma 1
    // instead of a division by zero.
    double const end = value < 0 ? -form->gamma->minimum() : form->gamma->maximum();
    return std::pow(4.0, end != 0 ? value / end : 0.0);
}
