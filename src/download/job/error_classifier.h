#pragma once
// Turning yt-dlp's last error line into one short French message, and knowing what kind of
// failure it named: some are helped by the browser's cookies, some by a newer yt-dlp.
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zv::job {

enum class ErrorCause {
    Other,  // shown in yt-dlp's own words
    BadLink,
    CookiesUnreadable,
    BotCheck,
    RateLimit,
    MembersOnly,
    NotInCountry,
    NotStarted,
    Drm,
    Unavailable,
    AgeLimit,
    SignIn,
    NotFound,
    ForbiddenMedia,
    ForbiddenPage,
    HttpError,
    FormatMissing,
    NoConnection,
    DiskFull,
    FolderRefused,
    FileInUse,
    NameTooLong,
    NameRefused,
    FolderMissing,
    FileExists,
    ExtractorBroken,
    FfmpegMissing,
    BugReport,  // not known, but yt-dlp itself calls it a bug of its own
};

struct ClassifiedError {
    ErrorCause cause = ErrorCause::Other;
    std::string message;
    // The line itself, trimmed and with its control characters as spaces, when the message is
    // its own words; empty for a message of ours.
    std::string whole_line = {};
};

// Any thread. The message and cause for one of yt-dlp's error lines (possibly empty). Never
// fails: a line that names nothing known is shown as its own words without the leading
// "ERROR:", its control characters as spaces, trimmed and cut to 90 characters, or "ÉCHEC DU
// TÉLÉCHARGEMENT" when that is empty.
ClassifiedError classify_failure(std::string_view line);

// Any thread. What to do about a refused write, by what refuses writes on this system.
std::string_view write_refused_advice();

// The message alone.
std::string classify_error(std::string_view line);

// Any thread. The message and cause for a failure of the program's own file work (a rename, a
// copy, a write probe): read from the system's number when it names a known cause, since the
// system's words come in the user's language; else the words, as classify_failure reads them.
ClassifiedError classify_system_error(const Error& error);

// A browser's cookies let the site know the user: a signed-in account passes the bot check and
// sees what its membership or age allows.
bool cookies_may_help(ErrorCause cause);

// The site changed in a way an older yt-dlp cannot follow: a newer one often works.
bool newer_ytdlp_may_help(ErrorCause cause);

}  // namespace zv::job
