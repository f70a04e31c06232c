#pragma once
// The browser whose cookies a job hands to yt-dlp, so that the site knows the signed-in user:
// which browsers can serve, the one offered after a failure, and the one remembered for later
// jobs in a small file of the data folder.
#include <optional>
#include <string>
#include <string_view>

#include "download/job/error_classifier.h"
#include "download/shared/shared_job.h"

namespace zv::job {

struct CookieBrowser {
    std::string_view name;   // as yt-dlp's "--cookies-from-browser" takes it
    std::string_view label;  // as the panel writes it
};

// Any thread. The browser of that yt-dlp name; nothing for an unknown one.
std::optional<CookieBrowser> cookie_browser_named(std::string_view name);

// Any thread. The first of Firefox, Chromium, Chrome, Brave, Edge, Opera and Vivaldi whose
// cookies yt-dlp can read on this system (on Windows Firefox only) and that has a profile with
// cookies on this machine; nothing when none has.
std::optional<CookieBrowser> first_cookie_browser();

// "[RÉESSAYER AVEC LES COOKIES DE FIREFOX]" for Firefox.
std::string cookie_retry_text(const CookieBrowser& browser);

// Any thread. The browser chosen for later jobs, as settings/cookie_choice.h keeps it; nothing
// when none is, or its name is not one of those above,
// or its cookies cannot be read on this system.
std::optional<CookieBrowser> remembered_cookie_browser();
// Any thread. A failure only means later jobs run without cookies.
void remember_cookie_browser(const CookieBrowser& browser);
void forget_cookie_browser();

inline constexpr std::string_view SIGN_IN_HINT = " \u00B7 CONNECTEZ-VOUS DANS UN NAVIGATEUR";
// Where only Firefox's cookies can be read.
inline constexpr std::string_view FIREFOX_HINT =
    " \u00B7 INSTALLEZ FIREFOX ET CONNECTEZ-VOUS \u00C0 YOUTUBE";

// Worker thread, on a job's decided outcome whose error line named `cause`, the job having run
// with the cookies of `used` (or none). A failure that cookies may get past, in a job without
// them, offers the first browser with a profile here, or, when there is none, tells the user to
// sign in with a browser (where only Firefox's cookies can be read: to install Firefox and sign
// in with it). A job whose browser's cookies could not be read forgets that browser,
// so that later jobs run without it again.
void offer_cookies(JobOutcome& outcome, ErrorCause cause, const std::optional<CookieBrowser>& used);

}  // namespace zv::job
