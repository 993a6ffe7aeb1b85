/*
 * Turns the text of a cookie file into Cookie records, writes a record back as such a line, and
 * decides which hosts a cookie applies to. read_cookie_file loads the bytes and parse_cookie_file
 * checks them line by line, stopping with an exception at the first bad one. Values travel in
 * SecretText, which overwrites its buffer before releasing or replacing it. cookie_domain_matches
 * holds the matching rule, and cookies_for_hosts applies it together with the expiry.
 */
#include "cookies.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>

#include <openssl/crypto.h>

#include "text.hpp"

namespace corvane {

SecretText& SecretText::operator=(SecretText&& other) noexcept {
    if (this != &other) {
        // The vector's move assignment would free the old buffer with its bytes still in it, so
        // they are overwritten first.
        wipe();
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

void SecretText::append(std::string_view text) {
    if (bytes_.size() + text.size() > bytes_.capacity()) {
        // Grow into a new buffer by hand, so the old one is wiped rather than freed as it is.
        std::vector<char> grown;
        grown.reserve(std::max(bytes_.size() + text.size(), 2 * bytes_.capacity()));
        grown.assign(bytes_.begin(), bytes_.end());
        wipe();
        bytes_ = std::move(grown);
    }
    // The capacity suffices by now, so this insert cannot reallocate and leave an unwiped copy
    // behind.
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// Overwriting size() bytes is enough: bytes beyond it were either never written or cleansed by an
// earlier wipe.
void SecretText::wipe() noexcept {
    if (!bytes_.empty()) {
        OPENSSL_cleanse(bytes_.data(), bytes_.size());
    }
    bytes_.clear();
}

namespace {

constexpr std::string_view http_only_prefix = "#HttpOnly_";
constexpr std::string_view expected_fields =
    " (a cookie line has 7 fields separated by tabs: domain, include subdomains, path, secure, expiry, name, value)";
// Longer than any cookie a browser keeps (4 KB) with room to spare; a longer line is not a cookie.
constexpr std::size_t max_line_bytes = std::size_t{16} * 1024;

// A field may hold any byte but the control characters, which would let a value reach the request
// as a header of its own (a tab cannot occur: it separates the fields).
bool has_control_character(std::string_view field) {
    return std::any_of(field.begin(), field.end(), [](char c) {
        // A plain char may be signed, and then the bytes of UTF-8 text would be negative and pass
        // for control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

std::optional<bool> read_flag(std::string_view field) {
    const std::string lower = ascii_lower(field);
    if (lower == "true") {
        return true;
    }
    if (lower == "false") {
        return false;
    }
    return std::nullopt;
}

// The whole field has to be a non-negative number that fits 64 bits signed: "0" passes, "-5" fails
// on its sign, "12x" because the conversion stops before the end.
std::optional<std::int64_t> read_expiry(std::string_view field) {
    if (field.empty() || field.size() > 20) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    if (error != std::errc() || stop != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

bool is_ip_address(std::string_view host) {
    if (host.find(':') != std::string_view::npos || host.starts_with('[')) {
        return true;
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return is_ascii_digit(c) || c == '.'; });
}

}  // namespace

std::vector<Cookie> parse_cookie_file(std::string_view text, const std::string& name) {
    if (text.size() > max_cookie_file_bytes) {
        throw CookieFileError("'" + name + "' is larger than " + std::to_string(max_cookie_file_bytes >> 20) +
                              " MB, not a cookie file");
    }
    std::vector<Cookie> cookies;
    std::size_t line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further line break find gives npos, which min turns into the end of the text,
        // so an unterminated last line is still read.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++line_number;
        // Always throws, so code after a check can rely on it, for example when it dereferences
        // subdomains.
        const auto fail = [&](const std::string& why) {
            std::string message = "'" + name + "' line ";
            message += std::to_string(line_number);
            message += " is not a cookie: ";
            message += why;
            throw CookieFileError(message);
        };
        if (line.size() > max_line_bytes) {
            fail("it is longer than " + std::to_string(max_line_bytes / 1024) + " KB");
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        Cookie cookie;
        // This prefix also starts with "#", so it is tested before the general comment rule, which
        // would otherwise drop the cookie.
        if (line.starts_with(http_only_prefix)) {
            cookie.http_only = true;
            line.remove_prefix(http_only_prefix.size());
        } else if (line.starts_with('#')) {
            continue;
        }
        if (trim(line).empty()) {
            if (cookie.http_only) {
                fail("nothing follows #HttpOnly_" + std::string(expected_fields));
            }
            continue;
        }
        std::vector<std::string_view> fields;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
            // Stops at the eighth field: that already proves the line too long, however many tabs
            // follow.
            if (tab == std::string_view::npos || fields.size() > 7) {
                break;
            }
            at = tab + 1;
        }
        // curl writes a cookie without a value as six fields.
        if (fields.size() != 7 && fields.size() != 6) {
            fail((fields.size() > 7
                      ? std::string("it has more than 7 fields")
                      : "it has " + std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields")) +
                 std::string(expected_fields));
        }
        const std::string_view value = fields.size() == 7 ? fields[6] : std::string_view();
        if (std::any_of(fields.begin(), fields.end(), has_control_character)) {
            fail("it holds a control character or a NUL byte");
        }
        if (fields[0].empty() || fields[0].find_first_of(" /;,") != std::string_view::npos) {
            fail("the domain (field 1) is empty or not a host name");
        }
        const auto subdomains = read_flag(fields[1]);
        if (!subdomains) {
            fail("field 2 (include subdomains) is neither TRUE nor FALSE");
        }
        if (!fields[2].starts_with('/') || fields[2].find(';') != std::string_view::npos) {
            fail("the path (field 3) does not start with /");
        }
        const auto secure = read_flag(fields[3]);
        if (!secure) {
            fail("field 4 (secure) is neither TRUE nor FALSE");
        }
        const auto expires = read_expiry(fields[4]);
        if (!expires) {
            fail("the expiry (field 5) is not a whole number of seconds");
        }
        if (fields[5].empty() && value.empty()) {
            fail("the cookie has neither a name nor a value");
        }
        // A value may contain "=", as in "a=b"; in a name it is refused, since the first "=" ends
        // the name in a Cookie header.
        if (fields[5].find_first_of("=;") != std::string_view::npos || value.find(';') != std::string_view::npos) {
            fail(R"(the name or the value holds "=" or ";")");
        }
        if (cookies.size() == max_cookie_file_cookies) {
            throw CookieFileError("'" + name + "' holds more than " + std::to_string(max_cookie_file_cookies) +
                                  " cookies, more than a browser keeps");
        }
        cookie.domain = std::string(fields[0]);
        cookie.include_subdomains = *subdomains;
        cookie.path = std::string(fields[2]);
        cookie.secure = *secure;
        cookie.expires = *expires;
        cookie.name = std::string(fields[5]);
        cookie.value = SecretText(value);
        cookies.push_back(std::move(cookie));
    }
    return cookies;
}

std::vector<Cookie> read_cookie_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw CookieFileError("Cannot read the cookie file '" + path + "': " + std::strerror(errno));
    }
    // Read at most one byte past the limit, so a huge file is refused without being loaded whole.
    SecretText text;
    std::vector<char> chunk(std::size_t{64} * 1024);
    // Reaching the end of the file ends the loop, and so does passing the size limit, after which
    // parse_cookie_file refuses the text.
    while (file && text.size() <= max_cookie_file_bytes) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        text.append(std::string_view(chunk.data(), static_cast<std::size_t>(file.gcount())));
    }
    // The chunk held raw cookie values and is a plain vector, which does not wipe itself.
    OPENSSL_cleanse(chunk.data(), chunk.size());
    if (file.bad()) {
        throw CookieFileError("Cannot read the cookie file '" + path + "'");
    }
    return parse_cookie_file(text.view(), path);
}

// Writes the seven fields in the order parse_cookie_file reads them. Nothing is escaped, so a tab
// or line break inside a field would shift the fields after it.
SecretText netscape_line(const Cookie& cookie) {
    SecretText line;
    if (cookie.http_only) {
        line.append(http_only_prefix);
    }
    line.append(cookie.domain);
    line.append(cookie.include_subdomains ? "\tTRUE\t" : "\tFALSE\t");
    line.append(cookie.path);
    line.append(cookie.secure ? "\tTRUE\t" : "\tFALSE\t");
    line.append(std::to_string(cookie.expires));
    line.append("\t");
    line.append(cookie.name);
    line.append("\t");
    line.append(cookie.value.view());
    return line;
}

bool cookie_domain_matches(std::string_view domain, bool include_subdomains, std::string_view host) {
    if (domain.starts_with('.')) {
        domain.remove_prefix(1);
        include_subdomains = true;
    }
    const std::string stored = ascii_lower(domain);
    const std::string wanted = ascii_lower(host);
    if (stored.empty()) {
        return false;
    }
    if (stored == wanted) {
        return true;
    }
    return include_subdomains && !is_ip_address(wanted) && wanted.size() > stored.size() && wanted.ends_with(stored) &&
           wanted[wanted.size() - stored.size() - 1] == '.';
}

// The parameter is the function's own vector: matching records are moved out, and the rest are
// wiped by their SecretText destructors when it goes away.
std::vector<Cookie> cookies_for_hosts(std::vector<Cookie> cookies, const std::vector<std::string>& hosts,
                                      std::int64_t now) {
    std::vector<Cookie> kept;
    for (Cookie& cookie : cookies) {
        // An expiry of 0 marks a session cookie and never counts as expired; one equal to now
        // does.
        const bool expired = cookie.expires != 0 && cookie.expires <= now;
        const bool wanted = std::any_of(hosts.begin(), hosts.end(), [&](const std::string& host) {
            return cookie_domain_matches(cookie.domain, cookie.include_subdomains, host);
        });
        if (wanted && !expired) {
            kept.push_back(std::move(cookie));
        }
    }
    return kept;
}

std::vector<std::string> stored_domains_for(std::string_view host) {
    const std::string lower = ascii_lower(host);
    std::vector<std::string> domains{lower, "." + lower};
    if (is_ip_address(lower)) {
        return {lower};
    }
    for (std::size_t dot = lower.find('.'); dot != std::string::npos; dot = lower.find('.', dot + 1)) {
        // A parent with a dot of its own ("corvane.edu"), never a whole top-level domain.
        if (lower.find('.', dot + 1) != std::string::npos) {
            domains.push_back(lower.substr(dot));
        }
    }
    return domains;
}

}  // namespace corvane
