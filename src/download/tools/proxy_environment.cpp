/*
 * Picks one proxy and one exception list from the environment variables. Each candidate goes
 * through is_usable_proxy, which strips scheme, path and credentials in that order, then splits
 * host from port and checks both. A value it refuses is skipped, so a later variable can still
 * serve.
 */
#include "download/tools/proxy_environment.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace zv::tools {
namespace {

// Empty text fails, so an address ending in a bare colon, such as "host:", is refused.
bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool is_usable_proxy(std::string_view address) {
    if (const size_t end = address.find("://"); end != std::string_view::npos) {
        constexpr std::array<std::string_view, 6> schemes = {"http",    "https",  "socks4",
                                                             "socks4a", "socks5", "socks5h"};
        const std::string_view scheme = address.substr(0, end);
        if (std::none_of(schemes.begin(), schemes.end(), [&](std::string_view known) {
                return equals_ignoring_case(scheme, known);
            }))
            return false;
        address.remove_prefix(end + 3);
    }
    // The path goes first, so that an "@" after the slash is not taken for the end of the
    // credentials.
    address = address.substr(0, address.find('/'));
    if (const size_t at = address.rfind('@'); at != std::string_view::npos) {
        address.remove_prefix(at + 1);
    }
    std::string_view host = address;
    std::string_view port;
    // Brackets keep the colons of an IPv6 address apart from the port's: "[::1]:8080" gives host
    // "::1" and port "8080". After the closing bracket only nothing or a colon with digits may
    // follow.
    if (address.starts_with('[')) {
        const size_t close = address.find(']');
        if (close == std::string_view::npos)
            return false;
        host = address.substr(1, close - 1);
        const std::string_view rest = address.substr(close + 1);
        if (!rest.empty() && (!rest.starts_with(':') || !all_digits(port = rest.substr(1))))
            return false;
    } else if (const size_t colon = address.rfind(':'); colon != std::string_view::npos) {
        host = address.substr(0, colon);
        port = address.substr(colon + 1);
        if (!all_digits(port))
            return false;
    }
    // Refuses a missing host, as in ":8080", and one with a space or control character inside.
    return !host.empty() && std::none_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isspace(c) != 0 || std::iscntrl(c) != 0;
    });
}

ProxySettings proxy_from_environment() {
    ProxySettings settings;
    for (const char* name :
         {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && is_usable_proxy(value)) {
            // Copied into the settings, so the result does not depend on getenv's storage
            // afterwards.
            settings.proxy = value;
            break;
        }
    }
    // NO_PROXY counts as soon as it is set, even empty; only then is no_proxy left unread.
    const char* no_proxy = std::getenv("NO_PROXY");
    if (no_proxy == nullptr)
        no_proxy = std::getenv("no_proxy");
    if (no_proxy != nullptr)
        settings.no_proxy = no_proxy;
    return settings;
}

}  // namespace zv::tools
