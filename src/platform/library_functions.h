#pragma once
// The shape of a library's functions that the program calls through pointers of their own names
// (curl_functions.h, archive_functions.h): where the program does not link the library, the
// pointers are bound when it is first needed; where it links it, they hold its functions.
#include "platform/result.h"

// The pointer's declaration, of the function's own type. A pointer, not a function: a call in a
// namespace that sees it through a using-directive finds it before the library's declaration,
// and finds no other by argument-dependent lookup.
#define ZV_LIBRARY_FUNCTION(name) extern decltype(&::name) name;
// Its definition in a build that links the library.
#define ZV_LINKED_FUNCTION(name) decltype(&::name) name = &::name;
