/*
 * Turns a failed transfer into one message through a chain of tests where the first match wins:
 * proxy causes, then a redirect to plain http, then a lost connection. The order matters because
 * several tests overlap. The remaining functions take links, proxy addresses and NO_PROXY lists
 * apart as text; host names are compared in lower case on both sides.
 */
#include "download/tools/network_failure.h"

#include <curl/curl.h>

#include "platform/socket_fault.h"
#include "platform/utf8_text.h"

namespace zv::tools {
namespace {

using platform::SocketFault;

std::string lower_ascii(std::string_view text) {
    std::string lower;
    for (char c : text)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

// The host part of an https link, lower-cased.
std::string host_of(std::string_view url) {
    if (const auto scheme = url.find("://"); scheme != std::string_view::npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    // With the path already cut off, an "@" left here can only end a user name and password.
    if (const auto at = url.rfind('@'); at != std::string_view::npos)
        url.remove_prefix(at + 1);
    // An IPv6 address has colons of its own, so the brackets mark its end: "[::1]:8080" gives
    // "::1".
    if (url.starts_with('['))
        return lower_ascii(url.substr(1, url.find(']') - 1));
    return lower_ascii(url.substr(0, url.rfind(':')));
}

}  // namespace

extern const std::string_view WEB_PAGE_INSTEAD_OF_LIST =
    "PAGE WEB RE\u00C7UE AU LIEU DES SOMMES DE CONTR\u00D4LE \u00B7 CONNECTEZ-VOUS AU R\u00C9SEAU "
    "DANS LE NAVIGATEUR PUIS R\u00C9ESSAYEZ";

std::optional<std::string> network_failure_message(const GetResult& got) {
    const SocketFault fault = platform::socket_fault(got.os_error);
    if (!got.proxy.empty()) {
        const std::string& proxy = got.proxy;
        // A 407 comes either as the answer to CONNECT or as the request's own status. Tested
        // before the general refusal below, which would also match a connect_status of 407.
        if (got.connect_status == 407 || got.status == 407) {
            return "LE PROXY " + proxy +
                   " DEMANDE UN MOT DE PASSE \u00B7 METTEZ NOM ET MOT DE PASSE DANS SON ADRESSE";
        }
        // With no answer to CONNECT yet, a connection that could not be made is the one to the
        // proxy itself.
        if (got.code == CURLE_COULDNT_RESOLVE_PROXY ||
            (got.connect_status == 0 && got.code == CURLE_COULDNT_CONNECT)) {
            return "PROXY " + proxy +
                   " INJOIGNABLE \u00B7 V\u00C9RIFIEZ QU'IL FONCTIONNE OU RETIREZ-LE DES "
                   "R\u00C9GLAGES";
        }
        if (got.connect_status >= 400) {
            return "LE PROXY " + proxy + " REFUSE LA CONNEXION (ERREUR " +
                   std::to_string(got.connect_status) + ") \u00B7 V\u00C9RIFIEZ SES R\u00C9GLAGES";
        }
        // Before the proxy answered CONNECT, a reset (ECONNRESET, WSAECONNRESET) or an end of the
        // connection (Windows' sockets may report a reset as one) is the proxy's doing.
        const bool before_answer = got.connect_status == 0 && got.end != GetEnd::BodyBroken;
        const bool cut = fault == SocketFault::Lost || got.code == CURLE_RECV_ERROR ||
                         got.code == CURLE_SEND_ERROR || got.code == CURLE_GOT_NOTHING;
        if (before_answer && cut) {
            return "LE PROXY " + proxy +
                   " A COUP\u00C9 LA CONNEXION \u00B7 V\u00C9RIFIEZ-LE OU RETIREZ-LE DES "
                   "R\u00C9GLAGES";
        }
    }
    // Only a redirect to plain http is refused this way: a network that catches every request
    // to send it to its sign-in page.
    if (got.code == CURLE_UNSUPPORTED_PROTOCOL && got.status >= 300 && got.status < 400) {
        return std::string(
            "LE R\u00C9SEAU DEMANDE DE SE CONNECTER D'ABORD \u00B7 OUVREZ UNE PAGE "
            "DANS LE NAVIGATEUR, CONNECTEZ-VOUS, PUIS R\u00C9ESSAYEZ");
    }
    // Also reached with a proxy set, for instance when the connection was lost after the proxy had
    // answered CONNECT.
    if (fault == SocketFault::Lost) {
        return std::string(
            "CONNEXION COUP\u00C9E PAR LE R\u00C9SEAU \u00B7 V\u00C9RIFIEZ LA CONNEXION ET "
            "R\u00C9ESSAYEZ");
    }
    return std::nullopt;
}

bool is_web_page(std::string_view body) {
    // A UTF-8 byte order mark would otherwise hide the "<" behind it.
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    return platform::trim_leading_space(body).starts_with('<');
}

std::string proxy_shown(std::string_view proxy) {
    if (const auto scheme = proxy.find("://"); scheme != std::string_view::npos)
        proxy.remove_prefix(scheme + 3);
    // The last "@" counts, so a password that contains one is dropped whole: "u:p@q@host:3128/"
    // gives "host:3128".
    if (const auto at = proxy.rfind('@'); at != std::string_view::npos)
        proxy.remove_prefix(at + 1);
    return std::string(proxy.substr(0, proxy.find('/')));
}

bool bypasses_proxy(std::string_view url, std::string_view no_proxy) {
    const std::string host = host_of(url);
    while (!no_proxy.empty()) {
        const auto comma = no_proxy.find(',');
        std::string entry = lower_ascii(platform::trim_space(no_proxy.substr(0, comma)));
        no_proxy =
            comma == std::string_view::npos ? std::string_view() : no_proxy.substr(comma + 1);
        if (entry == "*")
            return true;
        // ".example.org" and "example.org" mean the same: the host itself and every name below it.
        if (entry.starts_with('.'))
            entry.erase(0, 1);
        // The added dot keeps "example.org" from matching "badexample.org". Empty entries, as
        // between two commas, match nothing.
        if (!entry.empty() &&
            (host == entry || (host.size() > entry.size() && host.ends_with("." + entry))))
            return true;
    }
    return false;
}

}  // namespace zv::tools
