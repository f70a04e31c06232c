#include "download/job/error_classifier.h"

#include <array>
#include <utility>

#include "download/job/shown_text.h"
#include "platform/system_failure.h"
#include "platform/utf8_text.h"
#include "platform/write_guard.h"

namespace zv::job {
namespace {

constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";

// The copy of `line` that the needles are searched in: ASCII capitals lowered, U+212A KELVIN SIGN
// turned into the 'k' it lower-cases to, every other byte kept. Every needle is ASCII, so only
// characters whose lower-case form holds an ASCII letter matter, and besides ASCII's own capitals
// and the Kelvin sign Unicode has one more: U+0130 (capital I with a dot above), which lower-cases
// to 'i' followed by the non-ASCII U+0307, so that 'i' could only be matched as a needle's last
// letter. Every other character lower-cases to non-ASCII bytes, which no needle contains. No
// needle ends in 'i' (checked below), so searching this copy finds exactly what searching a fully
// lower-cased copy would.
std::string lower_case_for_search(std::string_view line) {
    std::string lower;
    lower.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (line.substr(i).starts_with(kKelvinSign)) {
            lower += 'k';
            i += kKelvinSign.size() - 1;
        } else {
            lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return lower;
}

// A row of the table: it matches when the lower-case line holds any of the needles in `any`,
// separated there by '|', and, when `also` is not empty, `also` as well.
struct Rule {
    std::string_view any;
    std::string_view also;
    ErrorCause cause;
    std::string_view message;
};

// In order: the first rule that matches wins, so the specific rows come before the general ones.
// A row for a failure that yt-dlp words inside a wider one ("Video unavailable. This content
// isn't available, try again later... rate-limited") must come before the wider one's row.
// The needles are the wordings of yt-dlp and of the sites as it passes them on; the resolver's
// are glibc's ("Temporary failure in name resolution", "Name or service not known") and Windows'
// ("getaddrinfo failed"). The file-system rows name Python's error numbers as well as its words:
// yt-dlp.exe words them as Windows does ("[WinError 32] The process cannot access the file..."),
// in the language of the user's Windows, while the C runtime's "[Errno 28]" texts are English on
// both systems. "[errno 2]" keeps its bracket so that it is not "[errno 28]".
constexpr std::array<Rule, 29> kRules = {{
    {"is not a valid url|unsupported url", {}, ErrorCause::BadLink, "LIEN NON RECONNU"},
    // On Windows: Chrome's and Edge's app-bound encryption, and a database the running browser
    // keeps locked.
    {"decrypt with dpap",
     {},
     ErrorCause::CookiesUnreadable,
     "COOKIES DU NAVIGATEUR CHIFFRÉS POUR LUI SEUL \xC2\xB7 UTILISEZ FIREFOX"},
    {"could not copy", "cookie database", ErrorCause::CookiesUnreadable,
     "COOKIES VERROUILLÉS PAR LE NAVIGATEUR \xC2\xB7 FERMEZ-LE OU UTILISEZ FIREFOX"},
    {"cookies database|cookie database|failed to decrypt|failed to read from keyring",
     {},
     ErrorCause::CookiesUnreadable,
     "COOKIES DU NAVIGATEUR ILLISIBLES"},
    {"not a bot", {}, ErrorCause::BotCheck, "YOUTUBE VEUT VÉRIFIER QUE VOUS N'ÊTES PAS UN ROBOT"},
    {"http error 429|too many requests|rate-limited|rate limit|"
     "content isn't available, try again later",
     {},
     ErrorCause::RateLimit,
     "TROP DE DEMANDES, RÉESSAYEZ PLUS TARD"},
    {"members-only|channel's members|join this channel",
     {},
     ErrorCause::MembersOnly,
     "VIDÉO RÉSERVÉE AUX MEMBRES DE LA CHAÎNE"},
    {"available in your country|not available from your location|geo restriction",
     {},
     ErrorCause::NotInCountry,
     "VIDÉO NON DISPONIBLE DANS VOTRE PAYS"},
    {"live event will begin|premieres in|premiere will begin|is not currently live",
     {},
     ErrorCause::NotStarted,
     "LE DIRECT OU LA PREMIÈRE N'A PAS ENCORE COMMENCÉ"},
    {"drm protected", {}, ErrorCause::Drm, "VIDÉO PROTÉGÉE PAR DRM"},
    {"video unavailable|private video",
     {},
     ErrorCause::Unavailable,
     "VIDÉO INDISPONIBLE OU PRIVÉE"},
    {"confirm your age|age-restricted", {}, ErrorCause::AgeLimit, "VIDÉO AVEC LIMITE D'ÂGE"},
    {"sign in|login details are needed|only available for registered users",
     {},
     ErrorCause::SignIn,
     "CONNEXION À UN COMPTE REQUISE"},
    {"http error 404|http error 410", {}, ErrorCause::NotFound, "VIDÉO OU PAGE INTROUVABLE"},
    {"unable to download video data", "http error 403", ErrorCause::ForbiddenMedia,
     "LE SITE REFUSE D'ENVOYER LA VIDÉO (ERREUR 403)"},
    {"http error 403", {}, ErrorCause::ForbiddenPage, "ACCÈS REFUSÉ PAR LE SITE (ERREUR 403)"},
    {"http error", {}, ErrorCause::HttpError, "LE SITE A RÉPONDU PAR UNE ERREUR"},
    {"requested format is not available",
     {},
     ErrorCause::FormatMissing,
     "FORMAT DEMANDÉ INDISPONIBLE"},
    {"temporary failure in name resolution|name or service not known|getaddrinfo|"
     "failed to resolve|no address associated with hostname|network is unreachable|"
     "connection refused",
     {},
     ErrorCause::NoConnection,
     "PAS DE CONNEXION INTERNET"},
    {"no space left on device|disk quota exceeded|[errno 28]|[winerror 112]|"
     "not enough space on the disk",
     {},
     ErrorCause::DiskFull,
     "DISQUE PLEIN"},
    {"[winerror 32]|being used by another process",
     {},
     ErrorCause::FileInUse,
     "FICHIER OUVERT DANS UN AUTRE PROGRAMME \xC2\xB7 FERMEZ-LE ET RÉESSAYEZ"},
    {"[winerror 206]|filename or extension is too long|file name too long",
     {},
     ErrorCause::NameTooLong,
     "NOM DE FICHIER TROP LONG \xC2\xB7 CHOISISSEZ UN DOSSIER PLUS COURT"},
    // Windows refuses a name with a character it reserves; so does a FAT or NTFS disk on Linux.
    {"[winerror 123]|volume label syntax is incorrect|[errno 22] invalid argument",
     {},
     ErrorCause::NameRefused,
     "NOM DE FICHIER REFUSÉ \xC2\xB7 CHOISISSEZ UN AUTRE DOSSIER"},
    // yt-dlp renames only inside the job's own folder, so another file there is one that
    // something else (an antivirus, a second attempt) made meanwhile.
    {"[winerror 183]|when that file already exists|[errno 17]",
     {},
     ErrorCause::FileExists,
     "UN FICHIER DE CE NOM EXISTE DÉJÀ \xC2\xB7 RÉESSAYEZ"},
    {"permission denied|access is denied|[errno 13]|[winerror 5]",
     {},
     ErrorCause::FolderRefused,
     "ÉCRITURE REFUSÉE"},
    // Windows also says this of a path too long for a program that is not long-path aware.
    {"[errno 2]|no such file or directory|[winerror 3]|cannot find the path specified",
     {},
     ErrorCause::FolderMissing,
     "DOSSIER INTROUVABLE \xC2\xB7 CHOISISSEZ UN AUTRE DOSSIER"},
    {"failed to extract any player response|unable to extract|signature extraction failed|"
     "signature solving failed|challenge solving failed|cannot identify player|"
     "nsig extraction failed",
     {},
     ErrorCause::ExtractorBroken,
     "YT-DLP NE SAIT PLUS LIRE CETTE PAGE"},
    {"unable to download webpage|unable to download api page",
     {},
     ErrorCause::NoConnection,
     "PAS DE CONNEXION INTERNET"},
    {"ffmpeg", "not found", ErrorCause::FfmpegMissing, "FFMPEG INTROUVABLE"},
}};

// Calls `found` with each needle of `needles` until it returns true; whether one did.
template <class Found>
constexpr bool for_each_needle(std::string_view needles, Found found) {
    while (true) {
        const std::size_t bar = needles.find('|');
        if (found(needles.substr(0, bar)))
            return true;
        if (bar == std::string_view::npos)
            return false;
        needles.remove_prefix(bar + 1);
    }
}

constexpr bool needle_is_safe(std::string_view needle) {
    if (needle.empty() || needle.back() == 'i')
        return false;
    for (const char c : needle) {
        if ((c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

constexpr bool needles_are_safe_for_ascii_lowering() {
    for (const Rule& rule : kRules) {
        bool safe = true;
        for_each_needle(rule.any, [&](std::string_view needle) {
            safe = safe && needle_is_safe(needle);
            return false;
        });
        if (!safe)
            return false;
        if (!rule.also.empty() && !needle_is_safe(rule.also))
            return false;
    }
    return true;
}
static_assert(needles_are_safe_for_ascii_lowering());

bool matches(const Rule& rule, const std::string& lower) {
    if (!rule.also.empty() && lower.find(rule.also) == std::string::npos)
        return false;
    return for_each_needle(
        rule.any, [&](std::string_view needle) { return lower.find(needle) != std::string::npos; });
}

constexpr std::string_view kErrorPrefix = "ERROR:";
constexpr std::size_t kMaxCharacters = 90;
// yt-dlp ends the errors it did not expect with a request to report them.
constexpr std::string_view kBugReport = "please report this issue";

ClassifiedError classified_by(const Rule& rule) {
    std::string message(rule.message);
    // What to do about a refused write depends on the system that refused it.
    if (rule.cause == ErrorCause::FolderRefused)
        message += " \xC2\xB7 " + std::string(write_refused_advice());
    return {rule.cause, std::move(message)};
}

// The row of the file-system failures that a system number stands for.
ErrorCause cause_of(platform::SystemFailure failure) {
    switch (failure) {
        case platform::SystemFailure::AccessDenied:
            return ErrorCause::FolderRefused;
        case platform::SystemFailure::InUse:
            return ErrorCause::FileInUse;
        case platform::SystemFailure::NameTooLong:
            return ErrorCause::NameTooLong;
        case platform::SystemFailure::DiskFull:
            return ErrorCause::DiskFull;
        case platform::SystemFailure::AlreadyExists:
            return ErrorCause::FileExists;
        case platform::SystemFailure::NotFound:
            return ErrorCause::FolderMissing;
        case platform::SystemFailure::NameRefused:
            return ErrorCause::NameRefused;
        default:
            return ErrorCause::Other;
    }
}

}  // namespace

// The step to take when a write was refused, by what refused it. Windows Security's controlled
// folder access refuses programs it does not know whatever the folder's rights say; "Accès
// contrôlé aux dossiers" is the setting's name in the French Windows Security.
std::string_view write_refused_advice() {
    return platform::WRITE_GUARD == platform::WriteGuard::ControlledFolderAccess
               ? "V\u00C9RIFIEZ L'ACC\u00C8S CONTR\u00D4L\u00C9 AUX DOSSIERS"
               : "CHOISISSEZ UN AUTRE DOSSIER";
}

ClassifiedError classify_failure(std::string_view line) {
    const std::string lower = lower_case_for_search(line);
    for (const Rule& rule : kRules) {
        if (matches(rule, lower))
            return classified_by(rule);
    }
    // Anything else is shown in yt-dlp's own words, shortened, and with its terminal controls
    // (colours, bells, carriage returns) as spaces: the screen draws every byte it is given.
    std::string_view words = line;
    while (words.starts_with(kErrorPrefix))
        words.remove_prefix(kErrorPrefix.size());
    std::string shown(words);
    flatten_controls(shown);
    shown = std::string(platform::first_characters(platform::trim_space(shown), kMaxCharacters));
    const ErrorCause cause =
        lower.find(kBugReport) != std::string::npos ? ErrorCause::BugReport : ErrorCause::Other;
    if (shown.empty())
        return {cause, "ÉCHEC DU TÉLÉCHARGEMENT"};
    std::string whole(line);
    flatten_controls(whole);
    return {cause, std::move(shown), std::string(platform::trim_space(whole))};
}

std::string classify_error(std::string_view line) {
    return classify_failure(line).message;
}

ClassifiedError classify_system_error(const Error& error) {
    if (const ErrorCause cause = cause_of(platform::system_failure(error.code));
        cause != ErrorCause::Other) {
        for (const Rule& rule : kRules) {
            if (rule.cause == cause)
                return classified_by(rule);
        }
    }
    return classify_failure(error.message);
}

bool cookies_may_help(ErrorCause cause) {
    switch (cause) {
        case ErrorCause::BotCheck:
        case ErrorCause::MembersOnly:
        case ErrorCause::AgeLimit:
        case ErrorCause::SignIn:
            return true;
        default:
            return false;
    }
}

bool newer_ytdlp_may_help(ErrorCause cause) {
    switch (cause) {
        case ErrorCause::ForbiddenMedia:
        case ErrorCause::FormatMissing:
        case ErrorCause::ExtractorBroken:
        case ErrorCause::BugReport:
            return true;
        default:
            return false;
    }
}

}  // namespace zv::job
