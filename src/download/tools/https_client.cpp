#include "download/tools/https_client.h"

#include <climits>
#include <memory>
#include <mutex>

#include "download/tools/network_failure.h"
#include "download/tools/proxy_choice.h"
#include "download/tools/recent_speed.h"
#include "platform/curl_functions.h"
#include "platform/narrow_text.h"
#include "platform/path_text.h"

namespace zv::tools {

// libcurl is loaded by the first download (see platform/curl_functions.h).
using namespace platform::libcurl;

namespace {

// libcurl reads at most this much per receive call; it allocates the buffer once per handle.
constexpr long kReceiveBuffer = 256 * 1024;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// What the callbacks share during one transfer.
struct Transfer {
    CURL* curl;
    ResponseSink& sink;
    const RateFloor& floor;
    RecentSpeed::Clock::time_point start = RecentSpeed::Clock::now();
    RecentSpeed speed{start, floor.window};
    bool too_slow = false;
    bool begun = false;
    bool cancelled = false;
    bool sink_stopped = false;
    std::string encoding{};  // the Content-Encoding that ended the transfer, if one did

    // Called once, when the final response starts: after its headers, or with its first piece.
    bool begin() noexcept {
        if (begun)
            return !sink_stopped && encoding.empty();
        begun = true;
        curl_header* header = nullptr;
        // Nothing is asked to be encoded, so a body that is anyway would be stored as its
        // encoded bytes, or decoded into far more than its length said.
        if (curl_easy_header(curl, "Content-Encoding", 0, CURLH_HEADER, -1, &header) == CURLHE_OK &&
            std::string_view(header->value) != "identity") {
            encoding = header->value;
            return false;
        }
        std::optional<std::uint64_t> total;
        if (curl_easy_header(curl, "Content-Length", 0, CURLH_HEADER, -1, &header) == CURLHE_OK) {
            total = parse_content_length(header->value);
        }
        if (!sink.begin(total))
            sink_stopped = true;
        return !sink_stopped;
    }
};

size_t on_header(char* data, size_t size, size_t count, void* user) noexcept {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // A blank line ends the headers of one response; redirects and interim answers have
    // their own, so only a 2xx one is the response whose body is wanted.
    if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status < 300 && !transfer.begin())
            return 0;
    }
    return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) noexcept {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.sink.cancel_requested()) {
        transfer.cancelled = true;
        return 0;
    }
    if (!transfer.begin())
        return 0;
    if (!transfer.sink.write(std::string_view(data, size * count))) {
        transfer.sink_stopped = true;
        return 0;
    }
    return size * count;
}

// libcurl calls this often while data flows and about once a second while it waits, also while
// it connects.
int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) noexcept {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.sink.cancel_requested()) {
        transfer.cancelled = true;
        return 1;
    }
    const auto now = RecentSpeed::Clock::now();
    const double rate = transfer.speed.update(now, static_cast<std::uint64_t>(received));
    if (now - transfer.start >= transfer.floor.grace &&
        rate < static_cast<double>(transfer.floor.bytes_per_second)) {
        transfer.too_slow = true;
        return 1;
    }
    transfer.sink.waiting();
    return 0;
}

GetResult request_failed(std::string error) {
    GetResult result;
    result.end = GetEnd::RequestFailed;
    result.error = std::move(error);
    return result;
}

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

ConnectionSettings connection_settings(const std::string& url) {
    // Windows' TLS library asks each certificate's issuer whether it was revoked and, by
    // default, refuses the connection when nobody answers: behind the proxies and security
    // suites that inspect TLS, whose own authorities publish no reachable list, every download
    // would fail. Best effort, as browsers do, still refuses a certificate known to be revoked.
    // The other TLS libraries ignore the option.
    return {proxy_for_download(url), CURLSSLOPT_REVOKE_BEST_EFFORT};
}

GetResult https_get(const std::string& url, const std::filesystem::path& ca_file,
                    ResponseSink& sink, const RateFloor& floor, const RequestBounds& bounds) {
    if (Status loaded = load(); !loaded)
        return request_failed(loaded.error());
    init_curl_once();
    // Declared before the handle, which points at it until the handle is gone.
    char error[CURL_ERROR_SIZE] = {};
    CurlHandle handle(curl_easy_init());
    if (!handle)
        return request_failed(curl_easy_strerror(CURLE_OUT_OF_MEMORY));
    CURL* curl = handle.get();
    Transfer transfer{curl, sink, floor};
    const ConnectionSettings settings = connection_settings(url);

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // https only, also after a redirect: a hop to plain http would drop the certificate check.
    const char* protocols = bounds.plain_http ? "http,https" : "https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);  // libcurl's own default has no limit
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, settings.ssl_options);
    if (!ca_file.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, platform::path_text(ca_file).c_str());
    // Set even when empty, so that libcurl's own reading of the proxy variables, which has
    // another order and skips http_proxy for https, never applies. A redirect to another host
    // keeps the proxy chosen for the first link.
    curl_easy_setopt(curl, CURLOPT_PROXY, settings.proxy.proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, settings.proxy.no_proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // The rate floor gives up a connection that cannot be made. libcurl's own connect timeout
    // cannot be switched off; this is its largest value, about 24 days.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(INT_MAX));
    if (bounds.time_limit)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(bounds.time_limit->count()));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBuffer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    GetResult result;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    result.code = code;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &result.os_error);
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &result.connect_status);
    if (!settings.proxy.proxy.empty() && !bypasses_proxy(url, settings.proxy.no_proxy))
        result.proxy = proxy_shown(settings.proxy.proxy);
    if (code == CURLE_OK) {
        // An empty body calls no write callback, and a 3xx answer without a place to go is
        // the final response too.
        if (!transfer.begin())
            result.end = GetEnd::SinkStopped;
        return result;
    }
    const auto ended = [&result](GetEnd end, std::string error) {
        result.end = end;
        result.error = std::move(error);
        return result;
    };
    if (transfer.cancelled)
        return ended(GetEnd::Cancelled, {});
    if (transfer.too_slow)
        return ended(GetEnd::TooSlow, {});
    if (!transfer.encoding.empty())
        return ended(GetEnd::Encoded, transfer.encoding);
    if (transfer.sink_stopped)
        return ended(GetEnd::SinkStopped, {});
    const bool unreachable = code == CURLE_COULDNT_RESOLVE_HOST ||
                             code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_CONNECT;
    result.end = transfer.begun ? GetEnd::BodyBroken
                 : unreachable  ? GetEnd::Unreachable
                                : GetEnd::RequestFailed;
    // The system's own words in the buffer are in its narrow encoding.
    result.error =
        platform::utf8_from_system_text(error[0] != '\0' ? error : curl_easy_strerror(code));
    return result;
}

std::optional<std::uint64_t> parse_content_length(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace zv::tools
