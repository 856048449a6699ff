// Linked into the test programs that run vid.stab. The system's vid.stab library never frees the
// local motion lists of its motion search, and it is built without frame pointers, so the quick
// stack walk of the address sanitizer stops in FFmpeg's allocator before reaching it. With full
// allocation stacks the leak suppression for that library (SanitizerDefaults.h) matches, and our
// own leaks are still reported. Read only by sanitizer builds.
extern "C" char const* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
