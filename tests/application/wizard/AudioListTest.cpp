/*
 * Checks the music step's track list end to end: the model's rows, the editor open on each row and
 * the slideshow's own tracks have to agree. Each test adds tracks through the client, waits for
 * them to arrive, then acts on the model, on an editor's controls or on the slideshow itself and
 * looks for the effect at the other ends. The preview's single player is shared by the rows, so
 * playing or stopping is asked for first and awaited before its state is read. Times are in
 * milliseconds.
 */
#include "WizardTestSupport.h"

#include "AudioListDelegate.h"
#include "AudioListModel.h"
#include "AudioListView.h"
#include "AudioWidget.h"

#include "TestWaits.h"

#include "Composition/Marker.h"
#include "Playback/Object.h"
#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Widgets/ZLabel.h"
#include "Widgets/ZSliderButton.h"
#include "Widgets/ZTimelineSlider.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Role = AudioListModel::Role;

// Edits tracks as another part of the program would, outside the row editors.
class TrackEditor : public Slideshow::View
{
public:
    // Agent is not a direct base here, so it is a virtual one, which the most derived class has to
    // initialize itself.
    TrackEditor()
        : Message::Details::Agent("TrackEditor")
    {
    }

    // Both borders go through one chain that ends with the function; callers read the new values
    // right after the call, without waiting.
    void trim(Slideshow::Audio const* audio, long long start, long long end)
    {
        Slideshow::Details::AudioViewBase::SetterChain chain(*this, audio);
        chain->startPosition = start;
        chain->endPosition = end;
    }
};

// The track list of one slideshow as the music step shows it: the view, its model and its
// delegate, with an editor open on every row.
class TrackList : public WizardWorld
{
protected:
    // As the music step's form sets the list up.
    TrackList()
    {
        view.setDragEnabled(true);
        view.setDragDropMode(QAbstractItemView::DragDrop);
        view.setDefaultDropAction(Qt::CopyAction);
        view.setSelectionMode(QAbstractItemView::NoSelection);
        // The delegate has to be in place before any row arrives, since opening a persistent
        // editor asks it for the widget.
        view.setItemDelegate(&delegate);
        view.setModel(model);
        // Connected before the slideshow is set, so that rows inserted from then on get their
        // editor. Without an open editor, editor() would return null.
        QObject::connect(model, &AudioListModel::rowsInserted, [this](QModelIndex const&, int start, int end) {
            for (int row = start; row <= end; ++row)
                view.openPersistentEditor(model->index(row, 0));
        });
        model->setSlideshow(slideshow);
        view.resize(640, 300);
        view.show();
        // The tests click on the editors and ask whether their parts are visible, which needs the
        // window to be really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    ~TrackList() override
    {
        // The preview is stopped while its track still exists; only then is the slideshow removed,
        // and the events this causes are handled while the view and the model are still alive.
        model->stop();
        client.removeSlideshow(slideshow);
        pumpAWhile();
    }

    // A name that starts with a slash is taken as a full path, any other is looked up among the
    // test media. A failed wait ends only this helper, not the calling test.
    void addMusic(QStringList const& names)
    {
        for (QString const& name : names)
            client.addAudio(slideshow, name.startsWith('/') ? name : media(name.toStdString()));
        // The size is read before the new tracks have arrived: two names on an empty slideshow
        // wait for 0 + 2 tracks.
        ASSERT_TRUE(waitForMusic(slideshow, slideshow->audios.size() + names.size()));
        pumpAWhile();
    }

    // The role is a plain int, so that a test can also ask for a number outside the model's roles.
    QVariant role(int row, int which) const
    {
        return model->data(model->index(row, 0), which);
    }

    // Null when the row has no editor or one of another type; the tests use the result unchecked,
    // so the row must exist.
    AudioWidget* editor(int row) const
    {
        return qobject_cast<AudioWidget*>(view.indexWidget(model->index(row, 0)));
    }

    // Takes the last of the recorded playbacks, or null if there is none; it relies on the preview
    // being the one playback in the test.
    Playback::Object const* preview() const
    {
        Playback::Object const* found = nullptr;
        for (auto const& entry : playbacks.Playback::Details::ObjectViewBase::records)
            found = entry.first;
        return found;
    }

    // Goes through the model instead of the button, so a row whose button is disabled can be asked
    // to play as well.
    void play(int row, bool on)
    {
        model->changeItem(model->index(row, 0), Role::PlayingRole, on);
    }

    // The file is named as music but holds 4096 equal letters, which no decoder can open as sound.
    // It is closed on return, so the content is on disk before the path is used.
    QString brokenMusic()
    {
        QString const broken = path("broken.mp3");
        QFile file(broken);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        return broken;
    }

    Slideshow::Object const* const slideshow = client.addSlideshow();
    AudioListView view;
    // The view is the model's parent and deletes it, so it must be declared before the model.
    AudioListModel* const model = new AudioListModel(&view);
    AudioListDelegate delegate;
    TrackEditor editorOutside;
};

TEST_F(TrackList, RowsFollowTheSlideshowsOrderAndShowTheTracks)
{
    addMusic({"music_clicks.mp3"});
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(role(0, Role::NameRole).toString(), "music_clicks.mp3");
    // The decoded length of an MP3 need not be exact to the millisecond, hence the margin of 100.
    EXPECT_NEAR(role(0, Role::DurationRole).toLongLong(), 20000, 100);
    EXPECT_EQ(role(0, Role::StartRole).toLongLong(), 0);
    EXPECT_EQ(role(0, Role::EndRole).toLongLong(), role(0, Role::DurationRole).toLongLong());
    EXPECT_EQ(role(0, Role::VolumeRole).toInt(), 25);
    EXPECT_TRUE(role(0, Role::PlayableRole).toBool());
    EXPECT_FALSE(role(0, Role::PlayingRole).toBool());
    // 256 is Qt::UserRole, the first number Qt leaves to applications; the model has no data under
    // it.
    EXPECT_FALSE(role(0, 256).isValid());
    EXPECT_FALSE(model->data(model->index(1, 0), Role::NameRole).isValid());

    // A track inserted before the others takes the first row; each row whose content moved is
    // signalled, and none is inserted twice.
    QSignalSpy changed(model, &AudioListModel::dataChanged);
    // The request keeps only a pointer to the path, so the string needs a name and must live until
    // the request is published.
    Types::String const path(media("tone_ffmpeg.wav"));
    Slideshow::AudioAddRequest request;
    request.target = slideshow;
    request.path = &path;
    request.position = 0;
    client.publish(request);
    ASSERT_TRUE(waitForMusic(slideshow, 2));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(role(0, Role::NameRole).toString(), "tone_ffmpeg.wav");
    EXPECT_EQ(role(1, Role::NameRole).toString(), "music_clicks.mp3");
    // Two rows at least: row 0 now holds the new track and row 1 the one that was in row 0.
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(editor(1)->findChild<ZLabel*>("name")->originalText(), "music_clicks.mp3");
}

// The trim borders take part in a row's content: a trim made elsewhere shows in the row.
TEST_F(TrackList, ATrimMadeOutsideTheEditorsShowsInTheRow)
{
    addMusic({"music_clicks.mp3"});
    QSignalSpy changed(model, &AudioListModel::dataChanged);
    editorOutside.trim(slideshow->audios.front(), 1500, 9000);
    EXPECT_EQ(role(0, Role::StartRole).toLongLong(), 1500);
    EXPECT_EQ(role(0, Role::EndRole).toLongLong(), 9000);
    EXPECT_GE(changed.count(), 1);
    // The row shows the trimmed length, 9000 - 1500 = 7500, with the half second cut off.
    EXPECT_EQ(editor(0)->findChild<ZLabel*>("duration")->originalText(), "00:07");
    EXPECT_TRUE(editor(0)->findChild<QCheckBox*>("leftBorderButton")->isChecked());
    EXPECT_TRUE(editor(0)->findChild<QCheckBox*>("rightBorderButton")->isChecked());
}

TEST_F(TrackList, TheVolumeShowsAsAQuarterAndAnEditStoresFourTimesIt)
{
    addMusic({"music_clicks.mp3"});
    model->changeItem(model->index(0, 0), Role::VolumeRole, 30);
    // The row's 30 is stored as 30 * 4 = 120; reading it back divides again.
    EXPECT_EQ(slideshow->audios.front()->volume, 120);
    EXPECT_EQ(role(0, Role::VolumeRole).toInt(), 30);

    // From the model the control takes the value without echoing it; moved by the user, it asks once.
    auto* const volume = editor(0)->findChild<ZSliderButton*>("volumeButton");
    EXPECT_EQ(volume->value(), 30);
    auto* const popup = volume->findChild<QSlider*>();
    ASSERT_NE(popup, nullptr);
    // Setting the popup's slider stands for the user's move: 50 is stored as 200, and the tooltip
    // gives the stored figure as a percentage.
    popup->setValue(50);
    EXPECT_EQ(slideshow->audios.front()->volume, 200);
    EXPECT_EQ(popup->toolTip(), "200%");
}

TEST_F(TrackList, RemovingARowAsksTheSlideshowToDropItsTrack)
{
    addMusic({"music_clicks.mp3", "tone_ffmpeg.wav"});
    Slideshow::Audio const* const kept = slideshow->audios.back();
    QTest::mouseClick(editor(0)->findChild<QToolButton*>("deleteButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return model->rowCount() == 1; }));
    ASSERT_EQ(slideshow->audios.size(), 1u);
    EXPECT_EQ(slideshow->audios.front(), kept);
    EXPECT_EQ(role(0, Role::NameRole).toString(), "tone_ffmpeg.wav");
    // A row past the end and an empty index are ignored, so the remaining track stays.
    model->removeItem(model->index(3, 0));
    model->removeItem(QModelIndex());
    EXPECT_EQ(slideshow->audios.size(), 1u);
}

// Playing a row that cannot play does nothing: a broken file has no sound that the preview
// could be pointed at.
TEST_F(TrackList, ARowThatCannotPlayIsNotPlayed)
{
    addMusic({brokenMusic()});
    ASSERT_TRUE(slideshow->audios.front()->isBroken);
    EXPECT_FALSE(role(0, Role::PlayableRole).toBool());
    EXPECT_FALSE(editor(0)->findChild<QToolButton*>("playButton")->isEnabled());
    play(0, true);
    // Gives a wrongly started playback the time to show before the state is checked.
    pumpAWhile();
    EXPECT_EQ(model->playingItemPosition(), -1);
    EXPECT_FALSE(role(0, Role::CurrentRole).toBool());
    ASSERT_NE(preview(), nullptr);
    EXPECT_NE(preview()->state, Playback::Object::Play);
    EXPECT_EQ(preview()->audio, nullptr);
    EXPECT_FALSE(model->isRefreshing());
}

// One track plays at a time through the preview's own player; the row follows its position,
// the refresh runs only while it plays, a stopped row resumes where it stopped and another row
// starts from its beginning.
TEST_F(TrackList, ThePreviewPlaysOneRowAndResumesWhereItStopped)
{
    addMusic({"music_clicks.mp3", "tone_ffmpeg.wav"});
    EXPECT_FALSE(model->isRefreshing());
    QTest::mouseClick(editor(0)->findChild<QToolButton*>("playButton"), Qt::LeftButton);
    // Waits until playback is well past the start, so that the stopped position can be told from a
    // reset to zero.
    ASSERT_TRUE(waitUntil([this] { return role(0, Role::PositionRole).toLongLong() > 600; }));
    EXPECT_EQ(model->playingItemPosition(), 0);
    EXPECT_TRUE(role(0, Role::CurrentRole).toBool());
    EXPECT_TRUE(model->isRefreshing());
    EXPECT_EQ(editor(0)->property("playing"), true);
    EXPECT_EQ(editor(0)->findChild<QToolButton*>("playButton")->property("action"), "stop");
    EXPECT_TRUE(editor(0)->findChild<ZTimelineSlider*>("timeSlider")->isVisible());

    model->stop();
    ASSERT_TRUE(waitUntil([this] { return model->playingItemPosition() == -1; }));
    EXPECT_FALSE(model->isRefreshing());
    long long const stoppedAt = role(0, Role::PositionRole).toLongLong();
    EXPECT_TRUE(role(0, Role::CurrentRole).toBool());
    EXPECT_EQ(editor(0)->findChild<QToolButton*>("playButton")->property("action"), "play");

    // A seek while stopped only moves the row's position.
    model->changeItem(model->index(0, 0), Role::PositionRole, 5000);
    EXPECT_EQ(role(0, Role::PositionRole).toLongLong(), 5000);
    Composition::Marker const* const head = preview()->position;
    // The player's marker is still where playback stopped; the 5000 is kept by the row alone until
    // it plays again.
    EXPECT_LT(head->position, 5000);

    play(0, true);
    ASSERT_TRUE(waitUntil([this] { return model->playingItemPosition() == 0; }));
    EXPECT_GE(head->position, 5000) << "the current row resumes at its position";
    // Asked for while row 0 is still playing, so the preview has to switch tracks without a stop
    // in between.
    play(1, true);
    ASSERT_TRUE(waitUntil([this] { return model->playingItemPosition() == 1; }));
    // The marker was at 5000 or beyond, so a value below 1000 proves the restart; the margin
    // covers what has played since.
    EXPECT_LT(head->position, 1000) << "another row starts from its beginning";
    EXPECT_FALSE(role(0, Role::CurrentRole).toBool());
    EXPECT_GT(stoppedAt, 600);

    // Removing the playing row stops the preview first.
    model->removeItem(model->index(1, 0));
    ASSERT_TRUE(waitUntil([this] { return model->rowCount() == 1; }));
    EXPECT_NE(preview()->state, Playback::Object::Play);
    EXPECT_FALSE(model->isRefreshing());
}

// The trim toggles work on the current row: each puts its thumb at the playing position, and an
// end placed before the start resets both to the whole track.
TEST_F(TrackList, TheTrimTogglesCutAtThePlayingPositionAndAnInvertedCutKeepsTheWholeTrack)
{
    addMusic({"music_clicks.mp3"});
    AudioWidget* const row = editor(0);
    auto* const left = row->findChild<QCheckBox*>("leftBorderButton");
    auto* const right = row->findChild<QCheckBox*>("rightBorderButton");
    EXPECT_FALSE(left->isEnabled()) << "only the current row trims";
    // Playing and stopping makes the row the current one, which enables its trim toggles.
    play(0, true);
    ASSERT_TRUE(waitUntil([this] { return model->playingItemPosition() == 0; }));
    model->stop();
    ASSERT_TRUE(waitUntil([this] { return model->playingItemPosition() == -1; }));
    long long const duration = role(0, Role::DurationRole).toLongLong();
    auto* const slider = row->findChild<ZTimelineSlider*>("timeSlider");
    slider->setValue(slider->time2position(8000));
    // Compared with the slider's own time and not with 8000, since the slider's steps may not hit
    // that time exactly.
    EXPECT_EQ(role(0, Role::PositionRole).toLongLong(), slider->time());
    ASSERT_TRUE(left->isEnabled());
    left->click();
    // One hundredth of the track, about 200 for 20 seconds, allows for the slider's steps.
    EXPECT_NEAR(slideshow->audios.front()->startPosition, 8000, duration / 100);
    EXPECT_TRUE(left->isChecked());

    slider->setValue(slider->time2position(2000));
    // The end would fall at about 2000, before the start at about 8000, so both borders go back to
    // 0 and the full duration.
    right->click();
    EXPECT_EQ(slideshow->audios.front()->startPosition, 0);
    EXPECT_EQ(slideshow->audios.front()->endPosition, duration);
    EXPECT_FALSE(left->isChecked());
    EXPECT_FALSE(right->isChecked());
    EXPECT_EQ(row->findChild<ZLabel*>("duration")->originalText(), "00:20");
}

TEST_F(TrackList, MusicDroppedOnTheListIsHandedOnInTheDroppedOrder)
{
    QDir const folder(path(QString()));
    ASSERT_TRUE(folder.mkpath("songs/more"));
    // The track lies two folders down and a picture beside it, so the search has to descend and to
    // leave out what is not music.
    ASSERT_TRUE(QFile::copy(media("music_clicks.mp3"), folder.filePath("songs/more/b.mp3")));
    ASSERT_TRUE(QFile::copy(media("slide_1.png"), folder.filePath("songs/cover.png")));
    QSignalSpy added(&view, &AudioListView::filesAdded);
    // Sends the enter event and then the drop, as a real drag does, and returns whether the enter
    // was accepted. The drop follows even after a refusal.
    auto drop = [this](QList<QUrl> const& urls) {
        QMimeData data;
        data.setUrls(urls);
        QPoint const at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &dropped);
        return enter.isAccepted();
    };
    // The picture between the two tracks is left out without spoiling the drop or the order of the
    // rest.
    EXPECT_TRUE(drop({QUrl::fromLocalFile(media("tone_ffmpeg.wav")), QUrl::fromLocalFile(media("slide_1.png")),
                      QUrl::fromLocalFile(media("music_clicks.mp3"))}));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toStringList(),
              (QStringList{media("tone_ffmpeg.wav"), media("music_clicks.mp3")}));
    // With no music among the files the drag is refused, and nothing is handed on.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(media("slide_1.png"))}));
    EXPECT_TRUE(drop({QUrl::fromLocalFile(folder.filePath("songs"))}));
    // A folder's files may be handed on only after the drop has returned, so the second signal is
    // awaited.
    ASSERT_TRUE(waitUntil([&added] { return added.count() == 2; }));
    EXPECT_EQ(added.at(1).at(0).toStringList(), (QStringList{folder.filePath("songs/more/b.mp3")}));
}

} // namespace
