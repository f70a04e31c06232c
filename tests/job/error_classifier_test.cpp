#include "download/job/error_classifier.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::job {
namespace {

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
        EXPECT_EQ(classify_error(c.line), c.message) << c.line;
    }
}

TEST(ClassifyError, OtherwiseYtdlpsOwnWordsShortened) {
    struct Case {
        std::string line, message;
    };
    const std::string long_words(200, 'w');
    std::string accents;
    for (int i = 0; i < 100; ++i)
        accents += "é";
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

}  // namespace
}  // namespace zv::job
