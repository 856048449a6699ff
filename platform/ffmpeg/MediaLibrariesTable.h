#pragma once

// How a function of FFmpeg is forwarded: a function of the same name and signature that looks
// the real one up on its first call and calls it.

#include <atomic>
#include <cstddef>
#include <tuple>

namespace MediaLibraries {

// The libraries in their load order (MediaLibraries::ffmpeg()).
enum class LibraryIndex { avutil, swresample, swscale, avcodec, avformat, avfilter };

// The function `name` of the library; ends the program with the reason when the libraries
// cannot be loaded.
void* address(LibraryIndex library, char const* name);

template <class Function>
struct Signature;

template <class Result_, class... Arguments>
struct Signature<Result_(Arguments...)>
{
    using Result = Result_;
    template <std::size_t index>
    using Argument = std::tuple_element_t<index, std::tuple<Arguments...>>;
};

// The real function behind a forwarding one, looked up once. The slot is read and written by
// any thread that calls the function; all of them store the same address.
template <class Function>
Function* resolve(std::atomic<void*>& slot, LibraryIndex library, char const* name)
{
    void* function = slot.load(std::memory_order_acquire);
    if (function == nullptr)
    {
        function = address(library, name);
        slot.store(function, std::memory_order_release);
    }
    return reinterpret_cast<Function*>(function);
}

} // namespace MediaLibraries

#define PELORIN_MEDIA_ARGUMENT(name, index) \
    typename ::MediaLibraries::Signature<decltype(name)>::template Argument<index>

#define PELORIN_MEDIA_PARAMETERS_0(name)
#define PELORIN_MEDIA_PARAMETERS_1(name) PELORIN_MEDIA_ARGUMENT(name, 0) a0
#define PELORIN_MEDIA_PARAMETERS_2(name) PELORIN_MEDIA_PARAMETERS_1(name), PELORIN_MEDIA_ARGUMENT(name, 1) a1
#define PELORIN_MEDIA_PARAMETERS_3(name) PELORIN_MEDIA_PARAMETERS_2(name), PELORIN_MEDIA_ARGUMENT(name, 2) a2
#define PELORIN_MEDIA_PARAMETERS_4(name) PELORIN_MEDIA_PARAMETERS_3(name), PELORIN_MEDIA_ARGUMENT(name, 3) a3
#define PELORIN_MEDIA_PARAMETERS_5(name) PELORIN_MEDIA_PARAMETERS_4(name), PELORIN_MEDIA_ARGUMENT(name, 4) a4
#define PELORIN_MEDIA_PARAMETERS_6(name) PELORIN_MEDIA_PARAMETERS_5(name), PELORIN_MEDIA_ARGUMENT(name, 5) a5
#define PELORIN_MEDIA_PARAMETERS_7(name) PELORIN_MEDIA_PARAMETERS_6(name), PELORIN_MEDIA_ARGUMENT(name, 6) a6
#define PELORIN_MEDIA_PARAMETERS_8(name) PELORIN_MEDIA_PARAMETERS_7(name), PELORIN_MEDIA_ARGUMENT(name, 7) a7
#define PELORIN_MEDIA_PARAMETERS_9(name) PELORIN_MEDIA_PARAMETERS_8(name), PELORIN_MEDIA_ARGUMENT(name, 8) a8
#define PELORIN_MEDIA_PARAMETERS_10(name) PELORIN_MEDIA_PARAMETERS_9(name), PELORIN_MEDIA_ARGUMENT(name, 9) a9

#define PELORIN_MEDIA_ARGUMENTS_0
#define PELORIN_MEDIA_ARGUMENTS_1 a0
#define PELORIN_MEDIA_ARGUMENTS_2 PELORIN_MEDIA_ARGUMENTS_1, a1
#define PELORIN_MEDIA_ARGUMENTS_3 PELORIN_MEDIA_ARGUMENTS_2, a2
#define PELORIN_MEDIA_ARGUMENTS_4 PELORIN_MEDIA_ARGUMENTS_3, a3
#define PELORIN_MEDIA_ARGUMENTS_5 PELORIN_MEDIA_ARGUMENTS_4, a4
#define PELORIN_MEDIA_ARGUMENTS_6 PELORIN_MEDIA_ARGUMENTS_5, a5
#define PELORIN_MEDIA_ARGUMENTS_7 PELORIN_MEDIA_ARGUMENTS_6, a6
#define PELORIN_MEDIA_ARGUMENTS_8 PELORIN_MEDIA_ARGUMENTS_7, a7
#define PELORIN_MEDIA_ARGUMENTS_9 PELORIN_MEDIA_ARGUMENTS_8, a8
#define PELORIN_MEDIA_ARGUMENTS_10 PELORIN_MEDIA_ARGUMENTS_9, a9

// FORWARD(library, name, count): the forwarding function of `name` of `library`, which takes
// `count` arguments. The header's declaration of `name` gives its types; a wrong count does
// not compile, as a C function cannot be overloaded.
#define PELORIN_MEDIA_FORWARD(library, name, count) \
    extern "C" ::MediaLibraries::Signature<decltype(name)>::Result name(PELORIN_MEDIA_PARAMETERS_##count(name)) \
    { \
        static std::atomic<void*> slot{nullptr}; \
        return ::MediaLibraries::resolve<decltype(name)>(slot, ::MediaLibraries::LibraryIndex::library, \
                                                         #name)(PELORIN_MEDIA_ARGUMENTS_##count); \
    }
