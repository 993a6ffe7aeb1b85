// The window's Sign-in choice against a loopback site whose listing answers only a signed-in reader: the
// Firefox session found in the default profile, a cookie file, no session, and Cancel while the store is
// read. The session's value shows up nowhere the window writes.
#include <QComboBox>
#include <QDir>
#include <QSettings>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <sqlite3.h>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "window_harness.hpp"

using namespace corvane;
using namespace corvane::testing;
namespace fs = std::filesystem;

namespace {

// Each test drives the window inside a fresh temporary tree. init() lays out a Firefox home, a
// working folder and a runtime folder, starts the loopback site and points the environment at
// them; cleanup() puts things back once the workers have ended. The site gives listing pages only
// to a request carrying this value, so a successful run proves that the cookie travelled from the
// store or file into the request. The same value is then searched for in what the run leaves
// behind.
const std::string session = "window-session-7f3a9c";

// Listing pages only with the session cookie; the sign-in form otherwise.
LoopbackServer::Handler signed_in_listing() {
    return [](const HttpExchange& request) {
        const auto cookie = request.headers.find("cookie");
        // A substring match, so further cookies in the same header do no harm.
        if (cookie == request.headers.end() || cookie->second.find("session=" + session) == std::string::npos) {
            // The form comes with status 200, so only the page itself can tell the window that a
            // sign-in is wanted.
            return HttpReply{200, R"(<form method="post"><input name="u"><input type="password" name="p"></form>)"};
        }
        // The row's number follows the page asked for: page 1 gives 20001, page 2 gives 20002.
        return HttpReply{200, listing_page({course_row(std::to_string(20000 + page_number_of(request)))}, 2)};
    };
}

// A Firefox home: profiles.ini naming one default profile whose store holds the session for 127.0.0.1.
void make_firefox_home(const fs::path& home) {
    const fs::path profile = home / ".mozilla" / "firefox" / "x1y2z3.default-esr";
    fs::create_directories(profile);
    // The temporary stream is flushed and closed at the end of this statement. With IsRelative=1,
    // Path counts from the folder of profiles.ini, so it must stay equal to the last part of
    // `profile`.
    std::ofstream(home / ".mozilla" / "firefox" / "profiles.ini")
        << "[Profile0]\nName=default-esr\nIsRelative=1\nPath=x1y2z3.default-esr\nDefault=1\n";
    sqlite3* db = nullptr;
    sqlite3_open((profile / "cookies.sqlite").c_str(), &db);
    // The session value is pasted between single quotes, so it must not contain one itself. The
    // host has no port, because cookies are not kept by port, and the expiry lies far ahead
    // whether read as seconds or milliseconds.
    const std::string sql =
        "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', name TEXT, "
        "value TEXT, host TEXT, path TEXT, expiry INTEGER, isSecure INTEGER, isHttpOnly INTEGER);"
        "INSERT INTO moz_cookies (name, value, host, path, expiry, isSecure, isHttpOnly) VALUES ('session', '" +
        session + "', '127.0.0.1', '/', 4000000000000, 0, 1);";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Whether the session value is in any file under the folder.
QString file_holding_session(const fs::path& folder) {
    // The two names skipped are the tests' own inputs, which hold the value on purpose. Returning
    // the path rather than a bool lets a failed QCOMPARE print which file held it.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "cookies.sqlite" &&
            entry.path().filename() != "cookies.txt" && read_file(entry.path()).find(session) != std::string::npos) {
            return QString::fromStdString(entry.path().string());
        }
    }
    return {};
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test slot, so no test sees another's files,
// site or settings.
class SignInWindowTest : public QObject {
    Q_OBJECT

private:
    // Optional, so that init() can build a new one for each test and cleanup() can choose when it
    // is destroyed.
    std::optional<TemporaryFolder> folder_;
    std::optional<LoopbackServer> site_;
    QString previous_folder_;
    QByteArray previous_home_;

    [[nodiscard]] fs::path runtime() const { return folder_->path() / "runtime"; }
    // Each call opens the same ini file anew, so a second window reads what the first one stored.
    [[nodiscard]] std::shared_ptr<QSettings> settings() const {
        return std::make_shared<QSettings>(QString::fromStdString((folder_->path() / "settings.ini").string()),
                                           QSettings::IniFormat);
    }
    [[nodiscard]] fs::path work() const { return folder_->path() / "work"; }

private slots:
    void init() {
        folder_.emplace();
        fs::create_directories(work());
        fs::create_directories(runtime());
        make_firefox_home(folder_->path() / "home");
        previous_home_ = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString((folder_->path() / "home").string()));
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime().string()));
        site_.emplace(signed_in_listing());
        qputenv("CORVANE_SCHEDULE_SITE", QByteArray::fromStdString(site_->base_url()));
        previous_folder_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(work().string())));
    }

    void cleanup() {
        // This comes first because a live worker may still need the site and the folders; on
        // failure the macro returns before anything below is torn down.
        QVERIFY2(all_runs_over(), "a run worker was still going");
        // Step out of the working folder before folder_.reset() disposes of it.
        QDir::setCurrent(previous_folder_);
        qputenv("HOME", previous_home_);
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("CORVANE_SCHEDULE_SITE");
        site_.reset();
        folder_.reset();
    }

    void the_firefox_session_fetches_behind_the_sign_in() {
        {
            // The inner scope destroys this window before the files are searched and before a
            // second window loads the settings.
            Window window(settings());
            window.gui->sign_in_combo()->setCurrentText(QStringLiteral("Firefox"));
            QVERIFY(!window.gui->cookie_browse_button()->isEnabled());
            window.press(window.gui->scrape_button());
            QVERIFY(all_runs_over());
            const QString log = window.log();
            // One cookie, matching the single row in the store; the newlines at both ends pin the
            // whole line.
            QVERIFY2(log.contains(QStringLiteral("\n🔑 Using 1 cookie from Firefox (default profile) for 127.0.0.1\n")),
                     qPrintable(log));
            QVERIFY2(log.contains(QStringLiteral("✅ SUCCESS!")), qPrintable(log));
            QVERIFY(!log.contains(QString::fromStdString(session)));
        }
        QCOMPARE(files_in(work()), (QStringList{QStringLiteral("corvane_course_calendar.html"),
                                                QStringLiteral("corvane_course_calendar.json")}));
        // The search starts at the top folder, so it takes in settings.ini as well as the results.
        QCOMPARE(file_holding_session(folder_->path()), QString());
        QVERIFY(fs::is_empty(runtime()));
        // The choice is remembered, and shown again in the next session.
        Window next(settings());
        QCOMPARE(next.gui->sign_in_combo()->currentText(), QStringLiteral("Firefox"));
    }

    void without_a_session_the_log_says_how_to_sign_in() {
        // The Firefox home still holds a valid session here, so ending without courses also shows
        // that the store is not used unless it is chosen.
        Window window;
        QCOMPARE(window.gui->sign_in_combo()->currentText(), QStringLiteral("None"));
        window.press(window.gui->scrape_button());
        QVERIFY(all_runs_over());
        const QString log = window.log();
        for (const QString& line :
             {QStringLiteral("🔑 THE CORVANE WEBSITE ASKS YOU TO SIGN IN"),
              QStringLiteral("        Choose Firefox or Chromium under Sign-in: and press Scrape "
                             "Courses again,\n"),
              QStringLiteral("        Press Open Saved Pages… and choose corvane_courses.html")}) {
            QVERIFY2(log.contains(line), qPrintable(log));
        }
        QCOMPARE(window.status(), QStringLiteral("No courses found"));
        QCOMPARE(files_in(work()), QStringList());
    }

    void a_cookie_file_is_chosen_with_browse() {
        const fs::path jar = folder_->path() / "cookies.txt";
        // The tab-separated Netscape cookie format: host, subdomain flag, path, secure flag,
        // expiry, name, value. An expiry of 0 marks a session cookie.
        std::ofstream(jar) << "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\t" << session << "\n";
        {
            Window window(settings());
            window.gui->sign_in_combo()->setCurrentText(QStringLiteral("Cookie file…"));
            QVERIFY(window.gui->cookie_file_entry()->isEnabled());
            // No file is chosen yet, so the press must end in the error box instead of a run.
            window.press(window.gui->scrape_button());
            QCOMPARE(window.desktop->shown(),
                     QStringList{QStringLiteral("error | Input Error | Choose the cookie file with Browse… beside "
                                                "Sign-in (or choose another sign-in)")});
            // The scripted dialog hands back this path; left empty, it would count as cancelled.
            window.desktop->cookie_file_choice = QString::fromStdString(jar.string());
            window.press(window.gui->cookie_browse_button());
            QCOMPARE(window.gui->cookie_file_entry()->text(), QString::fromStdString(jar.string()));
            window.press(window.gui->scrape_button());
            QVERIFY(all_runs_over());
            QVERIFY2(window.log().contains(QStringLiteral("🔑 Using 1 cookie from ") +
                                           QString::fromStdString(jar.string()) + QStringLiteral(" for 127.0.0.1")),
                     qPrintable(window.log()));
        }
        Window next(settings());
        QCOMPARE(next.gui->sign_in_combo()->currentText(), QStringLiteral("Cookie file…"));
        QCOMPARE(next.gui->cookie_file_entry()->text(), QString::fromStdString(jar.string()));
        // The settings may keep the jar's path, but not the value inside it.
        QCOMPARE(file_holding_session(folder_->path()), QString());
    }

    void cancel_while_the_store_is_read_leaves_nothing_behind() {
        Window window;
        window.gui->sign_in_combo()->setCurrentText(QStringLiteral("Firefox"));
        window.press(window.gui->scrape_button());
        // Pressed with no wait after Scrape, so the cancel comes in early in the run.
        window.press(window.gui->cancel_button());
        QVERIFY(all_runs_over());
        // Matching the end of the log also proves that the worker wrote nothing after the cancel
        // message.
        QVERIFY(window.log().endsWith(QStringLiteral("\n⚠️  Scraping cancelled by user\n")));
        QCOMPARE(window.desktop->shown(), QStringList());
        QCOMPARE(files_in(work()), QStringList());
        QVERIFY(fs::is_empty(runtime()));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file, not in
// a header.
QTEST_MAIN(SignInWindowTest)
#include "sign_in_window_test.moc"
