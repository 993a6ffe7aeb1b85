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
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "window_harness.hpp"

using namespace corvane;
using namespace corvane::testing;
namespace fs = std::filesystem;

namespace {

std::string listing_target(const std::string& term, const std::string& subject) {
    return "/mod/pws/courses.cfm?campId=1&termId=" + term + "&subjId=" + subject;
}

// A listing row of `subject` with this CRN and course number.
[[maybe_unused]] ListingRow subject_row(const std::string& subject, const std::string& crn, const std::string& number) {
    ListingRow row = course_row(crn, number);
    row.subject_cell = R"(<span style="font-weight:bold">)" + subject + R"(</span> <a href="#"><span>)" + number +
                       "</span></a>";
    return row;
}

[[maybe_unused]] std::string crns_in(const fs::path& course_file) {
    std::string crns;
    for (const auto& course : nlohmann::json::parse(read_file(course_file))) {
        crns += (crns.empty() ? "" : " ") + course["crn"].get<std::string>();
    }
    return crns;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

class WindowFeaturesTest : public QObject {
    Q_OBJECT

private:
    std::optional<TemporaryFolder> folder_;
    QString previous_folder_;

    void point_at(const std::string& site) { qputenv("CORVANE_SCHEDULE_SITE", QByteArray::fromStdString(site)); }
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
        QVERIFY(QDir::setCurrent(QString::fromStdString(folder_->path().string())));
    }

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

        const QString invalid = QStringLiteral("Subject code \"%1\" is not valid: use the letters A to Z, several "
                                               "codes separated by commas or spaces (e.g., GEOG, ENVS)");
        QTest::newRow("one") << "geog " << QStringList{"GEOG"} << "";
        QTest::newRow("comma and space") << "GEOG, ENVS" << QStringList{"GEOG", "ENVS"} << "";
        QTest::newRow("spaces, tabs and commas") << " geog\tenvs,,csci ,math " << QStringList{"GEOG", "ENVS", "CSCI", "MATH"}
                                                 << "";
        QTest::newRow("the same code twice") << "GEOG, geog, ENVS" << QStringList{"GEOG", "ENVS"} << "";
        QTest::newRow("separators only") << " , ,, " << QStringList() << "Subject code is required";
        QTest::newRow("a parameter") << "GEOG, ge&pageNum=9" << QStringList() << invalid.arg("GE&PAGENUM=9");
        QTest::newRow("digits") << "GEOG 101" << QStringList() << invalid.arg("101");
        QTest::newRow("a semicolon") << "GEOG;ENVS" << QStringList() << invalid.arg("GEOG;ENVS");
        QTest::newRow("a letter beyond A to Z") << "GÉOG" << QStringList() << invalid.arg("GÉOG");
        QTest::newRow("markup") << "<b>GEOG</b>" << QStringList() << invalid.arg("<B>GEOG</B>");
    }

    void subject_codes_are_checked_one_by_one() {
        QFETCH(QString, typed);
        QFETCH(QStringList, subjects);
        QFETCH(QString, error);
        point_at("https://schedule.example");
        Window window;
        window.gui->semester_combo()->setCurrentIndex(2);
        window.type(window.gui->subject_entry(), typed);
        window.gui->log(QStringLiteral("an earlier run"));

        if (error.isEmpty()) {
            std::vector<std::string> expected;
            for (const QString& subject : subjects) {
                expected.push_back("https://schedule.example" + listing_target("202603", subject.toStdString()));
            }
            QCOMPARE(window.gui->build_urls(), expected);
            return;
        }
        QVERIFY_THROWS_EXCEPTION(InputError, (void)window.gui->build_urls());
        window.press(window.gui->scrape_button());
        QCOMPARE(window.desktop->shown(), QStringList{"error | Input Error | " + error});
        QCOMPARE(window.log(), QStringLiteral("an earlier run\n"));
        QVERIFY(window.idle());
        QCOMPARE(ScraperGUI::running_workers(), 0);
    }

    void the_year_is_checked_before_the_subjects() {
        Window window;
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
        QCOMPARE(window.desktop->page_dialogs, QStringList{in_folder("terms/fall.html")});
        QCOMPARE(window.gui->output_entry()->text(), QStringLiteral("terms/fall.html"));

        window.desktop->page_choice = in_folder("chosen/my calendar.html");
        window.press(window.gui->browse_button());
        QCOMPARE(window.gui->output_entry()->text(), in_folder("chosen/my calendar.html"));

        // An empty input starts the dialog at the default page name in the current folder.
        window.type(window.gui->output_entry(), QStringLiteral("  "));
        window.desktop->page_choice.clear();
        window.press(window.gui->browse_button());
        QCOMPARE(window.desktop->page_dialogs.last(), in_folder("corvane_course_calendar.html"));
        QCOMPARE(window.desktop->shown(), QStringList());
    }

    void a_browsed_page_is_written_where_chosen() {
        LoopbackServer site([](const HttpExchange&) {
            return HttpReply(200, listing_page({course_row("20001", "1001")}));
        });
        point_at(site.base_url());
        fs::create_directory(folder_->path() / "out");
        Window window;
        window.desktop->answer_yes = false;
        window.desktop->page_choice = in_folder("out/geog.html");
        window.press(window.gui->browse_button());
        window.press(window.gui->scrape_button());
        QVERIFY(all_runs_over());
        QCOMPARE(window.status(), QStringLiteral("Success! 1 courses scraped"));
        QCOMPARE(files_in(folder_->path()), (QStringList{"out/geog.html", "out/geog.json"}));
    }

    void open_saved_pages_checks_year_and_output_first_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::newRow("no year") << " " << "calendar.html" << "Year is required";
        QTest::newRow("year out of range") << "1999" << "calendar.html" << "Year must be between 2000 and 2099";
        QTest::newRow("no output") << "2026" << "" << "Output file is required";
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
        QCOMPARE(window.desktop->saved_page_dialogs, QStringList{QDir::currentPath()});
        QCOMPARE(window.log(), QStringLiteral("an earlier run\n"));
        QCOMPARE(window.status(), QStringLiteral("Ready"));
        QVERIFY(window.idle());
        QCOMPARE(ScraperGUI::running_workers(), 0);
    }

    void inputs_are_remembered_between_sessions() {
        const std::string site = "http://127.0.0.1:" + std::to_string(unused_loopback_port());
        point_at(site);
        const auto memory = settings();
        {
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
        Window second(settings());
        QCOMPARE(second.gui->year_entry()->text(), QStringLiteral("2027"));
        QCOMPARE(second.gui->semester_combo()->currentText(), QStringLiteral("Fall (03)"));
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
            QCOMPARE(first.desktop->boxes.size(), std::size_t{1});
        }
        Window second(memory);
        QCOMPARE(second.gui->year_entry()->text(), QStringLiteral("2026"));
    }

    void remembered_values_that_do_not_fit_are_ignored() {
        const auto memory = settings();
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
        QCOMPARE(second.desktop->saved_page_dialogs, QStringList{in_folder("saved")});
    }

    void a_chosen_output_is_remembered() {
        const auto memory = settings();
        {
            Window first(memory);
            first.desktop->page_choice = in_folder("spring.html");
            first.press(first.gui->browse_button());
        }
        Window second(memory);
        QCOMPARE(second.gui->output_entry()->text(), in_folder("spring.html"));
    }
};

QTEST_MAIN(WindowFeaturesTest)
#include "window_features_test.moc"
