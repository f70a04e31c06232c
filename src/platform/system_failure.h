#pragma once
// What a failed file or process operation means, read from the system's own error number and
// never from its words, which come in the user's language ("Accès refusé." on a French Windows).
#include <string>
#include <system_error>

namespace zv::platform {

enum class SystemFailure {
    Other,
    AccessDenied,  // rights, a read-only disk, Windows' controlled folder access
    InUse,         // another program holds the file: a sharing or lock violation, a busy file
    NameTooLong,   // the name or the whole path is past what the system takes
    DiskFull,
    AlreadyExists,
    NotFound,       // the file or a folder on its way is missing
    NameRefused,    // a character the system reserves
    VirusFound,     // the antivirus found a threat in the file, or deleted it as one
    PolicyBlocked,  // the system's application control refused to run the program
};

// Any thread. The meaning of `code`: an errno value (the generic category, and the system
// category where the system's numbers are errno values), or a Windows error code (the system
// category on Windows). An empty code or an unknown number is Other.
SystemFailure system_failure(std::error_code code);

// Any thread. The system's own words for `code`, in the user's language where the system has
// them (Windows' FormatMessage for its codes), as the job shows them.
std::string system_words(std::error_code code);

// Any thread. Whether `code` may be a fresh file that another program holds for a moment: an
// antivirus that scans a new program before it lets anyone use it, a search indexer. On Windows
// a sharing or lock violation, and a refused access, which is what a file open for a scan or
// marked for deletion answers; on Linux a busy file. A step that failed so may be tried again.
bool may_be_held_for_a_moment(std::error_code code);

}  // namespace zv::platform
