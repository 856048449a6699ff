/*
 * Defines the one shared instance, which the header's extern declaration makes visible elsewhere.
 */
#include "Project/StringHolder.h"

StringHolder const g_stringHolder;
