#include "download/job/error_classifier.h"

#include <array>

#include "download/job/utf8_text.h"

namespace zv::job {
namespace {

// The copy of `line` that the needles are searched in: ASCII capitals lowered, every other byte
// kept. Every needle is ASCII, so only characters whose lower-case form holds an ASCII letter
// matter, and besides ASCII's own capitals Unicode has two: U+212A KELVIN SIGN, which lower-cases
// to 'k', and U+0130 (capital I with a dot above), which lower-cases to 'i' followed by the
// non-ASCII U+0307, so that 'i' could only be matched as a needle's last letter. Every other
// character lower-cases to non-ASCII bytes, which no needle contains. No needle holds a 'k' or
// ends in 'i' (checked below), so searching this copy finds exactly what searching a fully
// lower-cased copy would.
std::string lower_case_for_search(std::string_view line) {
    std::string lower(line);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

struct Rule {
    std::array<std::string_view, 2> needles;
    bool needs_both;  // else any one of them
    std::string_view message;
};

// In order: the first rule that matches wins.
constexpr std::array<Rule, 5> kRules = {{
    {{"is not a valid url", "unsupported url"}, false, "LIEN NON RECONNU"},
    {{"video unavailable", "private video"}, false, "VIDÉO INDISPONIBLE OU PRIVÉE"},
    {{"confirm your age", "age-restricted"}, false, "VIDÉO AVEC LIMITE D'ÂGE"},
    {{"unable to download webpage", "getaddrinfo"}, false, "PAS DE CONNEXION INTERNET"},
    {{"ffmpeg", "not found"}, true, "FFMPEG INTROUVABLE"},
}};

constexpr bool needles_are_safe_for_ascii_lowering() {
    for (const Rule& rule : kRules) {
        for (std::string_view needle : rule.needles) {
            if (needle.empty() || needle.back() == 'i')
                return false;
            for (char c : needle) {
                if (c == 'k' || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80) {
                    return false;
                }
            }
        }
    }
    return true;
}
static_assert(needles_are_safe_for_ascii_lowering());

constexpr std::string_view kErrorPrefix = "ERROR:";
constexpr std::size_t kMaxCharacters = 90;

}  // namespace

std::string classify_error(std::string_view line) {
    const std::string lower = lower_case_for_search(line);
    for (const Rule& rule : kRules) {
        const bool first = lower.find(rule.needles[0]) != std::string::npos;
        const bool second = lower.find(rule.needles[1]) != std::string::npos;
        if (rule.needs_both ? first && second : first || second)
            return std::string(rule.message);
    }
    // Anything else is shown in yt-dlp's own words, shortened.
    std::string_view words = line;
    while (words.starts_with(kErrorPrefix))
        words.remove_prefix(kErrorPrefix.size());
    words = first_characters(trim_space(words), kMaxCharacters);
    if (words.empty())
        return "ÉCHEC DU TÉLÉCHARGEMENT";
    return std::string(words);
}

}  // namespace zv::job
