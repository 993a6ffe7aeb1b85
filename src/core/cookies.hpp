// Cookies of a signed-in session: the record, the Netscape cookie file reader, and which cookies a host
// may receive. Cookie values are secrets: they are held in wiped buffers and never put into a message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Text that is overwritten before its memory is given back. Moving hands the buffer over without
// copying it; copying is explicit (copy()), so no stray copy is made by accident.
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string_view text) : bytes_(text.begin(), text.end()) {}
    ~SecretText() { wipe(); }
    SecretText(SecretText&& other) noexcept : bytes_(std::move(other.bytes_)) {}
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    [[nodiscard]] SecretText copy() const { return SecretText(view()); }
    [[nodiscard]] std::string_view view() const { return {bytes_.data(), bytes_.size()}; }
    [[nodiscard]] std::size_t size() const { return bytes_.size(); }
    [[nodiscard]] bool empty() const { return bytes_.empty(); }
    void append(std::string_view text);
    void wipe() noexcept;

private:
    std::vector<char> bytes_;
};

struct Cookie {
    std::string domain;  // as stored: a leading "." marks a cookie for the domain's subdomains too
    bool include_subdomains = false;
    std::string path = "/";
    bool secure = false;
    bool http_only = false;
    std::int64_t expires = 0;  // seconds since 1970; 0 for a session cookie
    std::string name;
    SecretText value;
};

// A cookie file that cannot be used; the message names the file and the line, never a value.
class CookieFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cookie files beyond this size are refused unread: a browser's export is a few hundred kilobytes.
inline constexpr std::size_t max_cookie_file_bytes = std::size_t{16} << 20;
// Nor does a browser keep more cookies than this; a file with more is refused rather than held in memory.
inline constexpr std::size_t max_cookie_file_cookies = 100'000;

// The cookies of a Netscape cookie file ("cookies.txt", as curl -c and browser extensions write it):
// seven tab-separated fields (domain, include subdomains, path, secure, expiry, name, value), "#HttpOnly_"
// before the domain marks an HttpOnly cookie, other lines starting with "#" and blank lines are skipped.
// `name` is how messages refer to the file. Throws CookieFileError for a malformed line (naming its number
// and what is wrong with it), for text larger than max_cookie_file_bytes and for more cookies than
// max_cookie_file_cookies.
std::vector<Cookie> parse_cookie_file(std::string_view text, const std::string& name);

// Reads and parses the file at `path`; CookieFileError when it cannot be read.
std::vector<Cookie> read_cookie_file(const std::string& path);

// The line of a Netscape cookie file that stands for the cookie (without a line break).
SecretText netscape_line(const Cookie& cookie);

// Whether a cookie stored for `domain` goes to `host` (both compared case-insensitively): the host
// itself, or with `include_subdomains` (or a leading ".") any host under it. An IP address only
// matches itself.
bool cookie_domain_matches(std::string_view domain, bool include_subdomains, std::string_view host);

// Keeps the cookies that some host of `hosts` may receive and that have not expired at `now` (seconds
// since 1970); the others are wiped and dropped.
std::vector<Cookie> cookies_for_hosts(std::vector<Cookie> cookies, const std::vector<std::string>& hosts,
                                      std::int64_t now);

// The domains under which a browser may store cookies that `host` receives: the host itself, and "."
// before it and before each of its parent domains (no parents for an IP address). Lower case.
std::vector<std::string> stored_domains_for(std::string_view host);

}  // namespace corvane
