/*
 * Chooses the page the player shows from three sources: the playback record, the view's own output
 * record and the edit mode of the scene view. The callbacks for these lead to updateView(), which
 * reads the whole state afresh instead of the single change, so their order does not matter. Full
 * screen is switched by writing to the output record; the page and the signal follow when
 * updateView() next reads it. The logo is read on a background thread, started in the constructor
 * or ahead of it, and waited for when it has to be shown.
 */
#include "Workspace/PlayerView.h"

#include "Workspace/PlayerSceneView.h"
#include "ui_PlayerView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QPixmap>

namespace {

int constexpr focusCheckMs = 500;

QString const logoPath = QStringLiteral(":/icons/Player/player_logo_%1.tpix");
// The logo of the language the texts are written in, for a language without a logo of its own.
QString const sourceLocale = QStringLiteral("en");

} // namespace

PlayerView::PlayerView(QWidget* parent)
    : Message::Details::Agent("PlayerView")
    , QWidget(parent)
    , ui(std::make_unique<Ui_PlayerView>())
{
    ui->setupUi(this);
    // The output is registered first and linked afterwards; the destructor undoes these steps in
    // reverse, so no link outlasts the record's registration.
    OutputRecords::doAdd(&output, true);
    connect(ui->sceneView, &PlayerSceneView::editModeChanged, this, &PlayerView::onSceneEditModeChanged);
    // The device owner builds the video window in the frame, and lets this view filter its events.
    FrameLinks::addConnection(&output, ui->playerContainer);
    ReceiverLinks::addConnection(&output, this);
    ui->playerContainer->installEventFilter(this);
    updateView();

    connect(&focusTimer, &QTimer::timeout, this, &PlayerView::fixFocus);
    focusTimer.start(focusCheckMs);
    loadingTimer.setSingleShot(true);
    // Never early: "Loading..." shows only after a whole second of waiting.
    loadingTimer.setTimerType(Qt::PreciseTimer);
    loadingTimer.setInterval(loadingDelayMs);
    connect(&loadingTimer, &QTimer::timeout, this, &PlayerView::showLoadingPage);
    readPlaceholder();
}

PlayerView::~PlayerView()
{
    ReceiverLinks::removeConnection(&output, this);
    FrameLinks::removeConnection(&output, ui->playerContainer);
    OutputRecords::doRemove(&output);
    // A container taken out of the view (by full screen) has nobody else to delete it.
    if (ui->playerContainer->parentWidget() == nullptr)
        ui->playerContainer->deleteLater();
}

PlayerSceneView* PlayerView::sceneView() const
{
    return ui->sceneView;
}

int PlayerView::currentPage() const
{
    return ui->playerStackedWidget->currentIndex();
}

QColor PlayerView::paddingColor() const
{
    // fromRgb() ignores the alpha bits that the setter stored with rgba(): 0x80102030 is read back
    // as 0xff102030.
    return QColor::fromRgb(output.paddingColor);
}

void PlayerView::setPaddingColor(QColor const& color)
{
    OutputRecords::SetterChain chain(*this, &output);
    chain->paddingColor = color.rgba();
}

void PlayerView::setPlayback(Playback::Object const* next)
{
    if (playback != nullptr)
    {
        // The member stays null while the output changes over, so an update arriving in between
        // cannot read the playback just given up.
        Playback::Object const* const left = playback;
        playbackForget(left);
        playback = nullptr;
    }
    if (next != output.playback)
    {
        OutputRecords::SetterChain chain(*this, &output);
        chain->playback = next;
    }
    playback = next;
    updateView();
    if (next != nullptr)
        playbackObserve(next);
}

void PlayerView::updateView()
{
    if (output.fullScreen != fullScreen)
    {
        // The copy is set before the signal goes out, so a slot that leads back here finds nothing
        // new to announce.
        fullScreen = output.fullScreen;
        emit fullscreenChanged(fullScreen);
    }
    if (sceneEditMode)
    {
        if (currentPage() == ScenePage)
            return;
        // A timer left running would later put the loading page over the scene.
        loadingTimer.stop();
        // An editor works on a still picture: the player stops when the edit begins.
        if (playback != nullptr && playback->state == Playback::Object::Play)
        {
            PlaybackRecords::SetterChain chain(*this, playback);
            chain->state = Playback::Object::Stop;
        }
        ui->playerStackedWidget->setCurrentIndex(ScenePage);
        repaint();
        return;
    }
    showPlayablePage();
}

void PlayerView::showPlayablePage()
{
    if (output.fullScreen)
    {
        ui->playerStackedWidget->setCurrentIndex(EmptyPage);
        return;
    }
    if (playback == nullptr || (playback->video == nullptr && playback->audio == nullptr))
    {
        ui->playerStackedWidget->setCurrentIndex(EmptyPage);
        loadingTimer.stop();
        return;
    }
    if (playback->isWaiting)
    {
        // A running timer is left alone, or frequent changes would put "Loading..." off again and
        // again: with changes at 0, 400 and 800 ms it still shows at 1000 ms. Until then the page
        // in place stays, so a short wait causes no flicker.
        if (!loadingTimer.isActive())
            loadingTimer.start();
        return;
    }
    loadingTimer.stop();
    ui->playerStackedWidget->setCurrentIndex(playback->video != nullptr ? VideoPage : NoVideoPage);
}

void PlayerView::showLoadingPage()
{
    ui->playerStackedWidget->setCurrentIndex(LoadingPage);
}

void PlayerView::onSceneEditModeChanged(bool mode)
{
    sceneEditMode = mode;
    updateView();
}

void PlayerView::playbackAdded()
{
    updateView();
}

void PlayerView::playbackChanged()
{
    updateView();
}

void PlayerView::playbackRemoved()
{
    // The record itself is going, so the pointer is dropped without playbackForget(), and
    // setPlayback() will not try to forget it later.
    playback = nullptr;
    updateView();
}

void PlayerView::outputAdded()
{
    updateView();
}

void PlayerView::outputChanged()
{
    updateView();
}

void PlayerView::outputRemoved()
{
    updateView();
}

void PlayerView::toggleFullScreen()
{
    OutputRecords::SetterChain chain(*this, &output);
    chain->fullScreen = !output.fullScreen;
}

// Escape, or closing the full-screen window, ends full screen; the toggle runs after the event,
// since it takes the window apart, and once for any number of such events.
bool PlayerView::eventFilter(QObject*, QEvent* event)
{
    if (!output.fullScreen)
        return false;
    // The type is tested first, since only a key event may be cast to QKeyEvent.
    bool const escape = event->type() == QEvent::KeyPress
                     && static_cast<QKeyEvent const*>(event)->key() == Qt::Key_Escape;
    if (event->type() == QEvent::Close || escape)
        scheduleFullScreenToggle();
    // The event is let through, so the window still handles its own key press or close.
    return false;
}

void PlayerView::scheduleFullScreenToggle()
{
    if (toggleScheduled)
        return;
    toggleScheduled = true;
    QTimer::singleShot(0, this, [this] {
        toggleScheduled = false;
        // Full screen may have ended by another way since the event; a blind toggle would then
        // switch it on again.
        if (output.fullScreen)
            toggleFullScreen();
    });
}

void PlayerView::fixFocus()
{
    // The container can be the active window only while it is a window of its own; focus is then
    // asked for the window this view sits in.
    if (QApplication::activeWindow() == ui->playerContainer)
        window()->setFocus(Qt::ActiveWindowFocusReason);
}

QString PlayerView::logoOfTheLanguage()
{
    // The translated text fills in the file name: "en" gives ":/icons/Player/player_logo_en.tpix".
    // Without a translation the key itself comes back, and readLogo() falls back if no such file
    // exists.
    return logoPath.arg(QCoreApplication::translate("QObject", "currentLocale"));
}

PlayerView::LogoRead PlayerView::readLogo(QString const& localised)
{
    // A packaged_task cannot be copied, so the thread's function holds it through a shared
    // pointer. Both paths are captured by value, and the result is a QImage because a QPixmap
    // belongs to the GUI thread.
    auto read = std::make_shared<std::packaged_task<QImage()>>([localised, source = logoPath.arg(sourceLocale)] {
        // A missing file and one that cannot be decoded both give a null image, and so both lead
        // to the source language's logo.
        QImage logo = QFile::exists(localised) ? QImageReader(localised).read() : QImage();
        return logo.isNull() ? QImageReader(source).read() : logo;
    });
    LogoRead logo;
    logo.path = localised;
    logo.image = read->get_future();
    logo.reader = Zanvel::Core::BackgroundWork([read] { (*read)(); });
    return logo;
}

void PlayerView::readLogoAhead()
{
    logoAhead() = readLogo(logoOfTheLanguage());
}

PlayerView::LogoRead& PlayerView::logoAhead()
{
    static LogoRead ahead;
    return ahead;
}

void PlayerView::readPlaceholder()
{
    // Moving the logo out leaves the shared future invalid, so the next view starts a reading of
    // its own unless readLogoAhead() runs again.
    QString const path = logoOfTheLanguage();
    LogoRead& ahead = logoAhead();
    // A logo read ahead for a language no longer chosen is left to end on its own.
    placeholderRead = ahead.image.valid() && ahead.path == path ? std::move(ahead) : readLogo(path);
}

void PlayerView::showPlaceholder()
{
    // get() blocks until the thread is done and leaves the future invalid, so a second Polish
    // event changes nothing.
    if (placeholderRead.image.valid())
        ui->playerEmptyLabel->setPixmap(QPixmap::fromImage(placeholderRead.image.get()));
}

bool PlayerView::event(QEvent* event)
{
    if (event->type() == QEvent::Polish)
        showPlaceholder();
    return QWidget::event(event);
}

void PlayerView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
    {
        // The new logo is waited for right here, since a view already on screen need not get
        // another Polish event.
        ui->retranslateUi(this);
        readPlaceholder();
        showPlaceholder();
    }
    QWidget::changeEvent(event);
}
