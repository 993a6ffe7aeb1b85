/*
 * Collects courses from listing pages, either saved ones or ones fetched by URL, and merges them
 * by CRN. scrape picks the source; both ways pass each page through parse_page_html, which fills
 * courses_by_crn_ and its index crn_index_, so duplicates are found across pages and listings.
 * Fetched pages come through a PageQueue, which hands them back in the order they were queued.
 * Progress and failures go to the sink, and courses_ is filled only when a run completes.
 */
#include "course_scraper.hpp"

#include <algorithm>
#include <stdexcept>

#include "http_client.hpp"
#include "listing_parser.hpp"
#include "settings.hpp"
#include "text.hpp"
#include "url_query.hpp"

namespace corvane {

namespace {

bool has_subject(const Course& course) {
    return !trim(course.subject).empty();
}

// A fetched page parsed, unless the site answered with its sign-in form instead of the listing.
HtmlDocument listing_document(const FetchedPage& page, const std::string& url) {
    HtmlDocument document(page.text);
    if (is_sign_in_page(document, page.redirected)) {
        // Thrown as an HttpError so that scrape_url reports it with its own kind instead of
        // unreadable_page.
        throw HttpError(FetchFailureKind::sign_in_needed,
                        "The site answered with a sign-in page instead of the listing: " + url);
    }
    return document;
}

}  // namespace

// Where a scrape's listing pages come from: HTTP, or a test's fetcher.
class detail::PageQueue {
public:
    virtual ~PageQueue() = default;
    virtual void queue(const std::vector<std::string>& urls) = 0;
    // The next queued page, in queue order; throws on any failure.
    virtual FetchedPage take() = 0;
};

namespace {

class HttpPageQueue : public detail::PageQueue {
public:
    HttpPageQueue(const CancelFlag& cancel, int concurrency, std::shared_ptr<const CookieJar> cookies)
        : session_({std::string(), scraper_user_agent, std::chrono::seconds(30), 10, cancel, std::move(cookies)},
                   concurrency) {}
    void queue(const std::vector<std::string>& urls) override { session_.queue(urls); }
    FetchedPage take() override { return session_.take(); }

private:
    HttpSession session_;
};

// A test's fetcher, one page after another.
class FetcherPageQueue : public detail::PageQueue {
public:
    explicit FetcherPageQueue(CourseScraper::Fetcher fetch) : fetch_(std::move(fetch)) {}
    void queue(const std::vector<std::string>& urls) override { urls_.insert(urls_.end(), urls.begin(), urls.end()); }
    // The fetch happens here and not in queue, so a failing one throws at the page it belongs to.
    // at() throws when more pages are taken than were queued.
    FetchedPage take() override { return {fetch_(urls_.at(next_++)), false}; }

private:
    CourseScraper::Fetcher fetch_;
    std::vector<std::string> urls_;
    std::size_t next_ = 0;
};

}  // namespace

// subject_code_ is read from the member urls_, as the parameter has been moved from by then; this
// needs urls_ to be declared first in the class. The sink is kept by address and has to outlive
// the scraper.
CourseScraper::CourseScraper(std::vector<std::string> urls, std::vector<SavedPage> pages, ProgressSink& sink,
                             Options options)
    : urls_(std::move(urls)),
      pages_(std::move(pages)),
      subject_code_(urls_.empty() ? std::nullopt : listing_subject(urls_.front())),
      options_(std::move(options)),
      sink_(&sink) {}

CourseScraper::CourseScraper(std::vector<std::string> urls, std::vector<SavedPage> pages, ProgressSink& sink)
    : CourseScraper(std::move(urls), std::move(pages), sink, Options{}) {}

// Takes the largest N among the goToPage('N') calls in the text: links to pages 2, 3 and 14 give
// 14, and a page without such calls gives 1.
int CourseScraper::detect_total_pages(std::string_view page_text) {
    static constexpr std::string_view call = "goToPage('";
    int pages = 1;
    for (auto at = page_text.find(call); at != std::string_view::npos; at = page_text.find(call, at + 1)) {
        std::size_t end = at + call.size();
        long long number = 0;
        bool overflow = false;
        while (end < page_text.size() && is_ascii_digit(page_text[end])) {
            // Adding digits stops once the number passes 1,000,000, so it cannot overflow; the
            // remaining digits are still skipped to reach the closing quote.
            if (!overflow) {
                number = number * 10 + (page_text[end] - '0');
                overflow = number > 1'000'000;
            }
            ++end;
        }
        // Without digits, as in goToPage('next'), or without "')" right after them, the call names
        // no page number.
        if (end == at + call.size() || page_text.substr(end, 2) != "')") {
            continue;
        }
        // A page count beyond any real listing is treated as the largest sensible one.
        const int value = overflow ? 1'000'000 : static_cast<int>(number);
        pages = std::max(pages, value);
    }
    return pages;
}

// Returns the number of CRNs seen for the first time; a row that replaces a stored one is not
// counted.
int CourseScraper::parse_page_html(const HtmlDocument& page) {
    ProgressSink& sink = *sink_;
    int added = 0;
    for (auto& course : read_course_rows(page, subject_code_)) {
        throw_if_cancelled(options_.cancel);
        const auto found = crn_index_.find(course.crn);
        if (found == crn_index_.end()) {
            sink.report(CourseFound{course, false});
            // The index is the size before push_back, so the first course gets 0.
            crn_index_.emplace(course.crn, courses_by_crn_.size());
            courses_by_crn_.push_back(std::move(course));
            ++added;
            continue;
        }
        ++duplicate_rows_;
        Course& stored = courses_by_crn_[found->second];
        // A row with a subject replaces one without, in the same slot, so the order and crn_index_
        // stay valid. In the other cases the first row stays; the event names the stored course
        // number only when the subject decided it.
        if (has_subject(course) && !has_subject(stored)) {
            sink.report(CourseFound{course, true});
            stored = std::move(course);
        } else if (has_subject(stored) && !has_subject(course)) {
            sink.report(DuplicateSkipped{course.crn, course.course_number, stored.course_number});
        } else {
            sink.report(DuplicateSkipped{course.crn, course.course_number, std::nullopt});
        }
    }
    ++pages_read_;
    return added;
}

// Counts courses_, so that has to be filled first.
void CourseScraper::report_totals() const {
    sink_->report(ScrapeTotals{courses_.size()});
}

// Saved text wins over URLs as soon as one page has any. Without text, a single empty URL among
// several is enough to reach the exception.
std::vector<Course> CourseScraper::scrape() {
    const bool has_text = std::any_of(pages_.begin(), pages_.end(), [](const SavedPage& p) { return !p.text.empty(); });
    if (has_text) {
        return scrape_text();
    }
    const bool every_url_given =
        !urls_.empty() && std::none_of(urls_.begin(), urls_.end(), [](const std::string& u) { return u.empty(); });
    if (every_url_given) {
        return scrape_url();
    }
    throw std::runtime_error("Must provide either URL or text content");
}

std::vector<Course> CourseScraper::scrape_text() {
    ProgressSink& sink = *sink_;
    std::vector<const SavedPage*> pages;
    for (const auto& page : pages_) {
        if (!page.text.empty()) {
            pages.push_back(&page);
        }
    }
    // Empty pages are left out of the numbering: of three pages with one empty, the others are 1
    // and 2 of 2.
    const int count = static_cast<int>(pages.size());
    sink.report(SavedPagesFound{count});
    for (int number = 1; number <= count; ++number) {
        throw_if_cancelled(options_.cancel);
        if (count > 1) {
            sink.report(SavedPageStarted{number, count, pages[number - 1]->name});
        }
        const int added = parse_page_html(HtmlDocument(pages[number - 1]->text));
        sink.report(PageRead{number, count, added, 1, 1});
    }
    courses_ = courses_by_crn_;
    report_totals();
    return courses_;
}

std::unique_ptr<detail::PageQueue> CourseScraper::make_page_queue() const {
    if (options_.fetch) {
        return std::make_unique<FetcherPageQueue>(options_.fetch);
    }
    return std::make_unique<HttpPageQueue>(options_.cancel, options_.fetch_concurrency, options_.cookies);
}

std::vector<Course> CourseScraper::scrape_url() {
    const auto pages = make_page_queue();
    // The session's cookies serve the fetches alone: from here the page queue holds the only reference,
    // so they are wiped from libcurl's memory as soon as the last page is in (or the run fails).
    options_.cookies.reset();
    const int listing_count = static_cast<int>(urls_.size());
    for (int listing = 1; listing <= listing_count; ++listing) {
        const std::string& url = urls_[listing - 1];
        // Set before any row of this listing is parsed, since parse_page_html passes it on to
        // read_course_rows.
        subject_code_ = listing_subject(url);
        sink_->report(ListingStarted{url, listing, listing_count});
        try {
            scrape_listing(*pages, url, listing, listing_count);
        } catch (const Cancelled&) {
            // A cancelled run ends with the exception and without a FetchFailed event.
            throw;
        } catch (const HttpError& failure) {
            report_fetch_failure(url, failure.kind(), failure.what());
            // One failed listing ends the run: courses already found are not returned, later
            // listings are not tried and no totals are reported.
            return {};
        } catch (const std::exception& failure) {
            // Anything else went wrong while reading a page that did arrive.
            report_fetch_failure(url, FetchFailureKind::unreadable_page, failure.what());
            return {};
        }
    }
    courses_ = courses_by_crn_;
    report_totals();
    return courses_;
}

void CourseScraper::report_fetch_failure(const std::string& url, FetchFailureKind kind,
                                         const std::string& description) {
    fetch_failed_ = true;
    sink_->report(FetchFailed{kind, description, url});
}

// On success it takes exactly the pages it queues, so the shared queue is empty again when the
// next listing starts.
void CourseScraper::scrape_listing(detail::PageQueue& pages, const std::string& url, int listing, int listing_count) {
    ProgressSink& sink = *sink_;
    throw_if_cancelled(options_.cancel);
    pages.queue({url});
    const FetchedPage first = pages.take();
    const int total_pages = detect_total_pages(first.text);
    sink.report(PagesFound{total_pages});
    // Pages 2 to N are on their way while page 1 is parsed.
    std::vector<std::string> later_pages;
    for (int page = 2; page <= total_pages; ++page) {
        // The URL has to carry a query already, because the parameter is joined with "&".
        later_pages.push_back(url + "&pageNum=" + std::to_string(page));
    }
    pages.queue(later_pages);
    const int first_added = parse_page_html(listing_document(first, url));
    sink.report(PageRead{1, total_pages, first_added, listing, listing_count});
    for (int page = 2; page <= total_pages; ++page) {
        throw_if_cancelled(options_.cancel);
        sink.report(PageFetchStarted{page, total_pages});
        // Pages arrive in queue order, so page 2 belongs to later_pages[0] and page 3 to
        // later_pages[1].
        const int added = parse_page_html(listing_document(pages.take(), later_pages[page - 2]));
        sink.report(PageRead{page, total_pages, added, listing, listing_count});
    }
}

}  // namespace corvane
