#include "course_scraper.hpp"

#include <filesystem>
#include <stdexcept>

#include "file_output.hpp"
#include "http_client.hpp"
#include "listing_parser.hpp"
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

CourseScraper::CourseScraper(std::optional<std::string> url, std::optional<std::string> text_content)
    : CourseScraper(std::move(url), std::move(text_content), Options{}) {}

CourseScraper::CourseScraper(std::optional<std::string> url, std::optional<std::string> text_content, Options options)
    : url_(std::move(url)),
      text_content_(std::move(text_content)),
      subject_code_(subject_from_url(url_)),
      options_(std::move(options)) {
    if (!options_.out) {
        options_.out = &std::cout;
    }
    if (!options_.fetch) {
        options_.fetch = [cancel = options_.cancel](const std::string& address) {
            return http_get({address, scraper_user_agent, std::chrono::seconds(30), 10, cancel});
        };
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
    std::ostream& out = *options_.out;
    int added = 0;
    for (auto& course : read_course_rows(page, subject_code_)) {
        throw_if_cancelled(options_.cancel);
        const auto found = crn_index_.find(course.crn);
        const auto found_line = [&](const Course& c) {
            out << "✓ " << c.course_number << ": " << first_characters(c.title, 45) << "... (" << c.days << ' '
                << c.time.raw << ") [CRN: " << c.crn << "]";
        };
        if (found == crn_index_.end()) {
            found_line(course);
            out << '\n';
            crn_index_.emplace(course.crn, courses_by_crn_.size());
            courses_by_crn_.push_back(std::move(course));
            ++added;
            continue;
        }
        Course& stored = courses_by_crn_[found->second];
        if (has_subject(course) && !has_subject(stored)) {
            found_line(course);
            out << " (replaced duplicate)\n";
            stored = std::move(course);
        } else if (has_subject(stored) && !has_subject(course)) {
            out << "  ↳ Skipped duplicate CRN " << course.crn << ": " << course.course_number << " (keeping "
                << stored.course_number << ")\n";
        } else {
            out << "  ↳ Skipped duplicate CRN " << course.crn << ": " << course.course_number << '\n';
        }
    }
    return added;
}

void CourseScraper::print_summary() const {
    *options_.out << '\n' << rule << "\n✅ Total courses scraped: " << courses_.size() << " (after deduplication)\n"
                  << rule << '\n';
}

std::vector<Course> CourseScraper::scrape() {
    if (text_content_ && !text_content_->empty()) {
        return scrape_text();
    }
    if (url_ && !url_->empty()) {
        return scrape_url();
    }
    throw std::runtime_error("Must provide either URL or text content");
}

std::vector<Course> CourseScraper::scrape_text() {
    *options_.out << "Using provided text content\n";
    const HtmlDocument page(*text_content_);
    parse_page_html(page);
    courses_ = courses_by_crn_;
    print_summary();
    return courses_;
}

std::vector<Course> CourseScraper::scrape_url() {
    std::ostream& out = *options_.out;
    out << "Fetching data from: " << *url_ << '\n';
    try {
        throw_if_cancelled(options_.cancel);
        const std::string first = options_.fetch(*url_);
        const int total_pages = detect_total_pages(first);
        if (total_pages > 1) {
            out << "📄 Found " << total_pages << " pages of results\n";
        }
        const int first_added = parse_page_html(HtmlDocument(first));
        if (total_pages > 1) {
            out << "   → Page 1: " << first_added << " courses\n";
        }
        for (int page = 2; page <= total_pages; ++page) {
            throw_if_cancelled(options_.cancel);
            const std::string page_url = *url_ + "&pageNum=" + std::to_string(page);
            out << "\nFetching page " << page << "...\n";
            out.flush();
            const int added = parse_page_html(HtmlDocument(options_.fetch(page_url)));
            out << "   → Page " << page << ": " << added << " courses\n";
        }
        courses_ = courses_by_crn_;
        print_summary();
        return courses_;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& failure) {
        print_failure_guidance(failure.what());
        return {};
    }
}

void CourseScraper::print_failure_guidance(const std::string& description) const {
    std::ostream& out = *options_.out;
    const std::string indent(8, ' ');
    out << "❌ Error fetching URL: " << description << '\n'
        << '\n' << rule << '\n'
        << "💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION\n"
        << rule << '\n'
        << "\n📋 SOLUTION: Save the webpage manually and use --text-file\n\n"
        << "Step 1: Open this URL in your browser:\n"
        << indent << *url_ << '\n'
        << "\nStep 2: Log in to Corvane if needed\n"
        << "\nStep 3: Save the page:\n"
        << indent << "Windows: Press Ctrl+S\n"
        << indent << "Mac: Press Cmd+S\n"
        << indent << "Save as: corvane_courses.html\n"
        << "\nStep 4: Run the scraper with your saved file:\n"
        << indent << "corvane_scraper --text-file corvane_courses.html\n"
        << '\n' << rule << '\n'
        << "📄 See CANT_ACCESS_WEBSITE.md for detailed instructions\n"
        << rule << '\n';
    // Only point at a calendar that is really there.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(calendar_default_file, ignored)) {
        out << "\n✅ GOOD NEWS: corvane_course_calendar.html is already generated!\n"
            << "   Just open that file in your browser to view the calendar.\n\n";
    }
    out.flush();
}

void CourseScraper::save_to_json(const std::string& filename) const {
    write_file_atomically(filename, course_file_text(courses_));
    *options_.out << "✓ Saved raw data to: " << filename << '\n';
}

}  // namespace corvane
