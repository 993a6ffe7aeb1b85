// A browser's own cookie store as a source of the signed-in session: Firefox's cookies.sqlite and
// Chromium's Cookies, read from a private copy (a running browser keeps the original locked).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cancellation.hpp"
#include "chromium_crypto.hpp"
#include "cookies.hpp"

namespace corvane {

enum class Browser { firefox, chromium };

// A browser and one of its profiles: a profile name, a profile folder, or empty for the default one.
struct BrowserChoice {
    Browser browser = Browser::firefox;
    std::string profile;
};

// "firefox", "chromium", "firefox:NAME", "chromium:/path/to/folder"; throws std::invalid_argument with
// a message for the user otherwise.
BrowserChoice parse_browser_choice(std::string_view text);

// How the choice is named in messages: "Firefox (default profile)", "Chromium (profile Work)".
std::string describe(const BrowserChoice& choice);

// The cookie store of the chosen profile. A profile name is looked up in Firefox's profiles.ini or
// Chromium's configuration folder; anything with a "/" is a folder (Chromium's may also be the folder
// it was started with, holding Default/). Throws std::runtime_error naming the folder when there is no
// such profile or it holds no cookie store.
std::filesystem::path find_cookie_store(const BrowserChoice& choice);

// The unexpired cookies of the store that some host of `hosts` receives; other sites' rows are not
// read. The store is first copied, with its -wal and -journal files, into a folder only the user can
// open (under XDG_RUNTIME_DIR when there is one, else the temporary folder), which is removed on every
// way out. Throws std::runtime_error for a store that cannot be read, CookieDecryptError (with the
// advice to use a cookie file) for a Chromium value that cannot be decrypted, Cancelled when cancelled.
std::vector<Cookie> read_cookie_store(Browser browser, const std::filesystem::path& store,
                                      const std::vector<std::string>& hosts, const CancelFlag& cancel,
                                      ChromiumKeys keys = ChromiumKeys());

}  // namespace corvane
