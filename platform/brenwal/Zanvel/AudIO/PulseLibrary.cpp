/*
 * Fills a table with the sound server's client functions, found by name at run time instead of
 * being linked in. PulseConnection::Connect() calls get() first and gives up on null; code that
 * holds a connection then reaches the functions through pulse() without a test of its own. The
 * table is all or nothing: a single name that cannot be found leaves the program without a usable
 * one.
 */
#include "Zanvel/AudIO/PulseLibrary.h"

#include "Zanvel/Core/LateLibrary.h"

namespace Zanvel {
namespace AudIO {

namespace {

// The client library of the sound server, whose headers the program compiles with.
char const* const libraryFile = "libpulse.so.0";

} // namespace

PulseLibrary const* PulseLibrary::get()
{
    // The chain stops at the first name that is not found and the whole lookup is then false, so a
    // partly filled table does not count as found. A function added to the struct needs its line
    // here as well: without it the pointer stays null and a call through pulse() would crash. The
    // pointers take their types from the library's headers, but the compiler cannot tell whether a
    // name belongs to the field beside it, so each pair has to be matched by hand.
    auto const findAll = [](Core::LateLibrary const& library, PulseLibrary& functions) {
        return library.find("pa_threaded_mainloop_new", functions.loopNew)
               && library.find("pa_threaded_mainloop_free", functions.loopFree)
               && library.find("pa_threaded_mainloop_get_api", functions.loopApi)
               && library.find("pa_threaded_mainloop_start", functions.loopStart)
               && library.find("pa_threaded_mainloop_stop", functions.loopStop)
               && library.find("pa_threaded_mainloop_lock", functions.loopLock)
               && library.find("pa_threaded_mainloop_unlock", functions.loopUnlock)
               && library.find("pa_threaded_mainloop_wait", functions.loopWait)
               && library.find("pa_threaded_mainloop_signal", functions.loopSignal)
               && library.find("pa_context_new", functions.contextNew)
               && library.find("pa_context_unref", functions.contextUnref)
               && library.find("pa_context_connect", functions.contextConnect)
               && library.find("pa_context_disconnect", functions.contextDisconnect)
               && library.find("pa_context_errno", functions.contextErrno)
               && library.find("pa_context_get_state", functions.contextState)
               && library.find("pa_context_set_state_callback", functions.contextSetStateCallback)
               && library.find("pa_context_set_subscribe_callback", functions.contextSetSubscribeCallback)
               && library.find("pa_context_subscribe", functions.contextSubscribe)
               && library.find("pa_context_get_source_info_list", functions.sourceInfoList)
               && library.find("pa_context_get_source_info_by_index", functions.sourceInfoByIndex)
               && library.find("pa_context_get_source_info_by_name", functions.sourceInfoByName)
               && library.find("pa_context_set_source_volume_by_index", functions.setSourceVolumeByIndex)
               && library.find("pa_context_get_sink_input_info_list", functions.sinkInputInfoList)
               && library.find("pa_operation_get_state", functions.operationState)
               && library.find("pa_operation_unref", functions.operationUnref)
               && library.find("pa_stream_new", functions.streamNew)
               && library.find("pa_stream_unref", functions.streamUnref)
               && library.find("pa_stream_connect_record", functions.streamConnectRecord)
               && library.find("pa_stream_disconnect", functions.streamDisconnect)
               && library.find("pa_stream_get_state", functions.streamState)
               && library.find("pa_stream_get_context", functions.streamContext)
               && library.find("pa_stream_set_state_callback", functions.streamSetStateCallback)
               && library.find("pa_stream_set_read_callback", functions.streamSetReadCallback)
               && library.find("pa_stream_readable_size", functions.streamReadableSize)
               && library.find("pa_stream_peek", functions.streamPeek)
               && library.find("pa_stream_drop", functions.streamDrop)
               && library.find("pa_cvolume_set", functions.volumeSet)
               && library.find("pa_cvolume_avg", functions.volumeAverage)
               && library.find("pa_proplist_gets", functions.propertyText)
               && library.find("pa_usec_to_bytes", functions.bytesOfDuration)
               && library.find("pa_strerror", functions.errorText);
    };
    // The file name ends in the library's ABI version, 0, which has to stay the one that the
    // headers compiled with describe; the pointer types above rest on it.
    return Core::lateTable<PulseLibrary>(libraryFile, "The sound server's client library", findAll);
}

PulseLibrary const& pulse()
{
    // Dereferences without a test, so it may be called just where get() is known to have given a
    // table. Connect() establishes that before its first use of pulse(), and a PulseConnection
    // exists only after that check.
    return *PulseLibrary::get();
}

} // namespace AudIO
} // namespace Zanvel
