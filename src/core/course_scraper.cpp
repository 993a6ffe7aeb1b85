#include "course_scraper.hpp"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "file_output.hpp"
#include "http_client.hpp"
#include "listing_parser.hpp"
#include "settings.hpp"
#include "text.hpp"

namespace corvane {

namespace {

const std::string rule(70, '=');

std::optional<std::string> subject_from_url(const std::optional<std::string>& url) {
    if (!url || url->empty()) {
        return std::nullopt;
    }
    static constexpr std::string_view marker = "subjId=";
    for (auto at = url->find(marker); at != std::string::npos; at = url->find(marker, at + 1)) {
        std::size_t end = at + marker.size();
        while (end < url->size() && (*url)[end] >= 'A' && (*url)[end] <= 'Z') {
            ++end;
        }
        if (end > at + marker.size()) {
            return url->substr(at + marker.size(), end - at - marker.size());
        }
    }
    return std::nullopt;
}

bool has_subject(const Course& course) {
    return !trim(course.subject).empty();
}

}  // namespace

namespace {

std::vector<std::string> urls_of(std::optional<std::string> url) {
    if (!url) {
        return {};
    }
    return {std::move(*url)};
}

std::vector<CourseScraper::SavedPage> pages_of(std::optional<std::string> text) {
    if (!text) {
        return {};
    }
    return {{std::string(), std::move(*text)}};
}

}  // namespace

// Where a scrape's listing pages come from: HTTP, or a test's fetcher.
class detail::PageQueue {
public:
    virtual ~PageQueue() = default;
    virtual void queue(const std::vector<std::string>& urls) = 0;
    // The next queued page's text, in queue order; throws on any failure.
    virtual std::string take() = 0;
};

namespace {

class HttpPageQueue : public detail::PageQueue {
public:
    HttpPageQueue(const CancelFlag& cancel, int concurrency)
        : session_({std::string(), scraper_user_agent, std::chrono::seconds(30), 10, cancel}, concurrency) {}
    void queue(const std::vector<std::string>& urls) override { session_.queue(urls); }
    std::string take() override { return session_.take(); }

private:
    HttpSession session_;
};

// A test's fetcher, one page after another.
class FetcherPageQueue : public detail::PageQueue {
public:
    explicit FetcherPageQueue(CourseScraper::Fetcher fetch) : fetch_(std::move(fetch)) {}
    void queue(const std::vector<std::string>& urls) override { urls_.insert(urls_.end(), urls.begin(), urls.end()); }
    std::string take() override { return fetch_(urls_.at(next_++)); }

private:
    CourseScraper::Fetcher fetch_;
    std::vector<std::string> urls_;
    std::size_t next_ = 0;
};

}  // namespace

CourseScraper::CourseScraper(std::optional<std::string> url, std::optional<std::string> text_content)
    : CourseScraper(urls_of(std::move(url)), pages_of(std::move(text_content)), Options{}) {}

CourseScraper::CourseScraper(std::optional<std::string> url, std::optional<std::string> text_content, Options options)
    : CourseScraper(urls_of(std::move(url)), pages_of(std::move(text_content)), std::move(options)) {}

CourseScraper::CourseScraper(std::vector<std::string> urls, std::vector<SavedPage> pages, Options options)
    : urls_(std::move(urls)),
      pages_(std::move(pages)),
      subject_code_(urls_.empty() ? std::nullopt : subject_from_url(urls_.front())),
      options_(std::move(options)) {
    if (options_.sink != nullptr) {
        sink_ = options_.sink;
    } else {
        stream_sink_ = std::make_unique<StreamSink>(options_.out != nullptr ? *options_.out : std::cout);
        sink_ = stream_sink_.get();
    }
}

int CourseScraper::detect_total_pages(std::string_view page_text) {
    static constexpr std::string_view call = "goToPage('";
    int pages = 1;
    for (auto at = page_text.find(call); at != std::string_view::npos; at = page_text.find(call, at + 1)) {
        std::size_t end = at + call.size();
        long long number = 0;
        bool overflow = false;
        while (end < page_text.size() && page_text[end] >= '0' && page_text[end] <= '9') {
            if (!overflow) {
                number = number * 10 + (page_text[end] - '0');
                overflow = number > 1'000'000;
            }
            ++end;
        }
        if (end == at + call.size() || page_text.substr(end, 2) != "')") {
            continue;
        }
        // A page count beyond any real listing is treated as the largest sensible one.
        const int value = overflow ? 1'000'000 : static_cast<int>(number);
        pages = std::max(pages, value);
    }
    return pages;
}

int CourseScraper::parse_page_html(const HtmlDocument& page) {
    ProgressSink& sink = *sink_;
    int added = 0;
    for (auto& course : read_course_rows(page, subject_code_)) {
        throw_if_cancelled(options_.cancel);
        const auto found = crn_index_.find(course.crn);
        const auto found_line = [](const Course& c) {
            std::ostringstream line;
            line << "✓ " << c.course_number << ": " << first_characters(c.title, 45) << "... (" << c.days << ' '
                 << c.time.raw << ") [CRN: " << c.crn << "]";
            return std::move(line).str();
        };
        if (found == crn_index_.end()) {
            sink.line(found_line(course));
            crn_index_.emplace(course.crn, courses_by_crn_.size());
            courses_by_crn_.push_back(std::move(course));
            ++added;
            continue;
        }
        ++duplicate_rows_;
        Course& stored = courses_by_crn_[found->second];
        if (has_subject(course) && !has_subject(stored)) {
            sink.line(found_line(course) + " (replaced duplicate)");
            stored = std::move(course);
        } else if (has_subject(stored) && !has_subject(course)) {
            sink.line("  ↳ Skipped duplicate CRN " + course.crn + ": " + course.course_number + " (keeping " +
                      stored.course_number + ")");
        } else {
            sink.line("  ↳ Skipped duplicate CRN " + course.crn + ": " + course.course_number);
        }
    }
    ++pages_read_;
    return added;
}

void CourseScraper::print_summary() const {
    sink_->line("");
    sink_->line(rule);
    sink_->line("✅ Total courses scraped: " + std::to_string(courses_.size()) + " (after deduplication)");
    sink_->line(rule);
}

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
    sink.line("Using provided text content");
    std::vector<const SavedPage*> pages;
    for (const auto& page : pages_) {
        if (!page.text.empty()) {
            pages.push_back(&page);
        }
    }
    const int count = static_cast<int>(pages.size());
    if (count > 1) {
        sink.line("📄 Found " + std::to_string(count) + " saved pages");
    }
    for (int number = 1; number <= count; ++number) {
        throw_if_cancelled(options_.cancel);
        if (count > 1) {
            if (number > 1) {
                sink.line("");
            }
            sink.line("Reading saved page " + std::to_string(number) + " of " + std::to_string(count) + ": " +
                      pages[number - 1]->name);
        }
        const int added = parse_page_html(HtmlDocument(pages[number - 1]->text));
        if (count > 1) {
            sink.line("   → Page " + std::to_string(number) + ": " + std::to_string(added) + " courses");
        }
        sink.page_progress({number, count, 1, 1});
    }
    courses_ = courses_by_crn_;
    print_summary();
    return courses_;
}

std::unique_ptr<detail::PageQueue> CourseScraper::make_page_queue() const {
    if (options_.fetch) {
        return std::make_unique<FetcherPageQueue>(options_.fetch);
    }
    return std::make_unique<HttpPageQueue>(options_.cancel, options_.fetch_concurrency);
}

std::vector<Course> CourseScraper::scrape_url() {
    const auto pages = make_page_queue();
    const int listing_count = static_cast<int>(urls_.size());
    for (int listing = 1; listing <= listing_count; ++listing) {
        const std::string& url = urls_[listing - 1];
        subject_code_ = subject_from_url(url);
        if (listing > 1) {
            sink_->line("");
        }
        sink_->line("Fetching data from: " + url);
        try {
            scrape_listing(*pages, url, listing, listing_count);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& failure) {
            fetch_failed_ = true;
            print_failure_guidance(url, failure.what());
            return {};
        }
    }
    courses_ = courses_by_crn_;
    print_summary();
    return courses_;
}

void CourseScraper::scrape_listing(detail::PageQueue& pages, const std::string& url, int listing, int listing_count) {
    ProgressSink& sink = *sink_;
    throw_if_cancelled(options_.cancel);
    pages.queue({url});
    const std::string first = pages.take();
    const int total_pages = detect_total_pages(first);
    if (total_pages > 1) {
        sink.line("📄 Found " + std::to_string(total_pages) + " pages of results");
    }
    // Pages 2 to N are on their way while page 1 is parsed.
    std::vector<std::string> later_pages;
    for (int page = 2; page <= total_pages; ++page) {
        later_pages.push_back(url + "&pageNum=" + std::to_string(page));
    }
    pages.queue(later_pages);
    const int first_added = parse_page_html(HtmlDocument(first));
    if (total_pages > 1) {
        sink.line("   → Page 1: " + std::to_string(first_added) + " courses");
    }
    sink.page_progress({1, total_pages, listing, listing_count});
    for (int page = 2; page <= total_pages; ++page) {
        throw_if_cancelled(options_.cancel);
        sink.line("");
        sink.line("Fetching page " + std::to_string(page) + "...");
        const int added = parse_page_html(HtmlDocument(pages.take()));
        sink.line("   → Page " + std::to_string(page) + ": " + std::to_string(added) + " courses");
        sink.page_progress({page, total_pages, listing, listing_count});
    }
}

void CourseScraper::print_failure_guidance(const std::string& url, const std::string& description) const {
    ProgressSink& sink = *sink_;
    const std::string indent(8, ' ');
    for (const std::string& line : {
             "❌ Error fetching URL: " + description,
             std::string(),
             rule,
             std::string("💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION"),
             rule,
             std::string(),
             std::string("📋 SOLUTION: Save the webpage manually and use --text-file"),
             std::string(),
             std::string("Step 1: Open this URL in your browser:"),
             indent + url,
             std::string(),
             std::string("Step 2: Log in to Corvane if needed"),
             std::string(),
             std::string("Step 3: Save the page:"),
             indent + "Windows: Press Ctrl+S",
             indent + "Mac: Press Cmd+S",
             indent + "Save as: corvane_courses.html",
             std::string(),
             std::string("Step 4: Run the scraper with your saved file:"),
             indent + "corvane_scraper --text-file corvane_courses.html",
             std::string(),
             rule,
             std::string("📄 See CANT_ACCESS_WEBSITE.md for detailed instructions"),
             rule,
         }) {
        sink.line(line);
    }
    // Only point at a calendar that is really there.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(calendar_default_file, ignored)) {
        sink.line("");
        sink.line("✅ GOOD NEWS: corvane_course_calendar.html is already generated!");
        sink.line("   Just open that file in your browser to view the calendar.");
        sink.line("");
    }
}

void CourseScraper::save_to_json(const std::string& filename) const {
    write_file_atomically(filename, course_file_text(courses_));
    sink_->line("✓ Saved raw data to: " + filename);
}

}  // namespace corvane
