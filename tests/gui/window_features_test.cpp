// The scraper window's later features under the offscreen platform: several subject codes,
// Browse…, Open Saved Pages…, remembered inputs, and the scraper's own lines and page progress
// in the window, against a loopback site.
#include <QComboBox>
#include <QDir>
#include <QSettings>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "window_harness.hpp"

using namespace corvane;
using namespace corvane::testing;
namespace fs = std::filesystem;

namespace {

// A listing row of `subject` with this CRN and course number.
ListingRow subject_row(const std::string& subject, const std::string& crn, const std::string& number) {
    // The number goes in twice, once through course_row and once in the cell built below. That
    // cell replaces the subject cell course_row made, with the subject in a bold span and the
    // number in a span inside a link.
    ListingRow row = course_row(crn, number);
    row.subject_cell =
        R"(<span style="font-weight:bold">)" + subject + R"(</span> <a href="#"><span>)" + number + "</span></a>";
    return row;
}

// Joins the "crn" values with single spaces in file order, so comparing the result checks order
// and duplicates as well as content: two courses give "20001 20002", an empty list gives an empty
// string. Each entry must hold "crn" as a string.
std::string crns_in(const fs::path& course_file) {
    std::string crns;
    for (const auto& course : nlohmann::json::parse(read_file(course_file))) {
        crns += (crns.empty() ? "" : " ") + course["crn"].get<std::string>();
    }
    return crns;
}

// Binary mode keeps the bytes exactly as given, which the tests with CR LF line ends, a byte-order
// mark or broken UTF-8 rely on. The stream is a temporary, so the file is flushed and closed
// before this returns. The parent folder must already exist.
void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sends standard output to a string while it lives.
class CapturedStdout {
public:
    // Swaps the buffer of std::cout and keeps the old one in the same step. This may use captured_
    // because it is declared, and so constructed, before previous_.
    CapturedStdout() : previous_(std::cout.rdbuf(captured_.rdbuf())) {}
    // The destructor body runs before the members are destroyed, so std::cout has its old buffer
    // back before captured_ goes away. Without this, later output would go through a dead buffer.
    ~CapturedStdout() { std::cout.rdbuf(previous_); }
    // A copy would put the buffer back a second time from its own destructor, so copying is ruled
    // out.
    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;
    // Decodes what was printed as UTF-8. The tests call it after all_runs_over(), when no run
    // worker is left to print while the string is read.
    [[nodiscard]] QString text() const { return QString::fromStdString(captured_.str()); }

private:
    // Must stay declared before previous_, whose initialiser already uses this stream's buffer.
    std::ostringstream captured_;
    std::streambuf* previous_;
};

// A three-page GEOG listing: rows 20001-20002 on page 1, 20003 on page 2, 20004 on page 3;
// page 3 answers after `last_page_delay`.
LoopbackServer::Handler three_page_listing(std::chrono::milliseconds last_page_delay = {}) {
    // The delay is captured by value because the handler is called long after this function has
    // returned.
    return [last_page_delay](const HttpExchange& request) {
        HttpReply reply;
        // The page is chosen by the pageNum in the request target alone, and each page states the
        // same total of 3.
        if (request.target.find("pageNum=2") != std::string::npos) {
            reply.body = listing_page({course_row("20003", "3001")}, 3);
        } else if (request.target.find("pageNum=3") != std::string::npos) {
            reply.body = listing_page({course_row("20004", "4001")}, 3);
            reply.delay = last_page_delay;
        } else {
            // A target naming neither page 2 nor page 3 gets page 1, which covers the first
            // request of a listing, whose URL carries no pageNum.
            reply.body = listing_page({course_row("20001", "1001"), course_row("20002", "2001")}, 3);
        }
        return reply;
    };
}

}  // namespace

// Drives a real ScraperGUI through the Window harness. Qt Test runs init() before and cleanup()
// after each test slot, and for data-driven slots around each row, so every case starts with a
// fresh temporary folder as its current folder. Tests that fetch call point_at() before they build
// a window, and wait with all_runs_over() before they check results.
class WindowFeaturesTest : public QObject {
    Q_OBJECT

private:
    // Optional so that init() can create a new folder for each case and cleanup() can remove it.
    // The helpers below dereference it and so work only between the two.
    std::optional<TemporaryFolder> folder_;
    QString previous_folder_;

    // Sets the variable for the whole process; cleanup() removes it so that one test's site
    // doesn't reach the next.
    void point_at(const std::string& site) { qputenv("CORVANE_SCHEDULE_SITE", QByteArray::fromStdString(site)); }
    // Each call opens its own QSettings object on the same INI file in the temporary folder, so
    // the tests don't touch the user's own settings. Tests that list the folder's files use
    // windows without settings, so settings.ini doesn't appear in their lists.
    [[nodiscard]] std::shared_ptr<QSettings> settings() const {
        return std::make_shared<QSettings>(QString::fromStdString((folder_->path() / "settings.ini").string()),
                                           QSettings::IniFormat);
    }
    [[nodiscard]] QString in_folder(const std::string& name) const {
        return QString::fromStdString((folder_->path() / name).string());
    }

private slots:
    void init() {
        folder_.emplace();
        previous_folder_ = QDir::currentPath();
        // Relative output names such as "fall.html" resolve against the current folder, so this
        // keeps what the runs write inside the temporary folder.
        QVERIFY(QDir::setCurrent(QString::fromStdString(folder_->path().string())));
    }

    // The order matters. Workers must have ended before the folder they may write to goes, and the
    // process must have left that folder before it is removed, since some platforms refuse to
    // delete a current folder.
    void cleanup() {
        QVERIFY2(all_runs_over(), "a run worker was still going");
        QDir::setCurrent(previous_folder_);
        folder_.reset();
        qunsetenv("CORVANE_SCHEDULE_SITE");
    }

    void subject_codes_are_checked_one_by_one_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("subjects");  // in the listing URLs, in order
        QTest::addColumn<QString>("error");         // empty: the URLs are built

        // The %1 stands for the one rejected code, in capitals as the window reports it, not for
        // the whole text typed.
        const QString invalid = QStringLiteral(
            "Subject code \"%1\" is not valid: use the letters A to Z, several "
            "codes separated by commas or spaces (e.g., GEOG, ENVS)");
        QTest::newRow("one") << "geog " << QStringList{"GEOG"} << "";
        QTest::newRow("comma and space") << "GEOG, ENVS" << QStringList{"GEOG", "ENVS"} << "";
        // Tabs separate codes like spaces do, and a run of separators such as ",," yields no empty
        // code between them.
        QTest::newRow("spaces, tabs and commas")
            << " geog\tenvs,,csci ,math " << QStringList{"GEOG", "ENVS", "CSCI", "MATH"} << "";
        // Duplicates are found after capitalising, so "geog" matches "GEOG", and the first
        // position is kept.
        QTest::newRow("the same code twice") << "GEOG, geog, ENVS" << QStringList{"GEOG", "ENVS"} << "";
        // Text with no code in it counts as missing input, not as an invalid code.
        QTest::newRow("separators only") << " , ,, " << QStringList() << "Subject code is required";
        // GEOG is fine, so the error names the second code. An ampersand let through here would
        // add a parameter of its own to the listing URL.
        QTest::newRow("a parameter") << "GEOG, ge&pageNum=9" << QStringList() << invalid.arg("GE&PAGENUM=9");
        // The space splits this into GEOG and 101, and only 101 is named.
        QTest::newRow("digits") << "GEOG 101" << QStringList() << invalid.arg("101");
        // A semicolon is no separator, so the whole text is one code and is rejected as one.
        QTest::newRow("a semicolon") << "GEOG;ENVS" << QStringList() << invalid.arg("GEOG;ENVS");
        // É counts as a letter in Unicode, so this row fails if the check asks for any letter
        // instead of A to Z.
        QTest::newRow("a letter beyond A to Z") << "GÉOG" << QStringList() << invalid.arg("GÉOG");
        // The angle brackets must come through in the message as they were typed.
        QTest::newRow("markup") << "<b>GEOG</b>" << QStringList() << invalid.arg("<B>GEOG</B>");
    }

    void subject_codes_are_checked_one_by_one() {
        QFETCH(QString, typed);
        QFETCH(QStringList, subjects);
        QFETCH(QString, error);
        point_at("https://schedule.example");
        Window window;
        // Index 2 is "Fall (03)". With the default year 2026 that makes the term 202603 expected
        // below.
        window.gui->semester_combo()->setCurrentIndex(2);
        window.type(window.gui->subject_entry(), typed);
        // A line already in the log shows later that a rejected press neither clears the log nor
        // adds to it.
        window.gui->log(QStringLiteral("an earlier run"));

        if (error.isEmpty()) {
            std::vector<std::string> expected;
            for (const QString& subject : subjects) {
                expected.push_back("https://schedule.example" + listing_target("202603", subject.toStdString()));
            }
            QCOMPARE(window.gui->build_urls(), expected);
            // Rows with valid codes end here without pressing the button, which would start a real
            // fetch.
            return;
        }
        // The same input is tried two ways: called directly, build_urls() throws, while the button
        // press below must turn that error into a message box and start no worker.
        QVERIFY_THROWS_EXCEPTION(InputError, (void)window.gui->build_urls());
        window.press(window.gui->scrape_button());
        QCOMPARE(window.desktop->shown(), QStringList{"error | Input Error | " + error});
        QCOMPARE(window.log(), QStringLiteral("an earlier run\n"));
        QVERIFY(window.idle());
        QCOMPARE(ScraperGUI::running_workers(), 0);
    }

    void the_year_is_checked_before_the_subjects() {
        Window window;
        // Both inputs are wrong on purpose. The single box expected below shows that the year is
        // checked first and that checking stops at the first error.
        window.type(window.gui->year_entry(), QStringLiteral("26"));
        window.type(window.gui->subject_entry(), QStringLiteral("GE$OG"));
        window.press(window.gui->scrape_button());
        QCOMPARE(window.desktop->shown(),
                 QStringList{"error | Input Error | Year must be a 4-digit number (e.g., 2026)"});
    }

    void browse_puts_the_chosen_page_into_the_output_input() {
        Window window;
        window.type(window.gui->output_entry(), QStringLiteral("terms/fall.html"));

        // Cancelled: the input keeps its text.
        window.press(window.gui->browse_button());
        // The dialog is offered the typed name resolved against the current folder, even though
        // the folder "terms" doesn't exist. With page_choice left empty, the scripted desktop
        // plays a cancelled dialog.
        QCOMPARE(window.desktop->page_dialogs, QStringList{in_folder("terms/fall.html")});
        QCOMPARE(window.gui->output_entry()->text(), QStringLiteral("terms/fall.html"));

        window.desktop->page_choice = in_folder("chosen/my calendar.html");
        window.press(window.gui->browse_button());
        QCOMPARE(window.gui->output_entry()->text(), in_folder("chosen/my calendar.html"));

        // An empty input starts the dialog at the default page name in the current folder.
        window.type(window.gui->output_entry(), QStringLiteral("  "));
        // Clearing the choice makes this dialog a cancelled one again; only the path it was opened
        // with matters here.
        window.desktop->page_choice.clear();
        window.press(window.gui->browse_button());
        QCOMPARE(window.desktop->page_dialogs.last(), in_folder("corvane_course_calendar.html"));
        QCOMPARE(window.desktop->shown(), QStringList());
    }

    void a_browsed_page_is_written_where_chosen() {
        LoopbackServer site(
            [](const HttpExchange&) { return HttpReply(200, listing_page({course_row("20001", "1001")})); });
        point_at(site.base_url());
        // The folder is made beforehand because the chosen page lies inside it.
        fs::create_directory(folder_->path() / "out");
        Window window;
        // The scripted desktop answers No to questions, so the run ends without acting on the
        // offer that follows a success.
        window.desktop->answer_yes = false;
        window.desktop->page_choice = in_folder("out/geog.html");
        window.press(window.gui->browse_button());
        window.press(window.gui->scrape_button());
        QVERIFY(all_runs_over());
        QCOMPARE(window.status(), QStringLiteral("Success! 1 courses scraped"));
        // The course file takes the page's folder and base name, so out/geog.html brings
        // out/geog.json. The full listing also shows that nothing landed in the current folder.
        QCOMPARE(files_in(folder_->path()), (QStringList{"out/geog.html", "out/geog.json"}));
    }

    void open_saved_pages_checks_year_and_output_first_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::newRow("no year") << " "
                                 << "calendar.html"
                                 << "Year is required";
        // 1999 has four digits and so passes the format check; it fails just below the lower bound
        // of 2000.
        QTest::newRow("year out of range") << "1999"
                                           << "calendar.html"
                                           << "Year must be between 2000 and 2099";
        QTest::newRow("no output") << "2026"
                                   << ""
                                   << "Output file is required";
    }

    void open_saved_pages_checks_year_and_output_first() {
        QFETCH(QString, year);
        QFETCH(QString, output);
        QFETCH(QString, error);
        Window window;
        window.type(window.gui->year_entry(), year);
        window.type(window.gui->output_entry(), output);
        // The subject input plays no part: saved pages are read whatever it holds.
        window.type(window.gui->subject_entry(), QStringLiteral("not, a; subject!"));
        // A page is ready to be chosen, so if the dialog did open, a run could start. The empty
        // dialog list checked below shows that year and output are checked before the user is
        // asked for files.
        window.desktop->saved_pages_choice = QStringList{in_folder("saved.html")};
        window.press(window.gui->open_pages_button());
        QCOMPARE(window.desktop->shown(), QStringList{"error | Input Error | " + error});
        QVERIFY(window.desktop->saved_page_dialogs.isEmpty());
        QVERIFY(window.idle());
        QCOMPARE(ScraperGUI::running_workers(), 0);
    }

    void a_cancelled_saved_pages_dialog_starts_nothing() {
        Window window;
        window.gui->log(QStringLiteral("an earlier run"));
        window.press(window.gui->open_pages_button());
        // Without remembered settings the dialog starts in the current folder. The scripted choice
        // is empty, which stands for cancelling.
        QCOMPARE(window.desktop->saved_page_dialogs, QStringList{QDir::currentPath()});
        QCOMPARE(window.log(), QStringLiteral("an earlier run\n"));
        QCOMPARE(window.status(), QStringLiteral("Ready"));
        QVERIFY(window.idle());
        QCOMPARE(ScraperGUI::running_workers(), 0);
    }

    void inputs_are_remembered_between_sessions() {
        // Nothing listens on this port, so the fetch fails. The inputs must be remembered all the
        // same, which ties the saving to the start of a run and not to its success.
        const std::string site = "http://127.0.0.1:" + std::to_string(unused_loopback_port());
        point_at(site);
        const auto memory = settings();
        {
            // The inner block destroys the first window before the second is built, so the values
            // can reach the second only through the settings.
            Window first(memory);
            QCOMPARE(first.gui->year_entry()->text(), QStringLiteral("2026"));
            first.type(first.gui->year_entry(), QStringLiteral("2027"));
            first.gui->semester_combo()->setCurrentIndex(2);
            first.type(first.gui->subject_entry(), QStringLiteral("geog, envs"));
            first.type(first.gui->output_entry(), QStringLiteral("fall.html"));
            first.press(first.gui->scrape_button());
            QVERIFY(all_runs_over());
            // Edits after the run started are not what the run used, so they are not kept.
            first.type(first.gui->year_entry(), QStringLiteral("2030"));
        }
        // Opens the INI file through a new QSettings object instead of reusing memory.
        Window second(settings());
        QCOMPARE(second.gui->year_entry()->text(), QStringLiteral("2027"));
        QCOMPARE(second.gui->semester_combo()->currentText(), QStringLiteral("Fall (03)"));
        // The subjects come back as typed, in small letters, not in the capitals used for the
        // URLs.
        QCOMPARE(second.gui->subject_entry()->text(), QStringLiteral("geog, envs"));
        QCOMPARE(second.gui->output_entry()->text(), QStringLiteral("fall.html"));

        // A window without settings starts from its defaults.
        Window plain;
        QCOMPARE(plain.gui->year_entry()->text(), QStringLiteral("2026"));
        QCOMPARE(plain.gui->subject_entry()->text(), QStringLiteral("GEOG"));
    }

    void rejected_inputs_are_not_remembered() {
        const auto memory = settings();
        {
            Window first(memory);
            first.type(first.gui->year_entry(), QStringLiteral("1999"));
            first.press(first.gui->scrape_button());
            // Exactly one box, the input error, shows that the press was rejected before the year
            // could be saved.
            QCOMPARE(first.desktop->boxes.size(), std::size_t{1});
        }
        Window second(memory);
        QCOMPARE(second.gui->year_entry()->text(), QStringLiteral("2026"));
    }

    void remembered_values_that_do_not_fit_are_ignored() {
        const auto memory = settings();
        // Each of the three stored values is unusable in its own way: a semester the list doesn't
        // offer, an output name of blanks only, and a folder that doesn't exist. Each must fall
        // back on its own, to "Spring (01)", the default page name and the current folder.
        memory->setValue(QStringLiteral("inputs/semester"), QStringLiteral("Winter (04)"));
        memory->setValue(QStringLiteral("inputs/output"), QStringLiteral("   "));
        memory->setValue(QStringLiteral("inputs/saved_pages_folder"), in_folder("gone"));
        memory->sync();
        Window window(memory);
        QCOMPARE(window.gui->semester_combo()->currentText(), QStringLiteral("Spring (01)"));
        QCOMPARE(window.gui->output_entry()->text(), QStringLiteral("corvane_course_calendar.html"));
        window.press(window.gui->open_pages_button());
        QCOMPARE(window.desktop->saved_page_dialogs, QStringList{QDir::currentPath()});
    }

    void the_folder_of_saved_pages_is_remembered() {
        fs::create_directory(folder_->path() / "saved");
        write_bytes(folder_->path() / "saved" / "geog.html", listing_page({course_row("20001", "1001")}));
        const auto memory = settings();
        {
            Window first(memory);
            first.desktop->answer_yes = false;
            first.desktop->saved_pages_choice = QStringList{in_folder("saved/geog.html")};
            first.press(first.gui->open_pages_button());
            QVERIFY(all_runs_over());
        }
        Window second(memory);
        second.press(second.gui->open_pages_button());
        // The folder of the chosen page is remembered, not the page itself. This second dialog is
        // cancelled, since the new window's desktop has no choice set.
        QCOMPARE(second.desktop->saved_page_dialogs, QStringList{in_folder("saved")});
    }

    void several_subjects_go_into_one_calendar() {
        // ENVS lists GEOG's 20002 again, cross-listed.
        LoopbackServer site([](const HttpExchange& request) {
            // Only the subject in the query decides the answer. Both listings hold CRN 20002, so
            // four rows come down to three courses.
            if (request.target.find("subjId=ENVS") != std::string::npos) {
                return HttpReply(
                    200, listing_page({subject_row("ENVS", "30001", "1100"), subject_row("ENVS", "20002", "2001")}));
            }
            return HttpReply(
                200, listing_page({subject_row("GEOG", "20001", "1001"), subject_row("GEOG", "20002", "2001")}));
        });
        point_at(site.base_url());
        Window window;
        window.desktop->answer_yes = false;
        window.gui->semester_combo()->setCurrentIndex(2);
        window.type(window.gui->subject_entry(), QStringLiteral("geog, envs"));
        window.press(window.gui->scrape_button());
        QVERIFY(all_runs_over());

        std::vector<std::string> targets;
        for (const auto& request : site.requests()) {
            targets.push_back(request.target);
        }
        // One request per subject, in the order typed, since each listing has a single page.
        QCOMPARE(targets, (std::vector{listing_target("202603", "GEOG"), listing_target("202603", "ENVS")}));
        // The repeated 20002 keeps its place from the GEOG listing, and 30001 follows although its
        // row comes before the repeat on the ENVS page.
        QCOMPARE(crns_in(folder_->path() / "corvane_course_calendar.json"), std::string("20001 20002 30001"));
        QVERIFY(read_file(folder_->path() / "corvane_course_calendar.html")
                    .find("<title>Corvane Courses - Fall 2026</title>") != std::string::npos);
        const QString log = window.log();
        QVERIFY2(log.contains(QStringLiteral("Subject: GEOG, ENVS\n\nURL: ") +
                              QString::fromStdString(site.base_url() + listing_target("202603", "GEOG")) +
                              QStringLiteral("\nURL: ") +
                              QString::fromStdString(site.base_url() + listing_target("202603", "ENVS")) + "\n\n"),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("↳ Skipped duplicate CRN 20002")), qPrintable(log));
        QCOMPARE(window.status(), QStringLiteral("Success! 3 courses scraped"));
        // One box for the whole run, not one for each subject.
        QCOMPARE(window.desktop->boxes.size(), std::size_t{1});
        QVERIFY(window.desktop->boxes.front().text.startsWith(QStringLiteral("Successfully scraped 3 courses!")));
    }

    void saved_pages_are_read_instead_of_fetching() {
        // Any fetch would get a server error, and the check for an empty request list below shows
        // that none is made.
        LoopbackServer site([](const HttpExchange&) { return HttpReply(500); });
        point_at(site.base_url());
        fs::create_directory(folder_->path() / "saved");
        write_bytes(folder_->path() / "saved" / "page 1.html",
                    listing_page({course_row("20001", "1001"), course_row("20002", "2001")}, 2));
        // Saved on Windows: CR LF line ends, a byte-order mark, and 20001 again.
        std::string second = listing_page({course_row("20003", "3001"), course_row("20001", "1001")}, 2);
        // Turns each LF into CR LF. Inserting at the LF's position p moves the LF to p + 1, so the
        // search goes on from p + 2; from p + 1 it would find the same LF forever. For "a\nb", p
        // is 1, the text becomes "a\r\nb" and the next search starts at the "b".
        for (auto at = second.find('\n'); at != std::string::npos; at = second.find('\n', at + 2)) {
            second.insert(at, 1, '\r');
        }
        write_bytes(folder_->path() / "saved" / "page 2.html", "\xEF\xBB\xBF" + second);

        Window window;
        window.desktop->answer_yes = false;
        // The blanks test two things: the log repeats the year as typed, while the calendar's
        // title has it trimmed.
        window.type(window.gui->year_entry(), QStringLiteral(" 2027 "));
        window.gui->semester_combo()->setCurrentIndex(1);
        window.type(window.gui->output_entry(), QStringLiteral("summer.html"));
        window.desktop->saved_pages_choice =
            QStringList{in_folder("saved/page 1.html"), in_folder("saved/page 2.html")};
        window.press(window.gui->open_pages_button());
        QVERIFY(window.gui->is_scraping());
        QVERIFY(!window.gui->open_pages_button()->isEnabled());
        QVERIFY(all_runs_over());

        QVERIFY(site.requests().empty());
        // Four rows on two pages give three courses: the 20001 on the second page is dropped and
        // the first one keeps its place.
        QCOMPARE(crns_in(folder_->path() / "summer.json"), std::string("20001 20002 20003"));
        QVERIFY(read_file(folder_->path() / "summer.html").find("<title>Corvane Courses - Summer 2027</title>") !=
                std::string::npos);
        const QString log = window.log();
        // Matching from the very start of the log fixes the whole heading, where "Saved page:"
        // lines, in the order chosen, take the place of URLs.
        QVERIFY2(
            log.startsWith(rule + "\n🎓 CORVANE COURSE CALENDAR SCRAPER\n" + rule +
                           "\n\nYear:  2027 \nSemester: Summer (02)\n\nSaved page: " + in_folder("saved/page 1.html") +
                           "\nSaved page: " + in_folder("saved/page 2.html") + "\n\nStarting scrape...\n\n"),
            qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("↳ Skipped duplicate CRN 20001")), qPrintable(log));
        QVERIFY2(log.endsWith(QStringLiteral("   📅 summer.html\n") + rule + "\n"), qPrintable(log));
        QCOMPARE(window.status(), QStringLiteral("Success! 3 courses scraped"));
        QCOMPARE(window.progress(), QStringLiteral("✅ Completed: 3 courses found"));
        QVERIFY(window.idle());
    }

    void a_saved_page_that_cannot_be_read_stops_the_run_data() {
        QTest::addColumn<QByteArray>("bytes");  // of the second page; empty: the file is missing
        QTest::addColumn<QString>("message");   // what the error names
        // The byte E9 is é in Latin-1. In UTF-8 it would open a three-byte sequence, and the space
        // after it can't continue one, so decoding must fail.
        QTest::newRow("not UTF-8") << QByteArray("<html><body>Caf\xE9 Geography</body></html>") << "not valid UTF-8";
        QTest::newRow("missing") << QByteArray() << "Cannot read";
    }

    void a_saved_page_that_cannot_be_read_stops_the_run() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        fs::create_directory(folder_->path() / "saved");
        // The readable page comes first in the choice, so a run that handled pages one at a time
        // would already have logged its course when it reached the bad one.
        write_bytes(folder_->path() / "saved" / "good.html", listing_page({course_row("20001", "1001")}));
        if (!bytes.isEmpty()) {
            write_bytes(folder_->path() / "saved" / "bad.html", bytes.toStdString());
        }
        // An earlier calendar under the same name stays as it was.
        write_bytes(folder_->path() / "corvane_course_calendar.html", "earlier page");

        Window window;
        window.desktop->saved_pages_choice = QStringList{in_folder("saved/good.html"), in_folder("saved/bad.html")};
        window.press(window.gui->open_pages_button());
        QVERIFY(all_runs_over());

        const QString log = window.log();
        const auto error_at = log.lastIndexOf(QStringLiteral("\n❌ ERROR: "));
        QVERIFY2(error_at > 0, qPrintable(log));
        // The marker is 10 UTF-16 units long: line feed, cross, space, the six characters of
        // "ERROR:" and a space. Skipping them and dropping the closing line feed leaves the bare
        // message, which the box must repeat word for word.
        const QString error = log.mid(error_at + 10).chopped(1);
        QVERIFY2(error.contains(message) && error.contains(QStringLiteral("bad.html")), qPrintable(error));
        // No course of the good page is logged either, so every page has to be readable before
        // courses are taken from any.
        QVERIFY2(!log.contains(QStringLiteral("✓ GEOG 1001")), qPrintable(log));
        QCOMPARE(window.status(), QStringLiteral("Error occurred"));
        QCOMPARE(window.progress(), QStringLiteral("❌ Error"));
        QCOMPARE(window.desktop->shown(), QStringList{"error | Scraping Error | An error occurred:\n\n" + error});
        QStringList expected_files{"corvane_course_calendar.html", "saved/good.html"};
        if (!bytes.isEmpty()) {
            // Position 1 keeps the list sorted as files_in() returns it: "saved/bad.html" comes
            // after the calendar and before "saved/good.html".
            expected_files.insert(1, QStringLiteral("saved/bad.html"));
        }
        QCOMPARE(files_in(folder_->path()), expected_files);
        QCOMPARE(read_file(folder_->path() / "corvane_course_calendar.html"), std::string("earlier page"));
        QVERIFY(window.idle());
    }

    void the_log_and_page_bar_follow_the_fetch_as_it_happens() {
        // The delay holds page 3 back long enough to look at the window in the middle of the run.
        LoopbackServer site(three_page_listing(std::chrono::milliseconds(2500)));
        point_at(site.base_url());
        // Declared before the window, so it is destroyed after it and still captures anything
        // printed while the window goes away.
        CapturedStdout standard_output;
        Window window;
        window.desktop->answer_yes = false;
        // page_bar() returns an empty string while the bar is hidden, as it is before a run.
        QCOMPARE(window.page_bar(), QString());
        window.press(window.gui->scrape_button());

        // Page 3 is still on its way: the lines and pages so far are already shown.
        QTRY_VERIFY_WITH_TIMEOUT(window.log().contains(QStringLiteral("   → Page 2: 1 courses\n")), run_timeout_ms);
        QVERIFY(window.gui->is_scraping());
        QCOMPARE(window.page_bar(), QStringLiteral("page 2 of 3"));
        QVERIFY(window.log().contains(QStringLiteral("📄 Found 3 pages of results\n")));
        QVERIFY(window.log().contains(QStringLiteral("   → Page 1: 2 courses\n")));
        QVERIFY(!window.log().contains(QStringLiteral("Page 3")));
        QVERIFY(all_runs_over());

        QCOMPARE(window.page_bar(), QStringLiteral("page 3 of 3"));
        const QString log = window.log();
        for (const char* line :
             {"Fetching data from: ", "✓ GEOG 1001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 20001]",
              "   → Page 3: 1 courses", "✅ Total courses scraped: 4 (after deduplication)",
              "✓ Saved raw data to: corvane_course_calendar.json", "✓ Calendar saved to: corvane_course_calendar.html",
              "   📊 4 courses"}) {
            // The list holds UTF-8 literals, so they are decoded explicitly; the raw literal
            // serves as the failure message.
            QVERIFY2(log.contains(QString::fromUtf8(line)), line);
        }
        QVERIFY(log.endsWith(QStringLiteral("   📅 corvane_course_calendar.html\n") + rule + "\n"));
        // Standard output has the scraper's lines too, from "Starting scrape..." on.
        const QString printed = standard_output.text();
        // The heading above "Starting scrape..." is only in the window's log. From there on,
        // standard output must begin with the same text; it may go on after it, hence startsWith
        // and not equality.
        const QString scraper_part = log.mid(log.indexOf(QStringLiteral("Starting scrape...")));
        QVERIFY2(printed.startsWith(scraper_part), qPrintable(printed));
        QCOMPARE(window.status(), QStringLiteral("Success! 4 courses scraped"));
    }

    void the_failure_guidance_reaches_the_log() {
        LoopbackServer site([](const HttpExchange&) { return HttpReply(503, "down for maintenance"); });
        point_at(site.base_url());
        CapturedStdout standard_output;
        Window window;
        window.press(window.gui->scrape_button());
        QVERIFY(all_runs_over());

        const QString log = window.log();
        // 202601 and GEOG come from the window's defaults: 2026, Spring (01) and GEOG.
        const QString url = QString::fromStdString(site.base_url() + listing_target("202601", "GEOG"));
        for (const QString& line :
             {QStringLiteral("❌ Error fetching URL: "), QStringLiteral("💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION"),
              QStringLiteral("📋 SOLUTION: Save the webpage manually and open it with Open Saved Pages…\n"),
              QStringLiteral("Step 1: Open this URL in your browser:\n        ") + url,
              QStringLiteral("Step 4: Open your saved file in this window:\n"
                             "        Press Open Saved Pages… and choose corvane_courses.html\n"),
              QStringLiteral("📄 See CANT_ACCESS_WEBSITE.md for detailed instructions")}) {
            QVERIFY2(log.contains(line), qPrintable(line));
        }
        // The window's log names no command-line option; standard output keeps the console's wording.
        QVERIFY2(!log.contains(QStringLiteral("--text-file")), qPrintable(log));
        const QString printed = standard_output.text();
        QVERIFY2(printed.contains(QStringLiteral("📋 SOLUTION: Save the webpage manually and use --text-file\n")),
                 qPrintable(printed));
        QVERIFY(
            printed.contains(QStringLiteral("Step 4: Run the scraper with your saved file:\n"
                                            "        corvane_scraper --text-file corvane_courses.html\n")));
        // A failed fetch ends as a run without courses, not as a run error: the log closes with
        // this warning, no box appears and no file is written.
        QVERIFY2(log.endsWith(QStringLiteral("\n\n⚠️  WARNING: No courses found!\n"
                                             "   The subject code might be invalid or no courses are offered.\n")),
                 qPrintable(log));
        QCOMPARE(window.status(), QStringLiteral("No courses found"));
        QCOMPARE(window.progress(), QStringLiteral("Fetching data from Corvane..."));
        QCOMPARE(window.desktop->shown(), QStringList());
        QCOMPARE(files_in(folder_->path()), QStringList());
    }

    void cancel_during_the_pages_writes_nothing() {
        LoopbackServer site(three_page_listing(std::chrono::milliseconds(5000)));
        point_at(site.base_url());
        Window window;
        window.press(window.gui->scrape_button());
        // Waiting for page 2 puts the cancel at a point where only the slow third page is
        // outstanding.
        QTRY_COMPARE_WITH_TIMEOUT(window.page_bar(), QStringLiteral("page 2 of 3"), run_timeout_ms);
        window.press(window.gui->cancel_button());
        QCOMPARE(window.page_bar(), QString());
        QVERIFY(window.log().endsWith(QStringLiteral("\n⚠️  Scraping cancelled by user\n")));
        // The transfer in flight is dropped at once, not waited for.
        QTRY_COMPARE_WITH_TIMEOUT(ScraperGUI::running_workers(), 0, 2500);
        QVERIFY(all_runs_over());
        QCOMPARE(window.status(), QStringLiteral("Cancelled"));
        QCOMPARE(window.desktop->shown(), QStringList());
        QCOMPARE(files_in(folder_->path()), QStringList());
    }

    void a_chosen_output_is_remembered() {
        const auto memory = settings();
        {
            Window first(memory);
            first.desktop->page_choice = in_folder("spring.html");
            // No run is started: choosing a page with Browse… is enough to have it remembered,
            // unlike typed inputs, which are kept when a run starts.
            first.press(first.gui->browse_button());
        }
        Window second(memory);
        QCOMPARE(second.gui->output_entry()->text(), in_folder("spring.html"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowFeaturesTest)
#include "window_features_test.moc"
