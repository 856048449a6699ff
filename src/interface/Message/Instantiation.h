#pragma once

#include "Message/View.h"

// The message framework is templates over the record and message types. Left alone, every file
// that uses a view of a record compiles its own copy of the view, its owner and observer sides,
// the receivers and publishers of the six messages and the subscription registry, and the linker
// throws all but one away. A domain declares these instantiations once, at global scope in the
// header of its view base:
//
//     MESSAGE_EXTERN_RECORD_TEMPLATES(Timeline::Clip)
//
// and defines them in one source file of the library that owns the record type:
//
//     MESSAGE_INSTANTIATE_RECORD_TEMPLATES(Timeline::Clip)
//
// A request or notification of a domain (a message type of its own) does the same with
// MESSAGE_EXTERN_MESSAGE_TEMPLATES and MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES.

#define MESSAGE_RECORD_TEMPLATES(kind, ...)                                                                   \
    kind template class ::Message::View<__VA_ARGS__>;                                                         \
    kind template class ::Message::Details::Subscriber<__VA_ARGS__>;                                          \
    MESSAGE_MESSAGE_TEMPLATES(kind, ::Message::Types::Add<__VA_ARGS__>)                                       \
    MESSAGE_MESSAGE_TEMPLATES(kind, ::Message::Types::Change<__VA_ARGS__>)                                    \
    MESSAGE_MESSAGE_TEMPLATES(kind, ::Message::Types::Remove<__VA_ARGS__>)                                    \
    MESSAGE_MESSAGE_TEMPLATES(kind, ::Message::Types::Added<__VA_ARGS__>)                                     \
    MESSAGE_MESSAGE_TEMPLATES(kind, ::Message::Types::Changed<__VA_ARGS__>)                                   \
    MESSAGE_MESSAGE_TEMPLATES(kind, ::Message::Types::Removed<__VA_ARGS__>)                                   \
    kind template class ::Message::Subscriber<::Message::Types::Added<__VA_ARGS__>,                          \
                                              ::Message::Types::Changed<__VA_ARGS__>,                        \
                                              ::Message::Types::Removed<__VA_ARGS__>>;                       \
    kind template class ::Message::Subscriber<::Message::Types::Add<__VA_ARGS__>,                            \
                                              ::Message::Types::Change<__VA_ARGS__>,                         \
                                              ::Message::Types::Remove<__VA_ARGS__>>;                        \
    kind template class ::Message::Publisher<::Message::Types::Add<__VA_ARGS__>,                             \
                                             ::Message::Types::Change<__VA_ARGS__>,                          \
                                             ::Message::Types::Remove<__VA_ARGS__>>;                         \
    kind template class ::Message::Publisher<::Message::Types::Added<__VA_ARGS__>,                           \
                                             ::Message::Types::Changed<__VA_ARGS__>,                         \
                                             ::Message::Types::Removed<__VA_ARGS__>>;

#define MESSAGE_MESSAGE_TEMPLATES(kind, ...)                                                                  \
    kind template class ::Message::Details::Receiver<__VA_ARGS__>;                                            \
    kind template class ::Message::Details::Publisher<__VA_ARGS__>;                                           \
    kind template class ::Message::Subscriber<__VA_ARGS__>;

#define MESSAGE_EXTERN_RECORD_TEMPLATES(...) MESSAGE_RECORD_TEMPLATES(extern, __VA_ARGS__)
#define MESSAGE_INSTANTIATE_RECORD_TEMPLATES(...) MESSAGE_RECORD_TEMPLATES(, __VA_ARGS__)
#define MESSAGE_EXTERN_MESSAGE_TEMPLATES(...) MESSAGE_MESSAGE_TEMPLATES(extern, __VA_ARGS__)
#define MESSAGE_INSTANTIATE_MESSAGE_TEMPLATES(...) MESSAGE_MESSAGE_TEMPLATES(, __VA_ARGS__)
