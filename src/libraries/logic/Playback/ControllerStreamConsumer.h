#pragma once

#include "Playback/ControllerEngine.h"

#include "Stream/View.h"

#include <map>

namespace Playback {

// Holds one stream request per engine for the identity that the engine's record names, and
// tells the controller when a stream becomes available or is replaced.
template <class T, class S>
class Controller::StreamConsumer : public Stream::View<T, S>
{
public:
    using Request = Stream::Object<T, S>;

    explicit StreamConsumer(Controller& owner)
        : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owner))
        , controller(owner)
    {
    }

    // Drops the requests without asking their providers: the providers are gone by then.
    ~StreamConsumer() override
    {
        requestEngines.clear();
        std::map<Engine*, Request> dropped;
        dropped.swap(streamRequests);
        for (auto& entry : dropped)
            letGo(&entry.second);
    }

    void observe(Engine* engine, T const* identity)
    {
        Request& request = streamRequests[engine];
        requestEngines[&request] = engine;
        request.source = identity;
        this->doAdd(&request, false);
        if (request.isAvailable)
            controller.streamChanged(engine);
    }

    void forget(Engine* engine)
    {
        auto const entry = streamRequests.find(engine);
        if (entry == streamRequests.end())
            return;
        Request* const request = &entry->second;
        requestEngines.erase(request);
        this->doRemove(request);
        letGo(request);
        streamRequests.erase(entry);
    }

    // The stream to hand to the core, null when the provider did not let it be used.
    boost::intrusive_ptr<S> useStream(Engine* engine)
    {
        Request& request = streamRequests[engine];
        if (!request.isUsing)
        {
            typename Message::View<Request>::SetterChain chain(*this, &request);
            chain->isUsing = true;
        }
        return request.isUsing ? request.impl : nullptr;
    }

    void releaseStream(Engine* engine)
    {
        auto const entry = streamRequests.find(engine);
        if (entry == streamRequests.end())
            return;
        typename Message::View<Request>::SetterChain chain(*this, &entry->second);
        chain->isUsing = false;
    }

    // Tells the provider whether the engine's player plays the stream.
    void setPlaying(Engine* engine, bool playing)
    {
        auto const entry = streamRequests.find(engine);
        if (entry == streamRequests.end() || entry->second.isPlaying == playing)
            return;
        typename Message::View<Request>::SetterChain chain(*this, &entry->second);
        chain->isPlaying = playing;
    }

    bool isReady(Engine* engine) const
    {
        auto const entry = streamRequests.find(engine);
        return entry != streamRequests.end() && entry->second.isAvailable;
    }

protected:
    void versionChanged(Request const* request) override
    {
        markEngineOf(request);
    }

    void isAvailable(Request const* request, bool) override
    {
        markEngineOf(request);
    }

    using Stream::View<T, S>::versionChanged;
    using Stream::View<T, S>::isAvailable;

private:
    // A request that no provider took is only subscribed to.
    void letGo(Request const* request)
    {
        if (this->streamIsObserved(request))
            this->streamForget(request);
        else
            this->observer.unsubscribe(request);
    }

    void markEngineOf(Request const* request)
    {
        auto const entry = requestEngines.find(request);
        if (entry != requestEngines.end())
            controller.streamChanged(entry->second);
    }

    Controller& controller;
    // Stored by value: a request's address is its identity in the stream messages, and a
    // map node keeps its address.
    std::map<Engine*, Request> streamRequests;
    std::map<Request const*, Engine*> requestEngines;
};

} // namespace Playback
