/*
 * Makes a stream provider's build fail on purpose and checks that it recovers, once for video and
 * once for audio. VideoKind and AudioKind supply the types and assembly steps, FaultyProvider
 * hands its work to them or throws, and the ProviderFaults fixture sets up one clip with both
 * sources and starts the provider. The test then takes that one provider through a good build, a
 * failing one and a good one again. Results arrive while pumpUntil runs, so the state is read only
 * after waiting.
 */
#include "StreamTestSupport.h"

#include "Composition/AudioAssembly.h"
#include "Composition/StreamProvider.h"
#include "Composition/VideoAssembly.h"
#include "Connection/Synchronizer.h"
#include "Media/SourceController.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace StreamTest;

// The steps of one kind of output as the controller's providers run them.
struct VideoKind
{
    using T = Media::Video;
    using IStreamT = Zanvel::Proc::IStreamVideo;
    using Engine = Composition::EngineVideo;
    using Consumer = VideoConsumer;
    static int constexpr level = 16;

    // A template because FaultyProvider is declared further down and itself takes the kind as a
    // parameter.
    template <class Provider>
    static boost::intrusive_ptr<IStreamT> prepareStream(Provider& provider, Composition::VideoSlave const& slave,
                                                        Engine& engine)
    {
        return Composition::VideoAssembly::prepareStream(slave, engine, provider.sources.value(slave.range));
    }

    // Video needs the provider's transitions and overlays besides the engine; the audio version
    // works from the engine alone.
    template <class Provider>
    static void fill(Provider& provider, Engine& engine)
    {
        Composition::VideoAssembly::fillHoles(engine);
        Composition::VideoAssembly::fillTransitions(engine, provider.transitions);
        Composition::VideoAssembly::fillSettings(engine, provider.overlays);
    }

    // Every lock of the engine is free: unlocking once more is refused.
    static void expectUnlocked(Engine& engine)
    {
        EXPECT_ANY_THROW(engine.lockableOutput->Unlock());
        EXPECT_ANY_THROW(engine.upperMap->Unlock());
        EXPECT_ANY_THROW(engine.baseMap->Unlock());
    }

    static T const* output(CompositionBuilder& builder)
    {
        return &builder.video;
    }
};

struct AudioKind
{
    using T = Media::Audio;
    using IStreamT = Zanvel::Proc::IStreamAudio;
    using Engine = Composition::EngineAudio;
    using Consumer = AudioConsumer;
    static int constexpr level = 48;

    template <class Provider>
    static boost::intrusive_ptr<IStreamT> prepareStream(Provider& provider, Composition::AudioSlave const& slave,
                                                        Engine& engine)
    {
        return Composition::AudioAssembly::prepareStream(slave, engine, provider.sources.value(slave.range));
    }

    template <class Provider>
    static void fill(Provider&, Engine& engine)
    {
        Composition::AudioAssembly::fillHoles(engine);
        Composition::AudioAssembly::fillTransitions(engine);
        Composition::AudioAssembly::fillSettings(engine);
    }

    static void expectUnlocked(Engine& engine)
    {
        EXPECT_FALSE(engine.locked);
        // With no maps the loop below would check nothing and still pass. The ASSERT returns from
        // this function only, so the calling test goes on.
        ASSERT_FALSE(engine.levelMaps.isEmpty());
        for (auto const& map : engine.levelMaps)
            EXPECT_ANY_THROW(map->Unlock());
    }

    static T const* output(CompositionBuilder& builder)
    {
        return &builder.audio;
    }
};

// A provider whose clip stream building throws on demand, as a failing stream builder does.
template <class Kind>
class FaultyProvider : public Composition::StreamProvider<typename Kind::T, typename Kind::IStreamT, typename Kind::Engine>
{
public:
    using Base = Composition::StreamProvider<typename Kind::T, typename Kind::IStreamT, typename Kind::Engine>;
    using Engine = typename Kind::Engine;

    // Agent is a virtual base, so the most derived class has to construct it.
    FaultyProvider()
        : Message::Details::Agent("FaultyProvider")
    {
    }

    bool throwing = false;

protected:
    typename Base::StreamPointer prepareStream(typename Base::SlaveType const& slave, Engine* engine) override
    {
        // Throws before any assembly step runs, so a failing build gets no stream for the clip.
        if (throwing)
            throw std::runtime_error("the stream builder failed");
        return Kind::prepareStream(*this, slave, *engine);
    }

    bool generatePreview(typename Base::SlaveType const&, Engine*) override
    {
        return false;
    }

    // Empty because Kind::fill already covers settings and transitions when fillHoles runs; work
    // here would be done twice.
    void fillSettings(Engine*) override
    {
    }

    void fillHoles(Engine* engine) override
    {
        Kind::fill(*this, *engine);
    }

    void fillTransitions(Engine*) override
    {
    }
};

template <class Kind>
class ProviderFaults : public testing::Test
{
protected:
    ProviderFaults()
    {
        videoTrack.width = 64;
        videoTrack.height = 48;
        videoTracks.serve(&videoTrack);
        audioTracks.serve(&audioTrack);
        builder.connect(clip, &videoClip);
        builder.connect(clip, &audioClip);
        provider.outputs.insert(Kind::output(builder), builder.composition());
        // Comes last so that the first build finds the tracks served, the clips connected and the
        // output registered.
        provider.syncProvidedStreams(builder.composition());
    }

    // Runs before any member is destroyed. Members go in reverse order, builder before provider,
    // so without this stop the provider would outlive the records it was given.
    ~ProviderFaults() override
    {
        provider.stopProvidingStreams(Kind::output(builder), builder.composition());
    }

    Connection::Synchronizer synchronizer;
    Media::SourceController sourceController;
    Media::Video videoTrack;
    Media::Audio audioTrack;
    TrackProvider<Media::Video, Zanvel::Proc::IStreamVideo> videoTracks;
    TrackProvider<Media::Audio, Zanvel::Proc::IStreamAudio> audioTracks;
    FaultyProvider<Kind> provider;
    CompositionBuilder builder{3000, true};
    // Member initialisers run in declaration order: builder has to stand above this line, and the
    // tracks above the clips made from them.
    Composition::Range const* clip = builder.addRange(0, 3000, Kind::level);
    Media::Source<Media::Video> videoClip = clipOf(&videoTrack, 3000);
    Media::Source<Media::Audio> audioClip = clipOf(&audioTrack, 3000);
};

using Kinds = testing::Types<VideoKind, AudioKind>;
TYPED_TEST_SUITE(ProviderFaults, Kinds, ); // the empty argument: the default test names

// The exception must neither leave the timer event nor leave the engine locked; the build
// counts as failed and the next scheduling builds again.
TYPED_TEST(ProviderFaults, ThrowingStreamBuilderFailsTheBuildAndUnlocks)
{
    typename TypeParam::Consumer consumer(TypeParam::output(this->builder));
    auto const& record = *consumer.record;
    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; }));

    this->provider.throwing = true;
    this->provider.syncProvidedStreams(this->builder.composition());
    ASSERT_TRUE(pumpUntil([&] { return record.impl == nullptr; })) << "the failure is published";
    settle();
    EXPECT_FALSE(record.isAvailable);
    // The good build made version 1 and a failed build does not count, so the number stays until
    // the rebuild below makes it 2.
    EXPECT_EQ(record.version, 1);
    auto* const engine = this->provider.engines.value(&record);
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->dirty);
    TypeParam::expectUnlocked(*engine);

    this->provider.throwing = false;
    this->provider.syncProvidedStreams(this->builder.composition());
    ASSERT_TRUE(pumpUntil([&] { return record.isAvailable; }));
    EXPECT_EQ(record.version, 2);
    // The pointer was fetched after the failure, so this relies on the provider keeping that
    // engine for the rebuild.
    EXPECT_FALSE(engine->dirty);
}

} // namespace
