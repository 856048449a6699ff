/*
 * Writes timelines with pictures to bundles and reads them back, both as files and in memory. The
 * tests look at the entry names to see that a picture shared by several records is stored once,
 * and at pointers and pixels after the read to see that it comes back as one object with the same
 * content. The last test hands a reader a small pixel budget and checks that the picture crossing
 * it is refused. The pictures pass through QPixmap, so a GUI application must exist while they
 * run.
 */
#include "Project/Bundle.h"
#include "Project/BundleReader.h"
#include "Project/DeserializeHolder.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include "ProjectRecords.h"
#include "ZipFiles.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace ProjectTest;

// Fills the picture with the colour and paints its top left quarter black, so that a flipped
// picture would differ too: a size of 32 by 16 gets a black area of 16 by 8. The temporary painter
// ends with its statement, before the pixels are converted.
Types::Image picture(QColor const& colour, QSize const& size)
{
    QImage pixels(size, QImage::Format_ARGB32);
    pixels.fill(colour);
    QPainter(&pixels).fillRect(0, 0, size.width() / 2, size.height() / 2, Qt::black);
    return Types::Image(QPixmap::fromImage(pixels));
}

// Both sides are brought to one pixel format first, so that a picture stored in another format but
// with equal pixels still counts as the same. A null first picture is never the same.
bool samePixels(Types::Image const* a, Types::Image const& b)
{
    return a && a->toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

// A cover, and two clips that share one picture; the second clip has no pictures at all.
struct PictureTimeline
{
    PictureTimeline()
    {
        auto* first = new Clip;
        auto* second = new Clip;
        first->picture = &shared;
        first->thumbnail = &shared;
        // The second clip shares this picture but keeps a null thumbnail, which expectPictures
        // checks as well.
        second->picture = &shared;
        timeline.cover = &cover;
        timeline.clips = {first, second};
    }

    // Members rather than heap objects, because the timeline deletes its clips but no pictures.
    // The sizes differ, so a mix-up of the two can not pass the comparison.
    Types::Image cover = picture(Qt::red, QSize(32, 16));
    Types::Image shared = picture(Qt::blue, QSize(8, 24));
    Timeline timeline;
};

// The caller owns the timeline. A null root gives a null pointer, which the callers check before
// they use it.
std::unique_ptr<Timeline> readRoot(State::DeserializeHolder& holder)
{
    Serialize::ISerializable* root = nullptr;
    static_cast<Serialize::IDeserializer&>(holder) & root;
    return std::unique_ptr<Timeline>(dynamic_cast<Timeline*>(root));
}

// The size and null checks are fatal and leave this helper early, so the clips are not indexed
// when they are missing.
void expectPictures(Timeline const* read, PictureTimeline const& written)
{
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->clips.size(), 2u);
    EXPECT_TRUE(samePixels(read->cover, written.cover));
    EXPECT_TRUE(samePixels(read->clips[0]->picture, written.shared));
    EXPECT_TRUE(samePixels(read->clips[0]->thumbnail, written.shared));
    EXPECT_TRUE(samePixels(read->clips[1]->picture, written.shared));
    EXPECT_EQ(read->clips[1]->thumbnail, nullptr);
}

TEST(ImageBundle, storesEachPictureOnceAsAPngNamedByABracedUuid)
{
    QTemporaryDir folder;
    QString const path = folder.filePath("pictures.pelproj");
    PictureTimeline const written;
    ASSERT_TRUE(State::WriteBundle(path, &written.timeline));

    QStringList const names = entryNames(path);
    // Two fixed entries and two pictures: the shared picture is named three times but stored once.
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names.first(), "versions.xml");
    EXPECT_EQ(names.last(), "project.xml");
    QRegularExpression const imageName(
        "^images/\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}\\.png$");
    // The pictures lie between the version entry, which comes first, and the project entry, which
    // comes last.
    for (QString const& name : names.mid(1, 2)) {
        EXPECT_TRUE(imageName.match(name).hasMatch()) << name.toStdString();
        QByteArray bytes;
        EXPECT_TRUE(BundleReader(path).GetContent(name, bytes));
        // The start of the PNG signature shows that the entry holds encoded image data and not raw
        // pixels.
        EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    }
    EXPECT_NE(names[1], names[2]);

    Serialize::ObjectStorage storage;
    State::DeserializeHolder holder(path, storage);
    // The temporary owner lives until the whole call ends, so the plain pointer stays valid inside
    // it.
    expectPictures(readRoot(holder).get(), written);
}

// In memory the names carry neither the folder nor the file ending that the entries of a bundle
// file have.
TEST(ImageBundle, keepsPicturesOfTheInMemoryFormUnderBareUuids)
{
    PictureTimeline const written;
    QByteArray xml;
    QMap<QString, QByteArray> images;
    State::WriteBundle(xml, images, &written.timeline);
    ASSERT_EQ(images.size(), 2);
    QRegularExpression const imageName("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$");
    for (QString const& name : images.keys())
        EXPECT_TRUE(imageName.match(name).hasMatch()) << name.toStdString();

    Serialize::ObjectStorage storage;
    State::DeserializeHolder holder(xml, images, storage);
    expectPictures(readRoot(holder).get(), written);
}

// One picture that many records name, as a slideshow of one photo repeated has it.
struct RepeatedPicture
{
    static int const records = 200;

    RepeatedPicture()
    {
        for (int index = 0; index < records; ++index) {
            auto* clip = new Clip;
            clip->picture = &shared;
            // Each clip with an even index names the picture a second time, so the 200 clips hold
            // 300 references to it.
            clip->thumbnail = index % 2 == 0 ? &shared : nullptr;
            timeline.clips.push_back(clip);
        }
    }

    Types::Image shared = picture(Qt::green, QSize(64, 48));
    Timeline timeline;
};

TEST(ImageBundle, aPictureNamedByManyRecordsIsReadAsOnePictureAndSavedAsOneAgain)
{
    QTemporaryDir folder;
    QString const path = folder.filePath("repeated.pelproj");
    RepeatedPicture const written;
    ASSERT_TRUE(State::WriteBundle(path, &written.timeline));
    // The version entry, the project entry and a single picture.
    ASSERT_EQ(entryNames(path).size(), 3);

    Serialize::ObjectStorage storage;
    State::DeserializeHolder holder(path, storage);
    std::unique_ptr<Timeline> const read = readRoot(holder);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->clips.size(), std::size_t(RepeatedPicture::records));
    // Collects addresses, not pixels: equal copies would count as several pictures, and only one
    // shared object leaves a size of 1.
    std::set<Types::Image const*> pictures;
    for (Clip const* clip : read->clips) {
        pictures.insert(clip->picture);
        if (clip->thumbnail)
            pictures.insert(clip->thumbnail);
    }
    ASSERT_EQ(pictures.size(), 1u) << "each reference decoded its entry again";
    EXPECT_TRUE(samePixels(*pictures.begin(), written.shared));

    QString const again = folder.filePath("again.pelproj");
    // The timeline that was read is itself the source of this save, so sharing lost in the read
    // could show up as more entries.
    ASSERT_TRUE(State::WriteBundle(again, read.get()));
    EXPECT_EQ(entryNames(again).size(), 3) << "the saved project lost the sharing of its picture";
}

// The pixels of all the pictures one reader decodes are bounded: past the bound the project
// fails with an error that names it, before the picture that would cross it is decoded.
TEST(ImageBundle, picturesPastThePixelBudgetOfAProjectFailItsLoad)
{
    QTemporaryDir folder;
    QString const path = folder.filePath("many.pelproj");
    Types::Image const red = picture(Qt::red, QSize(100, 100));
    Types::Image const green = picture(Qt::green, QSize(100, 100));
    Types::Image const blue = picture(Qt::blue, QSize(100, 100));
    Timeline timeline;
    for (Types::Image const* image : {&red, &green, &blue}) {
        auto* clip = new Clip;
        clip->picture = image;
        timeline.clips.push_back(clip);
    }
    ASSERT_TRUE(State::WriteBundle(path, &timeline));
    QStringList const images = entryNames(path).mid(1, 3);
    ASSERT_EQ(images.size(), 3);

    // Each picture has 100 by 100, that is 10000 pixels. Two of them use 20000 of the 25000
    // allowed, and the third would bring the sum to 30000.
    BundleReader reader(path, 25000);
    // GetImage hands over ownership, so each result goes straight into a smart pointer.
    std::unique_ptr<Types::Image const> const first(reader.GetImage(images[0]));
    std::unique_ptr<Types::Image const> const second(reader.GetImage(images[1]));
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    // Caught by hand because the message is checked as well as the type; the failure is added only
    // when nothing is thrown.
    try {
        std::unique_ptr<Types::Image const> const third(reader.GetImage(images[2]));
        ADD_FAILURE() << "the third picture went past the budget";
    } catch (State::BundleError const& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("more than 25000 pixels"));
    }
    // A single picture as large as its own limit allows must still fit into the budget of a
    // project.
    EXPECT_TRUE(BundleReader::maxProjectPixels > BundleReader::maxImagePixels);
}

} // namespace
