// The whole run behind both front ends: sources, merged records, files written, lines and progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "recording_sink.hpp"
#include "scrape_pipeline.hpp"
#include "url_query.hpp"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Drives run_scrape_pipeline from its sources to its output files and checks the returned result,
// the recorded text lines, the page progress and what lies in the folder. Saved pages are written
// to the fixture's folder, and listings come from a loopback server. Bad input ends in a
// runtime_error, whereas a failed fetch returns normally with fetch_failed set, so the tests check
// the two in different ways. The last test leaves the pipeline out and checks the URL readers that
// give the term and the subject.
const std::string rule(block_rule);

using Recorded = RecordingSink;

class ScrapePipeline : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(folder_ / name, std::ios::binary) << content;
        return (folder_ / name).string();
    }
    ScrapeRequest request_for(ScrapeSources sources) const {
        ScrapeRequest request;
        request.sources = std::move(sources);
        request.course_file = (folder_ / "out.json").string();
        request.calendar_page = (folder_ / "out.html").string();
        // These two values end up in the calendar title: "2026" and "03" become "Fall 2026".
        request.year = "2026";
        request.semester = "03";
        return request;
    }
    bool wrote_anything() const {
        // Either file counts, so a run that stopped between the two writes is noticed as well.
        return std::filesystem::exists(folder_ / "out.json") || std::filesystem::exists(folder_ / "out.html");
    }
    TemporaryFolder folder_;
};

TEST_F(ScrapePipeline, OneSavedPageGivesTheLinesOfTheCommandLineToolAndBothFiles) {
    const std::string page = write("a.html", listing_page({course_row("1"), course_row("2")}));
    Recorded recorded;
    const auto request = request_for({{}, {page}});
    const ScrapeResult result = run_scrape_pipeline(request, recorded);

    ASSERT_EQ(result.courses.size(), 2U);
    // The paths come in the order of writing, the course file before the calendar page.
    EXPECT_EQ(result.written, (std::vector<std::string>{request.course_file, request.calendar_page}));
    EXPECT_EQ(result.pages_read, 1);
    // One saved page is announced as "Using provided text content", without the page count and
    // "Reading saved page" lines that several pages get. Blank lines are recorded as empty
    // strings, so the spacing is checked too.
    const std::vector<std::string> expected{
        "Starting scrape...",
        "",
        "Using provided text content",
        "✓ GEOG 1001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 1]",
        "✓ GEOG 1001: Introduction to Geography... (MW 02:20PM - 03:35PM) [CRN: 2]",
        "",
        rule,
        "✅ Total courses scraped: 2 (after deduplication)",
        rule,
        "",
        "✓ Saved raw data to: " + request.course_file,
        "✓ Calendar saved to: " + request.calendar_page,
        "",
        rule,
        "✅ SUCCESS!",
        "   📊 2 courses",
        "   📅 " + request.calendar_page,
        rule,
    };
    EXPECT_EQ(recorded.lines, expected);
    ASSERT_EQ(recorded.pages.size(), 1U);
    EXPECT_EQ(recorded.pages[0].page, 1);
    EXPECT_EQ(recorded.pages[0].page_count, 1);
    EXPECT_NE(read_file(folder_ / "out.html").find("<title>Corvane Courses - Fall 2026</title>"), std::string::npos);
}

TEST_F(ScrapePipeline, SeveralSavedPagesMergeOneRecordPerCrnInTheOrderGiven) {
    const std::string first = write("first.html", listing_page({course_row("1"), course_row("2")}));
    const std::string second = write("second.html", listing_page({course_row("2", "2002"), course_row("3")}));
    Recorded recorded;
    // The first file is passed twice, so the third page consists of known CRNs only.
    const ScrapeResult result = run_scrape_pipeline(request_for({{}, {first, second, first}}), recorded);

    ASSERT_EQ(result.courses.size(), 3U);
    EXPECT_EQ(result.courses[0].crn, "1");
    EXPECT_EQ(result.courses[1].course_number, "GEOG 1001");  // the first page's CRN 2 stays
    EXPECT_EQ(result.courses[2].crn, "3");
    // Six rows arrive: CRN 2 repeats on the second page, CRNs 1 and 2 on the third, which makes
    // three duplicates and three records.
    EXPECT_EQ(result.duplicate_rows, 3);
    EXPECT_EQ(result.pages_read, 3);
    EXPECT_EQ(recorded.count("📄 Found 3 saved pages"), 1);
    EXPECT_EQ(recorded.count("Reading saved page 2 of 3: " + second), 1);
    // The line names the number of the skipped row, 2002, not the 1001 that is kept. Both rows
    // have a subject, so the earlier one stays.
    EXPECT_EQ(recorded.count("  ↳ Skipped duplicate CRN 2: GEOG 2002"), 1);
    EXPECT_EQ(recorded.count("  ↳ Skipped duplicate CRN 1: GEOG 1001"), 1);  // the same file again
    // A page that adds nothing still gets its line and counts among the pages read.
    EXPECT_EQ(recorded.count("   → Page 3: 0 courses"), 1);
    EXPECT_EQ(recorded.count("✅ Total courses scraped: 3 (after deduplication)"), 1);
    ASSERT_EQ(recorded.pages.size(), 3U);
    EXPECT_EQ(recorded.pages[2].page, 3);
    EXPECT_EQ(recorded.pages[2].page_count, 3);
}

TEST_F(ScrapePipeline, AnUnreadableSavedPageStopsTheRunBeforeAnythingIsParsedOrWritten) {
    const std::string good = write("good.html", listing_page({course_row("1")}));
    const std::string empty = write("empty.html", "");
    const std::string latin1 = write("latin1.html", "<html>Caf\xE9</html>");
    // An empty file beside a good one is refused by name; an empty file as the sole source gets
    // the general message about missing input.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{good, (folder_ / "missing.html").string()}, "Cannot read '" + (folder_ / "missing.html").string() + "'"},
        {{good, latin1}, "'" + latin1 + "' is not valid UTF-8 text"},
        {{good, empty}, "'" + empty + "' is empty, not a saved listing page"},
        {{empty}, "Must provide either URL or text content"},
    };
    for (const auto& [pages, message] : cases) {
        SCOPED_TRACE(message);
        Recorded recorded;
        try {
            run_scrape_pipeline(request_for({{}, pages}), recorded);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // Just the start is compared, because some messages go on with the system's reason or
            // a byte offset.
            EXPECT_TRUE(std::string(error.what()).starts_with(message)) << error.what();
        }
        // The good page stands first in three cases, so a count of zero shows that every file is
        // read and checked before the first is parsed.
        EXPECT_EQ(recorded.count("Using provided text content"), 0);
        EXPECT_FALSE(wrote_anything());
    }
}

TEST_F(ScrapePipeline, SeveralListingsMergeWithEachListingsSubjectAndAreNotFetchedBesideSavedPages) {
    LoopbackServer server([](const HttpExchange& request) {
        // The first row gets its CRN from the subject in the URL, so it differs between the
        // listings. The shared row has CRN 9 and its own subject in both, which makes it a
        // duplicate the second time.
        ListingRow row = course_row(request.target.find("GEOG") != std::string::npos ? "1" : "2");
        row.subject_cell = R"(<a href="#"><span>1001</span></a>)";  // the subject comes from the URL
        ListingRow shared = course_row("9");
        return HttpReply{200, listing_page({row, shared})};
    });
    const std::string base = server.base_url() + "/mod/pws/courses.cfm?campId=1&termId=202603&subjId=";
    Recorded recorded;
    const ScrapeResult result = run_scrape_pipeline(request_for({{base + "GEOG", base + "ENVS"}, {}}), recorded);

    ASSERT_EQ(result.courses.size(), 3U);
    EXPECT_EQ(result.courses[0].course_number, "GEOG 1001");
    // The order is CRN 1, CRN 9, CRN 2, so index 2 is the row that took ENVS from the second URL.
    EXPECT_EQ(result.courses[2].course_number, "ENVS 1001");
    EXPECT_EQ(recorded.count("Fetching data from: " + base + "ENVS"), 1);
    EXPECT_EQ(recorded.count("  ↳ Skipped duplicate CRN 9: GEOG 1001"), 1);
    EXPECT_EQ(recorded.count("✅ Total courses scraped: 3 (after deduplication)"), 1);
    ASSERT_EQ(recorded.pages.size(), 2U);
    EXPECT_EQ(recorded.pages[1].listing, 2);
    EXPECT_EQ(recorded.pages[1].listing_count, 2);

    // With saved pages the URLs are only the title's business.
    const std::string saved = write("saved.html", listing_page({course_row("5")}));
    Recorded saved_run;
    EXPECT_EQ(run_scrape_pipeline(request_for({{base + "GEOG"}, {saved}}), saved_run).courses.size(), 1U);
    // Still the two requests of the first run, so the run with a saved page fetched nothing.
    EXPECT_EQ(server.requests().size(), 2U);
}

TEST_F(ScrapePipeline, ListingsOfDifferentTermsAreRefusedBeforeAnyFetch) {
    // The server would answer with a valid page, so the empty request list below shows that the
    // refusal came before any fetch.
    LoopbackServer server([](const HttpExchange&) { return HttpReply{200, listing_page({course_row("1")})}; });
    const std::string base = server.base_url() + "/mod/pws/courses.cfm?campId=1&termId=";
    Recorded recorded;
    try {
        run_scrape_pipeline(request_for({{base + "202601&subjId=GEOG", base + "202603&subjId=ENVS"}, {}}), recorded);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        // Both terms are named in the order in which the URLs were given.
        EXPECT_EQ(
            std::string(error.what()),
            "the listing URLs name different terms (termId=202601 and termId=202603); one calendar holds one term");
    }
    EXPECT_TRUE(server.requests().empty());
    // The check comes before even the "Starting scrape..." line.
    EXPECT_TRUE(recorded.lines.empty());
}

TEST_F(ScrapePipeline, AFetchFailureReportsTheWholeGuidanceAndWritesNothing) {
    LoopbackServer server([](const HttpExchange&) { return HttpReply{404, "no"}; });
    const std::string url = server.base_url() + "/mod/pws/courses.cfm?campId=1&termId=202603&subjId=GEOG";
    Recorded recorded;
    const ScrapeResult result = run_scrape_pipeline(request_for({{url}, {}}), recorded);
    EXPECT_TRUE(result.courses.empty());
    // This flag sets a failed fetch apart from a listing that has no courses, as both return an
    // empty list.
    EXPECT_TRUE(result.fetch_failed);
    EXPECT_FALSE(wrote_anything());
    EXPECT_EQ(recorded.count("❌ Error fetching URL: HTTP Error 404 for url: " + url), 1);
    // The guidance repeats the URL on an indented line of its own, apart from the error line, and
    // a rule closes the block.
    EXPECT_EQ(recorded.count("        " + url), 1);
    EXPECT_EQ(recorded.count("        corvane_scraper --text-file corvane_courses.html"), 1);
    EXPECT_EQ(recorded.lines.back(), rule);
}

TEST(ListingUrl, OneReaderOfTheQueryGivesTheParameterTheTermAndTheSubject) {
    struct Case {
        std::string url;
        std::optional<std::string> term_id;
        std::optional<std::string> subject;
    };
    // Text after # is not part of the query, so a subject there is ignored, and "xtermId" does not
    // pass for "termId". An empty value is kept apart from a missing parameter. The subject is the
    // leading run of capitals: "GE0G" stops at the digit and gives GE, while "geog" gives none.
    // Without a question mark nothing counts as a parameter.
    const Case cases[] = {
        {"https://x/mod/pws/courses.cfm?campId=1&termId=202603&subjId=GEOG", "202603", "GEOG"},
        {"https://x/?subjId=CSCI&termId=202601&pageNum=2", "202601", "CSCI"},
        {"https://x/?termId=202603#subjId=GEOG", "202603", std::nullopt},
        {"https://x/?xtermId=1&termId=202602", "202602", std::nullopt},
        {"https://x/?termId=&subjId=geog", "", std::nullopt},
        {"https://x/?subjId=GE0G", std::nullopt, "GE"},
        {"https://x/termId=202603", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& [url, term_id, subject] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(query_parameter(url, "termId"), term_id);
        // This reader gives an empty string both for a missing and for an empty term, so callers
        // who must tell them apart need query_parameter.
        EXPECT_EQ(term_id_of(url), term_id.value_or(""));
        EXPECT_EQ(listing_subject(url), subject);
    }
    const auto term = listing_term("https://x/?termId=202603");
    ASSERT_TRUE(term);
    // The six digits split into a four-digit year and a two-digit semester. The shorter "2026" and
    // the non-numeric "2026ab" give no term at all.
    EXPECT_EQ(term->year, "2026");
    EXPECT_EQ(term->semester, "03");
    EXPECT_FALSE(listing_term("https://x/?termId=2026"));
    EXPECT_FALSE(listing_term("https://x/?termId=2026ab"));
    // Just the term has to agree; host and subject may differ.
    EXPECT_NO_THROW(check_one_term({"https://x/?termId=202603&subjId=A", "https://y/?termId=202603&subjId=B"}));
    // A URL without a term does not pass beside one that names a term.
    EXPECT_THROW(check_one_term({"https://x/?termId=202603", "https://x/?subjId=B"}), std::runtime_error);
}

}  // namespace
