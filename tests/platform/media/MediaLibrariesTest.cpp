/*
 * Checks how the FFmpeg libraries are opened at run time: a failure must name the library and the
 * reason, and the program's own functions of FFmpeg's names must pass their arguments on. The
 * first test hands lists of libraries to MediaLibraries::open, the second finds the forwarding
 * functions by symbol version and calls them before it asks whether the libraries are loaded.
 */
#include "MediaLibraries.h"

extern "C" {
#include <libavutil/macros.h>
#include <libavutil/mathematics.h>
#include <libavutil/version.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

using MediaLibraries::Library;

// The program's forwarding function of an FFmpeg function, not FFmpeg's own.
template <class Function>
Function* forwarding(Function*, char const* name)
{
    // The version string tells this definition from libavutil's function of the same name. The
    // unnamed parameter only lends its type to the cast.
    return reinterpret_cast<Function*>(dlvsym(RTLD_DEFAULT, name, "PELORIN_MEDIA_1"));
}

TEST(MediaLibrariesTest, ALibraryThatCannotBeUsedIsNamedWithTheReason)
{
    Library const avutil = MediaLibraries::ffmpeg().front();
    // FFmpeg packs a version as major << 16 | minor << 8 | micro, so adding 1u << 16 raises the
    // required major version by one.
    struct Case
    {
        Library library;
        std::vector<std::string> said;
    } const cases[] = {
        {{"libpelorin-no-such-library.so.1", avutil.versionFunction, 0},
         {"libpelorin-no-such-library.so.1 cannot be loaded", "No such file"}},
        {{avutil.file, avutil.versionFunction, avutil.built + (1u << 16)},
         {avutil.file + " is version ", ", older than the version "}},
        {{avutil.file, "pelorin_no_such_version", 0}, {avutil.file + " has no pelorin_no_such_version"}},
    };
    for (Case const& test : cases)
    {
        std::vector<void*> handles;
        std::string const error = MediaLibraries::open({avutil, test.library}, handles);
        for (std::string const& part : test.said)
            EXPECT_NE(error.find(part), std::string::npos) << error;
    }
    std::vector<void*> handles;
    EXPECT_EQ(MediaLibraries::open(MediaLibraries::ffmpeg(), handles), "");
    EXPECT_EQ(handles.size(), MediaLibraries::ffmpeg().size());
}

TEST(MediaLibrariesTest, TheForwardingFunctionsLoadTheLibrariesOnTheirFirstCallAndPassEveryArgument)
{
    auto* const rescale = forwarding(&av_rescale_rnd, "av_rescale_rnd");
    auto* const rescaleQ = forwarding(&av_rescale_q, "av_rescale_q");
    auto* const pixelFormatName = forwarding(&av_get_pix_fmt_name, "av_get_pix_fmt_name");
    ASSERT_NE(rescale, nullptr);
    ASSERT_NE(rescaleQ, nullptr);
    ASSERT_NE(pixelFormatName, nullptr);
    void* const own = dlvsym(RTLD_DEFAULT, "av_rescale_rnd", "LIBAVUTIL_" AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR));
    EXPECT_NE(reinterpret_cast<void*>(rescale), own);

    // 7 * 3 / 2 is 10.5, which the two roundings take to 11 and 10, so a lost rounding argument
    // would show. Likewise 3 ms are 3 * 90000 / 1000 = 270 ticks.
    EXPECT_EQ(rescale(7, 3, 2, AV_ROUND_UP), 11);
    EXPECT_EQ(rescale(7, 3, 2, AV_ROUND_DOWN), 10);
    EXPECT_EQ(rescaleQ(3, AVRational{1, 1000}, AVRational{1, 90000}), 270);
    EXPECT_STREQ(pixelFormatName(AV_PIX_FMT_YUV420P), "yuv420p");
    EXPECT_TRUE(MediaLibraries::loaded());
    EXPECT_EQ(MediaLibraries::load(), "");
}

} // namespace
