#include "PlayerTestSupport.h"

#include "Workspace/PlayerSceneView.h"
#include "Workspace/PlayerView.h"

#include "Connection/Synchronizer.h"
#include "Device/View.h"

#include "SceneHelper.h"
#include "Zanvel/Util/ExclusiveClient.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QGraphicsScene>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

using State = Playback::Object::State;

// The pixmap that Qt makes of the PNG a logo of the language is rasterised to: what the empty page
// shows.
QImage logoOf(QString const& locale)
{
    // Loading through QPixmap gives the image the format a pixmap has on this platform. A file
    // that cannot be read gives a null image, which the tests rule out before they compare.
    return QPixmap(QStringLiteral(PELORIN_PLAYER_LOGO_PNGS "/player_logo_%1.png").arg(locale)).toImage();
}

// A party that plays: it adds a playback record, which the owner adopts.
class Player : public Playback::View
{
public:
    // Agent is a virtual base, so the most derived class has to construct it and name it here.
    Player()
        : Message::Details::Agent("Player")
    {
        // Added with false, where CompositionOwner passes true for the records it owns itself:
        // this one is left for the PlaybackOwner to adopt.
        Message::View<Playback::Object>::doAdd(&record, false);
    }

    // The body runs before the members are destroyed, so the record is withdrawn while it still
    // exists.
    ~Player() override { Message::View<Playback::Object>::doRemove(&record); }

    Playback::Object record;
};

// Counts the changes of the output records it hears.
class OutputWatcher : public Device::VideoOutputView
{
public:
    OutputWatcher()
        : Message::Details::Agent("OutputWatcher")
    {
        observer.adder.subscribe(nullptr);
    }

    int changes = 0;

protected:
    void outputChanged(Record const*, Record const*) override { ++changes; }
};

// Tells the logo's locale code as a translation would.
class LocaleTranslation : public QTranslator
{
public:
    explicit LocaleTranslation(QString code)
        : locale(std::move(code))
    {
    }

    // A QTranslator without a loaded file counts as empty, and Qt announces no language change
    // when an empty one is installed. Without this the view would not hear of the new language.
    bool isEmpty() const override { return false; }

    QString translate(char const* context, char const* source, char const*, int) const override
    {
        // A null string means "not translated", so Qt falls back to the source text and other
        // texts stay as they are.
        return QByteArray(context) == "QObject" && QByteArray(source) == "currentLocale" ? locale : QString();
    }

private:
    QString locale;
};

class PlayerViewTest : public testing::Test
{
protected:
    PlayerViewTest()
    {
        view.setPlayback(&player.record);
    }

    template <class Edit>
    void edit(Edit change)
    {
        // The edit is made in the owner's name, and the view under test meets it as a change of
        // the record it plays. Tests read the page right after.
        Message::View<Playback::Object>::SetterChain chain(owner, &player.record);
        change(*chain);
    }

    void setSources(bool video, bool audio)
    {
        // Both sources change in one edit, so the view is not sent a half-made pair between two
        // cases. Only whether the pointers are set differs; the media records stay empty.
        edit([&](Playback::Object& value) {
            value.video = video ? &picture : nullptr;
            value.audio = audio ? &sound : nullptr;
        });
    }

    // The logo the empty page shows once the view is polished, as it is before it shows.
    QImage logo() const
    {
        view.ensurePolished();
        return view.findChild<QLabel*>(QStringLiteral("playerEmptyLabel"))->pixmap(Qt::ReturnByValue).toImage();
    }

    // The order matters. The owner exists before the player adds its record, so it can adopt it.
    // The view comes last and is destroyed first, before the record it plays, and the record goes
    // before the picture and sound it may point to.
    Connection::Synchronizer synchronizer;
    PlayerTest::PlaybackOwner owner;
    Media::Video picture;
    Media::Audio sound;
    Player player;
    OutputWatcher outputs;
    PlayerView view;
};

TEST_F(PlayerViewTest, ShowsThePageThePlaybackCallsFor)
{
    struct Case
    {
        bool video;
        bool audio;
        int page;
        char const* what;
    };
    // The cases run on one view, so each also tests the change from the page before, such as from
    // the picture to sound alone.
    Case const cases[] = {
        {false, false, PlayerView::EmptyPage, "nothing to play: the logo"},
        {true, true, PlayerView::VideoPage, "a picture"},
        {false, true, PlayerView::NoVideoPage, "sound alone"},
        {true, false, PlayerView::VideoPage, "a picture without sound"},
    };
    EXPECT_EQ(view.videoOutput()->playback, &player.record);
    for (Case const& test : cases)
    {
        setSources(test.video, test.audio);
        EXPECT_EQ(view.currentPage(), test.page) << test.what;
    }
    view.setPlayback(nullptr);
    EXPECT_EQ(view.currentPage(), PlayerView::EmptyPage) << "no playback";
}

TEST_F(PlayerViewTest, LoadingShowsOnlyAfterTheStreamsAreASecondLate)
{
    setSources(true, true);
    QElapsedTimer waited;
    edit([](Playback::Object& value) { value.isWaiting = true; });
    waited.start();
    QTest::qWait(900);
    // On a busy machine qWait(900) can take longer than the delay, and then the loading page may
    // rightly be up. The check counts only if the measured time is still below the delay.
    if (waited.elapsed() < PlayerView::loadingDelayMs)
        EXPECT_EQ(view.currentPage(), PlayerView::VideoPage) << "900 ms of waiting keep the page";
    EXPECT_TRUE(QTest::qWaitFor([this] { return view.currentPage() == PlayerView::LoadingPage; }, 3000));
    EXPECT_GE(waited.elapsed(), PlayerView::loadingDelayMs);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("playerLoadingLabel"))->text(), "Loading...");

    edit([](Playback::Object& value) { value.isWaiting = false; });
    EXPECT_EQ(view.currentPage(), PlayerView::VideoPage);

    // A wait that ends early never shows the page.
    edit([](Playback::Object& value) { value.isWaiting = true; });
    QTest::qWait(300);
    edit([](Playback::Object& value) { value.isWaiting = false; });
    // With the 300 ms before it, this goes past the moment at which a delay still running from the
    // start of the wait would end.
    QTest::qWait(PlayerView::loadingDelayMs);
    EXPECT_EQ(view.currentPage(), PlayerView::VideoPage);
}

TEST_F(PlayerViewTest, EscapeOrClosingLeavesFullScreen)
{
    setSources(true, true);
    QSignalSpy const changes(&view, &PlayerView::fullscreenChanged);
    // Keys and close events go to this frame, which the view finds by object name, and not to the
    // view itself.
    auto* const container = view.findChild<QFrame*>(QStringLiteral("playerContainer"));
    struct Exit
    {
        char const* what;
        std::function<void()> send;
    };
    Exit const exits[] = {
        {"Escape", [container] { QTest::keyClick(container, Qt::Key_Escape); }},
        {"closing",
         [container] {
             QCloseEvent close;
             QCoreApplication::sendEvent(container, &close);
         }},
    };
    for (Exit const& exit : exits)
    {
        // Entering takes effect at once, as the next check shows without events being processed.
        // Leaving by Escape or closing waits for the event loop.
        QMetaObject::invokeMethod(&view, "toggleFullScreen");
        EXPECT_TRUE(view.videoOutput()->fullScreen) << exit.what;
        EXPECT_EQ(view.currentPage(), PlayerView::EmptyPage) << exit.what << ": the picture is elsewhere";
        exit.send();
        // The second event comes before the first has taken effect. If each of them toggled the
        // mode later, the second would bring full screen back.
        exit.send();
        EXPECT_TRUE(view.videoOutput()->fullScreen) << exit.what << ": left after the event";
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.videoOutput()->fullScreen) << exit.what << ": once for both events";
        EXPECT_EQ(view.currentPage(), PlayerView::VideoPage) << exit.what;
    }
    // Two ways out, each with one signal on entering and one on leaving, make 4. A doubled exit
    // would show up here as extra signals.
    ASSERT_EQ(changes.size(), 4);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    QTest::keyClick(container, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.videoOutput()->fullScreen) << "Escape outside full screen does nothing";
}

// The project's player and a second view (a preview's) each announce their own full screen.
TEST_F(PlayerViewTest, EachViewAnnouncesItsOwnFullScreen)
{
    PlayerView other;
    QSignalSpy const mine(&view, &PlayerView::fullscreenChanged);
    QSignalSpy const others(&other, &PlayerView::fullscreenChanged);
    QMetaObject::invokeMethod(&view, "toggleFullScreen");
    // The other view takes the same playback while the first is in full screen, the moment at
    // which it could mistake that state for its own.
    other.setPlayback(&player.record);
    EXPECT_TRUE(others.isEmpty()) << "the other view never was full screen";
    QMetaObject::invokeMethod(&view, "toggleFullScreen");
    ASSERT_EQ(mine.size(), 2);
    EXPECT_TRUE(mine.at(0).at(0).toBool());
    EXPECT_FALSE(mine.at(1).at(0).toBool());
}

TEST_F(PlayerViewTest, EditingStopsPlaybackAndShowsTheScene)
{
    QGraphicsScene* const scene = new QGraphicsScene;
    // Destroyed before the fixture's view, since it is local to the test; the view therefore has
    // to let go of it at the end. The editor is declared after it and so goes before it.
    SceneHelper helper(scene, nullptr);
    view.sceneView()->setSceneHelper(&helper);
    Zanvel::Util::ExclusiveClient editor(&helper, nullptr);
    setSources(true, true);
    owner.setState(&player.record, State::Play);
    // The owner notes its own setState too. Clearing the list leaves only what the view asks for
    // when the edit begins.
    owner.states.clear();

    editor.use();
    EXPECT_EQ(view.currentPage(), PlayerView::ScenePage);
    EXPECT_EQ(owner.states, std::vector<std::int32_t>{State::Stop});
    owner.setState(&player.record, State::Play);
    EXPECT_EQ(view.currentPage(), PlayerView::ScenePage) << "the scene stays while the edit lasts";

    editor.finalize();
    EXPECT_EQ(view.currentPage(), PlayerView::VideoPage);

    // Without a playback the edit has nothing to stop.
    view.setPlayback(nullptr);
    // With the playback gone, the scene page must still come and go, and the end of the edit leads
    // to the empty page instead of the picture.
    editor.use();
    EXPECT_EQ(view.currentPage(), PlayerView::ScenePage);
    editor.finalize();
    EXPECT_EQ(view.currentPage(), PlayerView::EmptyPage);
    view.sceneView()->setSceneHelper(nullptr);
}

TEST_F(PlayerViewTest, TheLogoFollowsTheLanguage)
{
    QImage const english = logoOf(QStringLiteral("en"));
    QImage const german = logoOf(QStringLiteral("de"));
    ASSERT_FALSE(english.isNull());
    ASSERT_FALSE(german.isNull());
    // Both sides are brought to one format, so that only the pixels decide. With no translator
    // installed, "currentLocale" stands for no known language and English is shown.
    EXPECT_EQ(logo(), english.convertToFormat(logo().format())) << "untranslated: the texts' own language";
    LocaleTranslation translation(QStringLiteral("de"));
    QCoreApplication::installTranslator(&translation);
    // Widgets get the language change through the event loop, so the logo is compared only after
    // the events have been processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(logo(), german.convertToFormat(logo().format()));
    QCoreApplication::removeTranslator(&translation);
    QCoreApplication::processEvents();
    EXPECT_EQ(logo(), english.convertToFormat(logo().format()));
    LocaleTranslation unknown(QStringLiteral("xx"));
    QCoreApplication::installTranslator(&unknown);
    QCoreApplication::processEvents();
    EXPECT_EQ(logo(), english.convertToFormat(logo().format())) << "a language without a logo of its own";
    QCoreApplication::removeTranslator(&unknown);
}

// Every logo compiled in reads as the pixmap of its PNG, pixel for pixel and in the pixmap's own
// format: the window's thread makes its pixmap without converting it.
TEST(PlayerViewLogo, EveryLogoReadsAsThePixmapOfItsPng)
{
    QStringList const logos = QDir(QStringLiteral(":/icons/Player")).entryList({QStringLiteral("player_logo_*.tpix")});
    // An empty list would let the loop below pass without checking anything.
    ASSERT_GE(logos.size(), 2);
    for (QString const& name : logos)
    {
        QImage const read = QImageReader(QStringLiteral(":/icons/Player/") + name).read();
        // Cuts the locale out of the file name: "player_logo_de.tpix" loses 12 characters in front
        // and 5 at the end, which leaves "de".
        QImage const png = logoOf(name.mid(int(qstrlen("player_logo_"))).chopped(int(qstrlen(".tpix"))));
        ASSERT_FALSE(png.isNull()) << name.toStdString();
        // Checked apart from the pixels, since a logo in another format would need converting when
        // its pixmap is made, even if it looked the same.
        EXPECT_EQ(read.format(), png.format()) << name.toStdString();
        EXPECT_EQ(read, png) << name.toStdString();
    }
}

// A logo read ahead goes to the next view built while its language is chosen, and to no other.
TEST(PlayerViewLogo, AViewTakesTheLogoReadAheadOfItsLanguageOnly)
{
    struct Case
    {
        char const* what;
        char const* aheadIn;
        char const* builtIn;
        char const* shown;
    };
    // A null locale means no translator. In the last two cases the language changes between
    // reading ahead and building, so the logo read ahead is the wrong one: read as English and
    // built in German, the view must show German.
    Case const cases[] = {
        {"read ahead in the texts' own language", nullptr, nullptr, "en"},
        {"read ahead in the language chosen", "de", "de", "de"},
        {"read ahead before a language is chosen", nullptr, "de", "de"},
        {"read ahead before the language is taken back", "de", nullptr, "en"},
    };
    for (Case const& logo : cases)
    {
        std::unique_ptr<LocaleTranslation> translation;
        // The old translator is taken out before reset deletes it, so the application is not left
        // with a dangling one. The new one is installed only if there is a locale.
        auto const choose = [&](char const* locale) {
            if (translation)
                QCoreApplication::removeTranslator(translation.get());
            translation.reset(locale != nullptr ? new LocaleTranslation(QString::fromLatin1(locale)) : nullptr);
            if (translation)
                QCoreApplication::installTranslator(translation.get());
        };
        choose(logo.aheadIn);
        // Called without a view, in the language of that moment; the view built further down is
        // the next one and may take the result.
        PlayerView::readLogoAhead();
        choose(logo.builtIn);
        // These tests have no fixture, so each case makes its own synchronizer, before the view
        // and thus outliving it.
        Connection::Synchronizer synchronizer;
        PlayerView view;
        view.ensurePolished();
        QImage const shown = view.findChild<QLabel*>(QStringLiteral("playerEmptyLabel"))->pixmap(Qt::ReturnByValue).toImage();
        QImage const expected = logoOf(QString::fromLatin1(logo.shown));
        ASSERT_FALSE(expected.isNull()) << logo.what;
        EXPECT_EQ(shown, expected.convertToFormat(shown.format())) << logo.what;
        // Takes the language back, so that the next case starts untranslated.
        choose(nullptr);
    }
}

TEST_F(PlayerViewTest, TheSamePlaybackAgainLeavesTheOutputAlone)
{
    // Building the fixture set the playback already and may have been counted, so the count starts
    // anew.
    outputs.changes = 0;
    view.setPlayback(&player.record);
    EXPECT_EQ(outputs.changes, 0);
    view.setPlayback(nullptr);
    EXPECT_EQ(outputs.changes, 1);
    EXPECT_EQ(view.videoOutput()->playback, nullptr);
}

TEST_F(PlayerViewTest, ThePaddingColourIsOpaque)
{
    view.setPaddingColor(QColor(16, 32, 48, 10));
    // The output keeps the colour as given, alpha included: 0x0A102030 for alpha 10 and 16, 32,
    // 48. Only the view's own getter gives it back opaque, with alpha 255.
    EXPECT_EQ(view.videoOutput()->paddingColor, QColor(16, 32, 48, 10).rgba());
    EXPECT_EQ(view.paddingColor(), QColor(16, 32, 48));
}

} // namespace
