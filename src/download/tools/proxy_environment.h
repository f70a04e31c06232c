#pragma once
// The proxy a download uses, chosen from the environment the same way for every request.
#include <string>
#include <string_view>

namespace zv::tools {

struct ProxySettings {
    std::string proxy;     // empty: connect directly
    std::string no_proxy;  // hosts reached directly, in the NO_PROXY list format
};

// The first usable of ALL_PROXY, all_proxy, HTTPS_PROXY, https_proxy, HTTP_PROXY, http_proxy
// serves every request; NO_PROXY (or, when it is not set, no_proxy) lists the exceptions.
// Reads the environment afresh on each call.
ProxySettings proxy_from_environment();

// A proxy address one can connect through: [scheme://][user[:password]@]host[:port], with a
// scheme libcurl speaks to proxies and a port of digits.
bool is_usable_proxy(std::string_view address);

}  // namespace zv::tools
