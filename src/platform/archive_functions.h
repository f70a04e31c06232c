#pragma once
// The libarchive functions the unpacking calls, under libarchive's own names and types. A file
// that says `using namespace zv::platform::libarchive;` inside its namespace calls these instead
// of the library's symbols: the Linux program does not link libarchive, and binds them when the
// first archive is unpacked, so that a window that never installs a tool never maps it. The
// Windows program links it and they are its own.
#include <archive.h>
#include <archive_entry.h>

#include "platform/library_functions.h"

// Every libarchive function the program calls; one added to the calls must be added here.
#define ZV_LIBARCHIVE_FUNCTIONS(X)              \
    X(archive_read_new)                         \
    X(archive_read_free)                        \
    X(archive_read_support_format_zip_seekable) \
    X(archive_read_support_format_tar)          \
    X(archive_read_support_filter_xz)           \
    X(archive_read_set_read_callback)           \
    X(archive_read_set_seek_callback)           \
    X(archive_read_set_skip_callback)           \
    X(archive_read_set_callback_data)           \
    X(archive_read_open1)                       \
    X(archive_read_next_header)                 \
    X(archive_read_data)                        \
    X(archive_error_string)                     \
    X(archive_set_error)                        \
    X(archive_entry_pathname)                   \
    X(archive_entry_pathname_utf8)              \
    X(archive_entry_filetype)                   \
    X(archive_entry_perm)                       \
    X(archive_entry_is_encrypted)

namespace zv::platform::libarchive {

ZV_LIBARCHIVE_FUNCTIONS(ZV_LIBRARY_FUNCTION)

// Any thread. Binds the functions above on the first call; later calls wait for it and give
// its answer. None of them may be called before a call that returned Ok. Errors: the system
// loader's words when libarchive or one of its functions is missing.
Status load();

}  // namespace zv::platform::libarchive
