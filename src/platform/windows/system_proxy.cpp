#include "platform/system_proxy.h"

#include <windows.h>

#include <winhttp.h>

#include <memory>

#include "platform/windows/proxy_list.h"
#include "platform/windows/wide_text.h"

namespace zv::platform {
namespace {

// WinHTTP hands its texts over for the caller to free with GlobalFree.
std::string take_text(LPWSTR& text) {
    if (text == nullptr)
        return {};
    std::string utf8 = windows::utf8_from_wide(text);
    GlobalFree(text);
    text = nullptr;
    return utf8;
}

struct UserSettings {
    bool detect = false;
    std::wstring script_url;
    std::string proxy, bypass;
};

std::optional<UserSettings> read_user_settings() {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config))
        return std::nullopt;
    UserSettings settings;
    settings.detect = config.fAutoDetect != FALSE;
    settings.script_url = windows::wide_from_utf8(take_text(config.lpszAutoConfigUrl));
    settings.proxy = take_text(config.lpszProxy);
    settings.bypass = take_text(config.lpszProxyBypass);
    return settings;
}

struct Link {
    std::string scheme = "https";
    std::string host;
    unsigned port = 0;
};

Link crack_link(const std::wstring& url) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    Link link;
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts))
        return link;
    link.scheme =
        windows::utf8_from_wide(std::wstring_view(parts.lpszScheme, parts.dwSchemeLength));
    link.host =
        windows::utf8_from_wide(std::wstring_view(parts.lpszHostName, parts.dwHostNameLength));
    link.port = parts.nPort;
    return link;
}

struct SessionCloser {
    void operator()(HINTERNET session) const { WinHttpCloseHandle(session); }
};

// WinHTTP's answer for `url` from a configuration script, found by detection or named by
// `options`; std::nullopt when it gives none (nothing detected, no script to be had, a script
// that fails), so that the next way applies.
std::optional<std::string> ask_script(HINTERNET session, const std::wstring& url,
                                      WINHTTP_AUTOPROXY_OPTIONS options, std::string_view scheme) {
    // A script server that asks who the user is gets the user's own logon, as in Windows'
    // own clients.
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO info{};
    if (!WinHttpGetProxyForUrl(session, url.c_str(), &options, &info))
        return std::nullopt;
    const std::string list = take_text(info.lpszProxy);
    take_text(info.lpszProxyBypass);
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NAMED_PROXY)
        return std::string();
    return windows::proxy_from_list(list, scheme).value_or(std::string());
}

}  // namespace

std::optional<std::string> system_proxy_for(std::string_view url_text) {
    const std::optional<UserSettings> settings = read_user_settings();
    if (!settings)
        return std::nullopt;
    const std::wstring url = windows::wide_from_utf8(url_text);
    const Link link = crack_link(url);
    if (settings->detect || !settings->script_url.empty()) {
        // A session of its own, never used for a request: WinHTTP fetches the script through it.
        const std::unique_ptr<void, SessionCloser> session(
            WinHttpOpen(L"ZovezaVorarovero", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                        WINHTTP_NO_PROXY_BYPASS, 0));
        // Detection first, then the named script, as Windows' own clients go. Asked apart, since
        // Wine's WinHTTP refuses the two in one call (ERROR_INVALID_PARAMETER).
        if (session && settings->detect) {
            WINHTTP_AUTOPROXY_OPTIONS detect{};
            detect.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
            detect.dwAutoDetectFlags =
                WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
            if (auto proxy = ask_script(session.get(), url, detect, link.scheme))
                return proxy;
        }
        if (session && !settings->script_url.empty()) {
            WINHTTP_AUTOPROXY_OPTIONS named{};
            named.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
            named.lpszAutoConfigUrl = settings->script_url.c_str();
            if (auto proxy = ask_script(session.get(), url, named, link.scheme))
                return proxy;
        }
    }
    if (settings->proxy.empty())
        return std::nullopt;
    if (windows::bypasses_proxy(settings->bypass, link.scheme, link.host, link.port))
        return std::string();
    return windows::proxy_from_list(settings->proxy, link.scheme).value_or(std::string());
}

}  // namespace zv::platform
