#pragma once
// Which way the program's own downloads and yt-dlp's go out: the proxy variables when one is
// set, else the system's proxy setting, handed to both so that both go the same way.
#include <optional>
#include <string>
#include <string_view>

#include "download/tools/proxy_environment.h"

namespace zv::tools {

// For a download of `url`: the variables' choice (proxy_from_environment) when one of them names
// a usable proxy; otherwise the system's setting for `url` (platform::system_proxy_for), with
// the variables' NO_PROXY still applying. Worker threads only: the system's setting may take
// seconds to resolve.
ProxySettings proxy_for_download(const std::string& url);

// What yt-dlp is handed as "--proxy" for `link`: the system's setting for it ("" for a direct
// connection) when no variable names a usable proxy and the system sets one. std::nullopt: no
// option, and yt-dlp reads the proxy variables itself, as it always did. Worker threads only.
std::optional<std::string> ytdlp_proxy_for(std::string_view link);

}  // namespace zv::tools
