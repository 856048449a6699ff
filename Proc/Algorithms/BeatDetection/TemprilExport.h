#pragma once

// The library is built with hidden symbols; what the application may call is marked here.
#define TEMPRIL_EXPORT __attribute__((visibility("default")))
