// The whole run both front ends share: sources -> records (one per CRN) -> course file -> calendar page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cancellation.hpp"
#include "course.hpp"
#include "course_scraper.hpp"
#include "progress_sink.hpp"
#include "session_cookies.hpp"

namespace corvane {

// Where the listing comes from. Saved pages, when there are any, are read instead of fetching and
// the URLs are not fetched at all.
struct ScrapeSources {
    // Listing URLs, fetched in order, each with all its pages. All must name the same termId.
    std::vector<std::string> listing_urls;
    // Paths of listing pages saved from a browser, read whole (UTF-8) in the order given.
    std::vector<std::string> saved_pages;
};

struct ScrapeRequest {
    ScrapeSources sources;
    std::string course_file = course_file_default;      // path of the JSON course file
    std::string calendar_page = calendar_default_file;  // path of the HTML page
    // The page title's term: year "2026" and semester code "01"; without either: "Corvane Courses".
    std::optional<std::string> year;
    std::optional<std::string> semester;
    // The signed-in session the listings are fetched with (not read at all for saved pages).
    CookieSource cookies;
    // Pages fetched at once after page 1; 0 reads CORVANE_FETCH_CONCURRENCY (1 to 8, default 4).
    int fetch_concurrency = 0;
};

struct ScrapeResult {
    // One record per CRN, in the order first met. Empty: nothing was found (or the site could not
    // be read, see fetch_failed) and no file was written; the front end gives its own warning.
    std::vector<Course> courses;
    std::vector<std::string> written;  // paths written, in order: the course file, then the page
    int pages_read = 0;                // listing pages or saved pages parsed
    int duplicate_rows = 0;            // rows whose CRN was already taken (skipped or replacing)
    bool fetch_failed = false;         // the site could not be read; the failure guidance was reported
};

// Runs the whole job, reporting its events to `sink`, from ScrapeStarted to RunSucceeded (the
// banner and the no-courses warning are the front ends' own).
// Throws Cancelled when `cancel` is set (transfers stop at once, nothing more is written), and
// std::runtime_error with a user-facing message for anything else: an unreadable saved page
// (before anything is fetched or written), a cookie file or browser store that cannot be used
// (before anything is fetched), URLs of different terms, a bad
// CORVANE_FETCH_CONCURRENCY, a file that cannot be written (the course file stays when the page
// fails). A fetch failure is not an error: it gives the guidance and an empty result.
ScrapeResult run_scrape_pipeline(const ScrapeRequest& request, ProgressSink& sink, const CancelFlag& cancel = {});

// Throws std::runtime_error when two of the URLs name different termId values.
void check_one_term(const std::vector<std::string>& urls);

}  // namespace corvane
