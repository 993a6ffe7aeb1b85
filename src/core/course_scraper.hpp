// One scrape run: fetch every page of a listing (or read a saved page), keep one record per CRN.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cancellation.hpp"
#include "cookie_jar.hpp"
#include "course.hpp"
#include "html_document.hpp"
#include "progress_sink.hpp"
#include "settings.hpp"

namespace corvane {

namespace detail {
class PageQueue;  // where a scrape's listing pages come from
}

inline constexpr const char* scraper_user_agent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36";
inline constexpr const char* calendar_default_file = "corvane_course_calendar.html";
inline constexpr const char* course_file_default = "courses_data.json";

class CourseScraper {
public:
    // Fetches one URL and returns its body as text; throws on any failure.
    using Fetcher = std::function<std::string(const std::string& url)>;

    struct Options {
        CancelFlag cancel;  // checked between requests and rows; aborts transfers
        // A test's fetcher, called one page at a time. Without it pages come over HTTP with the
        // scraper's User-Agent, pages 2 to N up to `fetch_concurrency` at once.
        Fetcher fetch;
        int fetch_concurrency = default_fetch_concurrency;
        // The signed-in session's cookies for the HTTP fetches; none without a sign-in.
        std::shared_ptr<const CookieJar> cookies;
    };

    // A listing page saved from a browser: its name (for progress lines) and its text.
    struct SavedPage {
        std::string name;
        std::string text;
    };

    // Several listings or several saved pages, merged into one record per CRN, the run's events reported
    // to `sink` (the front end's: the core writes to no console of its own). The subject code of each
    // listing fills its own rows.
    CourseScraper(std::vector<std::string> urls, std::vector<SavedPage> pages, ProgressSink& sink, Options options);
    CourseScraper(std::vector<std::string> urls, std::vector<SavedPage> pages, ProgressSink& sink);

    // Text mode when there is page text, URL mode otherwise. In URL mode every failure is reported
    // (FetchFailed, which the console words as the failure guidance) and gives an empty list. Throws std::runtime_error
    // with neither source (or an empty URL), Cancelled when cancelled.
    std::vector<Course> scrape();

    // The largest N of goToPage('N') in the page text, or 1.
    static int detect_total_pages(std::string_view page_text);

    // Adds the page's records to courses_by_crn; returns how many new CRNs it added.
    int parse_page_html(const HtmlDocument& page);

    [[nodiscard]] const std::vector<Course>& courses() const { return courses_; }
    [[nodiscard]] const std::optional<std::string>& subject_code() const { return subject_code_; }
    // Pages parsed so far, rows whose CRN was already taken, and whether a fetch failed.
    [[nodiscard]] int pages_read() const { return pages_read_; }
    [[nodiscard]] int duplicate_rows() const { return duplicate_rows_; }
    [[nodiscard]] bool fetch_failed() const { return fetch_failed_; }

private:
    std::vector<Course> scrape_text();
    std::vector<Course> scrape_url();
    void scrape_listing(detail::PageQueue& pages, const std::string& url, int listing, int listing_count);
    std::unique_ptr<detail::PageQueue> make_page_queue() const;
    void report_totals() const;
    void report_fetch_failure(const std::string& url, FetchFailureKind kind, const std::string& description);

    std::vector<std::string> urls_;
    std::vector<SavedPage> pages_;
    std::vector<Course> courses_;
    // CRN -> record, in order of first insertion (the index is the record's place in the list).
    std::vector<Course> courses_by_crn_;
    std::unordered_map<std::string, std::size_t> crn_index_;
    std::optional<std::string> subject_code_;
    Options options_;
    ProgressSink* sink_;
    int pages_read_ = 0;
    int duplicate_rows_ = 0;
    bool fetch_failed_ = false;
};

}  // namespace corvane
