#pragma once
// WinHTTP's two texts of a proxy setting: the list of proxies and the list of exceptions. Pure;
// any thread.
#include <optional>
#include <string>
#include <string_view>

namespace zv::platform::windows {

// The proxy a request of `scheme` ("http", "https") takes from a WinHTTP proxy list: entries
// separated by ';' or white space, each "[<scheme>=][http://]<host>[:<port>]"; the first entry
// named for the scheme, else the first unnamed one. Given as "http://<host>:<port>", port 80 when
// the entry names none (WinHTTP's default; libcurl's would be 1080). std::nullopt when no entry
// serves the scheme, which means a direct connection.
std::optional<std::string> proxy_from_list(std::string_view list, std::string_view scheme);

// Whether a request of `scheme` to `host` and `port` is an exception of a WinHTTP bypass list:
// entries separated by ';' or white space, each a host pattern in which '*' stands for any run of
// characters, optionally with "<scheme>://" before and ":<port>" after it; "<local>" stands for
// every host name without a dot. Letters match in either case.
bool bypasses_proxy(std::string_view bypass_list, std::string_view scheme, std::string_view host,
                    unsigned port);

}  // namespace zv::platform::windows
