/*
 * Ties a job's cookie source to one fixed table of browsers, whose order is the order of
 * preference. After a failure, offer_cookies walks that table for a browser to propose, or else
 * lengthens the failure's message with a hint. The remembered choice is kept in the settings as a
 * bare name and is looked up in the table again on every load.
 */
#include "download/job/cookie_browser.h"

#include <array>

#include "platform/browser_profiles.h"
#include "settings/cookie_choice.h"

namespace zv::job {
namespace {

// Firefox first: its cookies are stored unencrypted, so yt-dlp reads them without a keyring.
constexpr std::array<CookieBrowser, 7> kBrowsers = {{
    {"firefox", "FIREFOX"},
    {"chromium", "CHROMIUM"},
    {"chrome", "CHROME"},
    {"brave", "BRAVE"},
    {"edge", "EDGE"},
    {"opera", "OPERA"},
    {"vivaldi", "VIVALDI"},
}};

}  // namespace

// The match is exact, so "Firefox" finds nothing. The returned copy's views point at string
// literals and stay valid for good.
std::optional<CookieBrowser> cookie_browser_named(std::string_view name) {
    for (const CookieBrowser& browser : kBrowsers) {
        if (browser.name == name)
            return browser;
    }
    return std::nullopt;
}

std::optional<CookieBrowser> first_cookie_browser() {
    for (const CookieBrowser& browser : kBrowsers) {
        if (platform::cookies_readable(browser.name) && platform::has_cookie_profile(browser.name))
            return browser;
    }
    return std::nullopt;
}

std::string cookie_retry_text(const CookieBrowser& browser) {
    return "[R\u00C9ESSAYER AVEC LES COOKIES DE " + std::string(browser.label) + "]";
}

std::optional<CookieBrowser> remembered_cookie_browser() {
    const std::optional<std::string> name = settings::load_cookie_browser();
    // A choice made by an older version of the program, before it knew better.
    if (!name || !platform::cookies_readable(*name))
        return std::nullopt;
    return cookie_browser_named(*name);
}

void remember_cookie_browser(const CookieBrowser& browser) {
    settings::save_cookie_browser(browser.name);
}

void forget_cookie_browser() {
    settings::forget_cookie_browser();
}

void offer_cookies(JobOutcome& outcome, ErrorCause cause,
                   const std::optional<CookieBrowser>& used) {
    // Null when the outcome holds something other than a Failure, which is left untouched.
    auto* failure = std::get_if<Failure>(&outcome);
    if (failure == nullptr)
        return;
    // A job that already had cookies gets no second offer, and only unreadable cookies drop the
    // remembered browser.
    if (used) {
        if (cause == ErrorCause::CookiesUnreadable)
            forget_cookie_browser();
        return;
    }
    if (!cookies_may_help(cause))
        return;
    // Chrome stands for every browser but Firefox here: where its cookies cannot be read, the hint
    // names Firefox.
    if (std::optional<CookieBrowser> browser = first_cookie_browser())
        failure->cookies_browser = std::string(browser->name);
    else if (platform::cookies_readable("chrome"))
        failure->message += SIGN_IN_HINT;
    else
        failure->message += FIREFOX_HINT;
}

}  // namespace zv::job
