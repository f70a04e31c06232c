#pragma once
// The French message for a download that failed for a cause the user can act on, found from
// libcurl's result code, the HTTP statuses and the socket's error number, never from libcurl's
// English words: a proxy that cannot be reached, cuts the connection or asks for a password, a
// network that redirects to its sign-in page, a page where a checksum list was expected, a
// connection that the network cut. Pure functions, any thread.
#include <optional>
#include <string>
#include <string_view>

#include "download/tools/https_client.h"

namespace zv::tools {

// The message for `got`, a transfer that ended Unreachable, RequestFailed or BodyBroken;
// nothing when its cause is none of those above, and the caller keeps its general message.
std::optional<std::string> network_failure_message(const GetResult& got);

// True when `body`, answered where a checksum list was asked for, is a web page: a captive
// portal's sign-in page or a proxy's notice, answered with a success status. A list in sha256sum
// format never begins with "<".
bool is_web_page(std::string_view body);

// The message for such a page.
extern const std::string_view WEB_PAGE_INSTEAD_OF_LIST;

// `proxy` ([scheme://][user[:password]@]host[:port]) as a message names it: host and port,
// never the password.
std::string proxy_shown(std::string_view proxy);

// True when the NO_PROXY list `no_proxy` sends requests to `url`'s host directly.
bool bypasses_proxy(std::string_view url, std::string_view no_proxy);

}  // namespace zv::tools
