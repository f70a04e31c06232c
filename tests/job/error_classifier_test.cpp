/*
 * Pins the French message and the cause that an error line is turned into. A line is compared with
 * known causes in a fixed order, whatever its case; one that matches nothing keeps its own words,
 * cleaned and cut to 90 characters. classify_error gives the message alone, classify_failure adds
 * the cause and the whole line, and classify_system_error goes by an error number before the
 * words. Two predicates then tell from the cause whether cookies or a newer yt-dlp may help.
 * Nearly all of it is tables, so a new wording usually means a new row.
 */
#include "download/job/error_classifier.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/write_guard.h"

namespace zv::job {
namespace {

// What a refused write's message tells the user to do, by what refuses writes on this system.
const std::string kWriteRefusedAdvice =
    platform::WRITE_GUARD == platform::WriteGuard::ControlledFolderAccess
        ? "VÉRIFIEZ L'ACCÈS CONTRÔLÉ AUX DOSSIERS"
        : "CHOISISSEZ UN AUTRE DOSSIER";

// Some lines fit two causes, and the order of the causes settles them: "Unsupported URL, video
// unavailable" is an unrecognised link, not a missing video. The private video's advice to "Sign
// in" must not turn it into an age limit or a request for an account. For ffmpeg the words may
// come in either order and any case, as "not found: FFmpeg" shows.
TEST(ClassifyError, KnownCausesInOrder) {
    struct Case {
        std::string line, message;
    };
    const Case cases[] = {
        {"ERROR: [generic] 'abc' is not a valid URL. Set --default-search \"ytsearch\"",
         "LIEN NON RECONNU"},
        {"ERROR: UNSUPPORTED URL: https://example.com/", "LIEN NON RECONNU"},
        {"ERROR: [youtube] dQw4w9WgXcQ: Video unavailable", "VIDÉO INDISPONIBLE OU PRIVÉE"},
        {"ERROR: [youtube] x: Private video. Sign in if you've been granted access",
         "VIDÉO INDISPONIBLE OU PRIVÉE"},
        // Both a private video and an unreachable page: the earlier row wins.
        {"ERROR: Private video; Unable to download webpage: timed out",
         "VIDÉO INDISPONIBLE OU PRIVÉE"},
        {"ERROR: Unsupported URL, video unavailable", "LIEN NON RECONNU"},
        {"ERROR: [youtube] x: Sign in to confirm your age.", "VIDÉO AVEC LIMITE D'ÂGE"},
        {"ERROR: This video is AGE-RESTRICTED", "VIDÉO AVEC LIMITE D'ÂGE"},
        {"ERROR: [youtube] x: Unable to download webpage: <urlopen error [Errno -3] Temporary "
         "failure in name resolution> (caused by URLError(gaierror(-3)))",
         "PAS DE CONNEXION INTERNET"},
        {"socket.gaierror: getaddrinfo failed", "PAS DE CONNEXION INTERNET"},
        {"ERROR: Postprocessing: ffprobe and ffmpeg not found. Please install or provide the "
         "path using --ffmpeg-location",
         "FFMPEG INTROUVABLE"},
        {"not found: FFmpeg", "FFMPEG INTROUVABLE"},
        {"ERROR: Private video", "VIDÉO INDISPONIBLE OU PRIVÉE"},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the line itself is printed to tell which one failed.
        EXPECT_EQ(classify_error(c.line), c.message) << c.line;
    }
}

// The prefix "ERROR:" is dropped only in capitals, only at the very start, and as often as it
// stands back to back. "ERROR:ERROR: twice" leaves "twice", while a space between the two keeps
// the second, and a space before the first keeps it too. The blanks trimmed at both ends include
// Unicode ones such as U+00A0, U+2003 and U+3000. When nothing is left, a general failure message
// stands in, so the user never gets an empty one.
TEST(ClassifyError, OtherwiseYtdlpsOwnWordsShortened) {
    struct Case {
        std::string line, message;
    };
    const std::string long_words(200, 'w');
    // Each "é" takes two bytes in UTF-8. The cut counts characters, not bytes: 90 of them make the
    // 180 bytes the row below expects, and no letter is split in half.
    std::string accents;
    for (int i = 0; i < 100; ++i)
        accents += "é";
    // Each control character becomes one space before the ends are trimmed. In the coloured line
    // the escape characters go, but "[0;31m" is ordinary text and stays, and since it stands
    // before "ERROR:" the prefix is no longer at the start and stays as well. The bell after "no "
    // gives the two spaces before "bell". The row with a NUL passes its length, 14, because the
    // string would otherwise end at "a". A line of controls alone counts as empty.
    const Case cases[] = {
        {"", "ÉCHEC DU TÉLÉCHARGEMENT"},
        {"ERROR:    ", "ÉCHEC DU TÉLÉCHARGEMENT"},
        {"ERROR:ERROR:\t", "ÉCHEC DU TÉLÉCHARGEMENT"},
        {"   \xE3\x80\x80", "ÉCHEC DU TÉLÉCHARGEMENT"},
        {"ERROR: Postprocessing: ffmpeg exited with code 1",
         "Postprocessing: ffmpeg exited with code 1"},
        {"ERROR:ERROR: twice", "twice"},
        {"ERROR: ERROR: not back to back", "ERROR: not back to back"},
        {"error: lower case stays", "error: lower case stays"},
        {" ERROR: after a space", "ERROR: after a space"},
        {"WARNING: last stderr line", "WARNING: last stderr line"},
        {"ERROR:\xC2\xA0spaced\xE2\x80\x83", "spaced"},
        {"ERROR: " + long_words + "  ", long_words.substr(0, 90)},
        {"ERROR:  " + accents, accents.substr(0, 180)},
        {"x\xEF\xBF\xBDy", "x\xEF\xBF\xBDy"},
        // Terminal controls never reach the screen: colours, a bell, NUL, DEL, a carriage return.
        {"\x1B[0;31mERROR:\x1B[0m no \x07"
         "bell\x7F\r",
         "[0;31mERROR: [0m no  bell"},
        {std::string("ERROR: a\0b\x01\x1F\tc", 14), "a b   c"},
        {"ERROR: \x1B\x07\x7F", "ÉCHEC DU TÉLÉCHARGEMENT"},
        // Full lower-casing turns U+0130 into "i" and a combining dot, which spells no needle.
        {"ERROR: \xC4\xB0S NOT A VALID URL", "\xC4\xB0S NOT A VALID URL"},
        {"ERROR: V\xC4\xB0"
         "DEO UNAVAILABLE",
         "V\xC4\xB0"
         "DEO UNAVAILABLE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classify_error(c.line), c.message) << c.line;
    }
}

// A message in yt-dlp's own words comes with its whole line, for a copy that a search or a report
// can use; a message of ours is whole already.
TEST(ClassifyError, TheWholeLineComesWithYtdlpsOwnWordsOnly) {
    // Without its prefix the line is "[generic] " and 120 letters, 130 characters in all, so the
    // message is cut at 90. The whole line keeps everything, prefix included, except the bell and
    // the blank at its end.
    const std::string long_line = "ERROR: [generic] " + std::string(120, 'w') + "\x07 ";
    const ClassifiedError own = classify_failure(long_line);
    EXPECT_EQ(own.message.size(), 90u);
    EXPECT_EQ(own.whole_line, "ERROR: [generic] " + std::string(120, 'w'));
    // An empty whole_line means there is nothing to add to the message. That holds for a known
    // cause and also for a bare prefix, which has no words worth copying.
    EXPECT_EQ(classify_failure("ERROR: [youtube] x: Video unavailable").whole_line, "");
    EXPECT_EQ(classify_failure("ERROR:  ").whole_line, "");
}

// Lines as the current yt-dlp (and Debian's older one, where it words them otherwise) writes
// them, from its sources and from runs against local servers, each with the message it gets.
TEST(ClassifyError, RealLinesOfTodaysFailures) {
    struct Case {
        std::string line;
        ErrorCause cause;
        std::string message;
    };
    // yt-dlp puts this advice after several kinds of refusal, so its talk of cookies and
    // authentication must not decide anything. The four rows that carry it have three different
    // causes: the robot check, the age limit and, twice, a missing sign-in.
    const std::string cookies_hint =
        " Use --cookies-from-browser or --cookies for the authentication. See  "
        "https://github.com/yt-dlp/yt-dlp/wiki/FAQ#how-do-i-pass-cookies-to-yt-dlp  for how to "
        "manually pass cookies. Also see  "
        "https://github.com/yt-dlp/yt-dlp/wiki/Extractors#exporting-youtube-cookies  for tips on "
        "effectively exporting YouTube cookies";
    // This request for a report decides only when nothing more exact matches. With it, a 404 is
    // still a missing page and a failed player response is still an extractor that no longer
    // works; only the "NoneType" line, which names no known cause, becomes a BugReport.
    const std::string report =
        "; please report this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , filling out "
        "the appropriate issue template. Confirm you are on the latest version using  yt-dlp -U";
    // Shared by rows whose endings differ by system: errno -3 or -2 on Linux, 11001 on Windows.
    // All of them have to read as a lost connection.
    const std::string resolve =
        "HTTPSConnection(host='www.youtube.com', port=443): Failed to resolve 'www.youtube.com' ";
    const Case cases[] = {
        {"ERROR: [youtube] dQw4w9WgXcQ: Sign in to confirm you\u2019re not a bot." + cookies_hint,
         ErrorCause::BotCheck, "YOUTUBE VEUT VÉRIFIER QUE VOUS N'ÊTES PAS UN ROBOT"},
        {"ERROR: [youtube] x: Join this channel to get access to members-only content like this "
         "video, and other exclusive perks.",
         ErrorCause::MembersOnly, "VIDÉO RÉSERVÉE AUX MEMBRES DE LA CHAÎNE"},
        {"ERROR: [youtube] x: This video is available to this channel's members on level: Fan "
         "(or any higher level). Join this channel to get access to members-only content.",
         ErrorCause::MembersOnly, "VIDÉO RÉSERVÉE AUX MEMBRES DE LA CHAÎNE"},
        {"ERROR: [youtube] x: Sign in to confirm your age. This video may be inappropriate for "
         "some users." +
             cookies_hint,
         ErrorCause::AgeLimit, "VIDÉO AVEC LIMITE D'ÂGE"},
        {"ERROR: [youtube] x: This video is only available for registered users." + cookies_hint,
         ErrorCause::SignIn, "CONNEXION À UN COMPTE REQUISE"},
        {"ERROR: [youtube:tab] Login details are needed to download this content." + cookies_hint,
         ErrorCause::SignIn, "CONNEXION À UN COMPTE REQUISE"},
        {"ERROR: [youtube] x: This live event will begin in 3 hours.", ErrorCause::NotStarted,
         "LE DIRECT OU LA PREMIÈRE N'A PAS ENCORE COMMENCÉ"},
        // yt-dlp's own lines for the cookies of a Chromium browser on Windows (cookies.py).
        {"ERROR: Failed to decrypt with DPAPI. See  https://github.com/yt-dlp/yt-dlp/issues/10927 "
         " for more info",
         ErrorCause::CookiesUnreadable,
         "COOKIES DU NAVIGATEUR CHIFFRÉS POUR LUI SEUL \u00B7 UTILISEZ FIREFOX"},
        {"WARNING: failed to decrypt with DPAPI", ErrorCause::CookiesUnreadable,
         "COOKIES DU NAVIGATEUR CHIFFRÉS POUR LUI SEUL \u00B7 UTILISEZ FIREFOX"},
        {"ERROR: Could not copy Chrome cookie database. See  "
         "https://github.com/yt-dlp/yt-dlp/issues/7271  for more info",
         ErrorCause::CookiesUnreadable,
         "COOKIES VERROUILLÉS PAR LE NAVIGATEUR \u00B7 FERMEZ-LE OU UTILISEZ FIREFOX"},
        {"ERROR: could not find firefox cookies database in /home/u/.mozilla/firefox",
         ErrorCause::CookiesUnreadable, "COOKIES DU NAVIGATEUR ILLISIBLES"},
        {"ERROR: [youtube] x: Premieres in 15 hours", ErrorCause::NotStarted,
         "LE DIRECT OU LA PREMIÈRE N'A PAS ENCORE COMMENCÉ"},
        {"ERROR: [youtube] @chan: The channel is not currently live", ErrorCause::NotStarted,
         "LE DIRECT OU LA PREMIÈRE N'A PAS ENCORE COMMENCÉ"},
        {"ERROR: [youtube] x: The uploader has not made this video available in your country",
         ErrorCause::NotInCountry, "VIDÉO NON DISPONIBLE DANS VOTRE PAYS"},
        {"ERROR: [vimeo] 1: This video is not available from your location due to geo "
         "restriction",
         ErrorCause::NotInCountry, "VIDÉO NON DISPONIBLE DANS VOTRE PAYS"},
        // YouTube's rate limit comes inside its "Video unavailable" screen.
        {"ERROR: [youtube] x: Video unavailable. This content isn't available, try again later. "
         "The current session has been rate-limited by YouTube for up to an hour.",
         ErrorCause::RateLimit, "TROP DE DEMANDES, RÉESSAYEZ PLUS TARD"},
        // The same screen as a yt-dlp of 2023 words it, without a word of its own.
        {"ERROR: [youtube] x: Video unavailable. This content isn't available, try again later.",
         ErrorCause::RateLimit, "TROP DE DEMANDES, RÉESSAYEZ PLUS TARD"},
        {"ERROR: [generic] a: Unable to download webpage: HTTP Error 429: Too Many Requests "
         "(caused by <HTTPError 429: Too Many Requests>)",
         ErrorCause::RateLimit, "TROP DE DEMANDES, RÉESSAYEZ PLUS TARD"},
        {"ERROR: [youtube] x: Unable to download webpage: HTTP Error 429: Too Many Requests "
         "(caused by <HTTPError 429: 'Too Many Requests'>)",
         ErrorCause::RateLimit, "TROP DE DEMANDES, RÉESSAYEZ PLUS TARD"},
        {"ERROR: unable to download video data: HTTP Error 429: Too Many Requests",
         ErrorCause::RateLimit, "TROP DE DEMANDES, RÉESSAYEZ PLUS TARD"},
        {"ERROR: unable to download video data: HTTP Error 403: Forbidden",
         ErrorCause::ForbiddenMedia, "LE SITE REFUSE D'ENVOYER LA VIDÉO (ERREUR 403)"},
        {"ERROR: [generic] a: Unable to download webpage: HTTP Error 403: Forbidden (caused by "
         "<HTTPError 403: Forbidden>)",
         ErrorCause::ForbiddenPage, "ACCÈS REFUSÉ PAR LE SITE (ERREUR 403)"},
        {"ERROR: [generic] a: Unable to download webpage: HTTP Error 404: Not Found (caused by "
         "<HTTPError 404: Not Found>)",
         ErrorCause::NotFound, "VIDÉO OU PAGE INTROUVABLE"},
        // Debian's yt-dlp asks for a bug report even here; the page is still only missing.
        {"ERROR: [generic] None: Unable to download webpage: HTTP Error 404: Not Found (caused by "
         "<HTTPError 404: 'Not Found'>)" +
             report,
         ErrorCause::NotFound, "VIDÉO OU PAGE INTROUVABLE"},
        {"ERROR: [generic] a: Unable to download webpage: HTTP Error 500: Internal Server Error "
         "(caused by <HTTPError 500: Internal Server Error>)",
         ErrorCause::HttpError, "LE SITE A RÉPONDU PAR UNE ERREUR"},
        {"ERROR: [youtube] x: Requested format is not available. Use --list-formats for a list "
         "of available formats",
         ErrorCause::FormatMissing, "FORMAT DEMANDÉ INDISPONIBLE"},
        {"ERROR: [youtube] x: This video is DRM protected", ErrorCause::Drm,
         "VIDÉO PROTÉGÉE PAR DRM"},
        {"ERROR: [youtube] dQw4w9WgXcQ: Unable to download API page: " + resolve +
             "([Errno -3] Temporary failure in name resolution) (caused by TransportError(\"" +
             resolve + "([Errno -3] Temporary failure in name resolution)\"))",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [youtube] dQw4w9WgXcQ: Unable to download API page: <urlopen error [Errno -3] "
         "Temporary failure in name resolution> (caused by URLError(gaierror(-3, 'Temporary "
         "failure in name resolution')))",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [generic] a: Unable to download webpage: " + resolve +
             "([Errno -2] Name or service not known)",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [generic] a: Unable to download webpage: " + resolve +
             "([Errno 11001] getaddrinfo failed)",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [youtube] x: Unable to download API page: HTTPSConnection(host='www.youtube.com', "
         "port=443): Failed to establish a new connection: [Errno 101] Network is unreachable",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [generic] x: Unable to download webpage: HTTPConnection(host='127.0.0.1', "
         "port=9): Failed to establish a new connection: [Errno 111] Connection refused",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [generic] a: Unable to download webpage: The read operation timed out",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        // Windows words the same losses in its own way, and yt-dlp.exe passes them on.
        {"ERROR: [generic] x: Unable to download webpage: HTTPConnection(host='127.0.0.1', "
         "port=9): Failed to establish a new connection: [WinError 10061] No connection could be "
         "made because the target machine actively refused it",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [youtube] x: Unable to download API page: HTTPSConnection(host='www.youtube.com', "
         "port=443): Failed to establish a new connection: [WinError 10051] A socket operation "
         "was attempted to an unreachable network",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [youtube] x: Unable to download API page: [Errno 104] Connection reset by peer "
         "(caused by TransportError('[Errno 104] Connection reset by peer'))",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [youtube] x: Unable to download API page: [WinError 10054] An existing "
         "connection was forcibly closed by the remote host (caused by TransportError('[WinError "
         "10054] An existing connection was forcibly closed by the remote host'))",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [youtube] x: Unable to download API page: [WinError 10060] A connection attempt "
         "failed because the connected party did not properly respond after a period of time",
         ErrorCause::NoConnection, "PAS DE CONNEXION INTERNET"},
        {"ERROR: [Errno 13] Permission denied: '/home/u/Vid\u00E9os/media.mp3'",
         ErrorCause::FolderRefused, "ÉCRITURE REFUSÉE \u00B7 " + kWriteRefusedAdvice},
        {"ERROR: unable to write data: [Errno 28] No space left on device", ErrorCause::DiskFull,
         "DISQUE PLEIN"},
        {"ERROR: [Errno 28] No space left on device: '/tmp/a/big.mp3' -> '/home/u/big.mp3'",
         ErrorCause::DiskFull, "DISQUE PLEIN"},
        {"ERROR: [youtube] x: Failed to extract any player response" + report,
         ErrorCause::ExtractorBroken, "YT-DLP NE SAIT PLUS LIRE CETTE PAGE"},
        {"ERROR: [youtube] x: Unable to extract nsig function code (caused by "
         "RegexNotFoundError('Unable to extract Initial JS player n function name'))" +
             report,
         ErrorCause::ExtractorBroken, "YT-DLP NE SAIT PLUS LIRE CETTE PAGE"},
        {"ERROR: [youtube] x: Signature extraction failed: Some formats may be missing",
         ErrorCause::ExtractorBroken, "YT-DLP NE SAIT PLUS LIRE CETTE PAGE"},
        // What nothing names keeps yt-dlp's words; its request for a report is noted.
        {"ERROR: [youtube] x: 'NoneType' object is not subscriptable" + report,
         ErrorCause::BugReport,
         "[youtube] x: 'NoneType' object is not subscriptable; please report this issue on  "
         "https://"},
        {"ERROR: [youtube] x: Something new", ErrorCause::Other, "[youtube] x: Something new"},
        {"ERROR: could not find firefox cookies database in '/home/u/.config/mozilla/firefox', "
         "'/home/u/.mozilla/firefox'",
         ErrorCause::CookiesUnreadable, "COOKIES DU NAVIGATEUR ILLISIBLES"},
        {"FileNotFoundError: could not find firefox cookies database in /home/u/.mozilla/firefox",
         ErrorCause::CookiesUnreadable, "COOKIES DU NAVIGATEUR ILLISIBLES"},
        // The two rows of the first table that stay as they were.
        {"ERROR: [youtube] dQw4w9WgXcQ: Video unavailable", ErrorCause::Unavailable,
         "VIDÉO INDISPONIBLE OU PRIVÉE"},
        {"ERROR: Postprocessing: ffprobe and ffmpeg not found. Please install or provide the "
         "path using --ffmpeg-location",
         ErrorCause::FfmpegMissing, "FFMPEG INTROUVABLE"},
    };
    for (const Case& c : cases) {
        // Message and cause are checked separately because neither follows from the other in every
        // case. CookiesUnreadable alone has three messages: for encrypted cookies, for a locked
        // database and for one that cannot be found. A row with the right cause could still give
        // the user the wrong advice.
        const ClassifiedError classified = classify_failure(c.line);
        EXPECT_EQ(classified.message, c.message) << c.line;
        EXPECT_EQ(classified.cause, c.cause) << c.line;
    }
}

// The file-system failures as yt-dlp.exe words them on Windows (Python's "[WinError n]" with the
// system's text, in English here and in French on a French Windows, and the C runtime's
// "[Errno n]") and, where Linux has the same failure, as it words them there. Each says what to do.
TEST(ClassifyError, FileSystemFailuresOfBothSystems) {
    struct Case {
        std::string line;
        ErrorCause cause;
    };
    // The two paths of a failed rename, source and target, as they follow the system's words. They
    // come from the user's disk and may hold any text, so the cause has to be found in what stands
    // before them.
    const std::string part =
        ": 'C:\\Users\\u\\AppData\\Local\\ZovezaVorarovero\\tmp\\job-1\\parts\\"
        "Titre.f137.mp4.part' -> 'C:\\Users\\u\\AppData\\Local\\"
        "ZovezaVorarovero\\tmp\\job-1\\made\\Titre.mp4'";
    // The number carries the cause where the words change with the language: [WinError 32] is a
    // file in use in English and in French, and [WinError 5] is a refused write in both. The C
    // runtime and Windows number the same failures differently, so causes such as NameTooLong have
    // two numbers, [Errno 36] and [WinError 206]. [Errno 22] is not enough by itself: here, in a
    // failure to open a file for writing, it is a refused name, but alone, in the check after the
    // loop, it is Other.
    const Case cases[] = {
        {"ERROR: Unable to rename file: [WinError 32] The process cannot access the file because "
         "it is being used by another process" +
             part,
         ErrorCause::FileInUse},
        {"ERROR: Unable to rename file: [WinError 32] Le processus ne peut pas acc\u00E9der au "
         "fichier car ce fichier est utilis\u00E9 par un autre processus" +
             part,
         ErrorCause::FileInUse},
        {"ERROR: unable to open for writing: [WinError 206] The filename or extension is too long"
         ": 'C:\\a.part'",
         ErrorCause::NameTooLong},
        {"ERROR: unable to open for writing: [Errno 36] File name too long: '/tmp/a.part'",
         ErrorCause::NameTooLong},
        {"ERROR: unable to open for writing: [Errno 2] No such file or directory: "
         "'C:\\Users\\u\\Vid\u00E9os\\a.part'",
         ErrorCause::FolderMissing},
        {"ERROR: Unable to rename file: [WinError 3] The system cannot find the path specified" +
             part,
         ErrorCause::FolderMissing},
        {"ERROR: unable to open for writing: [WinError 123] The filename, directory name, or "
         "volume label syntax is incorrect: 'C:\\a:b.part'",
         ErrorCause::NameRefused},
        {"ERROR: unable to open for writing: [Errno 22] Invalid argument: '/media/usb/a:b.part'",
         ErrorCause::NameRefused},
        {"ERROR: Unable to rename file: [WinError 183] Cannot create a file when that file "
         "already exists" +
             part,
         ErrorCause::FileExists},
        {"ERROR: Unable to rename file: [Errno 17] File exists: '/tmp/a.part' -> '/tmp/a'",
         ErrorCause::FileExists},
        {"ERROR: unable to open for writing: [WinError 5] Access is denied: 'C:\\a.part'",
         ErrorCause::FolderRefused},
        {"ERROR: unable to open for writing: [WinError 5] Acc\u00E8s refus\u00E9: 'C:\\a.part'",
         ErrorCause::FolderRefused},
        {"ERROR: unable to open for writing: [Errno 13] Permission denied: 'C:\\a.part'",
         ErrorCause::FolderRefused},
        {"ERROR: unable to write data: [WinError 112] There is not enough space on the disk",
         ErrorCause::DiskFull},
        {"ERROR: unable to write data: [Errno 28] No space left on device", ErrorCause::DiskFull},
        {"ERROR: Postprocessing: [Errno 28] Espace insuffisant", ErrorCause::DiskFull},
    };
    // One message for each cause, so rows from both systems and in both languages are held to the
    // same text. A new cause in the table above needs an entry here as well: at() throws for a
    // missing one, which fails the test instead of comparing with an empty string.
    const std::map<ErrorCause, std::string> messages = {
        {ErrorCause::FileInUse,
         "FICHIER OUVERT DANS UN AUTRE PROGRAMME \u00B7 FERMEZ-LE ET RÉESSAYEZ"},
        {ErrorCause::NameTooLong,
         "NOM DE FICHIER TROP LONG \u00B7 CHOISISSEZ UN DOSSIER PLUS COURT"},
        {ErrorCause::NameRefused, "NOM DE FICHIER REFUSÉ \u00B7 CHOISISSEZ UN AUTRE DOSSIER"},
        {ErrorCause::FolderMissing, "DOSSIER INTROUVABLE \u00B7 CHOISISSEZ UN AUTRE DOSSIER"},
        {ErrorCause::FileExists, "UN FICHIER DE CE NOM EXISTE DÉJÀ \u00B7 RÉESSAYEZ"},
        {ErrorCause::FolderRefused, "ÉCRITURE REFUSÉE \u00B7 " + kWriteRefusedAdvice},
        {ErrorCause::DiskFull, "DISQUE PLEIN"},
    };
    for (const Case& c : cases) {
        const ClassifiedError classified = classify_failure(c.line);
        EXPECT_EQ(classified.cause, c.cause) << c.line;
        EXPECT_EQ(classified.message, messages.at(c.cause)) << c.line;
    }
    // "[Errno 2]" is not the start of "[Errno 28]", nor "[WinError 3]" of "[WinError 32]".
    EXPECT_EQ(classify_failure("[Errno 22] x").cause, ErrorCause::Other);
    // 31 begins like 3, a missing folder, and shares its first digit with 32, a file in use. It is
    // neither, so the number has to match whole, up to its closing bracket.
    EXPECT_EQ(classify_failure("[WinError 31] x").cause, ErrorCause::Other);
}

// A Kelvin sign lower-cases to 'k', so it spells the needles that hold one.
// The program's own renames, copies and write probes: the system's words come in the user's
// language, so the number decides and the words serve only when it names nothing known.
TEST(ClassifySystemError, ByTheNumberWhateverTheWords) {
    // The words and the code are set independently, so a row can pair French words with a known
    // code, or English words with a code that names nothing.
    struct Case {
        std::string words;
        std::errc code;
        std::string message;
    };
    const std::string refused =
        "ÉCRITURE REFUSÉE \u00B7 " + kWriteRefusedAdvice;
    // None of the French sentences is a phrase the classifier knows: "Accès refusé." gets its
    // message from permission_denied alone. In the last two rows the code settles nothing. There
    // "Permission denied" is recognised by its words, and "Erreur de périphérique", unknown both
    // ways, is shown to the user as it stands.
    const Case cases[] = {
        {"Accès refusé.", std::errc::permission_denied, refused},
        {"Le processus ne peut pas accéder au fichier car ce fichier est utilisé par un autre "
         "processus.",
         std::errc::device_or_resource_busy,
         "FICHIER OUVERT DANS UN AUTRE PROGRAMME \u00B7 FERMEZ-LE ET RÉESSAYEZ"},
        {"Le nom de fichier ou l'extension est trop long.", std::errc::filename_too_long,
         "NOM DE FICHIER TROP LONG \u00B7 CHOISISSEZ UN DOSSIER PLUS COURT"},
        {"Il n'y a pas assez d'espace sur le disque.", std::errc::no_space_on_device,
         "DISQUE PLEIN"},
        {"Impossible de créer un fichier déjà existant.", std::errc::file_exists,
         "UN FICHIER DE CE NOM EXISTE DÉJÀ \u00B7 RÉESSAYEZ"},
        {"Le chemin d'accès spécifié est introuvable.", std::errc::no_such_file_or_directory,
         "DOSSIER INTROUVABLE \u00B7 CHOISISSEZ UN AUTRE DOSSIER"},
        // A number that names nothing known leaves the words to speak.
        {"Permission denied", std::errc::invalid_argument, refused},
        {"Erreur de périphérique", std::errc::io_error, "Erreur de périphérique"},
    };
    for (const Case& c : cases) {
        // A code made from std::errc belongs to the generic category, so the rows mean the same on
        // Linux and on Windows, whatever numbers the system itself uses.
        EXPECT_EQ(classify_system_error(Error{c.words, std::make_error_code(c.code)}).message,
                  c.message)
            << c.words;
    }
    // These are the words of the first row, which got the refused-write message through its code.
    // Without a code they match nothing and come back unchanged.
    EXPECT_EQ(classify_system_error(Error{"Accès refusé."}).message, "Accès refusé.")
        << "without a number, only English words are known";
}

// U+212A, the Kelvin sign, stands for the k of "known". Unicode lower-casing makes it a plain k,
// so the phrase is found; lower-casing ASCII letters alone would leave the line unrecognised and
// show it in yt-dlp's words.
TEST(ClassifyError, KelvinSignCountsAsK) {
    EXPECT_EQ(classify_error("ERROR: Name or service not \xE2\x84\xAAnown"),
              "PAS DE CONNEXION INTERNET");
    // A used-up quota is a different system error from a full disk and has its own words, but the
    // user gets the same message for both.
    EXPECT_EQ(classify_error("ERROR: disk quota exceeded"), "DISQUE PLEIN");
}

// In these groups the two remedies exclude each other, so a cause never suggests both. The first
// four are refusals that a signed-in account may lift: the robot check, members' videos, the age
// limit and a plain request to sign in. A newer yt-dlp would meet the same refusal.
TEST(ClassifyError, WhatEachCauseCallsFor) {
    for (const ErrorCause cause : {ErrorCause::BotCheck, ErrorCause::MembersOnly,
                                   ErrorCause::AgeLimit, ErrorCause::SignIn}) {
        EXPECT_TRUE(cookies_may_help(cause));
        EXPECT_FALSE(newer_ytdlp_may_help(cause));
    }
    // Here yt-dlp itself may be out of date: the site changed and the installed version can no
    // longer read the page, find the format or fetch the media. BugReport belongs here because the
    // failure is one yt-dlp asks to have reported, and cookies would change nothing about it.
    for (const ErrorCause cause : {ErrorCause::ForbiddenMedia, ErrorCause::FormatMissing,
                                   ErrorCause::ExtractorBroken, ErrorCause::BugReport}) {
        EXPECT_TRUE(newer_ytdlp_may_help(cause));
        EXPECT_FALSE(cookies_may_help(cause));
    }
    // Neither remedy fits these. ForbiddenPage is the one to watch: it is a 403 like
    // ForbiddenMedia above, yet it must not suggest a newer yt-dlp. Other stands for an unknown
    // cause, so nothing is promised for it.
    for (const ErrorCause cause : {ErrorCause::ForbiddenPage, ErrorCause::NotFound,
                                   ErrorCause::NoConnection, ErrorCause::Other}) {
        EXPECT_FALSE(newer_ytdlp_may_help(cause));
        EXPECT_FALSE(cookies_may_help(cause));
    }
}

}  // namespace
}  // namespace zv::job
