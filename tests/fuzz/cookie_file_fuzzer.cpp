// Fuzz target: the Netscape cookie file reader. Any input ends in cookies that read back the same when
// written out again, or in an error naming the file and a line in words of its own: never a crash, and
// never a byte of the input (a cookie value, say) in the message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cookies.hpp"
#include "fuzz_check.hpp"

namespace {

bool plain_field(std::string_view field) {
    return std::none_of(field.begin(), field.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto cookies = corvane::parse_cookie_file(text, "jar.txt");
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(cookies.size() <= lines, "at most one cookie a line");
        for (const auto& cookie : cookies) {
            FUZZ_CHECK(!cookie.domain.empty() && cookie.path.starts_with('/') && cookie.expires >= 0,
                       "a domain, a path from the root, an expiry that is not negative");
            FUZZ_CHECK(plain_field(cookie.domain) && plain_field(cookie.path) && plain_field(cookie.name) &&
                           plain_field(cookie.value.view()),
                       "no control character reaches the cookie engine");
            const auto again = corvane::parse_cookie_file(corvane::netscape_line(cookie).view(), "again");
            FUZZ_CHECK(again.size() == 1 && again[0].domain == cookie.domain && again[0].path == cookie.path &&
                           again[0].name == cookie.name && again[0].value.view() == cookie.value.view() &&
                           again[0].secure == cookie.secure && again[0].http_only == cookie.http_only &&
                           again[0].expires == cookie.expires &&
                           again[0].include_subdomains == cookie.include_subdomains,
                       "a cookie written out reads back the same");
            // Whatever the domain, matching it against a host is a plain answer.
            (void)corvane::cookie_domain_matches(cookie.domain, cookie.include_subdomains, "schedule.corvane.edu");
        }
    } catch (const corvane::CookieFileError& error) {
        const std::string_view message = error.what();
        FUZZ_CHECK(message.starts_with("'jar.txt' "), "the message names the file");
        FUZZ_CHECK(std::all_of(message.begin(), message.end(), [](char c) { return c >= 0x20 && c < 0x7F; }),
                   "the message is the reader's own words, with no byte of the input");
    }
    return 0;
}
