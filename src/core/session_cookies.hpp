// Where a run's signed-in session comes from: a cookie file or a browser's store, narrowed to the cookies
// the listing hosts receive.
#pragma once

#include <string>
#include <vector>

#include "browser_cookies.hpp"
#include "cancellation.hpp"
#include "cookies.hpp"

namespace corvane {

struct CookieSource {
    enum class Kind { none, file, browser };
    Kind kind = Kind::none;
    std::string file;       // with Kind::file: a Netscape cookie file
    BrowserChoice browser;  // with Kind::browser
};

// How the source is named in the run's line: the cookie file's path, or "Firefox (default profile)".
std::string describe(const CookieSource& source);

// The unexpired cookies of the source that some host of `hosts` receives. Throws std::runtime_error
// (CookieFileError, CookieDecryptError) with a message for the user, Cancelled when cancelled.
std::vector<Cookie> load_session_cookies(const CookieSource& source, const std::vector<std::string>& hosts,
                                         const CancelFlag& cancel);

}  // namespace corvane
