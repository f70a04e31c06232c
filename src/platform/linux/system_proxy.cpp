#include "platform/system_proxy.h"

namespace zv::platform {

// Desktop environments keep their proxy settings in places of their own (GNOME's, KDE's) and
// export them as the proxy variables to the programs they start, which the caller reads.
std::optional<std::string> system_proxy_for(std::string_view) {
    return std::nullopt;
}

}  // namespace zv::platform
