// A scrape run: one record per CRN with its console lines, pagination, and the failure guidance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "console_lines.hpp"
#include "course_scraper.hpp"
#include "fixtures.hpp"

using namespace corvane;
using corvane::testing::course_row;
using corvane::testing::listing_page;
using corvane::testing::ListingRow;
using corvane::testing::TemporaryFolder;

namespace {

// Runs the scraper against canned listing pages instead of a network and compares records and
// console text. A test fills the URL-to-body map of a FakeSite, asks it for a scraper whose fetch
// callback reads that map, and then checks the returned courses, the requested URLs and the
// captured output. The failure tests also switch the current folder, and the cancellation test
// supplies its own callback. A FakeSite has to outlive its scraper, which writes to its sink and
// calls back into it.
const std::string rule(block_rule);
const std::string url = "https://schedule.example/mod/pws/courses.cfm?campId=1&termId=202601&subjId=GEOG";

// A scraper made as the pipeline makes it, over a listing URL and/or one saved page's text.
CourseScraper make_scraper(const std::optional<std::string>& address, const std::optional<std::string>& text,
                           ProgressSink& sink, const CourseScraper::Options& options) {
    std::vector<std::string> urls;
    // Tests for presence, not for content: an empty address still becomes an entry, so the scraper
    // itself has to reject it.
    if (address) {
        urls.push_back(*address);
    }
    std::vector<CourseScraper::SavedPage> pages;
    if (text) {
        pages.push_back({std::string(), *text});
    }
    return {std::move(urls), std::move(pages), sink, options};
}

// Holds what one run reads and leaves behind. The sink is built on out, so out must stay declared
// before it.
struct FakeSite {
    std::ostringstream out;
    StreamSink sink{out};
    std::vector<std::string> fetched;
    std::map<std::string, std::string> pages;  // URL -> body; a missing URL fails

    CourseScraper scraper(const std::optional<std::string>& address,
                          const std::optional<std::string>& text = std::nullopt) {
        CourseScraper::Options options;
        // Captures this, so the object must stay in place for as long as the scraper may fetch.
        options.fetch = [this](const std::string& requested) {
            // Recorded before the lookup, so requests that fail are listed too.
            fetched.push_back(requested);
            const auto found = pages.find(requested);
            if (found == pages.end()) {
                throw HttpError(FetchFailureKind::error_status, "HTTP Error 404 for url: " + requested);
            }
            return found->second;
        };
        return make_scraper(address, text, sink, options);
    }
};

// Leaves only the course number in the cell, so the row itself gives no subject.
ListingRow without_subject(ListingRow row) {
    row.subject_cell = R"(<a href="#"><span>1001</span></a>)";
    return row;
}

// Six rows with three CRNs cover each outcome for a repeated CRN: a row with a subject replaces
// one without, a row without never replaces one with, and between two with subjects the first
// stays. No URL is given, so a missing subject can't be filled in from there.
TEST(CourseScraper, KeepsOneRecordPerCrnWithItsConsoleLines) {
    ListingRow long_title = course_row("30001", "2000");
    long_title.title = std::string(60, 'x');
    ListingRow other_section = course_row("30002", "1001");
    other_section.section = "02";
    const std::string page = listing_page({
        without_subject(course_row("30000")),  // replaced by the row with a subject below
        long_title, course_row("30000", "1001"),
        without_subject(course_row("30001")),  // dropped, keeping the stored record
        other_section,
        other_section,  // both have a subject: dropped
    });
    FakeSite run;
    auto scraper = run.scraper(std::nullopt, page);
    const auto courses = scraper.scrape();

    ASSERT_EQ(courses.size(), 3U);
    EXPECT_EQ(courses[0].crn, "30000");
    EXPECT_EQ(courses[0].subject, "GEOG");
    EXPECT_EQ(courses[1].crn, "30001");
    EXPECT_EQ(courses[2].crn, "30002");
    // The first line has two spaces before 1001 because the subject is empty. Titles are cut to 45
    // characters, and the dots follow even a short title. The "keeping" note appears only where
    // the skipped row lacked the subject.
    EXPECT_EQ(run.out.str(),
              "Using provided text content\n"
              "✓  1001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 30000]\n"
              "✓ GEOG 2000: " +
                  std::string(45, 'x') +
                  "... (MW 02:20PM - 03:35PM) [CRN: 30001]\n"
                  "✓ GEOG 1001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 30000] (replaced duplicate)\n"
                  "  ↳ Skipped duplicate CRN 30001:  1001 (keeping GEOG 2000)\n"
                  "✓ GEOG 1001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 30002]\n"
                  "  ↳ Skipped duplicate CRN 30002: GEOG 1001\n"
                  "\n" +
                  rule + "\n✅ Total courses scraped: 3 (after deduplication)\n" + rule + "\n");
}

TEST(CourseScraper, CountsNewCrnsPerPageAndCutsTitlesByCharacters) {
    ListingRow accented = course_row("1");
    // The accented letter takes two bytes, so "Café " is 5 characters but 6 bytes. A cut at 45
    // characters leaves 40 y's, while a cut at 45 bytes would leave 39.
    accented.title = "Caf\xC3\xA9 " + std::string(50, 'y');
    FakeSite run;
    auto scraper = run.scraper(std::nullopt);
    EXPECT_EQ(scraper.parse_page_html(HtmlDocument(listing_page({accented, course_row("2"), course_row("1")}))), 2);
    // CRN 2 was stored by the call before, so only 3 is new: the scraper remembers CRNs from page
    // to page.
    EXPECT_EQ(scraper.parse_page_html(HtmlDocument(listing_page({course_row("2"), course_row("3")}))), 1);
    EXPECT_NE(run.out.str().find("Caf\xC3\xA9 " + std::string(40, 'y') + "... (MW"), std::string::npos);
}

TEST(CourseScraper, DetectsThePageCountFromGoToPageLinks) {
    // The result is the highest number, not the last one, and is compared as a number, so 12 beats
    // 9. Only digits directly between single quotes count; otherwise the answer is 1. The 20-digit
    // value doesn't fit in 64 bits and gives 1000000.
    const std::pair<const char*, int> cases[] = {
        {"no links", 1},
        {"goToPage('2') goToPage('3') goToPage('1')", 3},
        {"goToPage('12') goToPage('9')", 12},
        {"goToPage(\"4\") goToPage('') goToPage('5 ') goToPage(5)", 1},
        {"goToPage('007')", 7},
        {"goToPage('99999999999999999999')", 1000000},
    };
    for (const auto& [text, pages] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CourseScraper::detect_total_pages(text), pages);
    }
}

TEST(CourseScraper, FetchesEveryPageInOrder) {
    FakeSite run;
    run.pages[url] = listing_page({course_row("1"), course_row("2")}, 3);
    // CRN 2 is repeated from page 1, so this page adds one course and the total is 4, not 5.
    run.pages[url + "&pageNum=2"] = listing_page({course_row("2"), course_row("3")}, 3);
    run.pages[url + "&pageNum=3"] = listing_page({course_row("4")}, 3);
    auto scraper = run.scraper(url);
    const auto courses = scraper.scrape();

    EXPECT_EQ(run.fetched, (std::vector<std::string>{url, url + "&pageNum=2", url + "&pageNum=3"}));
    ASSERT_EQ(courses.size(), 4U);
    EXPECT_EQ(scraper.courses().size(), 4U);
    const std::string out = run.out.str();
    EXPECT_TRUE(out.starts_with("Fetching data from: " + url + "\n📄 Found 3 pages of results\n"));
    EXPECT_NE(out.find("   → Page 1: 2 courses\n\nFetching page 2...\n"), std::string::npos);
    EXPECT_NE(out.find("   → Page 2: 1 courses\n\nFetching page 3...\n"), std::string::npos);
    EXPECT_NE(out.find("   → Page 3: 1 courses\n\n" + rule + "\n✅ Total courses scraped: 4"), std::string::npos);
}

TEST(CourseScraper, SinglePageHasNoPageLines) {
    FakeSite run;
    run.pages[url] = listing_page({course_row("1")});
    auto scraper = run.scraper(url);
    EXPECT_EQ(scraper.scrape().size(), 1U);
    EXPECT_EQ(run.out.str().find("Found"), std::string::npos);
    EXPECT_EQ(run.out.str().find("→ Page"), std::string::npos);
}

// Builds the whole expected failure text. Step 1 names the listing URL itself, even when the
// description is about a later page.
std::string guidance(const std::string& description, bool calendar_exists) {
    const std::string indent(8, ' ');
    std::string text = "❌ Error fetching URL: " + description + "\n\n" + rule +
                       "\n💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION\n" + rule +
                       "\n\n📋 SOLUTION: Save the webpage manually and use --text-file\n\n"
                       "Step 1: Open this URL in your browser:\n" +
                       indent + url + "\n\nStep 2: Log in to Corvane if needed\n\nStep 3: Save the page:\n" + indent +
                       "Windows: Press Ctrl+S\n" + indent + "Mac: Press Cmd+S\n" + indent +
                       "Save as: corvane_courses.html\n\nStep 4: Run the scraper with your saved file:\n" + indent +
                       "corvane_scraper --text-file corvane_courses.html\n\n" + rule +
                       "\n📄 See CANT_ACCESS_WEBSITE.md for detailed instructions\n" + rule + "\n";
    if (calendar_exists) {
        text +=
            "\n✅ GOOD NEWS: corvane_course_calendar.html is already generated!\n"
            "   Just open that file in your browser to view the calendar.\n\n";
    }
    return text;
}

// Runs in a temporary current folder, so the calendar-exists lines depend only on the test.
class InTemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the switch, or TearDown would have no way back. TearDown runs before
        // folder_ is destroyed, so the process has left the folder by then.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
    }
    void TearDown() override { std::filesystem::current_path(previous_); }
    TemporaryFolder folder_;
    std::filesystem::path previous_;
};

using CourseScraperFailure = InTemporaryFolder;

TEST_F(CourseScraperFailure, AFailedPageDiscardsEverythingAndPrintsTheGuidance) {
    FakeSite run;
    run.pages[url] = listing_page({course_row("1")}, 3);
    // Page 3 is announced but not in the map, so its fetch throws after two pages were parsed.
    // Their courses must not survive as a partial result.
    run.pages[url + "&pageNum=2"] = listing_page({course_row("2")}, 3);
    auto scraper = run.scraper(url);
    EXPECT_TRUE(scraper.scrape().empty());
    EXPECT_TRUE(scraper.courses().empty());
    const std::string out = run.out.str();
    const auto error_at = out.find("❌ Error fetching URL: ");
    // Stops the test here if the text is absent, since substr would throw on npos.
    ASSERT_NE(error_at, std::string::npos);
    EXPECT_EQ(out.substr(error_at), guidance("HTTP Error 404 for url: " + url + "&pageNum=3", false));
}

TEST_F(CourseScraperFailure, WhetherACalendarStandsBesideIsTheFrontEndsToSay) {
    std::ofstream(folder_.path() / "corvane_course_calendar.html") << "<html></html>";
    FakeSite run;
    auto scraper = run.scraper(url);
    EXPECT_TRUE(scraper.scrape().empty());
    // The calendar file exists in the current folder, yet the expected text has no lines about it.
    EXPECT_EQ(run.out.str(), "Fetching data from: " + url + "\n" + guidance("HTTP Error 404 for url: " + url, false));
}

TEST(CourseScraper, SubjectCodeComesFromTheFirstListing) {
    FakeSite run;
    EXPECT_EQ(run.scraper(url).subject_code(), "GEOG");
    EXPECT_EQ(run.scraper(std::nullopt, "text").subject_code(), std::nullopt);
}

TEST(CourseScraper, TextWinsOverUrlWhichStillGivesTheSubject) {
    FakeSite run;
    // The row has no subject of its own, so GEOG below can only come from the URL, which is never
    // fetched.
    auto scraper = run.scraper(url, listing_page({without_subject(course_row("1"))}));
    const auto courses = scraper.scrape();
    EXPECT_TRUE(run.fetched.empty());
    ASSERT_EQ(courses.size(), 1U);
    EXPECT_EQ(courses[0].subject, "GEOG");
}

TEST(CourseScraper, NeedsATextOrAUrl) {
    // Empty strings count as no source, the same as absent ones.
    const std::pair<std::optional<std::string>, std::optional<std::string>> sources[] = {
        {std::nullopt, ""}, {"", std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& [address, text] : sources) {
        FakeSite run;
        auto scraper = run.scraper(address, text);
        try {
            // The scraper is built outside the try block, so the error has to come from scrape,
            // not from construction.
            scraper.scrape();
            ADD_FAILURE() << "scrape did not fail";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Must provide either URL or text content");
        }
        EXPECT_TRUE(run.fetched.empty());
    }
}

TEST(CourseScraper, CancelledRunsStopWithoutGuidance) {
    FakeSite run;
    run.pages[url] = listing_page({course_row("1")}, 2);
    // Built by hand because the scraper from FakeSite has no cancel flag.
    CourseScraper::Options options;
    options.cancel = make_cancel_flag();
    options.fetch = [&](const std::string& requested) {
        // Cancels during the first fetch, which still returns its page. The listing announces a
        // second page, but the run must end with Cancelled, not with an empty list as after a
        // failed fetch.
        options.cancel->store(true);
        return run.pages.at(requested);
    };
    auto scraper = make_scraper(url, std::nullopt, run.sink, options);
    EXPECT_THROW(scraper.scrape(), Cancelled);
    EXPECT_EQ(run.out.str().find("Error fetching"), std::string::npos);
}

}  // namespace
