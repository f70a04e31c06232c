#pragma once
// The proxy the system's own settings choose for a request, for downloads made while no proxy
// variable is set.
#include <optional>
#include <string>
#include <string_view>

namespace zv::platform {

// What the user's settings say for a request to `url` (an absolute http or https link):
//   std::nullopt        they set no proxy at all. Always so on Linux, where the proxy
//                       variables are the only setting.
//   ""                  connect directly: the automatic configuration said so, or the link's
//                       host is among the manual setting's exceptions.
//   "http://host:port"  through that HTTP proxy.
// On Windows these are the user's Internet settings as WinHTTP reads them: an automatic
// configuration script or automatic detection is resolved by WinHTTP for `url`; when neither
// answers, the manual proxy applies, with its exceptions. Reads the settings afresh on each call.
// Worker threads only: fetching the script, or detecting one, may take seconds.
std::optional<std::string> system_proxy_for(std::string_view url);

}  // namespace zv::platform
