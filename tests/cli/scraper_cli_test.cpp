// The command-line tool, run as a real process against a loopback HTTP server and saved pages.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "console_lines.hpp"
#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "run_process.hpp"

using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

// Held as a std::string so that the expected banners below can be joined with +, and taken from
// the shared constant so that they follow any change to it.
const std::string rule(corvane::block_rule);
// Stops right after "termId=", so a test appends the term and the subject, as in
// "202601&subjId=GEOG".
const std::string listing_path = "/mod/pws/courses.cfm?campId=1&termId=";

// GoogleTest constructs a new fixture for each test, so every test has its own folder_. The
// helpers resolve names in the folder that the tool runs in, so a relative argument such as
// "saved.html" and the tool's default output names refer to the same files the test writes and
// reads.
class ScraperCli : public ::testing::Test {
protected:
    // An empty site becomes port 9 on the loopback address, so a run that falls back to the
    // default listing stays on this machine and fails to fetch. Tests that want the default
    // listing to succeed pass the address of their own server.
    ProcessResult run(const std::vector<std::string>& arguments, const std::string& site = "",
                      std::function<void(pid_t)> while_running = {}) {
        ProcessOptions options;
        options.folder = folder_.path();
        options.environment["CORVANE_SCHEDULE_SITE"] = site.empty() ? "http://127.0.0.1:9" : site;
        options.while_running = std::move(while_running);
        return run_process(CORVANE_SCRAPER_BIN, arguments, options);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }
    std::string file(const std::string& name) const { return read_file(folder_ / name); }
    // Binary mode keeps the bytes exactly as given, which the tests with CR LF, invalid UTF-8 and
    // zero bytes rely on. The temporary stream is closed at the end of the statement, so the
    // content is in place before the tool starts.
    void write(const std::string& name, const std::string& content) const {
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }
    TemporaryFolder folder_;
};

// The handler matches whole targets and answers 404 to anything else, so a wrongly built page
// address makes the run fail. The first page is asked for without a pageNum; its listing announces
// 3 pages, which leads to pageNum=2 and pageNum=3. The rows add up to 2 + 1 + 1 = 4 courses, the
// number in the closing summary.
TEST_F(ScraperCli, FetchesEveryPageWithTheUserAgentAndWritesBothFiles) {
    const std::string query = "/mod/pws/courses.cfm?campId=1&termId=202603&subjId=GEOG";
    LoopbackServer server([&](const HttpExchange& request) {
        if (request.target == query) return HttpReply{200, listing_page({course_row("1"), course_row("2")}, 3)};
        if (request.target == query + "&pageNum=2") return HttpReply{200, listing_page({course_row("3")}, 3)};
        if (request.target == query + "&pageNum=3") return HttpReply{200, listing_page({course_row("4")}, 3)};
        return HttpReply{404, "missing"};
    });
    const auto result = run({"--url", server.base_url() + query});

    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].target, query);
    EXPECT_EQ(requests[1].target, query + "&pageNum=2");
    EXPECT_EQ(requests[2].target, query + "&pageNum=3");
    for (const auto& request : requests) {
        EXPECT_EQ(request.headers.at("user-agent"), "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36");
    }
    // Only the beginning and the end of the output are pinned down; the progress lines between
    // them are left open, so they can change without breaking this test.
    EXPECT_TRUE(result.out.starts_with("\n" + rule + "\n                  🎓 CORVANE COURSE CALENDAR SCRAPER\n" + rule +
                                       "\n\nStarting scrape...\n\nFetching data from: " + server.base_url() + query +
                                       "\n📄 Found 3 pages of results\n"));
    EXPECT_TRUE(result.out.ends_with(
        "\n✓ Saved raw data to: courses_data.json\n"
        "✓ Calendar saved to: corvane_course_calendar.html\n\n" +
        rule + "\n✅ SUCCESS!\n   📊 4 courses\n   📅 corvane_course_calendar.html\n" + rule + "\n\n"))
        << result.out;
    EXPECT_TRUE(result.err.empty());
    // The title comes from the termId in the URL: 202603 splits into the year 2026 and the code
    // 03, which is shown as Fall.
    EXPECT_NE(file("corvane_course_calendar.html").find("<title>Corvane Courses - Fall 2026</title>"),
              std::string::npos);
    EXPECT_NE(file("courses_data.json").find("\"crn\": \"4\""), std::string::npos);
}

// With no arguments the site comes from CORVANE_SCHEDULE_SITE and the tool adds its own path, term
// 202601 and subject GEOG. The exact target is compared, so changing any of these defaults means
// changing this test too.
TEST_F(ScraperCli, WithoutOptionsFetchesTheDefaultListing) {
    ListingRow no_subject = course_row("1");
    no_subject.subject_cell = R"(<a href="#"><span>1001</span></a>)";
    LoopbackServer server([&](const HttpExchange&) { return HttpReply{200, listing_page({no_subject})}; });
    const auto result = run({}, server.base_url());

    ASSERT_EQ(result.status, 0) << result.out;
    ASSERT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(server.requests()[0].target, listing_path + "202601&subjId=GEOG");
    EXPECT_NE(file("corvane_course_calendar.html").find("<title>Corvane Courses - Spring 2026</title>"),
              std::string::npos);
    // The subject code of the URL fills a row without a bold subject.
    EXPECT_NE(file("courses_data.json").find("\"course_number\": \"GEOG 1001\""), std::string::npos);
}

// A failed fetch must end with status 1, the guidance and no output files. The second case fails
// late: two of the three pages arrive with a course, yet those courses must not be written as if
// they were the whole listing.
TEST_F(ScraperCli, FetchFailuresPrintTheGuidanceAndWriteNothing) {
    struct Case {
        const char* what;
        std::function<HttpReply(const HttpExchange&)> handler;
    };
    const Case cases[] = {
        {"404",
         [](const HttpExchange&) {
             return HttpReply{404, "not here"};
         }},
        {"500 on page 3 of 3",
         [](const HttpExchange& request) {
             // Page 1 has no pageNum and page 2 ends differently, so both get the normal listing
             // that announces 3 pages; only the last request fails.
             return request.target.ends_with("pageNum=3") ? HttpReply{500, "boom"}
                                                          : HttpReply{200, listing_page({course_row("1")}, 3)};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(c.handler);
        const auto result = run({"--url", server.base_url() + listing_path + "202601&subjId=GEOG"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find("❌ Error fetching URL: "), std::string::npos);
        EXPECT_NE(result.out.find("💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION"), std::string::npos);
        EXPECT_TRUE(result.out.ends_with(
            "\n⚠️  WARNING: No courses found!\n   Try saving the webpage and using --text-file\n"));
        // This hint depends on a calendar from an earlier run. Both cases share one folder, so the
        // two checks for missing files below also ensure that the next case starts without one.
        EXPECT_EQ(result.out.find("GOOD NEWS"), std::string::npos);
        EXPECT_FALSE(exists("courses_data.json"));
        EXPECT_FALSE(exists("corvane_course_calendar.html"));
    }
}

// The calendar is put in place before the run because its presence is what brings up the "GOOD
// NEWS" lines, which the previous test requires to be absent.
TEST_F(ScraperCli, RefusedConnectionIsAFetchFailure) {
    write("corvane_course_calendar.html", "<html>earlier</html>");
    const auto result = run({"--url", "http://127.0.0.1:" + std::to_string(unused_loopback_port()) + "/x?subjId=GEOG"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("❌ Error fetching URL: "), std::string::npos);
    EXPECT_NE(result.out.find("✅ GOOD NEWS: corvane_course_calendar.html is already generated!\n"
                              "   Just open that file in your browser to view the calendar.\n\n"),
              std::string::npos);
    // Unchanged content shows that the failed run did not overwrite the earlier calendar.
    EXPECT_EQ(file("corvane_course_calendar.html"), "<html>earlier</html>");
}

// The file exists and holds a valid course, so a tool that followed file URLs would succeed here.
// The failure therefore comes from the scheme and not from a missing or empty page.
TEST_F(ScraperCli, OnlyHttpAndHttpsAreFetched) {
    write("secret.html", listing_page({course_row("1")}));
    const auto result = run({"--url", "file://" + (folder_ / "secret.html").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("❌ Error fetching URL: "), std::string::npos);
    EXPECT_FALSE(exists("courses_data.json"));
}

// A saved page carries no term of its own, so the title is taken from the URL, although that URL
// is not fetched. Without --url the default listing's 202601 gives Spring 2026. An unknown code
// keeps the year, so 202607 becomes "Unknown 2026", while a missing termId or one with only the
// four digits 2026 gives the bare title.
TEST_F(ScraperCli, SavedPageTitlesComeFromTheUrlTerm) {
    write("saved.html", listing_page({course_row("1")}));
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--text-file", "saved.html"}, "Corvane Courses - Spring 2026"},
        {{"--text-file", "saved.html", "--url", "https://x/?termId=202603&subjId=GEOG"}, "Corvane Courses - Fall 2026"},
        {{"--text-file", "saved.html", "--url", "https://x/?termId=202607"}, "Corvane Courses - Unknown 2026"},
        {{"--text-file", "saved.html", "--url", "https://x/?subjId=GEOG"}, "Corvane Courses"},
        {{"--text-file", "saved.html", "--url", "https://x/?termId=2026"}, "Corvane Courses"},
    };
    for (const auto& [arguments, title] : cases) {
        SCOPED_TRACE(title);
        const auto result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.out;
        // These URLs point to a host that is not meant to be reached; a line with "Fetching" would
        // mean that the saved page did not take precedence.
        EXPECT_EQ(result.out.find("Fetching"), std::string::npos);
        // The closing tag is part of the search, so the bare "Corvane Courses" cannot match a
        // title that goes on with a term. Each run replaces the calendar of the one before.
        EXPECT_NE(file("corvane_course_calendar.html").find(std::string("<title>") + title + "</title>"),
                  std::string::npos);
    }
}

// A fetched page fills a missing subject from its URL, but a saved page does not: the subject
// stays empty here even though the default URL names GEOG.
TEST_F(ScraperCli, SavedPageWithCrLfAndNoSubjectKeepsAnEmptySubject) {
    ListingRow row = course_row("1");
    row.subject_cell = R"(<a href="#"><span>1001</span></a>)";
    // The line break between the days and the time is CR LF. The days must come out as "TR"
    // exactly, with no carriage return left on the end.
    row.day_time = "TR\r\n11:00AM - 12:15PM";
    std::string page = listing_page({row});
    write("saved.html", page);
    const auto result = run({"--text-file", "saved.html", "--output", "cal.html", "--json", "data.json"});
    ASSERT_EQ(result.status, 0) << result.out;
    const std::string json = file("data.json");
    EXPECT_NE(json.find("\"subject\": \"\""), std::string::npos);
    EXPECT_NE(json.find("\"days\": \"TR\""), std::string::npos);
    EXPECT_NE(result.out.find("   📅 cal.html\n"), std::string::npos);
}

// Each input is refused for a different reason, but all must end with status 1, a message on
// standard output and no course file. An empty page is treated as no text at all, so it gets the
// same message as a run without any source.
TEST_F(ScraperCli, BadSavedPagesEndWithAClearError) {
    write("empty.html", "");
    // The byte E9 is an é in Latin-1. In UTF-8 it opens a three-byte sequence, and the "<" that
    // follows cannot continue it, so the text is invalid.
    write("latin1.html", "<html>Caf\xE9</html>");
    // The length is given because the content has zero bytes, at which a plain C string would end:
    // 1 + 3 + 3 = 7 bytes. The literal is split after \x7F because the E would otherwise be read
    // as another hex digit.
    write("binary.bin", std::string("\x7F"
                                    "ELF\0\0\x01",
                                    7));
    std::filesystem::create_directory(folder_ / "folder.html");
    // The messages are matched as beginnings, so the folder case can leave out the system's reason
    // for the failure.
    const std::pair<const char*, const char*> cases[] = {
        {"empty.html", "Must provide either URL or text content"},
        {"missing.html", "Cannot read 'missing.html': No such file or directory"},
        {"latin1.html", "'latin1.html' is not valid UTF-8 text"},
        {"binary.bin", "'binary.bin' is a binary file"},
        {"folder.html", "Cannot read 'folder.html'"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        const auto result = run({"--text-file", name});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.out.find(std::string("\n❌ ERROR: ") + message), std::string::npos) << result.out;
        EXPECT_TRUE(result.out.ends_with("\n\n"));
        EXPECT_FALSE(exists("courses_data.json"));
    }
}

// The page is readable and valid, so the run gets as far as the course count. Finding 0 courses
// still counts as a failure, with the same closing warning as a failed fetch.
TEST_F(ScraperCli, SavedPageWithoutCoursesWarns) {
    write("login.html", "<html><body><form>Please log in</form></body></html>");
    const auto result = run({"--text-file", "login.html"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("✅ Total courses scraped: 0 (after deduplication)"), std::string::npos);
    EXPECT_TRUE(result.out.ends_with(
        "\n⚠️  WARNING: No courses found!\n   Try saving the webpage and using --text-file\n"));
}

// One course stands before the filler and one after it, so a total of 2 proves that reading went
// past the first 50 MiB (50 << 20 = 52,428,800 bytes). The CRNs differ, so deduplication cannot
// hide the second course.
TEST_F(ScraperCli, AFiftyMegabytePageIsReadWhole) {
    std::string page = listing_page({course_row("1")});
    const std::string filler = "<p class=\"notes\">Section notes, prerequisites and lab fees for this term.</p>\n";
    // Reserving the full size up front avoids repeated copying while the page grows in small
    // steps.
    page.reserve(50U << 20);
    while (page.size() < (50U << 20)) {
        page += filler;
    }
    page += listing_page({course_row("2")});
    write("big.html", page);
    const auto result = run({"--text-file", "big.html"});
    // Only the first 2000 characters are shown on failure, to keep the test log readable.
    EXPECT_EQ(result.status, 0) << result.out.substr(0, 2000);
    EXPECT_NE(result.out.find("✅ Total courses scraped: 2 (after deduplication)"), std::string::npos);
}

// The two outputs are written in a fixed order, course data first and calendar second. A calendar
// that cannot be written thus leaves the JSON behind, while a JSON that cannot be written ends the
// run before the calendar is started.
TEST_F(ScraperCli, UnwritableOutputsAreErrorsThatKeepWhatWasWritten) {
    write("saved.html", listing_page({course_row("1")}));
    // A regular file used as a parent folder makes the system report "Not a directory", the reason
    // expected in the message.
    write("not_a_folder", "x");
    auto result = run({"--text-file", "saved.html", "--output", "not_a_folder/cal.html"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("\n❌ ERROR: Cannot write 'not_a_folder/cal.html': Not a directory\n\n"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(exists("courses_data.json"));  // the course file comes first and stays

    std::filesystem::remove(folder_ / "courses_data.json");
    result = run({"--text-file", "saved.html", "--json", "missing/data.json"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("❌ ERROR: Cannot write 'missing/data.json'"), std::string::npos);
    EXPECT_FALSE(exists("corvane_course_calendar.html"));
}

// The three arguments cover the forms together: "--text" and "--js" are shortened names joined to
// their value by "=", and "--out" is a shortened name with its value as the next argument. A new
// option that begins with one of these prefixes would make it ambiguous and break this test.
TEST_F(ScraperCli, OptionsTakeEqualsSpacesAndUnambiguousPrefixes) {
    write("saved.html", listing_page({course_row("1")}));
    const auto result = run({"--text=saved.html", "--out", "a.html", "--js=b.json"});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(exists("a.html"));
    EXPECT_TRUE(exists("b.json"));
}

// An empty value passed as a separate argument counts as no saved page, so the URL is used. The
// request count shows that the page really came from the server.
TEST_F(ScraperCli, EmptyTextFileValueFetchesTheUrl) {
    LoopbackServer server([&](const HttpExchange&) { return HttpReply{200, listing_page({course_row("1")})}; });
    const auto result = run({"--text-file", "", "--url", server.base_url() + "/list?termId=202602&subjId=GEOG"});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(server.requests().size(), 1U);
}

// The cases are an unknown option, two options without their value, and a stray positional
// argument. Status 2 sets these apart from the status 1 of runs that started and failed, and
// standard output stays empty.
TEST_F(ScraperCli, UsageErrorsGoToStandardErrorWithStatusTwo) {
    const std::vector<std::string> cases[] = {{"--bogus"}, {"--url"}, {"--output"}, {"stray"}};
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[0]);
        const auto result = run(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.empty()) << result.out;
        EXPECT_TRUE(result.err.starts_with("usage: corvane_scraper")) << result.err;
        EXPECT_NE(result.err.find("error: "), std::string::npos);
    }
}

TEST_F(ScraperCli, HelpListsTheOptionsAndTheExample) {
    const auto result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* text :
         {"usage: corvane_scraper", "Corvane Course Calendar Scraper", "--url", "URL to scrape", "--text-file",
          "Text file to parse instead of URL", "--output", "Output HTML file", "--json", "Output JSON file"}) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
    }
    // The example is built from the configured site, which is why the fixture's own address
    // appears in it. Its subject is CSCI, unlike the GEOG of the default listing.
    EXPECT_NE(result.out.find("Example: corvane_scraper --url \"http://127.0.0.1:9" + listing_path +
                              "202601&subjId=CSCI\"\n"),
              std::string::npos)
        << result.out;
}

// The pages hold CRNs 1, 2 and 2, 3, so 4 rows give 3 courses. The second row with CRN 2 has the
// course number 2002, and the skip line names GEOG 2002: the first record is kept and the later
// one dropped. Pages are read in command-line order, whichever way the option is written.
TEST_F(ScraperCli, SeveralSavedPagesMergeIntoOneCalendar) {
    write("a.html", listing_page({course_row("1"), course_row("2")}));
    write("b.html", listing_page({course_row("2", "2002"), course_row("3")}));
    // The URL is there only for its term, which gives the merged calendar its title.
    const auto result = run({"--text-file", "a.html", "--text-file=b.html", "--url", "https://x/?termId=202603"});
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("📄 Found 2 saved pages\nReading saved page 1 of 2: a.html\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\nReading saved page 2 of 2: b.html\n  ↳ Skipped duplicate CRN 2: GEOG 2002\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("✅ Total courses scraped: 3 (after deduplication)"), std::string::npos);
    EXPECT_NE(result.out.find("   📊 3 courses\n"), std::string::npos);
    EXPECT_NE(file("corvane_course_calendar.html").find("<title>Corvane Courses - Fall 2026</title>"),
              std::string::npos);
}

TEST_F(ScraperCli, BadSavedPageListsEndClearlyWithNothingHalfWritten) {
    write("a.html", listing_page({course_row("1"), course_row("2")}));
    // The same file twice: its records merge, each second row a duplicate line.
    auto result = run({"--text-file", "a.html", "--text-file", "a.html"});
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("  ↳ Skipped duplicate CRN 1: GEOG 1001\n  ↳ Skipped duplicate CRN 2: GEOG 1001\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("   📊 2 courses\n"), std::string::npos);

    // A readable file and a missing one: the error before anything is parsed or written.
    std::filesystem::remove(folder_ / "courses_data.json");
    // Both outputs of the first run have to go, or the checks for missing files at the end would
    // find them.
    std::filesystem::remove(folder_ / "corvane_course_calendar.html");
    // The readable file comes first on purpose: even then the missing one must stop the run before
    // "Starting scrape" is printed, so all saved pages are read before any is parsed.
    result = run({"--text-file", "a.html", "--text-file", "missing.html"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.ends_with("\n❌ ERROR: Cannot read 'missing.html': No such file or directory\n\n"))
        << result.out;
    EXPECT_EQ(result.out.find("Starting scrape"), std::string::npos);
    EXPECT_FALSE(exists("courses_data.json"));
    EXPECT_FALSE(exists("corvane_course_calendar.html"));
}

// CRNs run from 10001 to 10200 and are all different, so no row is dropped and 200 pages must give
// 200 courses. The option is repeated for each page, which makes 400 arguments.
TEST_F(ScraperCli, TwoHundredSavedPagesAreAllRead) {
    std::vector<std::string> arguments;
    for (int number = 1; number <= 200; ++number) {
        const std::string name = "page" + std::to_string(number) + ".html";
        write(name, listing_page({course_row(std::to_string(10000 + number))}));
        arguments.insert(arguments.end(), {"--text-file", name});
    }
    const auto result = run(arguments);
    ASSERT_EQ(result.status, 0) << result.out.substr(0, 2000);
    EXPECT_NE(result.out.find("📄 Found 200 saved pages\n"), std::string::npos);
    EXPECT_NE(result.out.find("Reading saved page 200 of 200: page200.html\n"), std::string::npos);
    EXPECT_NE(result.out.find("   📊 200 courses\n"), std::string::npos);
}

// The two options treat an empty value differently. An empty --text-file is as good as absent and
// leaves the URL in force, but an empty --url replaces the default listing, so with no saved page
// there is no source left.
TEST_F(ScraperCli, EmptyEqualsValues) {
    LoopbackServer server([&](const HttpExchange&) { return HttpReply{200, listing_page({course_row("1")})}; });
    // "--text-file=" counts as not given: the URL is fetched.
    auto result = run({"--text-file=", "--url=" + server.base_url() + listing_path + "202601&subjId=GEOG"});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(server.requests().size(), 1U);

    result = run({"--url="});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_TRUE(result.out.ends_with("\n❌ ERROR: Must provide either URL or text content\n\n")) << result.out;
    result = run({"--text-file=", "--tex="});  // a prefix with "=" works too
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.out.find("❌ Error fetching URL: "), std::string::npos);  // the default URL, unreachable here
}

// GEOG has two pages with CRNs 1, 2 and then 3; ENVS has one page with CRNs 4 and 2. That makes 3
// requests and 5 rows, of which the repeated CRN 2 is skipped, leaving 4 courses.
TEST_F(ScraperCli, SeveralUrlsMergeIntoOneCalendarOfOneTerm) {
    LoopbackServer server([&](const HttpExchange& request) {
        const bool envs = request.target.find("subjId=ENVS") != std::string::npos;
        // This check comes before the choice by subject. Only GEOG announces a second page, so
        // only its listing leads here.
        if (request.target.ends_with("&pageNum=2")) return HttpReply{200, listing_page({course_row("3")}, 2)};
        return HttpReply{200, listing_page({course_row(envs ? "4" : "1"), course_row("2")}, envs ? 1 : 2)};
    });
    const std::string base = server.base_url() + listing_path;
    const auto result = run({"--url", base + "202603&subjId=GEOG", "--url", base + "202603&subjId=ENVS"});
    ASSERT_EQ(result.status, 0) << result.out;
    // The last page of the first URL is reported directly before the second URL begins, so the
    // output follows the order of the arguments.
    EXPECT_NE(result.out.find("   → Page 2: 1 courses\n\nFetching data from: " + base + "202603&subjId=ENVS\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("  ↳ Skipped duplicate CRN 2: GEOG 1001\n"), std::string::npos);
    EXPECT_NE(result.out.find("   📊 4 courses\n"), std::string::npos);
    EXPECT_EQ(server.requests().size(), 3U);
    EXPECT_NE(file("corvane_course_calendar.html").find("<title>Corvane Courses - Fall 2026</title>"),
              std::string::npos);

    // Different terms: a usage error, nothing fetched.
    const auto refused = run({"--url", base + "202603&subjId=GEOG", "--url", base + "202601&subjId=ENVS"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.out.empty());
    EXPECT_TRUE(refused.err.starts_with("usage: corvane_scraper")) << refused.err;
    EXPECT_NE(refused.err.find("error: the listing URLs name different terms (termId=202603 and termId=202601)"),
              std::string::npos);
    // The count is still the 3 of the first run, so the refused run sent no request.
    EXPECT_EQ(server.requests().size(), 3U);
}

// The options are filled in by hand because run() sets only the site. The value 9 is the first one
// above the allowed range, and a working server stands ready so that an empty request list proves
// the setting is checked before any fetch.
TEST_F(ScraperCli, FetchConcurrencyOutsideOneToEightIsAClearError) {
    LoopbackServer server([&](const HttpExchange&) { return HttpReply{200, listing_page({course_row("1")})}; });
    ProcessOptions options;
    options.folder = folder_.path();
    options.environment["CORVANE_SCHEDULE_SITE"] = server.base_url();
    options.environment["CORVANE_FETCH_CONCURRENCY"] = "9";
    const auto result = run_process(CORVANE_SCRAPER_BIN, {}, options);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(
        result.out.ends_with("\n❌ ERROR: CORVANE_FETCH_CONCURRENCY must be a whole number from 1 to 8, not \"9\"\n\n"))
        << result.out;
    EXPECT_TRUE(server.requests().empty());
}

// The interrupt must arrive while a request is under way, so the callback waits for the handler to
// raise a flag before it sends SIGINT. The run then has to end well before the 20 seconds given to
// the reply, with the cancel message instead of the fetch error.
TEST_F(ScraperCli, CtrlCDuringAFetchCancelsWithStatusOne) {
    // Set by the server's handler and read by the callback on another thread, hence atomic. It is
    // declared before the server so that it outlives the handler that refers to it.
    std::atomic<bool> requested{false};
    LoopbackServer server([&](const HttpExchange&) {
        requested = true;
        return HttpReply{200, listing_page({course_row("1")}), "text/html", 20s};
    });
    const auto started = std::chrono::steady_clock::now();
    const auto result = run({"--url", server.base_url() + "/x?subjId=GEOG"}, "", [&](pid_t child) {
        while (!requested) {
            std::this_thread::sleep_for(10ms);
        }
        ::kill(child, SIGINT);
    });
    // The limit of 10 seconds lies below the reply's 20, so a tool that waited for the page to
    // arrive would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.ends_with("\n\n⚠️  Cancelled\n")) << result.out;
    EXPECT_EQ(result.out.find("Error fetching"), std::string::npos);
    EXPECT_FALSE(exists("courses_data.json"));
    server.stop();
}

}  // namespace
