#include "session_cookies.hpp"

#include <chrono>

namespace corvane {

std::string describe(const CookieSource& source) {
    switch (source.kind) {
        case CookieSource::Kind::file: return source.file;
        case CookieSource::Kind::browser: return describe(source.browser);
        case CookieSource::Kind::none: break;
    }
    return "no sign-in";
}

std::vector<Cookie> load_session_cookies(const CookieSource& source, const std::vector<std::string>& hosts,
                                         const CancelFlag& cancel) {
    switch (source.kind) {
        case CookieSource::Kind::file: {
            const auto now =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
            return cookies_for_hosts(read_cookie_file(source.file), hosts, now.count());
        }
        case CookieSource::Kind::browser: {
            throw_if_cancelled(cancel);
            return read_cookie_store(source.browser.browser, find_cookie_store(source.browser), hosts, cancel);
        }
        case CookieSource::Kind::none: break;
    }
    return {};
}

}  // namespace corvane
