// The signed-in session's cookies: the cookie file reader, which hosts a cookie goes to, Chromium's
// value encryption, and the browsers' stores read through their private copy.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "browser_cookies.hpp"
#include "chromium_crypto.hpp"
#include "cookies.hpp"
#include "fixtures.hpp"

using namespace corvane;
using namespace corvane::testing;
namespace fs = std::filesystem;

namespace {

// An easily recognised value that stands in most of the cookies below. The error tests search each
// message for it, so it must not be a piece of any ordinary wording.
const std::string secret = "s3cr3t-session-value";

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        // A variable that did not exist before is removed again, because leaving it empty is a
        // different state from unset.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Two copies would each restore the variable, and the later one could undo a change made in
    // between.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // The pointer is kept without a copy, so the name must outlive the object; the tests pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CookieFile, ReadsCookiesSkippingCommentsAndBlankLines) {
    // The text mixes both kinds of line break and lower-case "false" with upper-case flags. A line
    // that starts with #HttpOnly_ is a cookie although it begins like a comment, while a real
    // comment containing tabs must still be skipped.
    const std::string text =
        "# Netscape HTTP Cookie File\r\n"
        "\n"
        "#HttpOnly_.corvane.edu\tTRUE\t/\tTRUE\t1900000000\tsession\t" +
        secret +
        "\r\n"
        "schedule.corvane.edu\tfalse\t/mod\tFALSE\t0\tempty\n"
        "   \n"
        "# a comment with\ttabs\n"
        "schedule.corvane.edu\tFALSE\t/\tFALSE\t0\tlast\tv";  // no line break at the end
    const auto cookies = parse_cookie_file(text, "cookies.txt");
    ASSERT_EQ(cookies.size(), 3U);
    EXPECT_EQ(cookies[0].domain, ".corvane.edu");
    EXPECT_TRUE(cookies[0].include_subdomains);
    EXPECT_TRUE(cookies[0].http_only);
    EXPECT_TRUE(cookies[0].secure);
    // Expiry times are whole seconds since 1970, and 0 marks a cookie that lasts for the session.
    EXPECT_EQ(cookies[0].expires, 1900000000);
    EXPECT_EQ(cookies[0].name, "session");
    EXPECT_EQ(cookies[0].value.view(), secret);
    EXPECT_EQ(cookies[1].path, "/mod");
    EXPECT_FALSE(cookies[1].http_only);
    EXPECT_EQ(cookies[1].value.view(), "");  // curl's six-field form: no value
    EXPECT_EQ(cookies[2].value.view(), "v");
    // Written back and read again, a cookie comes out the same.
    const auto again = parse_cookie_file(std::string(netscape_line(cookies[0]).view()), "again");
    ASSERT_EQ(again.size(), 1U);
    EXPECT_TRUE(again[0].http_only);
    EXPECT_EQ(again[0].value.view(), secret);
}

TEST(CookieFile, MalformedLinesAreErrorsNamingTheLineAndNeverTheValue) {
    const std::string good = "a.edu\tFALSE\t/\tFALSE\t0\tname\t" + secret + "\n";
    // Each row spoils one thing in an otherwise plausible line, and `why` is the part of the
    // message that must name it. Fields are separated by tabs alone, so the line with spaces
    // counts as one field. A carriage return is tolerated at the end of a line but not inside a
    // value. The NUL is added through a string constructor because a literal converted to a string
    // would end there.
    const struct {
        std::string line;
        std::string why;
    } cases[] = {
        {"a.edu FALSE / FALSE 0 name " + secret, "it has 1 field"},
        {"a.edu\tFALSE\t/\tFALSE\t0\tname\t" + secret + "\textra", "more than 7 fields"},
        {"a.edu\tFALSE\t/\tFALSE\t0", "it has 5 fields"},
        {"\tFALSE\t/\tFALSE\t0\tname\t" + secret, "the domain (field 1)"},
        {"a.edu\tyes\t/\tFALSE\t0\tname\t" + secret, "field 2 (include subdomains)"},
        {"a.edu\tFALSE\tmod\tFALSE\t0\tname\t" + secret, "the path (field 3)"},
        {"a.edu\tFALSE\t/\t1\t0\tname\t" + secret, "field 4 (secure)"},
        {"a.edu\tFALSE\t/\tFALSE\tsoon\tname\t" + secret, "the expiry (field 5)"},
        {"a.edu\tFALSE\t/\tFALSE\t-5\tname\t" + secret, "the expiry (field 5)"},
        {"a.edu\tFALSE\t/\tFALSE\t0\tname\t" + secret + std::string(1, '\0') + "x", "a control character"},
        {"a.edu\tFALSE\t/\tFALSE\t0\tname\t" + secret + "\rSet-Cookie: x", "a control character"},
        {"a.edu\tFALSE\t/\tFALSE\t0\tna;me\t" + secret, "\"=\" or \";\""},
        {"a.edu\tFALSE\t/\tFALSE\t0\t\t", "neither a name nor a value"},
        {"#HttpOnly_", "nothing follows #HttpOnly_"},
        {"a.edu\tFALSE\t/\tFALSE\t0\tname\t" + std::string(20000, 'x') + secret, "longer than 16 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            parse_cookie_file("# Netscape HTTP Cookie File\n" + good + c.line + "\n" + good, "jar.txt");
            ADD_FAILURE() << "no error";
        } catch (const CookieFileError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("'jar.txt' line 3 is not a cookie: ")) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
            // A cookie's value gives access to the session, so a message that may be shown or
            // logged must not quote it.
            EXPECT_EQ(message.find(secret), std::string::npos) << message;
        }
    }
}

TEST(CookieFile, HugeFilesAreRefusedAndMissingOnesNamed) {
    // One byte over the limit is enough to be refused, even though the content is nothing but
    // comment characters.
    EXPECT_THROW(parse_cookie_file(std::string(max_cookie_file_bytes + 1, '#'), "big"), CookieFileError);
    // A million comment lines is within the limit and reads as no cookies.
    std::string million;
    for (int i = 0; i < 1'000'000; ++i) {
        million += "#\n";
    }
    EXPECT_TRUE(parse_cookie_file(million, "many").empty());
    std::string crowded;
    // The loop runs up to and including the limit, so the file has exactly one cookie too many.
    for (std::size_t i = 0; i <= max_cookie_file_cookies; ++i) {
        crowded += "a.edu\tFALSE\t/\tFALSE\t0\tn" + std::to_string(i) + "\tv\n";
    }
    EXPECT_THROW(parse_cookie_file(crowded, "crowded"), CookieFileError);
    try {
        // The message joins the path with the system's own reason, which for this path is that it
        // does not exist.
        read_cookie_file("/nonexistent/cookies.txt");
        ADD_FAILURE() << "no error";
    } catch (const CookieFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read the cookie file '/nonexistent/cookies.txt': No such file or directory");
    }
}

TEST(CookieDomains, ACookieGoesToItsHostAndWithSubdomainsToHostsUnderIt) {
    // A leading dot admits subdomains even when the flag is false, and letter case is ignored. The
    // match must fall on a dot boundary: "schedule.corvane.edu" ends in "vane.edu", yet .vane.edu
    // is not its parent. It also works in one direction, so a cookie of the longer name does not
    // go to the shorter host.
    const struct {
        const char* domain;
        bool subdomains;
        const char* host;
        bool matches;
    } cases[] = {
        {"schedule.corvane.edu", false, "schedule.corvane.edu", true},
        {"Schedule.Corvane.EDU", false, "schedule.corvane.edu", true},
        {"corvane.edu", false, "schedule.corvane.edu", false},
        {"corvane.edu", true, "schedule.corvane.edu", true},
        {".corvane.edu", false, "schedule.corvane.edu", true},
        {".corvane.edu", false, "corvane.edu", true},
        {".vane.edu", false, "schedule.corvane.edu", false},  // a suffix, not a parent domain
        {"evil.edu", true, "schedule.corvane.edu", false},
        {"schedule.corvane.edu", true, "corvane.edu", false},
        {"0.0.1", true, "127.0.0.1", false},  // an address has no subdomains
        {"127.0.0.1", false, "127.0.0.1", true},
        {".", true, "corvane.edu", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cookie_domain_matches(c.domain, c.subdomains, c.host), c.matches)
            << c.domain << " " << c.subdomains << " " << c.host;
    }
    // These are the spellings under which a browser may store a cookie for the host: the host
    // itself, the host with a dot and its parent with a dot. The bare ending .edu is not among
    // them, and a numeric address gives just itself.
    EXPECT_EQ(stored_domains_for("Schedule.Corvane.edu"),
              (std::vector<std::string>{"schedule.corvane.edu", ".schedule.corvane.edu", ".corvane.edu"}));
    EXPECT_EQ(stored_domains_for("127.0.0.1"), (std::vector<std::string>{"127.0.0.1"}));
}

TEST(CookieDomains, OnlyUnexpiredCookiesOfTheListingHostsAreKept) {
    // The current time is passed in as 1500, so the cookie expiring at 2000 stays and the one
    // expiring at 1000 goes. An expiry of 0 does not count as past. The kept cookies stay in file
    // order.
    const auto kept = cookies_for_hosts(parse_cookie_file("schedule.corvane.edu\tFALSE\t/\tFALSE\t0\tsession\tv1\n"
                                                          ".corvane.edu\tTRUE\t/\tFALSE\t2000\tfresh\tv2\n"
                                                          ".corvane.edu\tTRUE\t/\tFALSE\t1000\texpired\tv3\n"
                                                          "mail.example.com\tFALSE\t/\tFALSE\t0\tother\tv4\n",
                                                          "jar"),
                                        {"schedule.corvane.edu"}, 1500);
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0].name, "session");
    EXPECT_EQ(kept[1].name, "fresh");
}

// Chromium's encryption, done the way Chromium does it, so the test's values are built independently
// of the code under test: AES-128-CBC, IV of 16 spaces, the key from PBKDF2-HMAC-SHA1.
std::string chromium_encrypt(const std::string& version, const std::string& password, const std::string& plain) {
    std::array<unsigned char, 16> key{};
    // The key derivation uses the 9-byte salt and a single iteration, giving the 16 bytes that
    // AES-128 needs. Any difference from the code under test in these values yields another key,
    // and the decryption tests fail.
    PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                           reinterpret_cast<const unsigned char*>("saltysalt"), 9, 1, 16, key.data());
    const std::array<unsigned char, 16> iv = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                              ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // The context is freed by its deleter on every way out of the function.
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data());
    // Block padding adds between 1 and 16 bytes, so 32 spare bytes are enough. The 20-byte secret
    // becomes 32 bytes.
    std::vector<unsigned char> out(plain.size() + 32);
    int written = 0;
    int last = 0;
    EVP_EncryptUpdate(context.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(plain.data()),
                      static_cast<int>(plain.size()));
    // The padded last block goes directly behind what the update wrote, and the two lengths are
    // added. For the 20-byte secret each call writes 16 bytes.
    EVP_EncryptFinal_ex(context.get(), out.data() + written, &last);
    // The three-character version stays unencrypted in front, since it tells the reader which
    // password the key comes from.
    return version + std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written + last));
}

std::string sha256(const std::string& text) {
    std::array<unsigned char, 32> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    // The length is given explicitly because a digest may contain zero bytes, at which a plain C
    // string would end.
    return {reinterpret_cast<const char*>(digest.data()), size};
}

// The password is captured by value, so the lookup stays usable after the argument is gone.
ChromiumKeys::PasswordLookup keyring_with(const std::string& password) {
    return [password] { return SecretText(password); };
}

// Throws as soon as a password is asked for. A v10 value that decrypts with this lookup therefore
// shows that v10 does not depend on the keyring.
ChromiumKeys::PasswordLookup no_keyring() {
    return []() -> SecretText { throw CookieDecryptError("the desktop keyring cannot be reached (no bus)"); };
}

TEST(ChromiumValues, V10AndV11DecryptWithAndWithoutTheHostDigest) {
    const std::string host = ".corvane.edu";
    // A v10 value uses the fixed password "peanuts" and a v11 value the one from the keyring. With
    // digest_first set, the decrypted text begins with the 32-byte SHA-256 of the host, which has
    // to be checked and removed before the value is returned.
    const struct {
        const char* name;
        std::string encrypted;
        bool digest_first;
    } cases[] = {
        {"v10", chromium_encrypt("v10", "peanuts", secret), false},
        {"v10 with digest", chromium_encrypt("v10", "peanuts", sha256(host) + secret), true},
        {"v11", chromium_encrypt("v11", "keyring-password", secret), false},
        {"v11 with digest", chromium_encrypt("v11", "keyring-password", sha256(host) + secret), true},
    };
    for (const auto& c : cases) {
        // Each case gets new keys, so none can succeed through a key obtained for an earlier one.
        ChromiumKeys keys(keyring_with("keyring-password"));
        EXPECT_EQ(keys.decrypt(c.encrypted, host, c.digest_first).view(), secret) << c.name;
    }
}

TEST(ChromiumValues, ValuesThatCannotBeDecryptedSayWhy) {
    const std::string host = ".corvane.edu";
    // Each row fails at a different step. The one cut to 20 characters has 17 bytes left after its
    // version, which is not a multiple of the 16-byte block. The digest of another host decrypts
    // correctly but must be rejected, because it shows that the value was moved from a different
    // cookie.
    const struct {
        const char* name;
        std::string encrypted;
        ChromiumKeys::PasswordLookup keyring;
        std::string why;
    } cases[] = {
        {"v11 without a keyring", chromium_encrypt("v11", "kp", secret), no_keyring(), "keyring cannot be reached"},
        {"v11 under another password", chromium_encrypt("v11", "kp", sha256(host) + secret), keyring_with("other"),
         "another key"},
        {"another host's digest", chromium_encrypt("v10", "peanuts", sha256(".other.edu") + secret), no_keyring(),
         "host's digest"},
        {"cut short", chromium_encrypt("v10", "peanuts", sha256(host) + secret).substr(0, 20), no_keyring(),
         "cipher blocks"},
        {"an unknown version", "v20" + secret, no_keyring(), "neither v10 nor v11"},
    };
    for (const auto& c : cases) {
        ChromiumKeys keys(c.keyring);
        try {
            keys.decrypt(c.encrypted, host, true);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CookieDecryptError& error) {
            EXPECT_NE(std::string(error.what()).find(c.why), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

// A cookie database built with SQLite, shaped like the browser's own.
class Store {
public:
    explicit Store(const fs::path& file) {
        // SQLite normally hands back a connection even when opening fails, and it still needs
        // closing, so the pointer goes to the owner in either case.
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        db_.reset(db);
    }
    void run(const std::string& sql) {
        char* error = nullptr;
        // An ASSERT leaves this method alone and the calling test carries on, although it is
        // marked as failed. It also requires the method to return void.
        ASSERT_EQ(sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }
    // Inserts a row with `blob` bound to the statement's one parameter.
    void insert(const std::string& sql, const std::string& blob) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        // The encrypted bytes may include zeros and quotes, so they are bound and not pasted into
        // the SQL. SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_blob(statement, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        // The statement must be finalised before the store goes away, because sqlite3_close
        // refuses to close a connection with open statements.
        sqlite3_finalize(statement);
    }

    // The connection stays owned by the store, so callers must not close it.
    [[nodiscard]] sqlite3* get() const { return db_.get(); }

private:
    // Closing the last connection to a write-ahead database normally moves the log into the main
    // file, which is why tests that need the log keep their writer alive.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_{nullptr, sqlite3_close};
};

// Nothing is escaped, so the text must not contain a single quote; the values in these tests have
// none.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

void make_firefox_store(Store& store) {
    // The journal mode is set before the table is created, so the table and all rows go through
    // the write-ahead log.
    store.run("PRAGMA journal_mode=WAL");
    store.run(
        "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', name TEXT, "
        "value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, creationTime INTEGER, isSecure "
        "INTEGER, isHttpOnly INTEGER)");
    const auto row = [&](const std::string& attributes, const std::string& name, const std::string& value,
                         const std::string& host, long long expiry) {
        store.run(
            "INSERT INTO moz_cookies (originAttributes, name, value, host, path, expiry, isSecure, isHttpOnly) "
            "VALUES (" +
            quoted(attributes) + "," + quoted(name) + "," + quoted(value) + "," + quoted(host) + ",'/'," +
            std::to_string(expiry) + ",1,1)");
    };
    row("", "session", secret, "schedule.corvane.edu", 4'000'000'000'000);  // milliseconds, as Firefox keeps them
    row("", "wide", "w", ".corvane.edu", 4'000'000'000);                    // seconds, as older versions did
    row("", "old", "o", "schedule.corvane.edu", 1'000'000'000);             // expired
    // A non-empty originAttributes marks a container tab's cookie, which belongs to a separate
    // session and must be left out although its host matches.
    row("^userContextId=2", "container", "c", "schedule.corvane.edu", 4'000'000'000);
    row("", "mail", "m", "mail.example.com", 4'000'000'000);
}

TEST(BrowserStores, FirefoxGivesTheListingHostsUnexpiredCookiesOfTheOrdinaryContext) {
    TemporaryFolder folder;
    const fs::path runtime = folder / "runtime";
    fs::create_directory(runtime);
    // The reader puts its private copy in the runtime folder, so pointing the variable at an empty
    // folder lets the test see whether anything is left behind.
    const ScopedVariable runtime_dir("XDG_RUNTIME_DIR", runtime.string());
    // Like a running Firefox: the database locked for its writer alone, the rows still in the write-ahead log.
    Store writer(folder / "cookies.sqlite");
    // The lock mode has to come before the first write, which then takes the exclusive lock and
    // keeps it until the connection closes.
    writer.run("PRAGMA locking_mode=EXCLUSIVE");
    // With automatic checkpoints off, the rows stay in the log. A copy of the main file alone
    // would miss them.
    writer.run("PRAGMA wal_autocheckpoint=0");
    make_firefox_store(writer);
    ASSERT_TRUE(fs::exists(folder / "cookies.sqlite-wal"));
    Store other_reader(folder / "cookies.sqlite");
    // This proves that the database cannot be queried in place by a second connection, so a
    // successful read below must come from a copy.
    EXPECT_EQ(sqlite3_exec(other_reader.get(), "SELECT * FROM moz_cookies", nullptr, nullptr, nullptr), SQLITE_BUSY);

    const auto cookies = read_cookie_store(Browser::firefox, folder / "cookies.sqlite", {"schedule.corvane.edu"}, {});
    ASSERT_EQ(cookies.size(), 2U);
    EXPECT_EQ(cookies[0].name, "session");
    EXPECT_EQ(cookies[0].value.view(), secret);
    // The stored 4,000,000,000,000 is in milliseconds and comes out divided by 1000.
    EXPECT_EQ(cookies[0].expires, 4'000'000'000);
    EXPECT_TRUE(cookies[0].http_only);
    // This row was stored in seconds and must not be divided: 4,000,000 would be a date in early
    // 1970, and the cookie would be dropped as expired.
    EXPECT_EQ(cookies[1].name, "wide");
    // The flag is derived from the leading dot of the stored host, as this table has no column for
    // it.
    EXPECT_TRUE(cookies[1].include_subdomains);
    EXPECT_TRUE(fs::is_empty(runtime)) << "the private copy is removed";
}

TEST(BrowserStores, ChromiumDecryptsOnlyTheListingHostsRows) {
    TemporaryFolder folder;
    // The runtime folder is the one that also holds the store, so the count at the end covers both
    // the store and any leftover copy.
    const ScopedVariable runtime_dir("XDG_RUNTIME_DIR", folder.path().string());
    const fs::path file = folder / "Cookies";
    {
        // The inner block closes the database before it is read, so the rows are in the main file
        // and no connection is open.
        Store store(file);
        store.run("CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR)");
        // The version in the meta table tells the reader whether a host digest stands before the
        // value; at 24 it does, and the session row is encrypted accordingly.
        store.run("INSERT INTO meta VALUES ('version', '24')");
        store.run(
            "CREATE TABLE cookies(host_key TEXT NOT NULL, top_frame_site_key TEXT NOT NULL, name TEXT NOT NULL, "
            "value TEXT NOT NULL, encrypted_value BLOB NOT NULL, path TEXT NOT NULL, expires_utc INTEGER NOT NULL, "
            "is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL)");
        // The plain value column is left empty and the bytes go into encrypted_value, so the
        // reader has to decrypt to get anything. The expiry of 0 makes each row a session cookie.
        const auto row = [&](const std::string& host, const std::string& frame, const std::string& name,
                             const std::string& encrypted) {
            store.insert("INSERT INTO cookies VALUES (" + quoted(host) + "," + quoted(frame) + "," + quoted(name) +
                             ",'', ?, '/', 0, 0, 1)",
                         encrypted);
        };
        row("schedule.corvane.edu", "", "session",
            chromium_encrypt("v10", "peanuts", sha256("schedule.corvane.edu") + secret));
        // A filled top_frame_site_key ties the cookie to pages embedded under another site, so it
        // is skipped even though the host matches. It has no digest either, so trying to decrypt
        // it would end in an error.
        row("schedule.corvane.edu", "https://other.org", "partitioned", chromium_encrypt("v10", "peanuts", "x"));
        // Another site's value under a key this run does not have: never read, so no error.
        row("mail.example.com", "", "mail", chromium_encrypt("v11", "kp", "y"));
    }
    const auto cookies =
        read_cookie_store(Browser::chromium, file, {"schedule.corvane.edu"}, {}, ChromiumKeys(no_keyring()));
    ASSERT_EQ(cookies.size(), 1U);
    EXPECT_EQ(cookies[0].value.view(), secret);
    EXPECT_EQ(cookies[0].expires, 0);  // a session cookie

    // The same store asked for the other site fails on its value, with the way round it.
    try {
        // The v11 row now belongs to a requested host, so the missing keyring becomes an error
        // that names the cookie and its host and points to the cookie file option.
        read_cookie_store(Browser::chromium, file, {"mail.example.com"}, {}, ChromiumKeys(no_keyring()));
        ADD_FAILURE() << "no error";
    } catch (const CookieDecryptError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Cannot decrypt Chromium's cookie 'mail' for mail.example.com"), std::string::npos);
        EXPECT_NE(message.find("--cookies FILE"), std::string::npos);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1) << "only the store";
}

TEST(BrowserStores, TheCopyIsPrivateAndRemovedWhenTheReadIsCancelledOrFails) {
    TemporaryFolder folder;
    const fs::path runtime = folder / "runtime";
    fs::create_directory(runtime);
    const ScopedVariable runtime_dir("XDG_RUNTIME_DIR", runtime.string());
    {
        Store store(folder / "cookies.sqlite");
        make_firefox_store(store);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // read.
    std::ofstream(folder / "garbage.sqlite") << "not a database";

    const CancelFlag cancel = make_cancel_flag();
    // The flag is raised before the call, so the reader must notice it on its own and leave by
    // exception. The runtime folder has to be empty afterwards all the same.
    cancel->store(true);
    EXPECT_THROW(read_cookie_store(Browser::firefox, folder / "cookies.sqlite", {"schedule.corvane.edu"}, cancel),
                 Cancelled);
    EXPECT_TRUE(fs::is_empty(runtime));
    try {
        read_cookie_store(Browser::firefox, folder / "garbage.sqlite", {"schedule.corvane.edu"}, {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        // The message must name the file the user chose and not the private copy, whose path would
        // mean nothing once it has been removed.
        EXPECT_NE(std::string(error.what())
                      .find("Cannot read the Firefox cookie store '" + (folder / "garbage.sqlite").string() + "'"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_empty(runtime));
}

TEST(BrowserStores, ProfilesAreFoundByDefaultByNameAndByFolder) {
    TemporaryFolder home;
    // Both variables point into the temporary home, so the profiles of whoever runs the test are
    // neither found nor touched.
    const ScopedVariable home_variable("HOME", home.path().string());
    const ScopedVariable config_variable("XDG_CONFIG_HOME", (home / ".config").string());
    const fs::path firefox = home / ".mozilla" / "firefox";
    for (const char* profile : {"abc.default-esr", "def.work", "ghi.old"}) {
        fs::create_directories(firefox / profile);
        // The stores are empty files because the search looks for their presence and does not read
        // them as databases.
        std::ofstream(firefox / profile / "cookies.sqlite") << "";
    }
    // The default profile is deliberately second, so taking the first entry would give def.work
    // and fail. The profile named old has IsRelative=0 and an absolute path, which must be used as
    // it stands and not joined to the Firefox folder.
    std::ofstream(firefox / "profiles.ini") << "[Profile1]\nName=work\nIsRelative=1\nPath=def.work\n\n"
                                               "[Profile0]\nName=default-esr\nIsRelative=1\nPath=abc.default-esr\n"
                                               "Default=1\n\n[Profile2]\nName=old\nIsRelative=0\nPath="
                                            << (firefox / "ghi.old").string() << "\n";
    const fs::path chromium = home / ".config" / "chromium";
    // A Chromium profile may keep its store in a Network subfolder or directly in the profile
    // folder. Default uses the first layout and Profile 1 the second, so both must be tried.
    fs::create_directories(chromium / "Default" / "Network");
    std::ofstream(chromium / "Default" / "Network" / "Cookies") << "";
    fs::create_directories(chromium / "Profile 1");
    std::ofstream(chromium / "Profile 1" / "Cookies") << "";
    fs::create_directories(home / "data-dir" / "Default");
    std::ofstream(home / "data-dir" / "Default" / "Cookies") << "";

    // The part after the colon may be a profile name, a profile folder's name or a full path. For
    // a data folder the search goes on into its Default profile. The browser's name is matched
    // without regard to case.
    const struct {
        std::string choice;
        fs::path store;
    } cases[] = {
        {"firefox", firefox / "abc.default-esr" / "cookies.sqlite"},
        {"firefox:work", firefox / "def.work" / "cookies.sqlite"},
        {"firefox:old", firefox / "ghi.old" / "cookies.sqlite"},
        {"chromium", chromium / "Default" / "Network" / "Cookies"},
        {"chromium:Profile 1", chromium / "Profile 1" / "Cookies"},
        {"Chromium:" + (home / "data-dir").string(), home / "data-dir" / "Default" / "Cookies"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_cookie_store(parse_browser_choice(c.choice)), c.store) << c.choice;
    }
    // The installation's own default wins over the profile marked default.
    std::ofstream(firefox / "profiles.ini", std::ios::app) << "[Install4F96D1932A9F858E]\nDefault=def.work\n";
    EXPECT_EQ(find_cookie_store(parse_browser_choice("firefox")), firefox / "def.work" / "cookies.sqlite");

    // Text that starts with a slash is taken as a folder, so its message speaks of a missing
    // folder and not of an unknown name.
    const struct {
        const char* choice;
        std::string message;
    } failures[] = {
        {"firefox:nobody", "Firefox has no profile named 'nobody'"},
        {"chromium:nobody", "No Chromium profile folder at '" + (chromium / "nobody").string() + "'"},
        {"firefox:/nonexistent/profile", "No Firefox profile folder at '/nonexistent/profile'"},
    };
    for (const auto& f : failures) {
        try {
            find_cookie_store(parse_browser_choice(f.choice));
            ADD_FAILURE() << f.choice << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(f.message), std::string::npos) << error.what();
        }
    }
    // An unknown browser and an empty profile after the colon are refused while the choice is
    // parsed, before any folder is searched, and with a different exception type from a profile
    // that cannot be found.
    EXPECT_THROW(parse_browser_choice("safari"), std::invalid_argument);
    EXPECT_THROW(parse_browser_choice("firefox:"), std::invalid_argument);
    EXPECT_EQ(describe(parse_browser_choice("firefox")), "Firefox (default profile)");
    EXPECT_EQ(describe(parse_browser_choice("chromium:Profile 1")), "Chromium (profile Profile 1)");
}

}  // namespace
