#pragma once

// The plug-in is built with hidden symbols; what it offers to the capture framework is marked.
#define CAMVEX_EXPORT __attribute__((visibility("default")))
