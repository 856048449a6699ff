/*
 * Drives the import item preview controller with fake owners and checks what it builds for stock
 * files and links. A test sets a target on the Holder's record; the controller then requests a
 * file from the media owner or sends an address to the desktop. The test opens or fails that file
 * by hand, then reads the ranges of the composition and the sources linked to them. The sample
 * picture in the record's file list is opened separately, and it must be open before the music for
 * the music to be shown with it.
 */
#include "PreviewTestSupport.h"

#include "Import/Object.h"

#include "LogCapture.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/App/ICustomizationManager.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using namespace PreviewTest;

// Gives every link the address "https://stock.example.org/" followed by the link's name.
class StockLinkAddresses : public Zanvel::App::ICustomizationManager
{
public:
    std::string GetCompanyName() const override { return {}; }
    std::string GetSettingsNamePrefix() const override { return {}; }
    std::string GetSettingsNameSuffix() const override { return {}; }
    std::string GetApplicationName() const override { return {}; }
    std::string GetProductName() const override { return {}; }
    std::string GetProjectExtension() const override { return {}; }
    std::string GetSharedSettingsName() const override { return {}; }
    std::string GetLocalizedApplicationName() const override { return {}; }
    std::string GetSupportMailLink() const override { return {}; }
    std::string GetInstanceKey() const override { return {}; }
    std::string GetUrl(std::string const& keyName) const override { return "https://stock.example.org/" + keyName; }
    void Apply(QWidget*) const override {}
    void SetLocale(std::string const&) override {}
};

Import::Object stockItem(int type, std::string const& location)
{
    Import::Object item;
    item.type = type;
    item.location = location;
    return item;
}

// Stands in for the desktop's browser, which is handed the web addresses.
class StockBrowser : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // Qt calls this by the name given to setUrlHandler, so it has to stay a slot called "open"
    // that takes one QUrl.
    void open(QUrl const& url) { opened.append(url); }
};

class StockMediaPreview : public testing::Test
{
protected:
    void SetUp() override
    {
        auto* const application = Zanvel::App::Application::Instance();
        ASSERT_NE(application, nullptr);
        // The application object outlives the test, so its manager is kept here and put back in
        // TearDown.
        savedCustomization = application->GetCustomizationManager();
        application->SetCustomizationManager(boost::shared_ptr<Zanvel::App::ICustomizationManager>(new StockLinkAddresses));
        // The handler refers to the browser member, so TearDown has to unset it before that member
        // is destroyed. The record is added last, once both replacements are in place.
        QDesktopServices::setUrlHandler("https", &browser, "open");
        holder.add();
    }

    void TearDown() override
    {
        // The controller knows the record only if SetUp got as far as adding it; a failed
        // assertion there leaves nothing to remove.
        if (controller.engines.contains(&holder.record))
            holder.remove();
        QDesktopServices::unsetUrlHandler("https");
        Zanvel::App::Application::Instance()->SetCustomizationManager(savedCustomization);
    }

    // Dereferences without a check, so it may be called only while the owner holds a composition.
    // The owner can still hold it after the record's own pointer has been set to null.
    Composition::Object const& composition() const
    {
        return *compositions.composition();
    }

    // The file the media owner holds under the path, or null.
    Media::File const* fileAt(std::string const& path) const
    {
        for (auto const& entry : media.records)
        {
            if (entry.first->path != nullptr && entry.first->path->toStdString() == path)
                return entry.first;
        }
        return nullptr;
    }

    std::vector<std::pair<long long, long long>> spans() const
    {
        std::vector<std::pair<long long, long long>> result;
        for (Composition::Range const* range : pictureRangesOf(composition()))
            result.emplace_back(range->from, range->to);
        return result;
    }

    // Opens the record's first file as a still with a length of 40, much shorter than the record's
    // 4000.
    void openSamplePicture()
    {
        media.open(holder.file(0), 40, true, true);
    }

    boost::shared_ptr<Zanvel::App::ICustomizationManager> savedCustomization;
    StockBrowser browser;
    // Members are destroyed in reverse order: the link readers, holder and controller go before
    // the fake owners, and the synchronizer goes after all of these views.
    Connection::Synchronizer synchronizer;
    FakeMediaOwner media;
    FakeCompositionOwner compositions;
    ::Preview::Controller<Import::Object> controller;
    Holder<Import::Object> holder{{"/samples/audioPlayerPreview.png"}, 4000};
    LinkReader<Media::Source<Media::Video>> pictures;
    LinkReader<Media::Source<Media::Audio>> sounds;
};

TEST_F(StockMediaPreview, AStillPictureLastsTheRecordsLength)
{
    Import::Object const background = stockItem(Import::Object::FILE, "/stock/background.jpg");
    holder.setTarget(&background);
    Media::File const* const file = fileAt("/stock/background.jpg");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(holder.record.composition, &composition());
    // The composition is given to the record at once, but it has no length until the file opens.
    EXPECT_EQ(composition().range->to, 0);

    media.open(file, 40, true, true);

    // The file was opened with a length of 40, yet the range and the root end at 4000: a still
    // takes the record's duration instead of its own.
    EXPECT_EQ(composition().range->to, 4000);
    EXPECT_EQ(spans(), (std::vector<std::pair<long long, long long>>{{0, 4000}}));
    EXPECT_EQ(pictures.linksOf(pictureRangesOf(composition()).at(0)).at(0)->source, FakeMediaOwner::pictureOf(file));
}

TEST_F(StockMediaPreview, MusicAfterTheSamplePictureShowsItForTheMusicsLength)
{
    openSamplePicture();
    Import::Object const music = stockItem(Import::Object::FILE, "/stock/music.mp3");
    holder.setTarget(&music);
    media.open(fileAt("/stock/music.mp3"), 3000, false, false, true);

    auto const ranges = pictureRangesOf(composition());
    ASSERT_EQ(ranges.size(), 2u);
    // The music's 3000 wins over both the still's 40 and the record's 4000, for the picture as
    // well as the sound.
    EXPECT_EQ(spans(), (std::vector<std::pair<long long, long long>>{{0, 3000}, {0, 3000}}));
    EXPECT_EQ(composition().range->to, 3000);
    std::size_t pictureLinks = 0;
    std::size_t soundLinks = 0;
    // Both ranges span 0 to 3000, so sorting cannot tell them apart. The links are therefore
    // counted over both instead of by index.
    for (Composition::Range const* range : ranges)
    {
        for (auto const* source : pictures.linksOf(range))
        {
            ++pictureLinks;
            EXPECT_EQ(source->source, FakeMediaOwner::pictureOf(holder.file(0)));
            EXPECT_EQ(source->to, 3000);
        }
        soundLinks += sounds.linksOf(range).size();
    }
    EXPECT_EQ(pictureLinks, 1u);
    EXPECT_EQ(soundLinks, 1u);
}

TEST_F(StockMediaPreview, MusicBeforeTheSamplePictureOpensIsHeardWithoutAPicture)
{
    Import::Object const music = stockItem(Import::Object::FILE, "/stock/music.mp3");
    holder.setTarget(&music);
    media.open(fileAt("/stock/music.mp3"), 3000, false, false, true);
    // Same steps as the test above in the other order: a picture that opens after the music is not
    // added later, so a single range with sound remains.
    openSamplePicture();

    auto const ranges = pictureRangesOf(composition());
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_TRUE(pictures.linksOf(ranges[0]).empty());
    EXPECT_EQ(sounds.linksOf(ranges[0]).size(), 1u);
}

TEST_F(StockMediaPreview, ALinkItemOpensItsLinkOnEveryRequestAndGivesNoComposition)
{
    Import::Object const more = stockItem(Import::Object::LINK, "AUDIOBLOCKS");
    holder.setTarget(&more);
    // Setting the same link again opens it again, unlike a file item, which is left as it is.
    holder.setTarget(&more);

    ASSERT_EQ(browser.opened.size(), 2);
    // The controller asks for the address under the item's location followed by
    // "_URL_other_import", and the fake manager puts its prefix before that key.
    EXPECT_EQ(browser.opened[0], QUrl("https://stock.example.org/AUDIOBLOCKS_URL_other_import"));
    EXPECT_EQ(browser.opened[1], browser.opened[0]);
    EXPECT_EQ(holder.record.composition, nullptr);

    // The lower-case location is not recognised, so nothing more is opened and the count stays at
    // 2.
    Import::Object const unknown = stockItem(Import::Object::LINK, "audioblocks");
    holder.setTarget(&unknown);
    EXPECT_EQ(browser.opened.size(), 2);
}

TEST_F(StockMediaPreview, SwitchingToALinkRemovesTheFileItemFirst)
{
    openSamplePicture();
    Import::Object const clip = stockItem(Import::Object::FILE, "/stock/clip.mp4");
    holder.setTarget(&clip);
    media.open(fileAt("/stock/clip.mp4"), 2500, true, false, true);
    ASSERT_EQ(pictureRangesOf(composition()).size(), 2u);

    Import::Object const more = stockItem(Import::Object::LINK, "VIDEOBLOCKS");
    holder.setTarget(&more);

    // The clip's file and ranges are gone, but the composition itself is still held by its owner,
    // which is why its ranges can be read while the record points to none.
    EXPECT_EQ(fileAt("/stock/clip.mp4"), nullptr);
    EXPECT_TRUE(pictureRangesOf(composition()).empty());
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(holder.record.composition, nullptr);
}

TEST_F(StockMediaPreview, AFileThatFailsIsLoggedAndWithdrawsTheComposition)
{
    Import::Object const music = stockItem(Import::Object::FILE, "/stock/broken.mp3");
    holder.setTarget(&music);
    ASSERT_EQ(holder.record.composition, &composition());
    holder.calls.clear();
    LogCapture log;

    media.fail(fileAt("/stock/broken.mp3"));

    EXPECT_THAT(log.texts(google::GLOG_ERROR), ElementsAre(HasSubstr("Cant not open file for preview: /stock/broken.mp3")));
    EXPECT_EQ(holder.record.composition, nullptr);
    EXPECT_THAT(holder.calls, ElementsAre("composition(old)"));

    // Asking for the failed item again does not retry it: the composition stays withdrawn and the
    // failed file stays with the media owner.
    holder.setTarget(&music);
    EXPECT_EQ(holder.record.composition, nullptr);
    EXPECT_NE(fileAt("/stock/broken.mp3"), nullptr);
}

TEST_F(StockMediaPreview, AnItemOfAnotherTypeOpensNothingAndKeepsTheComposition)
{
    Import::Object const odd = stockItem(2, "/stock/odd.bin");
    holder.setTarget(&odd);

    // Unlike a link, an item of this type does not withdraw the composition; it stays in the
    // record with no ranges.
    EXPECT_EQ(holder.record.composition, &composition());
    EXPECT_EQ(fileAt("/stock/odd.bin"), nullptr);
    EXPECT_TRUE(pictureRangesOf(composition()).empty());
}

TEST_F(StockMediaPreview, SwitchingWhileAFileOpensRemovesThePendingFileAndRequestsTheNewOne)
{
    Import::Object const first = stockItem(Import::Object::FILE, "/stock/first.mp3");
    Import::Object const second = stockItem(Import::Object::FILE, "/stock/second.mp3");
    holder.setTarget(&first);
    // Counted relative to this point, so only the removal caused by the switch is checked.
    int const removalsBefore = media.removals;

    holder.setTarget(&second);

    EXPECT_EQ(media.removals, removalsBefore + 1);
    EXPECT_EQ(fileAt("/stock/first.mp3"), nullptr);
    EXPECT_NE(fileAt("/stock/second.mp3"), nullptr);
    EXPECT_EQ(holder.record.composition, &composition());
}

TEST_F(StockMediaPreview, TheSameFileItemAgainReopensNothing)
{
    Import::Object const music = stockItem(Import::Object::FILE, "/stock/music.mp3");
    holder.setTarget(&music);
    Media::File const* const file = fileAt("/stock/music.mp3");
    media.open(file, 3000, false, false, true);

    holder.setTarget(&music);

    // The same address shows that the file was kept, and the single range below shows that the
    // music was not added twice.
    EXPECT_EQ(fileAt("/stock/music.mp3"), file);
    EXPECT_EQ(pictureRangesOf(composition()).size(), 1u);
    EXPECT_EQ(holder.record.composition, &composition());
}

} // namespace

#include "StockMediaPreviewTest.moc"
