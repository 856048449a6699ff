/*
 * Draws one timeline that holds many kinds of item and compares it with a stored picture.
 * showShowcase builds and shows the document, then fixes whatever else affects the look: scale,
 * play head, selection, highlight, extra items and scroll position. The test grabs the view and
 * counts the pixels that differ clearly. Previews are painted in code, so no media files are
 * needed.
 */
#include "TimelineSceneTestSupport.h"

#include "Timeline/FakeAudioClipItem.h"
#include "Timeline/PlaceholderItem.h"
#include "Timeline/ResizeDecoration.h"
#include "Timeline/Sticky/StickyArea.h"

#include "Effect/Object.h"
#include "Media/File.h"
#include "Transition/Object.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

#include <cstdlib>

namespace {

using Timeline::Clip;

// A preview as the media previews make them: a frame 114 pixels wide.
QPixmap previewFrame(QColor const& sky, QColor const& ground)
{
    // The stops at 0.6 and 0.61 lie less than a pixel row apart on a height of 64 (38.4 and
    // 39.04), which gives a sharp horizon instead of a blend.
    QPixmap frame(114, 64);
    QPainter painter(&frame);
    QLinearGradient gradient(0, 0, 0, 64);
    gradient.setColorAt(0, sky);
    gradient.setColorAt(0.6, sky.lighter(130));
    gradient.setColorAt(0.61, ground);
    gradient.setColorAt(1, ground.darker(140));
    painter.fillRect(frame.rect(), gradient);
    painter.setBrush(QColor(255, 230, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(80, 18), 8, 8);
    return frame;
}

// How many channel values of two pictures differ by more than a few levels.
int differingPixels(QImage const& a, QImage const& b)
{
    // A pixel counts once, by its worst channel: (100, 100, 100) against (100, 130, 110) differs
    // by 30 and adds one. A difference of 24 still passes. The loop runs over the size of `a`, so
    // both pictures must have the same size, which the test checks first.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
    {
        for (int x = 0; x < a.width(); ++x)
        {
            QColor const p = a.pixelColor(x, y);
            QColor const q = b.pixelColor(x, y);
            int const worst = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                        std::abs(p.blue() - q.blue())});
            if (worst > 24)
                ++differing;
        }
    }
    return differing;
}

// The path, the file and the play head are members because the shown document and its items use
// them after showShowcase has returned.
class TimelinePicture : public TimelineSceneTest
{
protected:
    // A project with every kind of item: photos and videos with their transitions, a broken
    // clip, a clip's sound under it, an overlay, linked sound, titles on two levels, music on
    // two levels, effects, speed and stabilization marks, links and the play head.
    void showShowcase()
    {
        Timeline::Object* const document = draft();
        Clip* const beach = photo(QStringLiteral("Beach.jpg"));
        beach->preview = keepPicture(previewFrame(QColor(70, 140, 210), QColor(220, 200, 140)));
        beach->transition = new Transition::Object;
        Clip* const walk = video(9000, QStringLiteral("Walk along the shore.mp4"));
        walk->preview = keepPicture(previewFrame(QColor(120, 170, 220), QColor(60, 120, 60)));
        walk->transition = new Transition::Object;
        walk->effects = {effect(5, 5, "effect_flip"), effect(35, 35, "effect_transpose")};
        walk->file = &stabilizedFile;
        walk->pathStabilized = stabilizedFile.path;
        Clip* const sunset = video(12000, QStringLiteral("Sunset.mov"));
        sunset->preview = keepPicture(previewFrame(QColor(230, 120, 70), QColor(40, 40, 70)));
        // Together with the timing's 12000 set further down, this gives a speed of 6000 / 12000 =
        // 0.50 and so a speed mark.
        sunset->sourceDuration = 6000;
        Clip* const missing = video(4000, QStringLiteral("Lost clip.mp4"));
        missing->broken = true;
        // Each overlap equals the transition's 1500: the photo ends at 5000 and the walk starts at
        // 3500, the walk ends at 12500 and the sunset starts at 11000. The broken clip starts at
        // 17000, right where the sunset ends.
        place(*document, beach, Timeline::VideoTrack, 0, 5000, 1500);
        place(*document, walk, Timeline::VideoTrack, 3500, 9000, 1500);
        Clip const* const sun = place(*document, sunset, Timeline::VideoTrack, 11000, 6000);
        place(*document, missing, Timeline::VideoTrack, 17000, 4000);
        // The entry in clips exists only once the clip has been placed, so this has to follow
        // place.
        document->clips.at(sunset).sourceDuration = 12000;

        Clip* const walkSound = sound(9000, QStringLiteral("Walk along the shore.mp4"));
        place(*document, walkSound, Timeline::VideoSoundTrack, 3500, 9000, 1500);
        link(*document, walkSound, walk);
        Clip* const inset = video(4000, QStringLiteral("Inset.mp4"));
        inset->preview = keepPicture(previewFrame(QColor(90, 90, 120), QColor(140, 90, 60)));
        place(*document, inset, Timeline::OverlayTrack, 6000, 4000);
        link(*document, inset, walk);
        Clip* const voice = sound(5000, QStringLiteral("Voice note.wav"));
        place(*document, voice, Timeline::LinkedAudioTrack, 12000, 5000);
        link(*document, voice, sun);
        Clip* const heading = title("<p>Summer <b>holidays</b></p>");
        place(*document, heading, Timeline::TitleTrack, 500, 4000);
        link(*document, heading, beach);
        Clip* const caption = title("<p>The way home</p>");
        // The caption runs from 2500 to 6000 and overlaps the heading, which ends at 4500, so it
        // goes on the second level.
        place(*document, caption, Timeline::TitleTrack, 2500, 3500, 0, 1);
        link(*document, caption, beach);
        Clip* const music = sound(14000, QStringLiteral("Guitar theme.mp3"));
        place(*document, music, Timeline::MusicTrack, 0, 14000);
        Clip* const chorus = sound(8000, QStringLiteral("Chorus.mp3"));
        place(*document, chorus, Timeline::MusicTrack, 12000, 8000);
        Clip* const gone = sound(3000, QStringLiteral("Missing.wav"));
        gone->broken = true;
        place(*document, gone, Timeline::MusicTrack, 14500, 3000, 0, 1);

        Timeline::Object const* const shown = show(document);
        scene->setScaleFactor(20);
        ASSERT_NE(shown->composition, nullptr);
        // At 7200 the play head crosses both the walk and the inset above it.
        playHead.attach(shown->composition, 7200);
        settle();

        // The new clips arrive selected; the picture shows one selected clip, with its sound.
        scene->clearSelection();
        itemOf(walk)->setSelected(true);
        settle();
        itemOf(sunset)->setHighlight(TimelineScene::ClipItem::HighlightEdited);
        for (auto* decoration : itemsOfKind<TimelineScene::ResizeDecoration>())
            decoration->enableResize(itemOf(sunset));
        auto* const recording = new TimelineScene::FakeAudioClipItem;
        scene->addItem(recording);
        Timeline::ClipTiming timing;
        timing.timestamp = 19000;
        timing.duration = 5000;
        recording->setTiming(timing);
        // The timing gives the item its horizontal place; its height is borrowed from the chorus,
        // so that it lies in the music row.
        recording->setPos(recording->pos().x(), itemOf(chorus)->scenePos().y());
        recording->setDisplayName(QStringLiteral("00:00:05 - Rec-1.wav"));
        auto* const placeholder = new TimelineScene::PlaceholderItem(QRectF(0, 0, 3000, 22), nullptr);
        scene->addItem(placeholder);
        placeholder->setPos(22000, itemOf(voice)->scenePos().y());
        // The extra items reach to 25000 and may widen the scene, so the view is scrolled to its
        // start only after they are in.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
        settle();
    }

    Types::String stabilizedPath{QStringLiteral("/videos/walk.stabilized.mp4")};
    // The path is declared first, so it is already built when this initializer takes its address.
    // The walk clip uses the same pointer as its stabilized path, which gives it the mark of a
    // stabilized file.
    Media::File stabilizedFile = [this] {
        Media::File file;
        file.path = &stabilizedPath;
        return file;
    }();
    PlayHeadProbe playHead;
};

// The whole look of the timeline in the Default theme, against a picture kept in the tree.
// After a deliberate change of the look, replace the picture with the one a failure writes.
TEST_F(TimelinePicture, EveryItemKindLooksAsBefore)
{
    showShowcase();
    // Both pictures are brought to the same format, so that only colours are compared.
    QImage const drawn = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QString const goldenPath = QStringLiteral(PELORIN_TIMELINE_GOLDEN_DIR "/timeline-scene.png");
    QImage const golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    // Up to one pixel in 500 may differ: a view of 1000 by 600 allows 1200. A golden picture that
    // cannot be loaded is null, fails the size check and never reaches the pixel loop.
    bool const same = golden.size() == drawn.size() && differingPixels(golden, drawn) <= drawn.width() * drawn.height() / 500;
    if (!same)
    {
        // The new picture goes to the working directory, and the stored one stays untouched.
        QString const written = QDir::current().absoluteFilePath(QStringLiteral("timeline-scene.png"));
        drawn.save(written);
        ADD_FAILURE() << "the timeline looks different from " << goldenPath.toStdString() << "; it now looks like "
                      << written.toStdString();
    }
}

} // namespace
