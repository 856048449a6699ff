// Linked into the test programs that run vid.stab or SDL's sound-server driver. The system's
// vid.stab library never frees the local motion lists of its motion search, and SDL's device
// watch leaves a query of the sound server's client library behind; both are built without
// frame pointers, so the quick stack walk of the address sanitizer stops in the allocator of
// FFmpeg or of that client library before reaching them. With full allocation stacks the leak
// suppressions for those libraries (SanitizerDefaults.h) match, and our own leaks are still
// reported. Read only by sanitizer builds.
extern "C" char const* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
