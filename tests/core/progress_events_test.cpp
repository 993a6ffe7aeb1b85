// The events a run reports, in order: pages, courses, duplicates, totals, files, failures and their kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <type_traits>

#include "course_scraper.hpp"
#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "recording_sink.hpp"
#include "scrape_pipeline.hpp"

using namespace corvane;
using namespace corvane::testing;

namespace {

// Compares the events of a run as lines of text: RecordingSink collects them, brief turns one
// event into one line, and briefs does so for a run in arrival order. The pipeline tests feed in
// saved pages from a temporary folder or listings from a loopback server, with rows chosen to
// cause duplicates, replacements and failures. The last test skips the pipeline and gives
// CourseScraper a fetch function that throws, to check how exceptions map to failure kinds.
const char* kind_name(FetchFailureKind kind) {
    switch (kind) {
        case FetchFailureKind::no_connection: return "no connection";
        case FetchFailureKind::timed_out: return "timed out";
        case FetchFailureKind::error_status: return "error status";
        case FetchFailureKind::unreadable_page: return "unreadable page";
        case FetchFailureKind::sign_in_needed: return "sign-in needed";
    }
    // Reached just for a value outside the named kinds. The switch has no default label, so a
    // compiler can warn when a new kind is not handled.
    return "?";
}

// One event as its kind and data on one line, so a whole run's sequence compares at once.
std::string brief(const ProgressEvent& event) {
    // std::visit needs one return type for all alternatives, so the lambda states std::string
    // although some branches return literals.
    return std::visit(
        [](const auto& e) -> std::string {
            using Event = std::decay_t<decltype(e)>;
            const auto of = [](int k, int n) { return std::to_string(k) + "/" + std::to_string(n); };
            // The branches must be if constexpr: the lambda is compiled once for each event type,
            // and a plain if would also compile accesses to members which that type lacks.
            if constexpr (std::is_same_v<Event, ScrapeStarted>) {
                return "scrape started";
            } else if constexpr (std::is_same_v<Event, CookiesLoaded>) {
                return "cookies " + std::to_string(e.count) + " from " + e.source;
            } else if constexpr (std::is_same_v<Event, SavedPagesFound>) {
                return "saved pages " + std::to_string(e.count);
            } else if constexpr (std::is_same_v<Event, SavedPageStarted>) {
                return "saved page " + of(e.number, e.count);
            } else if constexpr (std::is_same_v<Event, ListingStarted>) {
                return "listing " + of(e.listing, e.listing_count) + " " + e.url;
            } else if constexpr (std::is_same_v<Event, PagesFound>) {
                return "pages " + std::to_string(e.page_count);
            } else if constexpr (std::is_same_v<Event, PageFetchStarted>) {
                return "fetching page " + of(e.page, e.page_count);
            } else if constexpr (std::is_same_v<Event, CourseFound>) {
                // The number is printed as it comes. A record without a subject has " 1001", so
                // its line shows two spaces after the CRN.
                return "course " + e.course.crn + " " + e.course.course_number +
                       (e.replaced_duplicate ? " replacing" : "");
            } else if constexpr (std::is_same_v<Event, DuplicateSkipped>) {
                // The kept number is optional. The expected lines below have it where the two
                // numbers differ and leave it out where they are equal.
                return "duplicate " + e.crn + " " + e.course_number +
                       (e.kept_course_number ? " keeping " + *e.kept_course_number : "");
            } else if constexpr (std::is_same_v<Event, PageRead>) {
                return "page read " + of(e.page, e.page_count) + " +" + std::to_string(e.added) + " of listing " +
                       of(e.listing, e.listing_count);
            } else if constexpr (std::is_same_v<Event, ScrapeTotals>) {
                return "totals " + std::to_string(e.courses);
            } else if constexpr (std::is_same_v<Event, FetchFailed>) {
                return std::string("fetch failed: ") + kind_name(e.kind) + " " + e.url;
            } else if constexpr (std::is_same_v<Event, WritingFiles>) {
                return "writing files";
            } else if constexpr (std::is_same_v<Event, FileWritten>) {
                return (e.file == OutputFile::course_file ? "course file " : "calendar page ") + e.path;
            } else {
                // Takes whatever type is not named above and needs its courses and calendar_page,
                // so a new event type without these members stops the build here.
                return "succeeded " + std::to_string(e.courses) + " " + e.calendar_page;
            }
        },
        event);
}

std::vector<std::string> briefs(const RecordingSink& sink) {
    std::vector<std::string> lines;
    for (const auto& event : sink.events) {
        lines.push_back(brief(event));
    }
    return lines;
}

// Works on its own copy of the row. The number stays in the span inside the link, so it is still
// read, while the subject is left to the listing URL or stays empty.
ListingRow without_subject(ListingRow row) {
    row.subject_cell = R"(<a href="#"><span>1001</span></a>)";
    return row;
}

class ProgressEvents : public ::testing::Test {
protected:
    ScrapeRequest request_for(ScrapeSources sources) const {
        ScrapeRequest request;
        // The sources are passed by value and moved in. Both output paths lie in the fixture's
        // folder, and GoogleTest makes a new fixture for each test, so no test sees another's
        // files.
        request.sources = std::move(sources);
        request.course_file = (folder_ / "out.json").string();
        request.calendar_page = (folder_ / "out.html").string();
        return request;
    }
    std::string write(const std::string& name, const std::string& content) const {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(folder_ / name, std::ios::binary) << content;
        return (folder_ / name).string();
    }
    TemporaryFolder folder_;
};

TEST_F(ProgressEvents, AListingRunReportsPagesCoursesDuplicatesTotalsAndFilesInOrder) {
    // No subjId, so rows without a subject span keep an empty subject and lose to rows with one.
    const std::vector<std::string> pages{
        listing_page({course_row("1"), without_subject(course_row("2"))}, 3),
        listing_page({course_row("2"), course_row("3", "3001")}, 3),
        listing_page({without_subject(course_row("3")), course_row("1"), course_row("4", "4001")}, 3),
    };
    LoopbackServer server([&](const HttpExchange& request) {
        // Page numbers start at 1 and the vector at 0. Using at() makes a request beyond page 3
        // throw instead of reading past the end.
        return HttpReply{200, pages.at(page_number_of(request) - 1)};
    });
    const std::string url = server.base_url() + "/list?termId=202601";
    RecordingSink sink;
    // The first inner list holds the listing URLs, the second the saved page paths.
    const auto request = request_for({{url}, {}});
    const ScrapeResult result = run_scrape_pipeline(request, sink);

    // Seven rows arrive: one replaces an earlier record and two are skipped, which leaves CRNs 1
    // to 4.
    ASSERT_EQ(result.courses.size(), 4U);
    // Page 1 has no "fetching page" line, since the page count is known once it has arrived. Page
    // 2 reports two courses but +1, because a replacement does not count as added; the additions 2
    // + 1 + 1 give the total of 4. On page 3, CRN 3 without a subject loses to the stored GEOG
    // 3001.
    const std::vector<std::string> expected{
        "scrape started",
        "listing 1/1 " + url,
        "pages 3",
        "course 1 GEOG 1001",
        "course 2  1001",
        "page read 1/3 +2 of listing 1/1",
        "fetching page 2/3",
        "course 2 GEOG 1001 replacing",
        "course 3 GEOG 3001",
        "page read 2/3 +1 of listing 1/1",
        "fetching page 3/3",
        "duplicate 3  1001 keeping GEOG 3001",
        "duplicate 1 GEOG 1001",
        "course 4 GEOG 4001",
        "page read 3/3 +1 of listing 1/1",
        "totals 4",
        "writing files",
        "course file " + request.course_file,
        "calendar page " + request.calendar_page,
        "succeeded 4 " + request.calendar_page,
    };
    EXPECT_EQ(briefs(sink), expected);
}

TEST_F(ProgressEvents, SavedPagesAndSeveralListingsCountTheirOwnPages) {
    const std::string first = write("a.html", listing_page({course_row("1")}));
    const std::string second = write("b.html", listing_page({course_row("1"), course_row("2")}));
    RecordingSink saved;
    run_scrape_pipeline(request_for({{}, {first, second}}), saved);
    // Saved pages produce neither "pages" nor "fetching page" lines and count together as listing
    // 1/1. The second file holds two rows but adds one, as CRN 1 came from the first.
    const std::vector<std::string> saved_expected{
        "scrape started",
        "saved pages 2",
        "saved page 1/2",
        "course 1 GEOG 1001",
        "page read 1/2 +1 of listing 1/1",
        "saved page 2/2",
        "duplicate 1 GEOG 1001",
        "course 2 GEOG 1001",
        "page read 2/2 +1 of listing 1/1",
        "totals 2",
        "writing files",
        "course file " + (folder_ / "out.json").string(),
        "calendar page " + (folder_ / "out.html").string(),
        "succeeded 2 " + (folder_ / "out.html").string(),
    };
    EXPECT_EQ(briefs(saved), saved_expected);

    LoopbackServer server([](const HttpExchange& request) {
        // The CRN depends on the subject in the URL, so the two listings share no record and both
        // add one.
        const bool geog = request.target.find("GEOG") != std::string::npos;
        return HttpReply{200, listing_page({course_row(geog ? "1" : "2")})};
    });
    const std::string base = server.base_url() + "/list?termId=202601&subjId=";
    RecordingSink listings;
    run_scrape_pipeline(request_for({{base + "GEOG", base + "ENVS"}, {}}), listings);
    // Page numbers start again at 1/1 for the second listing, while the listing number goes on to
    // 2/2. The comparison ends at the totals; the file events after them are left out.
    const std::vector<std::string> listings_start{
        "scrape started",
        "listing 1/2 " + base + "GEOG",
        "pages 1",
        "course 1 GEOG 1001",
        "page read 1/1 +1 of listing 1/2",
        "listing 2/2 " + base + "ENVS",
        "pages 1",
        "course 2 GEOG 1001",
        "page read 1/1 +1 of listing 2/2",
        "totals 2",
    };
    const auto all = briefs(listings);
    // Must be fatal: with fewer lines, begin() plus the expected size would point past the end.
    ASSERT_GE(all.size(), listings_start.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + listings_start.size()), listings_start);
}

TEST_F(ProgressEvents, NothingFoundEndsAtTheTotalsWithNoFileWritten) {
    const std::string empty_listing = write("none.html", listing_page({}));
    RecordingSink sink;
    // A readable listing without rows is not a failure: the run returns normally with no courses
    // and stops before the writing step.
    EXPECT_TRUE(run_scrape_pipeline(request_for({{}, {empty_listing}}), sink).courses.empty());
    EXPECT_EQ(briefs(sink), (std::vector<std::string>{"scrape started", "saved pages 1",
                                                      "page read 1/1 +0 of listing 1/1", "totals 0"}));
}

TEST_F(ProgressEvents, AFailedPageEndsTheRunWithItsFailureAndNoTotals) {
    // Page 3 of 3 fails after pages 1 and 2 gave records; an unreachable site fails at once.
    LoopbackServer server([](const HttpExchange& request) {
        const int page = page_number_of(request);
        // The page number doubles as the CRN, so pages 1 and 2 give separate records although both
        // rows are GEOG 1001.
        return page == 3 ? HttpReply{500, "oops"} : HttpReply{200, listing_page({course_row(std::to_string(page))}, 3)};
    });
    const std::string url = server.base_url() + "/list?termId=202601";
    // Nothing is expected to listen on this port, so connecting fails before any page count is
    // known.
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(unused_loopback_port()) + "/list";
    struct Case {
        std::string url;
        std::vector<std::string> events;
        std::string description_start;
    };
    // The event carries the listing URL as it was given, while the description names the page
    // request that failed, with "&pageNum=3" added. The unreachable case leaves the start of its
    // description empty, which matches any text, so the check for a non-empty description is what
    // counts there.
    const Case cases[] = {
        {url,
         {"scrape started", "listing 1/1 " + url, "pages 3", "course 1 GEOG 1001", "page read 1/3 +1 of listing 1/1",
          "fetching page 2/3", "course 2 GEOG 1001", "page read 2/3 +1 of listing 1/1", "fetching page 3/3",
          "fetch failed: error status " + url},
         "HTTP Error 500 for url: " + url + "&pageNum=3"},
        {unreachable,
         {"scrape started", "listing 1/1 " + unreachable, "fetch failed: no connection " + unreachable},
         ""},
    };
    for (const auto& [listing, events, description_start] : cases) {
        SCOPED_TRACE(listing);
        RecordingSink sink;
        const ScrapeResult result = run_scrape_pipeline(request_for({{listing}, {}}), sink);
        // The courses found on pages 1 and 2 were reported as events but are not returned: a late
        // failure discards the partial result.
        EXPECT_TRUE(result.courses.empty());
        EXPECT_TRUE(result.fetch_failed);
        EXPECT_EQ(briefs(sink), events);
        // std::get throws if the last event is of another kind, so this line also checks that the
        // failure comes last.
        const auto& failure = std::get<FetchFailed>(sink.events.back());
        EXPECT_TRUE(failure.description.starts_with(description_start)) << failure.description;
        EXPECT_FALSE(failure.description.empty());
        EXPECT_FALSE(std::filesystem::exists(folder_ / "out.json"));
    }
}

TEST(ProgressEventsFetcher, EveryFailureKindReachesTheEventAndAnyOtherErrorIsAnUnreadablePage) {
    const std::string url = "https://x/list?termId=202601&subjId=GEOG";
    // An HttpError keeps the kind it was thrown with. The plain runtime_error carries none and is
    // reported as an unreadable page.
    const std::pair<std::function<void()>, FetchFailureKind> cases[] = {
        {[] { throw HttpError(FetchFailureKind::timed_out, "Operation timed out"); }, FetchFailureKind::timed_out},
        {[] { throw HttpError(FetchFailureKind::no_connection, "refused"); }, FetchFailureKind::no_connection},
        {[] { throw HttpError(FetchFailureKind::error_status, "HTTP Error 403"); }, FetchFailureKind::error_status},
        {[] { throw HttpError(FetchFailureKind::unreadable_page, "too large"); }, FetchFailureKind::unreadable_page},
        {[] { throw std::runtime_error("The HTML parser could not read the page"); },
         FetchFailureKind::unreadable_page},
    };
    for (const auto& [fail, kind] : cases) {
        SCOPED_TRACE(kind_name(kind));
        RecordingSink sink;
        CourseScraper::Options options;
        options.fetch = [&fail](const std::string&) -> std::string {
            fail();
            // Each case throws before this line; the return is there because the function must
            // yield a string.
            return {};
        };
        CourseScraper scraper({url}, {}, sink, options);
        // The scraper catches the exception, reports it to the sink and returns an empty list, so
        // nothing is thrown here.
        EXPECT_TRUE(scraper.scrape().empty());
        // One event precedes the failure and none follows it.
        ASSERT_EQ(sink.events.size(), 2U);
        const auto& failure = std::get<FetchFailed>(sink.events.back());
        EXPECT_EQ(failure.kind, kind);
        EXPECT_EQ(failure.url, url);
    }
}

}  // namespace
