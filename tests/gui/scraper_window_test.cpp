// The scraper window under the offscreen platform: input checks, runs against a loopback site,
// cancel, closing, and the boxes and browser launches answered by a scripted desktop.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "run_log_sink.hpp"
#include "window_harness.hpp"

using namespace corvane;
using namespace corvane::testing;
namespace fs = std::filesystem;

namespace {

// The two rows have different CRNs, so deduplication keeps both and the tests can count on 2
// courses. The delay holds the answer back, for tests that need to look at a run while it is
// going.
HttpReply listing_reply(std::chrono::milliseconds delay = {}) {
    HttpReply reply;
    reply.body = listing_page({course_row("20001", "1001"), course_row("20002", "2001")});
    reply.delay = delay;
    return reply;
}

// The log's opening block for a run. The subject is passed apart from the URL because the two can
// differ: the log shows "GEOG " with a typed trailing space while the URL holds GEOG.
QString header_lines(const QString& year, const QString& semester, const QString& subject, const std::string& url) {
    return rule + "\n🎓 CORVANE COURSE CALENDAR SCRAPER\n" + rule + "\n\nYear: " + year + "\nSemester: " + semester +
           "\nSubject: " + subject + "\n\nURL: " + QString::fromStdString(url) + "\n\nStarting scrape...\n\n";
}

// The scraper's own lines for listing_reply() fetched from `url`, as the run log shows them.
QString scraper_lines(const std::string& url) {
    return "Fetching data from: " + QString::fromStdString(url) +
           "\n✓ GEOG 1001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 20001]"
           "\n✓ GEOG 2001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 20002]\n\n" +
           rule + "\n✅ Total courses scraped: 2 (after deduplication)\n" + rule + "\n";
}

}  // namespace

// Tests that scrape follow one pattern: start a LoopbackServer, point the environment at it, build
// a Window, press the button and wait with all_runs_over(). They then compare the log, the labels,
// the scripted desktop's records and the files in the folder. A function ending in _data supplies
// the rows for the test of the same name.
class ScraperWindowTest : public QObject {
    Q_OBJECT

private:
    // Optional so that init() can make a new folder for each test and cleanup() can delete it, as
    // Qt Test uses one object of this class for the whole run.
    std::optional<TemporaryFolder> folder_;
    QString previous_folder_;

    // Called before the window is built in the tests that use it. cleanup() removes the variable
    // again, so a site does not carry over to the next test.
    void point_at(const std::string& site) { qputenv("CORVANE_SCHEDULE_SITE", QByteArray::fromStdString(site)); }

private slots:
    // Every test runs in a fresh current folder, where the window writes its relative paths.
    void init() {
        // The old current folder is remembered before the switch, since cleanup() has to go back
        // to it.
        folder_.emplace();
        previous_folder_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(folder_->path().string())));
        // Clears a value left by the caller's shell or by the test that sets an issue tracker;
        // cleanup() does not remove this one.
        qunsetenv("CORVANE_ISSUE_TRACKER");
    }

    void cleanup() {
        // Comes first, because a worker still going could write its files while the folder is
        // being removed.
        QVERIFY2(all_runs_over(), "a run worker was still going");
        // The current folder has to be left before it is deleted: Windows refuses to remove a
        // folder that a process is using as its current one.
        QDir::setCurrent(previous_folder_);
        folder_.reset();
        qunsetenv("CORVANE_SCHEDULE_SITE");
    }

    // Pins the defaults that later tests rely on without typing them: 2026, Spring (01), GEOG and
    // corvane_course_calendar.html.
    void starts_idle_with_its_texts() {
        Window window;
        QCOMPARE(window.root->windowTitle(), QStringLiteral("Corvane Course Calendar Scraper"));
        QCOMPARE(window.root->size(), QSize(700, 600));
        QCOMPARE(window.gui->year_entry()->text(), QStringLiteral("2026"));
        QCOMPARE(window.gui->subject_entry()->text(), QStringLiteral("GEOG"));
        QCOMPARE(window.gui->output_entry()->text(), QStringLiteral("corvane_course_calendar.html"));
        QComboBox* semester = window.gui->semester_combo();
        QVERIFY(!semester->isEditable());
        QCOMPARE(semester->currentText(), QStringLiteral("Spring (01)"));
        QStringList choices;
        // The order matters as well as the texts, because other tests choose a semester by index,
        // such as 2 for Fall (03).
        for (int i = 0; i < semester->count(); ++i) {
            choices << semester->itemText(i);
        }
        QCOMPARE(choices, (QStringList{"Spring (01)", "Summer (02)", "Fall (03)"}));
        QCOMPARE(window.gui->scrape_button()->text(), QStringLiteral("Scrape Courses"));
        QCOMPARE(window.gui->cancel_button()->text(), QStringLiteral("Cancel"));
        QCOMPARE(window.gui->report_button()->text(), QStringLiteral("Report Issue"));
        QVERIFY(window.idle());
        QCOMPARE(window.status(), QStringLiteral("Ready"));
        QCOMPARE(window.progress(), QString());
        QCOMPARE(window.log(), QString());

        // Most labels are looked for by their text, so the texts of the window's labels are
        // gathered first and their order in the layout does not matter.
        QStringList labels;
        for (const QLabel* label : window.root->findChildren<QLabel*>()) {
            labels << label->text();
        }
        for (const char* text :
             {"🎓 Corvane Course Calendar Scraper", "Year:", "(4-digit year, e.g., 2026)",
              "Semester:", "Subject Code:", "(e.g., GEOG, CSCI, MATH, PSYC)", "Output File:", "Output:"}) {
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        }
        // QFont reports the family that was asked for, not the one the system put in its place, so
        // this holds on machines without Arial.
        const QFont title = window.root->findChild<QLabel*>(QStringLiteral("title_label"))->font();
        QCOMPARE(title.family(), QStringLiteral("Arial"));
        QCOMPARE(title.pointSize(), 16);
        QVERIFY(title.bold());
        QCOMPARE(window.gui->output_text()->font().family(), QStringLiteral("Courier"));
        QCOMPARE(window.gui->output_text()->font().pointSize(), 9);
    }

    // The window is shown so that the text box has a real size; 200 lines are then more than it
    // can display and the scroll bar gets a range.
    void log_appends_lines_and_follows_the_end() {
        Window window;
        window.root->show();
        for (int line = 0; line < 200; ++line) {
            window.gui->log(QStringLiteral("line %1").arg(line));
        }
        // An empty text still adds a line, which is why the log must end with two line feeds.
        window.gui->log(QString());
        QVERIFY(window.log().startsWith(QStringLiteral("line 0\nline 1\n")));
        QVERIFY(window.log().endsWith(QStringLiteral("line 199\n\n")));
        const QScrollBar* bar = window.gui->output_text()->verticalScrollBar();
        // Without this check the next one could pass as 0 equal to 0, with nothing to scroll.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A row gives either an error or a query and leaves the other empty. The semester is an index
    // into the combo box.
    void build_urls_checks_the_inputs_in_order_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("semester");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("error");  // empty: the URL is built
        QTest::addColumn<QString>("query");

        const QString digits = QStringLiteral("Year must be a 4-digit number (e.g., 2026)");
        const QString range = QStringLiteral("Year must be between 2000 and 2099");
        const QString subject_required = QStringLiteral("Subject code is required");
        QTest::newRow("empty year") << "" << 0 << "GEOG"
                                    << "Year is required"
                                    << "";
        // Both inputs are wrong here, and the message must be the year's. Together with "year
        // before subject" below, this fixes the order of the checks for a missing year and for one
        // out of range.
        QTest::newRow("empty year before empty subject") << "  " << 0 << ""
                                                         << "Year is required"
                                                         << "";
        QTest::newRow("two digits") << "26" << 0 << "GEOG" << digits << "";
        QTest::newRow("five digits") << "20266" << 0 << "GEOG" << digits << "";
        QTest::newRow("a letter") << "20a6" << 0 << "GEOG" << digits << "";
        QTest::newRow("other digits") << "٢٠٢٦" << 0 << "GEOG" << digits << "";
        QTest::newRow("just below 2000") << "1999" << 0 << "GEOG" << range << "";
        QTest::newRow("just above 2099") << "2100" << 0 << "GEOG" << range << "";
        QTest::newRow("year before subject") << "1999" << 0 << "" << range << "";
        QTest::newRow("empty subject") << "2026" << 0 << "" << subject_required << "";
        QTest::newRow("subject of spaces") << "2026" << 0 << "   " << subject_required << "";
        // Index 2 is Fall (03), so the year 2026 and the code 03 join to termId=202603. The
        // subject is trimmed and raised to GEOG.
        QTest::newRow("lower case, trailing space, fall") << "2026" << 2 << "geog "
                                                          << ""
                                                          << "campId=1&termId=202603&subjId=GEOG";
        QTest::newRow("year trimmed, summer") << " 2000 " << 1 << "CSCI"
                                              << ""
                                              << "campId=1&termId=200002&subjId=CSCI";
        QTest::newRow("last year") << "2099" << 0 << "MATH"
                                   << ""
                                   << "campId=1&termId=209901&subjId=MATH";
    }

    // Tests each bad input twice: build_urls() must throw, and a press of the button must turn the
    // same error into a box without starting a run.
    void build_urls_checks_the_inputs_in_order() {
        QFETCH(QString, year);
        QFETCH(int, semester);
        QFETCH(QString, subject);
        QFETCH(QString, error);
        QFETCH(QString, query);
        point_at("https://schedule.example");
        Window window;
        window.type(window.gui->year_entry(), year);
        window.gui->semester_combo()->setCurrentIndex(semester);
        window.type(window.gui->subject_entry(), subject);
        // Gives the log something to lose: a refused input must leave the text of the earlier run
        // in place.
        window.gui->log(QStringLiteral("an earlier run"));

        if (error.isEmpty()) {
            // A good row ends here without a press, so no worker goes looking for the example
            // site.
            QCOMPARE(window.gui->build_urls(),
                     std::vector<std::string>{"https://schedule.example/mod/pws/courses.cfm?" + query.toStdString()});
            return;
        }
        QVERIFY_THROWS_EXCEPTION(InputError, (void)window.gui->build_urls());
        window.press(window.gui->scrape_button());
        QCOMPARE(window.desktop->shown(), QStringList{"error | Input Error | " + error});
        QCOMPARE(window.log(), QStringLiteral("an earlier run\n"));
        QVERIFY(window.idle());
        QCOMPARE(window.status(), QStringLiteral("Ready"));
        // The idle look of the window is not enough; the worker count shows that no thread was
        // started behind it.
        QCOMPARE(ScraperGUI::running_workers(), 0);
    }

    // The other inputs keep their valid defaults, so the output name alone can be what stops the
    // run.
    void an_empty_output_name_starts_no_run() {
        point_at("https://schedule.example");
        Window window;
        window.type(window.gui->output_entry(), QStringLiteral("  "));
        window.press(window.gui->scrape_button());
        QCOMPARE(window.desktop->shown(), QStringList{"error | Input Error | Output file is required"});
        QVERIFY(window.idle());
        QCOMPARE(ScraperGUI::running_workers(), 0);
    }

    // The replacement is case-sensitive and covers the whole path, folders included:
    // "terms.html/fall.html" becomes "terms.json/fall.json", while "calendar.HTML" has no match
    // and gets ".json" added.
    void course_file_sits_beside_the_page_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("course_file");
        QTest::newRow("default") << "corvane_course_calendar.html"
                                 << "corvane_course_calendar.json";
        QTest::newRow("every occurrence") << "terms.html/fall.html"
                                          << "terms.json/fall.json";
        QTest::newRow("no .html") << "calendar"
                                  << "calendar.json";
        QTest::newRow("other case") << "calendar.HTML"
                                    << "calendar.HTML.json";
        QTest::newRow("inside a name") << "my.htmlpage"
                                       << "my.jsonpage";
    }

    void course_file_sits_beside_the_page() {
        QFETCH(QString, page);
        QFETCH(QString, course_file);
        QCOMPARE(course_file_path(page), course_file);
    }

    // Follows a successful run from the press to the opened page, then checks what was logged,
    // asked, opened and written.
    void a_run_writes_both_files_and_offers_the_page() {
        // The 200 ms leave time to look at the running state and to change the inputs before the
        // answer arrives.
        LoopbackServer site([](const HttpExchange&) { return listing_reply(std::chrono::milliseconds(200)); });
        point_at(site.base_url());
        Window window;
        window.gui->semester_combo()->setCurrentIndex(2);
        window.type(window.gui->subject_entry(), QStringLiteral("geog "));
        window.gui->log(QStringLiteral("an earlier run"));
        window.press(window.gui->scrape_button());

        QVERIFY(window.running());
        // A run that starts clears the earlier text, unlike a refused input. The new header is not
        // there yet either, as it arrives with the run's queued updates.
        QCOMPARE(window.log(), QString());
        QCOMPARE(window.status(), QStringLiteral("Scraping in progress..."));
        QCOMPARE(window.progress(), QStringLiteral("Starting scraper..."));
        // The run keeps the values it started with.
        window.type(window.gui->year_entry(), QStringLiteral("1999"));
        window.type(window.gui->output_entry(), QStringLiteral("elsewhere.html"));
        // QTRY_COMPARE keeps the event loop turning while it waits, which lets the worker's queued
        // updates reach the labels.
        QTRY_COMPARE(window.progress(), QStringLiteral("Fetching data from Corvane..."));
        QVERIFY(all_runs_over());

        const std::string url = site.base_url() + listing_target("202603", "GEOG");
        // The listing has a single page, so a second request would mean that something was fetched
        // twice.
        QCOMPARE(site.requests().size(), std::size_t{1});
        QCOMPARE(site.requests().front().target, listing_target("202603", "GEOG"));
        // The whole log is compared, so a missing, repeated or misplaced line fails. The header
        // keeps the trailing space of the typed subject, although the URL was built from the
        // trimmed code.
        QCOMPARE(window.log(), header_lines("2026", "Fall (03)", "GEOG ", url) + scraper_lines(url) +
                                   "\n✓ Saved raw data to: corvane_course_calendar.json\n"
                                   "✓ Calendar saved to: corvane_course_calendar.html\n\n" +
                                   rule + "\n✅ SUCCESS!\n   📊 2 courses\n   📅 corvane_course_calendar.html\n" + rule +
                                   "\n");
        QCOMPARE(window.status(), QStringLiteral("Success! 2 courses scraped"));
        QCOMPARE(window.progress(), QStringLiteral("✅ Completed: 2 courses found"));
        QVERIFY(window.idle());

        QCOMPARE(window.desktop->shown(), QStringList{"question | Success | Successfully scraped 2 courses!\n\n"
                                                      "Calendar saved to: corvane_course_calendar.html\n\n"
                                                      "Would you like to open the calendar in your browser?"});
        const fs::path page = folder_->path() / "corvane_course_calendar.html";
        QCOMPARE(window.desktop->opened, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(page.string()))});
        // An exact list of the folder: it shows that the changed output name was not used and that
        // no temporary file stayed behind.
        QCOMPARE(files_in(folder_->path()),
                 (QStringList{"corvane_course_calendar.html", "corvane_course_calendar.json"}));

        const auto courses = nlohmann::json::parse(read_file(folder_->path() / "corvane_course_calendar.json"));
        QCOMPARE(courses.size(), std::size_t{2});
        QCOMPARE(courses[1]["crn"].get<std::string>(), std::string("20002"));
        // The title's year is 2026 although the input has said 1999 since the run began.
        QVERIFY(read_file(page).find("<title>Corvane Courses - Fall 2026</title>") != std::string::npos);
    }

    // The question is still asked once, and the answer decides about the browser alone. The space
    // in the output name must survive in both file names.
    void answering_no_keeps_the_files_and_opens_nothing() {
        LoopbackServer site([](const HttpExchange&) { return listing_reply(); });
        point_at(site.base_url());
        Window window;
        window.desktop->answer_yes = false;
        window.type(window.gui->output_entry(), QStringLiteral("my calendar.html"));
        window.press(window.gui->scrape_button());
        QVERIFY(all_runs_over());

        QCOMPARE(window.desktop->boxes.size(), std::size_t{1});
        QCOMPARE(window.desktop->boxes.front().title, QStringLiteral("Success"));
        QVERIFY(window.desktop->opened.empty());
        QCOMPARE(files_in(folder_->path()), (QStringList{"my calendar.html", "my calendar.json"}));
        QVERIFY(window.idle());
    }

    void a_site_out_of_reach_finds_no_courses() {
        // The port has no listener, so the connection is refused at once and the test needs
        // neither a server nor a timeout.
        const std::string site = "http://127.0.0.1:" + std::to_string(unused_loopback_port());
        point_at(site);
        Window window;
        // Return in an input starts the run like the button.
        window.root->show();
        QVERIFY(QTest::qWaitForWindowActive(window.root.get()));
        QTest::keyClick(window.gui->subject_entry(), Qt::Key_Return);
        QVERIFY(all_runs_over());

        // The scraper's failure guidance comes between the header and the warning.
        const std::string url = site + listing_target("202601", "GEOG");
        // Only the start of the error line is fixed, because the rest is the network layer's own
        // wording and differs between systems. The checks below cover the guidance and the end of
        // the log.
        QVERIFY2(window.log().startsWith(header_lines("2026", "Spring (01)", "GEOG", url) + "Fetching data from: " +
                                         QString::fromStdString(url) + "\n❌ Error fetching URL: "),
                 qPrintable(window.log()));
        QVERIFY(window.log().contains(QStringLiteral("💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION\n")));
        QVERIFY(
            window.log().endsWith(QStringLiteral("\n\n⚠️  WARNING: No courses found!\n"
                                                 "   The subject code might be invalid or no courses are offered.\n")));
        QCOMPARE(window.status(), QStringLiteral("No courses found"));
        // The label stays at the fetching phase, since a run without courses never gets to writing
        // files.
        QCOMPARE(window.progress(), QStringLiteral("Fetching data from Corvane..."));
        // An empty result is told in the log and the status line and opens no box, unlike an error
        // or a success.
        QCOMPARE(window.desktop->shown(), QStringList());
        QVERIFY(window.desktop->opened.empty());
        QCOMPARE(files_in(folder_->path()), QStringList());
        QVERIFY(window.idle());
    }

    // The course file is written before the page, and the two rows fail at one step each. With no
    // "missing" folder the first write already fails. In the second row "fall.json" exists but
    // "fall.html" does not, so the course file is written and the page fails.
    void a_file_that_cannot_be_written_is_reported_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("existing_folder");  // made before the run
        QTest::addColumn<QString>("failed_path");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("course file first: nothing written") << "missing/calendar.html"
                                                            << ""
                                                            << "missing/calendar.json" << QStringList();
        QTest::newRow("page after the course file")
            << "fall.html/calendar.html"
            << "fall.json"
            << "fall.html/calendar.html" << QStringList{"fall.json/calendar.json"};
    }

    // A failed write must end the run with one message, shown alike in the log and the box, and
    // must keep what was written before it.
    void a_file_that_cannot_be_written_is_reported() {
        QFETCH(QString, output);
        QFETCH(QString, existing_folder);
        QFETCH(QString, failed_path);
        QFETCH(QStringList, written);
        if (!existing_folder.isEmpty()) {
            fs::create_directory(folder_->path() / existing_folder.toStdString());
        }
        LoopbackServer site([](const HttpExchange&) { return listing_reply(); });
        point_at(site.base_url());
        Window window;
        window.type(window.gui->output_entry(), output);
        window.press(window.gui->scrape_button());
        QVERIFY(all_runs_over());

        const QString log = window.log();
        // The last match is taken because the error has to close the log; the course lines logged
        // earlier stay above it.
        const auto error_at = log.lastIndexOf(QStringLiteral("\n❌ ERROR: "));
        QVERIFY2(error_at > 0, qPrintable(log));
        QVERIFY(log.endsWith(u'\n'));
        // The marker is 10 UTF-16 units long: the line feed, the cross, a space, "ERROR:" with 6,
        // and a space. chopped(1) then drops the closing line feed and leaves the bare message.
        const QString message = log.mid(error_at + 10).chopped(1);
        QVERIFY2(message.contains(failed_path), qPrintable(message));
        QVERIFY(!message.contains(u'\n'));
        QCOMPARE(window.status(), QStringLiteral("Error occurred"));
        QCOMPARE(window.progress(), QStringLiteral("❌ Error"));
        // Built from the message cut out of the log, so the two places have to agree word for
        // word.
        QCOMPARE(window.desktop->shown(), QStringList{"error | Scraping Error | An error occurred:\n\n" + message});
        QCOMPARE(files_in(folder_->path()), written);
        QVERIFY(window.idle());
    }

    // The answer takes 500 ms, which keeps the first run going while the second start is tried.
    void a_second_press_during_a_run_does_nothing() {
        LoopbackServer site([](const HttpExchange&) { return listing_reply(std::chrono::milliseconds(500)); });
        point_at(site.base_url());
        Window window;
        window.press(window.gui->scrape_button());
        // Once the server has seen the request, the worker is surely in the middle of its run.
        QTRY_COMPARE(site.requests().size(), std::size_t{1});
        const QString log_before = window.log();
        // Called directly and not through the button, so the refusal has to come from
        // start_scraping() itself and not from the state of a button.
        window.gui->start_scraping();
        QCOMPARE(window.log(), log_before);
        QCOMPARE(ScraperGUI::running_workers(), 1);
        QVERIFY(window.running());
        QVERIFY(all_runs_over());

        QCOMPARE(site.requests().size(), std::size_t{1});
        QCOMPARE(window.desktop->boxes.size(), std::size_t{1});
        QCOMPARE(window.status(), QStringLiteral("Success! 2 courses scraped"));
    }

    // Two workers overlap here, and each posts to the same window. Nothing from the cancelled one
    // may show up in the log, labels, boxes or files of the new run.
    void a_cancelled_run_leaves_no_trace_even_beside_a_new_run() {
        // GEOG answers late; the CSCI run started after Cancel is still waiting when GEOG's worker ends.
        LoopbackServer site([](const HttpExchange& request) {
            const bool first = request.target.find("subjId=GEOG") != std::string::npos;
            return listing_reply(std::chrono::milliseconds(first ? 4000 : 2500));
        });
        point_at(site.base_url());
        Window window;
        window.type(window.gui->output_entry(), QStringLiteral("first.html"));
        window.press(window.gui->scrape_button());
        QTRY_COMPARE(window.progress(), QStringLiteral("Fetching data from Corvane..."));
        QTRY_COMPARE(site.requests().size(), std::size_t{1});

        const std::string first_url = site.base_url() + listing_target("202601", "GEOG");
        // Waits until this line is in the log: cancelling drops updates that are still queued, and
        // the exact ending compared below needs it.
        QTRY_VERIFY(
            window.log().endsWith(QStringLiteral("Fetching data from: ") + QString::fromStdString(first_url) + "\n"));
        window.press(window.gui->cancel_button());
        QVERIFY(window.log().endsWith(QStringLiteral("Starting scrape...\n\nFetching data from: ") +
                                      QString::fromStdString(first_url) + "\n\n⚠️  Scraping cancelled by user\n"));
        QCOMPARE(window.status(), QStringLiteral("Cancelled"));
        // Cancelling changes the status but leaves the progress label at the phase the run had
        // reached.
        QCOMPARE(window.progress(), QStringLiteral("Fetching data from Corvane..."));
        QVERIFY(window.idle());

        window.type(window.gui->subject_entry(), QStringLiteral("CSCI"));
        // A name of its own for the second run tells whose files are in the folder at the end.
        window.type(window.gui->output_entry(), QStringLiteral("second.html"));
        window.press(window.gui->scrape_button());
        QVERIFY(window.running());
        QTRY_COMPARE(site.requests().size(), std::size_t{2});
        // The count falling from two to one means the cancelled worker has ended while the new one
        // is still waiting.
        QTRY_COMPARE_WITH_TIMEOUT(ScraperGUI::running_workers(), 1, run_timeout_ms);
        // Delivers whatever the ended worker had posted, so a stale update would show in the
        // checks that follow instead of arriving after them.
        QCoreApplication::sendPostedEvents();
        const std::string second_url = site.base_url() + listing_target("202601", "CSCI");
        // Compared as a whole: the new run cleared the log, and not one line about GEOG may have
        // been added since.
        QCOMPARE(window.log(), header_lines("2026", "Spring (01)", "CSCI", second_url) +
                                   "Fetching data from: " + QString::fromStdString(second_url) + "\n");
        QCOMPARE(window.status(), QStringLiteral("Scraping in progress..."));
        QVERIFY(window.running());
        QCOMPARE(window.desktop->shown(), QStringList());
        QCOMPARE(files_in(folder_->path()), QStringList());

        QVERIFY(all_runs_over());
        QCOMPARE(window.status(), QStringLiteral("Success! 2 courses scraped"));
        // One box for two runs, and it names second.html, so the cancelled run asked nothing.
        QCOMPARE(window.desktop->boxes.size(), std::size_t{1});
        QVERIFY(window.desktop->boxes.front().text.contains(QStringLiteral("second.html")));
        QCOMPARE(files_in(folder_->path()), (QStringList{"second.html", "second.json"}));
    }

    // Covers the gap between a worker's end and the delivery of its updates: the worker is gone,
    // but the window has not heard of it yet.
    void updates_still_queued_at_cancel_are_dropped() {
        LoopbackServer site([](const HttpExchange&) { return listing_reply(); });
        point_at(site.base_url());
        Window window;
        window.press(window.gui->scrape_button());
        // The whole run happens while the UI thread is busy, so all it posted is still queued.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(run_timeout_ms);
        // Sleeps instead of using QTRY or qWait, since those would process events and deliver the
        // very updates that must stay queued. The deadline keeps a stuck worker from hanging the
        // test.
        while (ScraperGUI::running_workers() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        QCOMPARE(ScraperGUI::running_workers(), 0);
        // For the window the run is still on, because the update that would end it is in the
        // queue. Cancel must therefore still take effect.
        window.gui->cancel_scraping();
        QCoreApplication::sendPostedEvents();

        // Not even the header was delivered, so the cancel line stands alone. The progress label
        // below keeps the text set by the press itself.
        QCOMPARE(window.log(), QStringLiteral("\n⚠️  Scraping cancelled by user\n"));
        QCOMPARE(window.status(), QStringLiteral("Cancelled"));
        QCOMPARE(window.progress(), QStringLiteral("Starting scraper..."));
        QCOMPARE(window.desktop->shown(), QStringList());
        QVERIFY(window.idle());
    }

    // The 8000 ms answer is far longer than the limits below, so neither closing nor the worker's
    // end can be explained by the site having replied.
    void closing_the_window_does_not_wait_for_the_site() {
        LoopbackServer site([](const HttpExchange&) { return listing_reply(std::chrono::milliseconds(8000)); });
        point_at(site.base_url());
        // Held by pointer so that the test can destroy the window at a chosen moment and time it.
        auto window = std::make_unique<Window>();
        window->press(window->gui->scrape_button());
        QTRY_COMPARE(site.requests().size(), std::size_t{1});
        // Kept apart from the window, so the boxes can still be examined after the window is gone.
        const auto desktop = window->desktop;

        const auto closing = std::chrono::steady_clock::now();
        window.reset();
        QVERIFY(std::chrono::steady_clock::now() - closing < std::chrono::milliseconds(500));
        // The worker gives up on the site long before it answers, and leaves nothing behind.
        QTRY_COMPARE_WITH_TIMEOUT(ScraperGUI::running_workers(), 0, 4000);
        // Events posted for the closed window are flushed here; they must neither open a box nor
        // reach a destroyed object.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(desktop->shown(), QStringList());
        QCOMPARE(files_in(folder_->path()), QStringList());
    }

    // The address is taken from the environment. init() clears the variable before the next test.
    void report_issue_opens_the_issue_tracker() {
        qputenv("CORVANE_ISSUE_TRACKER", "https://issues.example/corvane");
        Window window;
        window.press(window.gui->report_button());
        QCOMPARE(window.desktop->opened, std::vector<QUrl>{QUrl(QStringLiteral("https://issues.example/corvane"))});
        QCOMPARE(window.desktop->shown(), QStringList());

        // Makes the scripted desktop report a failed launch. The box then has to give the address,
        // so that the user can open it by hand. The first press showed nothing, so the list holds
        // this one box.
        window.desktop->browser_opens = false;
        window.press(window.gui->report_button());
        QCOMPARE(
            window.desktop->shown(),
            QStringList{"error | Browser Error | Could not open a web browser for:\n\nhttps://issues.example/corvane"});
    }

    // Feeds events straight into a RunLogSink, without a worker or a site, so the label can be
    // checked after each single event.
    void the_progress_follows_events_not_line_texts() {
        Window window;
        QStringList pages;
        std::ostringstream console;
        // The sink gets three callbacks, for log lines, the progress text and page counts, and a
        // stream for the console. The first two lead to the real window; the page counts are
        // collected here.
        RunLogSink sink({[&window](const QString& line) { window.gui->log(line); },
                         [&window](const QString& text) { window.gui->progress_label()->setText(text); },
                         [&pages](int done, int total) { pages << QStringLiteral("%1/%2").arg(done).arg(total); }},
                        console);
        // A course whose line reads like the course file's: only the events move the phase.
        Course look_alike = sample_course("20001", "Maps");
        // Makes the course line read "✓ Saved raw data to: Maps...", which starts like the line
        // for a written course file. A sink that searched the text would move to the generating
        // phase too early.
        look_alike.course_number = "Saved raw data to";
        const QString fetching = QStringLiteral("Fetching data from Corvane...");
        const QString generating = QStringLiteral("Generating calendar...");
        // Each event stands with the text the label must show after it. The phase changes twice:
        // at the first ListingStarted and at WritingFiles. RunSucceeded leaves it alone, so the
        // "Completed" text of a real run does not come from this event.
        const std::pair<ProgressEvent, QString> steps[] = {
            {ScrapeStarted{}, QString()},
            {ListingStarted{"https://x/a", 1, 2}, fetching},
            {PagesFound{2}, fetching},
            {CourseFound{look_alike, false}, fetching},
            {PageRead{1, 2, 1, 1, 2}, fetching},
            {ListingStarted{"https://x/b", 2, 2}, fetching},
            {ScrapeTotals{1}, fetching},
            {WritingFiles{}, generating},
            {FileWritten{OutputFile::course_file, "a.json"}, generating},
            {RunSucceeded{1, "a.html"}, generating},
        };
        std::string printed;
        for (const auto& [event, progress] : steps) {
            sink.report(event);
            QCOMPARE(window.progress(), progress);
            // The expected console text is put together from console_lines() for the same events,
            // one line feed after each line.
            for (const std::string& line : console_lines(event)) {
                printed += line + '\n';
            }
        }
        // The ten events give a single page count, so starting a listing or finding its pages must
        // not report one.
        QCOMPARE(pages, QStringList{"1/2"});
        QVERIFY(window.log().contains(
            QStringLiteral("✓ Saved raw data to: Maps... (MW 02:20PM - 03:35PM) [CRN: 20001]\n")));
        // The run log differs from the console here: the window's version of the closing block is
        // compared in full, with its count and page name.
        QVERIFY(window.log().endsWith(QStringLiteral("✓ Saved raw data to: a.json\n\n") + rule +
                                      "\n✅ SUCCESS!\n   📊 1 courses\n   📅 a.html\n" + rule + "\n"));
        // Standard output gets the console's lines untouched.
        QCOMPARE(console.str(), printed);

        // Saved pages have their own phase, from their own event.
        RunLogSink saved(
            {[](const QString&) {}, [&window](const QString& text) { window.gui->progress_label()->setText(text); },
             [](int, int) {}},
            console);
        // A fresh sink is used, so the phase cannot be left over from the events above; the label
        // itself still holds the generating text until this event.
        saved.report(SavedPagesFound{2});
        QCOMPARE(window.progress(), QStringLiteral("Reading saved pages..."));
    }

    // The page need not exist, because only the address handed to the desktop is examined. The
    // name has a space and a "#": joined into a URL unencoded, the "#" would begin a fragment and
    // cut the path to "my ". Reading the path back with toLocalFile() shows that it survived
    // whole.
    void a_relative_page_opens_as_an_absolute_file_url() {
        Window window;
        window.gui->open_html_file(QStringLiteral("sub dir/my #1.html"));
        const QString absolute = QDir::current().absoluteFilePath(QStringLiteral("sub dir/my #1.html"));
        QCOMPARE(window.desktop->opened.size(), std::size_t{1});
        const QUrl opened = window.desktop->opened.front();
        QCOMPARE(opened.scheme(), QStringLiteral("file"));
        QCOMPARE(opened.toLocalFile(), absolute);
        QVERIFY(opened.toString(QUrl::FullyEncoded).startsWith(QStringLiteral("file:///")));
    }
};

// This main creates a QApplication, which widgets cannot do without; the plain input checks get by
// with the appless one.
QTEST_MAIN(ScraperWindowTest)
#include "scraper_window_test.moc"
