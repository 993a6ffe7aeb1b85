// Pages 2 to N fetched side by side from a loopback listing: page order, failures, cancel, limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "cancellation.hpp"
#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "recording_sink.hpp"
#include "scrape_pipeline.hpp"
#include "settings.hpp"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

// The address already has a query string, so later pages are requested by appending "&pageNum=5"
// and the like.
const std::string listing_target = "/mod/pws/courses.cfm?campId=1&termId=202601&subjId=GEOG";

// Page k of an n-page listing: CRNs k01 and k02, plus 101 again on every later page (a duplicate).
std::string listing_page_number(int page, int pages) {
    std::vector<ListingRow> rows{course_row(std::to_string(page) + "01"), course_row(std::to_string(page) + "02")};
    // CRN 101 is the first row of page 1, so each later page adds one duplicate. Eight pages
    // therefore give 16 different courses and 7 duplicates.
    if (page > 1) {
        rows.push_back(course_row("101"));
    }
    return listing_page(rows, pages);
}

struct ListingRun {
    std::vector<std::string> lines;
    std::vector<PageRead> progress;
    ScrapeResult result;
};

// Runs the whole pipeline once, with both output files in the given folder, so a second run in the
// same folder replaces the first run's files. An exception from the pipeline passes straight
// through, and the caller then gets no ListingRun at all.
ListingRun run_listing(const std::string& url, int concurrency, const TemporaryFolder& folder,
                       const CancelFlag& cancel = {}, const std::function<void(const PageRead&)>& on_progress = {}) {
    RecordingSink sink;
    sink.on_page = on_progress;
    ScrapeRequest request;
    request.sources.listing_urls = {url};
    request.course_file = (folder / "courses.json").string();
    request.calendar_page = (folder / "calendar.html").string();
    request.fetch_concurrency = concurrency;
    ListingRun run;
    run.result = run_scrape_pipeline(request, sink, cancel);
    // The lines and pages are moved out of the local sink once the run has ended, when nothing
    // reports to it any longer.
    run.lines = std::move(sink.lines);
    run.progress = std::move(sink.pages);
    return run;
}

TEST(ConcurrentFetch, GivesTheRecordsAndLinesOfASequentialRunInPageOrder) {
    // Later pages answer sooner, so they arrive out of order.
    LoopbackServer server([](const HttpExchange& request) {
        // Page 2 waits (9 - 2) * 40 = 280 ms and page 8 only 40 ms, so answers to requests sent
        // together come back in reverse. Page 1 is immediate, as it has to be read before the page
        // count is known.
        const int page = page_number_of(request);
        return HttpReply{200, listing_page_number(page, 8), "text/html; charset=utf-8",
                         std::chrono::milliseconds(page == 1 ? 0 : (9 - page) * 40)};
    });
    TemporaryFolder folder;
    const ListingRun sequential = run_listing(server.base_url() + listing_target, 1, folder);
    // The file is read before the second run, which writes to the same path.
    const std::string sequential_file = read_file(folder / "courses.json");
    const ListingRun concurrent = run_listing(server.base_url() + listing_target, 4, folder);

    ASSERT_EQ(sequential.result.courses.size(), 16U);
    EXPECT_EQ(concurrent.result.courses, sequential.result.courses);
    EXPECT_EQ(concurrent.lines, sequential.lines);
    EXPECT_EQ(concurrent.result.courses.front().crn, "101");
    // Page 8 ends with the repeated 101, but that row is dropped, so 802 is the last record kept.
    EXPECT_EQ(concurrent.result.courses.back().crn, "802");
    EXPECT_EQ(concurrent.result.duplicate_rows, 7);
    EXPECT_EQ(concurrent.result.pages_read, 8);
    EXPECT_EQ(read_file(folder / "courses.json"), sequential_file);
    ASSERT_EQ(concurrent.progress.size(), 8U);
    for (int page = 1; page <= 8; ++page) {
        EXPECT_EQ(concurrent.progress[page - 1].page, page);
        EXPECT_EQ(concurrent.progress[page - 1].page_count, 8);
    }
    // The server is shared by both runs and this is its peak over the two. The sequential run
    // accounts for one open request, so a higher peak comes from the concurrent run.
    EXPECT_LE(server.max_open_requests(), 4);
    EXPECT_GT(server.max_open_requests(), 1);  // the pages really were in flight together
}

TEST(ConcurrentFetch, NeverHasMoreRequestsOpenThanTheLimit) {
    for (const int limit : {1, 2, 4, 8}) {
        SCOPED_TRACE(limit);
        LoopbackServer server([](const HttpExchange& request) {
            // The 60 ms delay keeps requests open long enough to overlap, so that going over the
            // limit would show in the server's peak.
            return HttpReply{200, listing_page_number(page_number_of(request), 10), "text/html", 60ms};
        });
        TemporaryFolder folder;
        const ListingRun run = run_listing(server.base_url() + listing_target, limit, folder);
        EXPECT_EQ(run.result.courses.size(), 20U);
        // Ten requests for ten pages mean that no page was fetched twice.
        EXPECT_EQ(server.requests().size(), 10U);
        EXPECT_LE(server.max_open_requests(), limit);
    }
}

TEST(ConcurrentFetch, ReusesItsConnectionsForLaterPages) {
    LoopbackServer server([](const HttpExchange& request) {
        return HttpReply{200, listing_page_number(page_number_of(request), 8), "text/html", 30ms};
    });
    server.keep_connections_open(true);
    TemporaryFolder folder;
    const ListingRun run = run_listing(server.base_url() + listing_target, 4, folder);
    EXPECT_EQ(run.result.courses.size(), 16U);
    EXPECT_EQ(server.requests().size(), 8U);
    // Eight requests over at most four connections mean that at least one connection carried more
    // than one request.
    EXPECT_LE(server.connections(), 4);
}

TEST(ConcurrentFetch, AFailureOnPageFiveOfEightEndsWithTheGuidanceWhileOtherPagesAreInFlight) {
    LoopbackServer server([](const HttpExchange& request) {
        const int page = page_number_of(request);
        // With a limit of 4, pages 2 to 5 are the first to go out together. Page 5 fails at once,
        // while the three pages before it still need 300 ms, so the failure is known before it may
        // be reported.
        if (page == 5) {
            return HttpReply{500, "boom"};
        }
        // Pages 2 to 4 are still on their way when page 5 fails; 6 to 8 would take far longer.
        return HttpReply{200, listing_page_number(page, 8), "text/html", page == 1 ? 0ms : page < 5 ? 300ms : 30s};
    });
    TemporaryFolder folder;
    const auto started = std::chrono::steady_clock::now();
    const ListingRun run = run_listing(server.base_url() + listing_target, 4, folder);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);  // pages 6 to 8 were not waited for

    // One failed page discards the whole run: the courses of pages 1 to 4 are neither returned nor
    // written.
    EXPECT_TRUE(run.result.courses.empty());
    EXPECT_TRUE(run.result.fetch_failed);
    EXPECT_TRUE(run.result.written.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "courses.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "calendar.html"));
    // The lines are those of a run one page at a time: pages 2 to 4, then page 5 and its failure.
    const auto at = [&](const std::string& line) {
        return std::find(run.lines.begin(), run.lines.end(), line) - run.lines.begin();
    };
    const auto page_four = at("   → Page 4: 2 courses");
    const auto fetching_five = at("Fetching page 5...");
    const auto error =
        at("❌ Error fetching URL: HTTP Error 500 for url: " + server.base_url() + listing_target + "&pageNum=5");
    ASSERT_LT(error, static_cast<long>(run.lines.size()));
    EXPECT_LT(page_four, fetching_five);
    EXPECT_EQ(error, fetching_five + 1);
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION"), 1);
    // A page after the failure may have been requested already, but it must not appear in the
    // output.
    EXPECT_EQ(std::find(run.lines.begin(), run.lines.end(), "Fetching page 6..."), run.lines.end());
    EXPECT_LE(server.max_open_requests(), 4);
}

TEST(ConcurrentFetch, CancelAbortsEveryTransferInFlightAtOnceAndWritesNothing) {
    LoopbackServer server([](const HttpExchange& request) {
        const int page = page_number_of(request);
        return HttpReply{200, listing_page_number(page, 8), "text/html", page == 1 ? 0ms : 30s};
    });
    TemporaryFolder folder;
    const CancelFlag cancel = make_cancel_flag();
    // Cancelling waits for the fifth request, so the flag is raised when page 1 is done and pages
    // 2 to 5 are held open by their 30 s delay.
    std::thread canceller([&] {
        // Page 1 and four later pages in flight.
        while (server.requests().size() < 5) {
            std::this_thread::sleep_for(5ms);
        }
        cancel->store(true);
    });
    const auto started = std::chrono::steady_clock::now();
    // An EXPECT is used here because the function must go on to join the thread; destroying a
    // thread that is still joinable ends the program.
    EXPECT_THROW(run_listing(server.base_url() + listing_target, 4, folder, cancel), Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    canceller.join();

    // The count is still five, so no further page was requested after the cancel.
    EXPECT_EQ(server.requests().size(), 5U);
    EXPECT_FALSE(std::filesystem::exists(folder / "courses.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "calendar.html"));
    // Every open transfer was closed, not left to run: the server sees its four clients go.
    for (int waited = 0; server.abandoned_requests() < 4 && waited < 500; ++waited) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(server.abandoned_requests(), 4);
}

// Sets an environment variable for one scope and restores the previous state.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // A null value removes the variable, which lets a test ask for the unset case even if the
        // surrounding environment defines it.
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would restore the variable a second time, possibly in the middle of another scope.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FetchConcurrencySetting, AcceptsOneToEightAndRefusesEverythingElse) {
    // Unset and empty both give the default of 4, and a leading zero is accepted, so "08" is 8.
    const std::pair<const char*, int> accepted[] = {{nullptr, 4}, {"", 4}, {"1", 1}, {"4", 4}, {"8", 8}, {"08", 8}};
    for (const auto& [value, expected] : accepted) {
        SCOPED_TRACE(value == nullptr ? "unset" : value);
        const ScopedVariable variable("CORVANE_FETCH_CONCURRENCY", value);
        EXPECT_EQ(fetch_concurrency(), expected);
    }
    // These cover both sides of the range, signs, a leading space, trailing characters, a word and
    // a decimal. The whole text has to be digits, so "4x" is not read as 4.
    for (const char* value : {"0", "9", "-1", "+4", " 4", "4x", "four", "100", "4.0"}) {
        SCOPED_TRACE(value);
        const ScopedVariable variable("CORVANE_FETCH_CONCURRENCY", value);
        try {
            fetch_concurrency();
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(
                std::string(error.what()),
                std::string("CORVANE_FETCH_CONCURRENCY must be a whole number from 1 to 8, not \"") + value + "\"");
        }
    }
}

TEST(FetchConcurrencySetting, ABadValueStopsTheRunBeforeAnythingIsFetched) {
    LoopbackServer server([](const HttpExchange&) { return HttpReply{200, listing_page({course_row("1")})}; });
    const ScopedVariable variable("CORVANE_FETCH_CONCURRENCY", "12");
    TemporaryFolder folder;
    // The request asks for a concurrency of 0, and the run must then fail on the variable's value
    // of 12. The empty request list shows that the check comes before page 1.
    EXPECT_THROW(run_listing(server.base_url() + listing_target, 0, folder), std::runtime_error);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
