#pragma once
// The counting CONNECT proxy (connect_proxy.py) on 127.0.0.1, for the proxy variables.
#include <chrono>
#include <string>
#include <vector>

#include "support/helper_script.h"
#include "support/temp_dir.h"

namespace zv::test {

// How the proxy answers a CONNECT.
enum class ProxyAnswer {
    Tunnel,        // opens the tunnel
    AskPassword,   // 407, whatever credentials came
    Reset,         // resets the connection
};

class ConnectProxy {
  public:
    explicit ConnectProxy(ProxyAnswer answer = ProxyAnswer::Tunnel);

    std::string address() const;  // "http://127.0.0.1:<port>", as a proxy variable holds it
    int port() const { return proxy_.port(); }
    // The tunnels opened so far ("127.0.0.1:443"): each is logged before the client hears
    // back, so a request that went through the proxy is always here when it has ended.
    std::vector<std::string> opened() const;
    // The lines of the closed tunnels ("CONNECT 127.0.0.1:443 up=517 down=1234"), waiting up
    // to `timeout` for at least `count` of them: a tunnel is logged once both ends closed.
    std::vector<std::string> tunnels(size_t count, std::chrono::milliseconds timeout) const;

  private:
    TempDir work_;
    HelperScript proxy_;
};

}  // namespace zv::test
