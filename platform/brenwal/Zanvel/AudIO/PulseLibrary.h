#pragma once

#include <pulse/pulseaudio.h>

namespace Zanvel {
namespace AudIO {

// The sound server's client functions, looked up when they are first asked for: the program
// does not load the client library, and the many libraries it brings, before its first
// connection to the server.
struct PulseLibrary
{
    decltype(&pa_threaded_mainloop_new) loopNew = nullptr;
    decltype(&pa_threaded_mainloop_free) loopFree = nullptr;
    decltype(&pa_threaded_mainloop_get_api) loopApi = nullptr;
    decltype(&pa_threaded_mainloop_start) loopStart = nullptr;
    decltype(&pa_threaded_mainloop_stop) loopStop = nullptr;
    decltype(&pa_threaded_mainloop_lock) loopLock = nullptr;
    decltype(&pa_threaded_mainloop_unlock) loopUnlock = nullptr;
    decltype(&pa_threaded_mainloop_wait) loopWait = nullptr;
    decltype(&pa_threaded_mainloop_signal) loopSignal = nullptr;

    decltype(&pa_context_new) contextNew = nullptr;
    decltype(&pa_context_unref) contextUnref = nullptr;
    decltype(&pa_context_connect) contextConnect = nullptr;
    decltype(&pa_context_disconnect) contextDisconnect = nullptr;
    decltype(&pa_context_errno) contextErrno = nullptr;
    decltype(&pa_context_get_state) contextState = nullptr;
    decltype(&pa_context_set_state_callback) contextSetStateCallback = nullptr;
    decltype(&pa_context_set_subscribe_callback) contextSetSubscribeCallback = nullptr;
    decltype(&pa_context_subscribe) contextSubscribe = nullptr;
    decltype(&pa_context_get_source_info_list) sourceInfoList = nullptr;
    decltype(&pa_context_get_source_info_by_index) sourceInfoByIndex = nullptr;
    decltype(&pa_context_get_source_info_by_name) sourceInfoByName = nullptr;
    decltype(&pa_context_set_source_volume_by_index) setSourceVolumeByIndex = nullptr;
    decltype(&pa_context_get_sink_input_info_list) sinkInputInfoList = nullptr;

    decltype(&pa_operation_get_state) operationState = nullptr;
    decltype(&pa_operation_unref) operationUnref = nullptr;

    decltype(&pa_stream_new) streamNew = nullptr;
    decltype(&pa_stream_unref) streamUnref = nullptr;
    decltype(&pa_stream_connect_record) streamConnectRecord = nullptr;
    decltype(&pa_stream_disconnect) streamDisconnect = nullptr;
    decltype(&pa_stream_get_state) streamState = nullptr;
    decltype(&pa_stream_get_context) streamContext = nullptr;
    decltype(&pa_stream_set_state_callback) streamSetStateCallback = nullptr;
    decltype(&pa_stream_set_read_callback) streamSetReadCallback = nullptr;
    decltype(&pa_stream_readable_size) streamReadableSize = nullptr;
    decltype(&pa_stream_peek) streamPeek = nullptr;
    decltype(&pa_stream_drop) streamDrop = nullptr;

    decltype(&pa_cvolume_set) volumeSet = nullptr;
    decltype(&pa_cvolume_avg) volumeAverage = nullptr;
    decltype(&pa_proplist_gets) propertyText = nullptr;
    decltype(&pa_usec_to_bytes) bytesOfDuration = nullptr;
    decltype(&pa_strerror) errorText = nullptr;

    // The functions, looked up once, by the first caller of any thread; nullptr when the client
    // library or one of them cannot be found.
    static PulseLibrary const* get();
};

// The functions, for code that holds a connection to the server (PulseConnection): there is
// one only once they were found.
PulseLibrary const& pulse();

} // namespace AudIO
} // namespace Zanvel
