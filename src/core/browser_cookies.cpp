#include "browser_cookies.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text.hpp"

namespace corvane {

namespace fs = std::filesystem;

namespace {

std::string browser_name(Browser browser) {
    return browser == Browser::firefox ? "Firefox" : "Chromium";
}

fs::path home_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        throw std::runtime_error("Cannot find the browser's profiles: HOME is not set");
    }
    return home;
}

fs::path config_folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return config != nullptr && *config == '/' ? fs::path(config) : home_folder() / ".config";
}

std::string shown(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The sections of an INI file: section name -> key -> value.
using IniFile = std::map<std::string, std::map<std::string, std::string>>;

IniFile read_ini(const fs::path& file) {
    std::ifstream in(file);
    IniFile sections;
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = trim(line);
        if (text.starts_with('[') && text.ends_with(']')) {
            section = std::string(text.substr(1, text.size() - 2));
        } else if (const auto equals = text.find('='); equals != std::string_view::npos && !section.empty()) {
            sections[section][std::string(trim(text.substr(0, equals)))] = std::string(trim(text.substr(equals + 1)));
        }
    }
    return sections;
}

// Firefox's profile folders live beside its profiles.ini: the classic place, then the XDG one.
std::vector<fs::path> firefox_roots() {
    return {home_folder() / ".mozilla" / "firefox", config_folder() / "mozilla" / "firefox"};
}

fs::path firefox_profile_path(const fs::path& root, const std::map<std::string, std::string>& section) {
    const auto path = section.find("Path");
    if (path == section.end()) {
        return {};
    }
    const auto relative = section.find("IsRelative");
    return relative != section.end() && relative->second == "0" ? fs::path(path->second) : root / path->second;
}

fs::path firefox_profile(const std::string& name) {
    std::error_code ignored;
    for (const fs::path& root : firefox_roots()) {
        const fs::path ini = root / "profiles.ini";
        if (!fs::is_regular_file(ini, ignored)) {
            continue;
        }
        const IniFile sections = read_ini(ini);
        if (name.empty()) {
            // The profile this installation starts with, then the one marked default, then the only one.
            for (const auto& [section, keys] : sections) {
                if (section.starts_with("Install") && keys.contains("Default")) {
                    const auto install = keys.find("Default");
                    return install->second.starts_with('/') ? fs::path(install->second) : root / install->second;
                }
            }
            fs::path first;
            for (const auto& [section, keys] : sections) {
                if (!section.starts_with("Profile")) {
                    continue;
                }
                const auto marked = keys.find("Default");
                if (marked != keys.end() && marked->second == "1") {
                    return firefox_profile_path(root, keys);
                }
                if (first.empty()) {
                    first = firefox_profile_path(root, keys);
                }
            }
            if (!first.empty()) {
                return first;
            }
            throw std::runtime_error("No Firefox profile is listed in " + shown(ini));
        }
        for (const auto& [section, keys] : sections) {
            const auto profile_name = keys.find("Name");
            if (section.starts_with("Profile") && profile_name != keys.end() && profile_name->second == name) {
                return firefox_profile_path(root, keys);
            }
        }
        throw std::runtime_error("Firefox has no profile named '" + name + "' (profiles in " + shown(ini) + ")");
    }
    throw std::runtime_error("No Firefox profiles found: " + shown(firefox_roots().front() / "profiles.ini") +
                             " does not exist. Start Firefox once and sign in, or name a profile folder");
}

// Chromium's store moved into Network/ in newer versions.
fs::path chromium_store_in(const fs::path& profile) {
    std::error_code ignored;
    for (const fs::path& store : {profile / "Network" / "Cookies", profile / "Cookies"}) {
        if (fs::is_regular_file(store, ignored)) {
            return store;
        }
    }
    return {};
}

// A private folder for the copy: mode 0700, made fresh, removed with everything in it at the end.
class PrivateFolder {
public:
    PrivateFolder() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        const fs::path base = runtime != nullptr && *runtime == '/' && fs::is_directory(runtime, ignored)
                                  ? fs::path(runtime)
                                  : fs::temp_directory_path();
        std::string pattern = (base / "corvane-cookies-XXXXXX").string();
        // mkdtemp makes the folder with mode 0700, whatever the umask.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("Cannot make a private folder in " + shown(base) + ": " + std::strerror(errno));
        }
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct FileCloser {
    int fd = -1;
    ~FileCloser() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// Copies `from` to `to` (created new, mode 0600), checking for cancel as it goes. False when `from`
// does not exist.
bool copy_private(const fs::path& from, const fs::path& to, const CancelFlag& cancel) {
    FileCloser in{open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        if (errno == ENOENT) {
            return false;
        }
        throw std::runtime_error("Cannot read the cookie store " + shown(from) + ": " + std::strerror(errno));
    }
    const FileCloser out{open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR)};
    if (out.fd < 0) {
        throw std::runtime_error("Cannot copy the cookie store to " + shown(to) + ": " + std::strerror(errno));
    }
    // The store's bytes pass through this buffer: wiped when the copy ends, whichever way it ends.
    struct Buffer {
        std::vector<char> bytes = std::vector<char>(std::size_t{256} * 1024);
        ~Buffer() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    } buffer;
    std::vector<char>& chunk = buffer.bytes;
    for (;;) {
        throw_if_cancelled(cancel);
        const ssize_t got = read(in.fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw std::runtime_error("Cannot read the cookie store " + shown(from) + ": " + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out.fd, chunk.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                throw std::runtime_error("Cannot copy the cookie store to " + shown(to) + ": " + std::strerror(errno));
            }
            done += std::max<ssize_t>(put, 0);
        }
    }
    return true;
}

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    return Statement(statement);
}

std::string_view column_text(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(row, column));
    const int size = sqlite3_column_bytes(row, column);
    return text == nullptr ? std::string_view() : std::string_view(text, static_cast<std::size_t>(size));
}

bool has_column(sqlite3* db, const std::string& table, const std::string& column) {
    const Statement info = prepare(db, "PRAGMA table_info(" + table + ")");
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        if (column_text(info.get(), 1) == column) {
            return true;
        }
    }
    return false;
}

// The version in Chromium's meta table; 0 when there is none.
int chromium_version(sqlite3* db) {
    try {
        const Statement query = prepare(db, "SELECT value FROM meta WHERE key = 'version'");
        return sqlite3_step(query.get()) == SQLITE_ROW ? sqlite3_column_int(query.get(), 0) : 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
}

// "?, ?, ?" for the domains a query binds.
std::string placeholders(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "?" : ", ?";
    }
    return text;
}

std::int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Firefox stores expiry in seconds, newer versions in milliseconds; no cookie lives past the year 5000.
std::int64_t firefox_expiry(std::int64_t stored) {
    constexpr std::int64_t seconds_limit = 100'000'000'000;
    return stored > seconds_limit ? stored / 1000 : stored;
}

// Chromium stores microseconds since 1601; 0 is a session cookie.
std::int64_t chromium_expiry(std::int64_t stored) {
    constexpr std::int64_t seconds_1601_to_1970 = 11'644'473'600;
    return stored <= 0 ? 0 : std::max<std::int64_t>(1, stored / 1'000'000 - seconds_1601_to_1970);
}

}  // namespace

BrowserChoice parse_browser_choice(std::string_view text) {
    const auto colon = text.find(':');
    const std::string name = ascii_lower(text.substr(0, colon));
    BrowserChoice choice;
    if (name == "firefox") {
        choice.browser = Browser::firefox;
    } else if (name == "chromium") {
        choice.browser = Browser::chromium;
    } else {
        throw std::invalid_argument("unknown browser '" + std::string(text.substr(0, colon)) +
                                    "': use firefox or chromium, optionally with :PROFILE");
    }
    if (colon != std::string_view::npos) {
        choice.profile = std::string(text.substr(colon + 1));
        if (choice.profile.empty()) {
            throw std::invalid_argument("no profile after '" + name + ":'");
        }
    }
    return choice;
}

std::string describe(const BrowserChoice& choice) {
    return browser_name(choice.browser) +
           (choice.profile.empty() ? std::string(" (default profile)") : " (profile " + choice.profile + ")");
}

fs::path find_cookie_store(const BrowserChoice& choice) {
    const bool is_folder = choice.profile.find('/') != std::string::npos;
    std::error_code ignored;
    if (choice.browser == Browser::firefox) {
        const fs::path profile = is_folder ? fs::path(choice.profile) : firefox_profile(choice.profile);
        if (!fs::is_directory(profile, ignored)) {
            throw std::runtime_error("No Firefox profile folder at " + shown(profile));
        }
        fs::path store = profile / "cookies.sqlite";
        if (!fs::is_regular_file(store, ignored)) {
            throw std::runtime_error("The Firefox profile folder " + shown(profile) +
                                     " holds no cookie store (cookies.sqlite): sign in with Firefox first");
        }
        return store;
    }
    const fs::path root = config_folder() / "chromium";
    const fs::path profile = is_folder ? fs::path(choice.profile)
                                       : root / (choice.profile.empty() ? std::string("Default") : choice.profile);
    if (!fs::is_directory(profile, ignored)) {
        throw std::runtime_error("No Chromium profile folder at " + shown(profile));
    }
    fs::path store = chromium_store_in(profile);
    if (store.empty()) {
        // The folder Chromium was started with (--user-data-dir) holds its profiles.
        store = chromium_store_in(profile / "Default");
    }
    if (store.empty()) {
        throw std::runtime_error("The Chromium profile folder " + shown(profile) +
                                 " holds no cookie store (Cookies): sign in with Chromium first");
    }
    return store;
}

std::vector<Cookie> read_cookie_store(Browser browser, const fs::path& store, const std::vector<std::string>& hosts,
                                      const CancelFlag& cancel, ChromiumKeys keys) {
    std::vector<std::string> domains;
    for (const std::string& host : hosts) {
        for (std::string& domain : stored_domains_for(host)) {
            if (std::find(domains.begin(), domains.end(), domain) == domains.end()) {
                domains.push_back(std::move(domain));
            }
        }
    }
    if (domains.empty()) {
        return {};
    }

    const PrivateFolder folder;
    const fs::path copy = folder.path() / "cookies.db";
    if (!copy_private(store, copy, cancel)) {
        throw std::runtime_error("The cookie store " + shown(store) + " does not exist");
    }
    // The write-ahead log holds what the browser wrote last; the journal lets SQLite undo a half-done write.
    for (const char* suffix : {"-wal", "-journal"}) {
        copy_private(store.string() + suffix, copy.string() + suffix, cancel);
    }

    const std::string unreadable = "Cannot read the " + browser_name(browser) + " cookie store " + shown(store) + ": ";
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(copy.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const Database db(opened);
    if (status != SQLITE_OK) {
        throw std::runtime_error(unreadable + (opened != nullptr ? sqlite3_errmsg(opened) : "out of memory"));
    }

    std::vector<Cookie> cookies;
    try {
        // Only the rows of the wanted domains are read, and only cookies of the ordinary browsing
        // context: not those of containers, private windows or other sites' frames.
        Statement query;
        bool digest_first = false;
        if (browser == Browser::firefox) {
            query = prepare(
                db.get(),
                "SELECT host, path, isSecure, expiry, name, value, isHttpOnly FROM moz_cookies WHERE host "
                "IN (" +
                    placeholders(domains.size()) + ")" +
                    (has_column(db.get(), "moz_cookies", "originAttributes") ? " AND originAttributes = ''" : ""));
        } else {
            digest_first = chromium_version(db.get()) >= 24;
            query = prepare(
                db.get(),
                "SELECT host_key, path, is_secure, expires_utc, name, value, is_httponly, encrypted_value "
                "FROM cookies WHERE host_key IN (" +
                    placeholders(domains.size()) + ")" +
                    (has_column(db.get(), "cookies", "top_frame_site_key") ? " AND top_frame_site_key = ''" : ""));
        }
        for (std::size_t i = 0; i < domains.size(); ++i) {
            sqlite3_bind_text(query.get(), static_cast<int>(i + 1), domains[i].c_str(), -1, SQLITE_STATIC);
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
            throw_if_cancelled(cancel);
            Cookie cookie;
            cookie.domain = std::string(column_text(query.get(), 0));
            cookie.include_subdomains = cookie.domain.starts_with('.');
            cookie.path = std::string(column_text(query.get(), 1));
            cookie.secure = sqlite3_column_int(query.get(), 2) != 0;
            const std::int64_t stored_expiry = sqlite3_column_int64(query.get(), 3);
            cookie.expires =
                browser == Browser::firefox ? firefox_expiry(stored_expiry) : chromium_expiry(stored_expiry);
            cookie.name = std::string(column_text(query.get(), 4));
            cookie.http_only = sqlite3_column_int(query.get(), 6) != 0;
            const std::string_view plain = column_text(query.get(), 5);
            if (browser == Browser::chromium && plain.empty()) {
                try {
                    cookie.value = keys.decrypt(column_text(query.get(), 7), cookie.domain, digest_first);
                } catch (const CookieDecryptError& failure) {
                    throw CookieDecryptError("Cannot decrypt Chromium's cookie '" + cookie.name + "' for " +
                                             cookie.domain + ": " + failure.what() +
                                             ". Export the cookies to a cookie file with a browser extension and use "
                                             "--cookies FILE instead");
                }
            } else {
                cookie.value = SecretText(plain);
            }
            if (cookie.path.empty()) {
                cookie.path = "/";
            }
            cookies.push_back(std::move(cookie));
        }
        if (step != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        }
    } catch (const CookieDecryptError&) {
        throw;
    } catch (const std::runtime_error& failure) {
        throw std::runtime_error(unreadable + failure.what());
    }
    return cookies_for_hosts(std::move(cookies), hosts, unix_now());
}

}  // namespace corvane
