/*
 * Both functions try the environment first and ask the system only when no variable names a usable
 * proxy. proxy_for_download merges "no setting" and "direct" into an empty proxy; ytdlp_proxy_for
 * keeps them apart.
 */
#include "download/tools/proxy_choice.h"

#include "platform/system_proxy.h"

namespace zv::tools {

ProxySettings proxy_for_download(const std::string& url) {
    ProxySettings settings = proxy_from_environment();
    if (settings.proxy.empty()) {
        if (std::optional<std::string> system = platform::system_proxy_for(url))
            settings.proxy = std::move(*system);
    }
    return settings;
}

std::optional<std::string> ytdlp_proxy_for(std::string_view link) {
    if (!proxy_from_environment().proxy.empty())
        return std::nullopt;
    return platform::system_proxy_for(link);
}

}  // namespace zv::tools
