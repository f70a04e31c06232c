#pragma once
// One HTTPS GET through libcurl, configured the same way for every file the setup fetches:
// redirects followed (at most 10, https only), a status of 400 or more a failure of the request,
// no content encoding asked for or taken, the proxy of proxy_for_download, the certificate chain
// and host name always verified (revocation where it can be checked), a rate floor (rate_floor.h)
// instead of time limits, and a body handed over piece by piece as it arrives.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "download/tools/proxy_environment.h"
#include "download/tools/rate_floor.h"

namespace zv::tools {

// What one GET does with its response. The client calls these on the calling thread, from
// inside libcurl's callbacks, so none of them may throw.
class ResponseSink {
  public:
    virtual ~ResponseSink() = default;
    // Asked before each piece of the body, and about once a second while the transfer waits
    // (connecting, or a stalled connection), so that a cancel never waits for data.
    virtual bool cancel_requested() noexcept = 0;
    // The final response's headers arrived with a status below 400. `total` is its
    // content-length when that is valid. Returning false ends the transfer (SinkStopped).
    virtual bool begin(std::optional<std::uint64_t> total) noexcept = 0;
    // The next piece of the decoded body. Returning false ends the transfer (SinkStopped).
    virtual bool write(std::string_view piece) noexcept = 0;
    // Called after each of the periodic cancel checks that found none: often while data flows,
    // about once a second while the transfer waits. Lets a sink show that nothing arrives.
    virtual void waiting() noexcept {}
};

enum class GetEnd {
    Complete,       // the whole body went to the sink
    Cancelled,      // cancel_requested() said so
    SinkStopped,    // begin() or write() returned false; the sink knows why
    Unreachable,    // no connection: the host's or the proxy's name unknown, or nobody answers
    RequestFailed,  // no usable response: TLS, status, redirects, a broken answer
    BodyBroken,     // the response began but its body could not be read to the end
    Encoded,        // the response came with a Content-Encoding, which `error` names
    TooSlow,        // the transfer fell below the rate floor
};

struct GetResult {
    GetEnd end = GetEnd::Complete;
    std::string error;  // the client's error text, for Unreachable, RequestFailed and BodyBroken
    long status = 0;    // the last HTTP status seen, 0 when none arrived
    // What the failure was, for messages that name its cause: libcurl's result code, the
    // socket's last error number (CURLINFO_OS_ERRNO), the proxy's answer to CONNECT (0 when
    // none came) and the proxy the request went through ("host:port", empty when direct).
    int code = 0;
    long os_error = 0;
    long connect_status = 0;
    std::string proxy;
};

// What https_get sets on its handle for a request to `url` besides the transfer itself: the proxy
// (with its exceptions) and libcurl's TLS options (CURLOPT_SSL_OPTIONS). Worker threads only, as
// for proxy_for_download.
struct ConnectionSettings {
    ProxySettings proxy;
    long ssl_options = 0;
};
ConnectionSettings connection_settings(const std::string& url);

// What a request may do besides the rules above: plain http as well (for a picture a site names,
// which is no code to run; the tools never), and a time the whole transfer must end within.
struct RequestBounds {
    bool plain_http = false;
    std::optional<std::chrono::milliseconds> time_limit;  // past it: RequestFailed or BodyBroken
};

// Blocks until the transfer ends. `ca_file` empty: the system's certificate bundle.
GetResult https_get(const std::string& url, const std::filesystem::path& ca_file,
                    ResponseSink& sink, const RateFloor& floor = TRANSFER_FLOOR,
                    const RequestBounds& bounds = {});

// A content-length value as a byte count: decimal digits with an optional leading "+", nothing
// else around them, within 64 bits. Anything else gives no total size.
std::optional<std::uint64_t> parse_content_length(std::string_view text);

}  // namespace zv::tools
