// The console's wording of each event: the exact lines the command-line tool prints for it.
#include <gtest/gtest.h>

#include <sstream>

#include "console_lines.hpp"
#include "fixtures.hpp"

using namespace corvane;

namespace {

const std::string rule(block_rule);
// Matches the eight spaces in front of the address, the key hints and the command in the guidance.
const std::string indent(8, ' ');

// Sets just the CRN and the title. The remaining fields come from the shared sample, which is why
// every expected course line below reads GEOG 1001 and MW 02:20PM - 03:35PM.
Course course(const std::string& crn, const std::string& title) {
    return corvane::testing::sample_course(crn, title);
}

// The guidance for a failed listing, as the console prints it; `good_news` adds the last block.
std::vector<std::string> guidance(const std::string& url, bool good_news) {
    std::vector<std::string> lines{"❌ Error fetching URL: HTTP Error 404 for url: " + url,
                                   "",
                                   rule,
                                   "💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION",
                                   rule,
                                   "",
                                   "📋 SOLUTION: Save the webpage manually and use --text-file",
                                   "",
                                   "Step 1: Open this URL in your browser:",
                                   indent + url,
                                   "",
                                   "Step 2: Log in to Corvane if needed",
                                   "",
                                   "Step 3: Save the page:",
                                   indent + "Windows: Press Ctrl+S",
                                   indent + "Mac: Press Cmd+S",
                                   indent + "Save as: corvane_courses.html",
                                   "",
                                   "Step 4: Run the scraper with your saved file:",
                                   indent + "corvane_scraper --text-file corvane_courses.html",
                                   "",
                                   rule,
                                   "📄 See CANT_ACCESS_WEBSITE.md for detailed instructions",
                                   rule};
    // The extra block goes at the end, so the index of every earlier line is the same with and
    // without it. The advice test relies on those indexes.
    if (good_news) {
        lines.insert(lines.end(), {"", "✅ GOOD NEWS: corvane_course_calendar.html is already generated!",
                                   "   Just open that file in your browser to view the calendar.", ""});
    }
    return lines;
}

TEST(ConsoleLines, EachEventHasTheConsolesExactLines) {
    const std::string url = "https://x/list?termId=202601&subjId=GEOG";
    // A two-byte character in the title: it is cut after 45 characters, not 45 bytes.
    const std::string accented = std::string("Caf") + "\xC3\xA9" + std::string(50, 'y');
    struct Case {
        const char* name;
        ProgressEvent event;
        std::vector<std::string> lines;
    };
    // Each expected vector holds one entry per printed line: an empty string is a blank line, and
    // an empty vector means the event prints nothing. Blank lines separate items, so the first
    // saved page and the first listing have none and later ones do. A listing or result of one
    // page stays silent about pages. The dots follow a course title even when nothing was cut from
    // it.
    const Case cases[] = {
        {"scrape started", ScrapeStarted{}, {"Starting scrape...", ""}},
        {"one saved page", SavedPagesFound{1}, {"Using provided text content"}},
        {"several saved pages", SavedPagesFound{3}, {"Using provided text content", "📄 Found 3 saved pages"}},
        {"first saved page", SavedPageStarted{1, 3, "a.html"}, {"Reading saved page 1 of 3: a.html"}},
        {"later saved page", SavedPageStarted{2, 3, "b c.html"}, {"", "Reading saved page 2 of 3: b c.html"}},
        {"first listing", ListingStarted{url, 1, 2}, {"Fetching data from: " + url}},
        {"later listing", ListingStarted{url, 2, 2}, {"", "Fetching data from: " + url}},
        {"a single page", PagesFound{1}, {}},
        {"several pages", PagesFound{12}, {"📄 Found 12 pages of results"}},
        {"later page fetched", PageFetchStarted{2, 3}, {"", "Fetching page 2..."}},
        {"course found",
         CourseFound{course("20001", "Introduction to Geography"), false},
         {"✓ GEOG 1001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 20001]"}},
        {"title cut by characters",
         CourseFound{course("7", accented), false},
         {"✓ GEOG 1001: Caf\xC3\xA9" + std::string(41, 'y') + "... (MW 02:20PM - 03:35PM) [CRN: 7]"}},
        {"replacing a record without subject",
         CourseFound{course("7", "Maps"), true},
         {"✓ GEOG 1001: Maps... (MW 02:20PM - 03:35PM) [CRN: 7] (replaced duplicate)"}},
        {"duplicate dropped",
         DuplicateSkipped{"7", "GEOG 1001", std::nullopt},
         {"  ↳ Skipped duplicate CRN 7: GEOG 1001"}},
        {"duplicate dropped for the kept subject",
         DuplicateSkipped{"7", " 1001", "GEOG 2000"},
         {"  ↳ Skipped duplicate CRN 7:  1001 (keeping GEOG 2000)"}},
        {"page of one", PageRead{1, 1, 5, 1, 1}, {}},
        {"page of several", PageRead{2, 3, 0, 1, 1}, {"   → Page 2: 0 courses"}},
        {"totals", ScrapeTotals{42}, {"", rule, "✅ Total courses scraped: 42 (after deduplication)", rule}},
        {"writing files", WritingFiles{}, {""}},
        {"course file", FileWritten{OutputFile::course_file, "out/data.json"}, {"✓ Saved raw data to: out/data.json"}},
        {"calendar page", FileWritten{OutputFile::calendar_page, "my cal.html"}, {"✓ Calendar saved to: my cal.html"}},
        {"success", RunSucceeded{3, "cal.html"}, {"", rule, "✅ SUCCESS!", "   📊 3 courses", "   📅 cal.html", rule}},
        {"fetch failure", FetchFailed{FetchFailureKind::error_status, "HTTP Error 404 for url: " + url, url},
         guidance(url, false)},
    };
    for (const auto& [name, event, lines] : cases) {
        // The name identifies the failing row, since all rows share the same assertion.
        SCOPED_TRACE(name);
        EXPECT_EQ(console_lines(event), lines);
    }
}

TEST(ConsoleLines, AdviceRewordsOnlyTheSavedPageSteps) {
    const std::string url = "https://x/list";
    // The failure kind differs from the one in the table above while the message is the same, and
    // the expected lines are too: the error line takes its wording from the message.
    const FetchFailed failure{FetchFailureKind::timed_out, "HTTP Error 404 for url: " + url, url};
    const auto lines = console_lines(failure, {"SOLUTION", "STEP", "ACTION", false, {}});
    auto expected = guidance(url, false);
    // Counted from 0 in the guidance list, 6 is the solution line, 18 is the heading of step 4 and
    // 19 is the command under it. Adding or removing a guidance line before these means changing
    // the three indexes. The indentation belongs to the console, so the advice supplies the bare
    // action.
    expected[6] = "SOLUTION";
    expected[18] = "STEP";
    expected[19] = indent + "ACTION";
    EXPECT_EQ(lines, expected);
    // Leaving out the advice must mean the same as passing the command line's own.
    EXPECT_EQ(console_lines(failure, command_line_advice()), console_lines(failure));
    // A calendar already standing beside the run, as the front end found, is pointed at.
    EXPECT_EQ(console_lines(failure, command_line_advice(true)), guidance(url, true));
}

TEST(ConsoleLines, TheBannerOfTheConsoleAndOfTheRunLog) {
    // The console version is indented and has a blank line on each side; the run log drops both
    // but keeps the rules and the title.
    EXPECT_EQ(banner_lines(BannerLayout::console),
              (std::vector<std::string>{"", rule, "                  🎓 CORVANE COURSE CALENDAR SCRAPER", rule, ""}));
    EXPECT_EQ(banner_lines(BannerLayout::run_log),
              (std::vector<std::string>{rule, "🎓 CORVANE COURSE CALENDAR SCRAPER", rule}));
}

TEST(ConsoleLines, StreamSinkWritesEachLineWithItsBreak) {
    std::ostringstream out;
    StreamSink sink(out);
    sink.report(ScrapeStarted{});
    // A single page has no lines, so this event must add nothing, not even a line break. The blank
    // line in the expected text is the second line of the scrape's start, and the output would
    // gain another break if the sink wrote one for each event.
    sink.report(PagesFound{1});
    sink.report(FileWritten{OutputFile::course_file, "a.json"});
    EXPECT_EQ(out.str(), "Starting scrape...\n\n✓ Saved raw data to: a.json\n");
}

}  // namespace
