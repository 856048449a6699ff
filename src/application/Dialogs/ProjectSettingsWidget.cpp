/*
 * Edits a project's frame size, resize mode, frame rate and sound format in either of two forms.
 * Lists of label and value run parallel to the combo boxes, so a box's index is also the index
 * into its list. Binding records shows their values; apply() reads the widgets back and writes the
 * records through setter chains. Frame sizes pass through one pair of validators on the way in and
 * out, and a reference size kept beside the fields gives the ratio that a locked edit follows.
 */
#include "ProjectSettingsWidget.h"

#include "ui_ProjectSettingsWidget.h"
#include "ui_ProjectSettingsWidgetSS.h"

#include "Format/Format.h"
#include "Settings/Settings.h"

#include <QCursor>
#include <QIntValidator>
#include <QToolTip>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// The bounds must stay even: the validator clears the lowest bit after clamping, and an odd
// minimum would end up one below itself.
constexpr int kProjectMinWidth = 160;
constexpr int kProjectMaxWidth = 1920;
constexpr int kProjectMinHeight = 128;
constexpr int kProjectMaxHeight = 1440;

// Reads a size field as a number, 0 when it holds none; huge values stay huge but in range of int.
long long projectSizeNumber(QString const& text)
{
    // Text that is empty, not a number or too long for 64 bits gives 0, which the validators then
    // raise to their minimum.
    bool ok = false;
    long long const value = text.toLongLong(&ok);
    return ok ? std::clamp<long long>(value, 0, std::numeric_limits<int>::max()) : 0;
}

// Corrects a finished size field: into the range and even.
class ProjectSizeValidator : public QIntValidator
{
public:
    ProjectSizeValidator(int bottom, int top, QObject* parent)
        : QIntValidator(bottom, top, parent)
    {
    }

    // Clamps first, then clears the lowest bit: for a width, empty text gives 160, 5000 gives 1920
    // and 641 gives 640. QIntValidator already accepts an odd number in range, so the line edit
    // does not ask for a correction there; the edit handlers and fixedSize() make it even.
    void fixup(QString& input) const override
    {
        long long const value = std::clamp<long long>(projectSizeNumber(input), bottom(), top());
        input = QString::number(value & ~1LL);
    }
};

// Goes through the validator's text form so that numbers and typed text obey one rule. The result
// is in range and even, whatever the value.
int fixedSize(QIntValidator const* validator, long long value)
{
    QString text = QString::number(value);
    validator->fixup(text);
    return text.toInt();
}

// Divides by the greatest common divisor: 1280 and 720 share 80, which gives 16:9. The sizes must
// not both be 0, as the divisor would be 0 too.
QString aspectLabel(int width, int height)
{
    int const divisor = std::gcd(width, height);
    return QString("%1:%2").arg(width / divisor).arg(height / divisor);
}

// Position of the first entry with an equal value, or -1 when there is none.
template <class Value>
int indexOfValue(QList<QPair<QString, Value>> const& list, Value const& value)
{
    for (int index = 0; index < list.size(); ++index)
    {
        if (list[index].second == value)
            return index;
    }
    return -1;
}

// Selects the entry of the value; a valid value no list holds gets an entry of its own, any
// other shows the first entry.
template <class Value>
void selectOrAdd(QComboBox* box, QList<QPair<QString, Value>>& list, Value const& value, bool valid, QString const& label)
{
    int index = indexOfValue(list, value);
    if (index < 0 && valid)
    {
        // List and box grow together, which keeps their indexes equal. A rate of 12 is not among
        // the twelve built-in ones, so it becomes entry 12 and is found there the next time.
        list.append({label, value});
        box->addItem(label);
        index = list.size() - 1;
    }
    box->setCurrentIndex(std::max(index, 0));
}

} // namespace

ProjectSettingsWidget::ProjectSettingsWidget(QWidget* parent, bool compact)
    : Message::Details::Agent("ProjectSettingsWidget")
    , QWidget(parent)
{
    if (compact)
    {
        compactForm = std::make_unique<Ui_ProjectSettingsWidgetSS>();
        compactForm->setupUi(this);
        Ui_ProjectSettingsWidgetSS& f = *compactForm;
        // Both forms hand over the same set of widgets, so the rest of the class works through ui
        // without asking which form is in use.
        ui = {f.geometry, f.width, f.height, f.keepRatioButton, f.resizeMethod, f.fps, f.sampleRate, f.channels, f.resizeHelp};
    }
    else
    {
        form = std::make_unique<Ui_ProjectSettingsWidget>();
        form->setupUi(this);
        Ui_ProjectSettingsWidget& f = *form;
        ui = {f.geometry, f.width, f.height, f.keepRatioButton, f.resizeMethod, f.fps, f.sampleRate, f.channels, f.resizeHelp};
    }
    widthValidator = new ProjectSizeValidator(kProjectMinWidth, kProjectMaxWidth, this);
    heightValidator = new ProjectSizeValidator(kProjectMinHeight, kProjectMaxHeight, this);
    ui.width->setValidator(widthValidator);
    ui.height->setValidator(heightValidator);
    ui.keepRatioButton->setChecked(Settings::keepVideoAspect());
    updateKeepAspectRatioTooltip();
    fillSettings();
}

ProjectSettingsWidget::~ProjectSettingsWidget()
{
    // The lock is a habit of the user and not part of the project, so it is stored even when the
    // dialog was cancelled. The button still exists here, as child widgets go later, in the
    // QWidget destructor.
    Settings::setKeepVideoAspect(ui.keepRatioButton->isChecked());
}

void ProjectSettingsWidget::fillSettings()
{
    for (QPair<int, int> const size : {qMakePair(320, 240), qMakePair(640, 480), qMakePair(1280, 720), qMakePair(1280, 960),
                                       qMakePair(1920, 1080), qMakePair(1920, 1440)})
        resolutions.append({QString("%1x%2 (%3)").arg(size.first).arg(size.second).arg(aspectLabel(size.first, size.second)), size});
    // The size of -1 by -1 can't equal a corrected size, so this entry is reached through
    // customIndex alone.
    resolutions.append({tr("Custom"), qMakePair(-1, -1)});
    customIndex = resolutions.size() - 1;
    resizeModes = {{tr("Letterbox"), Media::Video::Letterbox}, {tr("Stretch"), Media::Video::Stretch}, {tr("Crop"), Media::Video::Crop}};
    // Rates are exact fractions, so 30000/1001 from a record equals its entry without any
    // rounding. Fractions are kept in lowest terms: 60/2 finds the entry for 30.
    for (boost::rational<long long> const rate :
         {boost::rational<long long>(15), boost::rational<long long>(20), boost::rational<long long>(24000, 1001),
          boost::rational<long long>(24), boost::rational<long long>(25), boost::rational<long long>(30000, 1001),
          boost::rational<long long>(30), boost::rational<long long>(50), boost::rational<long long>(60000, 1001),
          boost::rational<long long>(60), boost::rational<long long>(100), boost::rational<long long>(120)})
        frameRates.append({Format::prettyNumber(boost::rational_cast<double>(rate), 'f', 2), rate});
    for (int rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000})
        sampleRates.append({QString::number(rate), rate});
    channelLayouts = {{tr("Mono"), Zanvel::Conf::CH_LAYOUT_MONO}, {tr("Stereo"), Zanvel::Conf::CH_LAYOUT_STEREO}};

    for (auto const& entry : resolutions)
        ui.geometry->addItem(entry.first);
    for (auto const& entry : resizeModes)
        ui.resizeMethod->addItem(entry.first);
    for (auto const& entry : frameRates)
        ui.fps->addItem(entry.first);
    for (auto const& entry : sampleRates)
        ui.sampleRate->addItem(entry.first);
    for (auto const& entry : channelLayouts)
        ui.channels->addItem(entry.first);
}

void ProjectSettingsWidget::setSources(Media::Video const* video, Media::Audio const* audio)
{
    // Both records must exist, since they are read right after binding.
    videoObserve(video);
    audioObserve(audio);
    // A rate with a term of 0 or below is no rate: it shows the first entry.
    boost::rational<long long> rate(0);
    if (video->frameRateN > 0 && video->frameRateD > 0)
        rate = boost::rational<long long>(video->frameRateN, video->frameRateD);
    displaySettings({video->width, video->height}, video->resizeMode, rate, audio->sampleRate, audio->channelLayout);
}

void ProjectSettingsWidget::setSettings(QPair<int, int> size, Media::Video::ResizeMode mode, boost::rational<long long> frameRate,
                                        int sampleRate, Zanvel::Conf::ChannelLayout layout)
{
    // Showing comes first because apply() takes its values from the widgets. The records thus
    // receive the corrected size, not the one passed in.
    displaySettings(size, mode, frameRate, sampleRate, layout);
    apply();
}

// The reference of the lock is the size shown, after fitting into the ranges.
void ProjectSettingsWidget::displaySettings(QPair<int, int> size, int mode, boost::rational<long long> frameRate, int sampleRate,
                                            int layout)
{
    // A size beyond the ranges is scaled down as a whole, so it keeps its ratio.
    if (size.first > 0 && size.second > 0 && (size.first > kProjectMaxWidth || size.second > kProjectMaxHeight))
    {
        // The tighter side sets the factor: 3840 x 2160 gives 0.5 and 0.67, so 0.5 is taken and
        // the size becomes 1920 x 1080. Sizes that are too small are not scaled up;
        // selectResolution() raises each side to its minimum.
        double const factor = std::min(double(kProjectMaxWidth) / size.first, double(kProjectMaxHeight) / size.second);
        size = {static_cast<int>(size.first * factor), static_cast<int>(size.second * factor)};
    }
    selectResolution(size.first, size.second);
    // With the lock on, selectResolution() leaves the reference alone, so a newly shown format has
    // to set it here.
    referenceWidth = ui.width->text().toInt();
    referenceHeight = ui.height->text().toInt();
    selectResizeMode(mode);
    selectFrameRate(frameRate);
    selectSampleRate(sampleRate);
    selectChannelLayout(layout);
}

// Corrects both sides, selects the preset that matches the result, or the custom entry, and shows
// the corrected numbers. 1281 x 721 becomes 1280 x 720 and so selects that preset.
void ProjectSettingsWidget::selectResolution(int width, int height)
{
    int const shownWidth = fixedSize(widthValidator, width);
    int const shownHeight = fixedSize(heightValidator, height);
    int const preset = indexOfValue(resolutions, qMakePair(shownWidth, shownHeight));
    ui.geometry->setCurrentIndex(preset >= 0 ? preset : customIndex);
    ui.width->setText(QString::number(shownWidth));
    ui.height->setText(QString::number(shownHeight));
    // While the lock is on, the reference must survive edits: scaling from sizes already rounded
    // would let the ratio drift with each edit.
    if (!ui.keepRatioButton->isChecked())
    {
        referenceWidth = shownWidth;
        referenceHeight = shownHeight;
    }
    emit geometryChanged(qMakePair(shownWidth, shownHeight));
}

void ProjectSettingsWidget::displayResolution(int index)
{
    // The custom entry has no size of its own, so choosing it keeps the fields as they are.
    // Nothing happens either before a video record is bound.
    if (index < 0 || index >= resolutions.size() || index == customIndex || boundVideo() == nullptr)
        return;
    // A chosen preset replaces the reference even with the lock on, so later edits follow the
    // preset's ratio.
    referenceWidth = resolutions[index].second.first;
    referenceHeight = resolutions[index].second.second;
    selectResolution(referenceWidth, referenceHeight);
}

int ProjectSettingsWidget::scaledBy(int value, int numerator, int denominator) const
{
    // Without a usable reference the value is returned unscaled, which also avoids a division by
    // zero.
    if (numerator <= 0 || denominator <= 0)
        return value;
    // Adding 0.5 rounds to the nearest whole number: 1000 at 720/1280 is 562.5 and gives 563. The
    // cap matters because converting a double beyond the range of int is undefined.
    double const scaled = double(value) * (double(numerator) / double(denominator)) + 0.5;
    return static_cast<int>(std::min(scaled, double(std::numeric_limits<int>::max())));
}

void ProjectSettingsWidget::widthEdited()
{
    int const w = static_cast<int>(projectSizeNumber(ui.width->text()));
    int h = static_cast<int>(projectSizeNumber(ui.height->text()));
    // The height follows from the reference and not from the height shown: with 1280 x 720 as
    // reference, a width of 640 gives 360.
    if (ui.keepRatioButton->isChecked())
        h = scaledBy(w, referenceHeight, referenceWidth);
    selectResolution(w & ~1, h & ~1);
}

void ProjectSettingsWidget::heightEdited()
{
    int w = static_cast<int>(projectSizeNumber(ui.width->text()));
    int const h = static_cast<int>(projectSizeNumber(ui.height->text()));
    // The mirror case: with the same reference, a height of 1080 gives a width of 1920.
    if (ui.keepRatioButton->isChecked())
        w = scaledBy(h, referenceWidth, referenceHeight);
    selectResolution(w & ~1, h & ~1);
}

void ProjectSettingsWidget::selectResizeMode(int mode)
{
    // An unknown mode shows the first entry, letterbox.
    ui.resizeMethod->setCurrentIndex(std::max(indexOfValue(resizeModes, mode), 0));
}

void ProjectSettingsWidget::selectFrameRate(boost::rational<long long> frameRate)
{
    selectOrAdd(ui.fps, frameRates, frameRate, frameRate > 0,
                Format::prettyNumber(boost::rational_cast<double>(frameRate), 'f', 2));
}

void ProjectSettingsWidget::selectSampleRate(int sampleRate)
{
    selectOrAdd(ui.sampleRate, sampleRates, sampleRate, sampleRate > 0, QString::number(sampleRate));
}

void ProjectSettingsWidget::selectChannelLayout(int layout)
{
    // A layout that is neither mono nor stereo gets an entry labelled with its bare number.
    selectOrAdd(ui.channels, channelLayouts, layout, layout > 0, QString::number(layout));
}

// The audio change goes out first, then the video one.
void ProjectSettingsWidget::apply()
{
    // Locals are destroyed in reverse order of declaration, so the video chain has to be declared
    // first for its change to go out last.
    Message::View<Media::Video>::SetterChain video(*this, boundVideo());
    Message::View<Media::Audio>::SetterChain audio(*this, boundAudio());
    // A field that still has the focus may hold a number not yet worked in. Running its handler
    // first lets the other side follow: 640 typed over a locked 1280 x 720 is written as 640 x
    // 360.
    if (ui.width->hasFocus())
        widthEdited();
    else if (ui.height->hasFocus())
        heightEdited();
    video->width = fixedSize(widthValidator, projectSizeNumber(ui.width->text()));
    video->height = fixedSize(heightValidator, projectSizeNumber(ui.height->text()));
    // A box with nothing selected has index -1, for which value() falls back to the first entry.
    video->resizeMode = resizeModes.value(ui.resizeMethod->currentIndex(), resizeModes.first()).second;
    boost::rational<long long> const rate = frameRates.value(ui.fps->currentIndex(), frameRates.first()).second;
    video->frameRateN = static_cast<int>(rate.numerator());
    video->frameRateD = static_cast<int>(rate.denominator());
    audio->sampleRate = sampleRates.value(ui.sampleRate->currentIndex(), sampleRates.first()).second;
    audio->channelLayout = channelLayouts.value(ui.channels->currentIndex(), channelLayouts.first()).second;
}

void ProjectSettingsWidget::showResizeTooltip()
{
    QToolTip::showText(QCursor::pos(),
                       tr("Stretch - the original video frame is stretched (or condensed) to the specified frame size.\n"
                          "Letter Box - the original video frame is placed within the output frame.\n"
                          "Crop - the original video frame is placed within the output frame. Parts of the input frame "
                          "that go beyond the output frame size are cut off."),
                       ui.resizeHelp);
}

void ProjectSettingsWidget::updateKeepAspectRatioTooltip()
{
    // The tip names what a click would do, not the present state, so it has to be renewed when the
    // button changes.
    ui.keepRatioButton->setToolTip(ui.keepRatioButton->isChecked() ? tr("Set custom values") : tr("Scale proportionally"));
}

Media::Video const* ProjectSettingsWidget::boundVideo() const
{
    // The widget has a view for each kind of record, and the cast picks the one meant. The first
    // key of its map is the bound record; with no records the result is null, which callers use to
    // tell that nothing is bound.
    auto const& view = static_cast<Media::View<Media::Video> const&>(*this);
    return view.records.empty() ? nullptr : view.records.begin()->first;
}

Media::Audio const* ProjectSettingsWidget::boundAudio() const
{
    auto const& view = static_cast<Media::View<Media::Audio> const&>(*this);
    return view.records.empty() ? nullptr : view.records.begin()->first;
}
