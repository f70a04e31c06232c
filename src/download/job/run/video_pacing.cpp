/*
 * Decides from the text of the links alone whether a run is slowed down, and turns a VideoPacing
 * into yt-dlp options and pause texts. The link tests all rest on host_of and path_of, which cut a
 * link up without checking that it is well formed. The functions keep no state, so paces_videos
 * and pacing_arguments are independent: the second does not ask whether the links call for pacing.
 */
#include "download/job/run/video_pacing.h"

#include <algorithm>
#include <charconv>

#include "download/shared/text_format.h"

namespace zv::job {
namespace {

// `link` without its scheme, when it has one.
std::string_view after_scheme(std::string_view link) {
    if (const std::size_t scheme = link.find("://"); scheme != std::string_view::npos)
        link.remove_prefix(scheme + 3);
    return link;
}

// The host of `link`, lower-cased, without a port or the user's name.
std::string host_of(std::string_view link) {
    link = after_scheme(link);
    // The host ends here before '@' is looked for, otherwise the one in "youtube.com/@name" would
    // pass for the end of a user's name.
    link = link.substr(0, link.find_first_of("/?#"));
    if (const std::size_t user = link.rfind('@'); user != std::string_view::npos)
        link.remove_prefix(user + 1);
    // The port is cut after the user's part, which may hold a colon of its own.
    link = link.substr(0, link.find(':'));
    std::string host(link);
    std::transform(host.begin(), host.end(), host.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return host;
}

// The dot check keeps "notyoutube.com" from matching "youtube.com", while "m.youtube.com" does.
bool is_domain_or_below(std::string_view host, std::string_view domain) {
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

// The path of `link` after its host, without its query.
std::string_view path_of(std::string_view link) {
    link = after_scheme(link);
    // A '?' or '#' met before any slash means there is no path, even if the query holds a slash.
    const std::size_t slash = link.find_first_of("/?#");
    if (slash == std::string_view::npos || link[slash] != '/')
        return {};
    link.remove_prefix(slash);
    return link.substr(0, link.find_first_of("?#"));
}

// With a decimal point whatever the locale, as yt-dlp reads it.
std::string seconds_text(double seconds) {
    // to_chars writes the shortest text that reads back as the same double, which fits in 32
    // characters: 0.75 gives "0.75", 5.0 gives "5".
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, seconds);
    return std::string(text, written.ptr);
}

}  // namespace

VideoPacing VideoPacing::none(std::vector<std::chrono::seconds> limit_waits) {
    return {0.0, 0.0, 0.0, std::move(limit_waits)};
}

bool is_youtube_link(std::string_view link) {
    const std::string host = host_of(link);
    return is_domain_or_below(host, "youtube.com") || host == "youtu.be" ||
           is_domain_or_below(host, "youtube-nocookie.com");
}

bool paces_videos(const std::vector<std::string>& links) {
    if (links.size() > 1)
        return std::any_of(links.begin(), links.end(),
                           [](const std::string& link) { return is_youtube_link(link); });
    // The path of a youtu.be link is a video's id, so it is never compared with the prefixes
    // below.
    if (links.empty() || !is_youtube_link(links.front()) || host_of(links.front()) == "youtu.be")
        return false;
    const std::string_view path = path_of(links.front());
    for (const std::string_view several : {"/playlist", "/@", "/channel/", "/c/", "/user/"}) {
        if (path.starts_with(several))
            return true;
    }
    return false;
}

std::vector<std::string> pacing_arguments(const VideoPacing& pacing, OutputFormat format) {
    std::vector<std::string> arguments;
    if (pacing.request_seconds > 0)
        arguments.insert(arguments.end(),
                         {"--sleep-requests", seconds_text(pacing.request_seconds)});
    const double share = format == OutputFormat::Mp4 ? 0.5 : 1.0;
    if (pacing.min_video_seconds > 0) {
        arguments.insert(arguments.end(),
                         {"--sleep-interval", seconds_text(pacing.min_video_seconds * share)});
        // With a maximum no greater than the minimum only the minimum is passed, which makes the
        // wait a fixed one.
        if (pacing.max_video_seconds > pacing.min_video_seconds)
            arguments.insert(arguments.end(), {"--max-sleep-interval",
                                               seconds_text(pacing.max_video_seconds * share)});
    }
    return arguments;
}

std::string limit_pause_stage(std::string_view first_link) {
    return is_youtube_link(first_link) ? "YOUTUBE LIMITE LES T\u00C9L\u00C9CHARGEMENTS"
                                       : "LE SITE LIMITE LES T\u00C9L\u00C9CHARGEMENTS";
}

std::string limit_pause_detail(std::chrono::milliseconds left) {
    // Negative time left counts as zero, and any started second counts whole: 871,001 ms becomes
    // 872 s, shown as 14:32.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(std::max(left, {}));
    return "REPRISE DANS " + format_eta(static_cast<double>(seconds.count()));
}

}  // namespace zv::job
