// One scrape run: fetch every page of a listing (or read a saved page), keep one record per CRN.
#pragma once

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cancellation.hpp"
#include "course.hpp"
#include "html_document.hpp"

namespace corvane {

inline constexpr const char* scraper_user_agent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36";
inline constexpr const char* calendar_default_file = "corvane_course_calendar.html";
inline constexpr const char* course_file_default = "courses_data.json";

class CourseScraper {
public:
    // Fetches one URL and returns its body as text; throws on any failure.
    using Fetcher = std::function<std::string(const std::string& url)>;

    struct Options {
        std::ostream* out = &std::cout;  // progress lines
        CancelFlag cancel;               // checked between requests and rows
        Fetcher fetch;                   // defaults to an HTTP GET with the scraper's User-Agent
    };

    CourseScraper(std::optional<std::string> url, std::optional<std::string> text_content);
    CourseScraper(std::optional<std::string> url, std::optional<std::string> text_content, Options options);

    // Text mode when there is page text, URL mode otherwise. In URL mode every failure prints the
    // failure guidance and gives an empty list. Throws std::runtime_error with neither source,
    // Cancelled when cancelled.
    std::vector<Course> scrape();

    // The largest N of goToPage('N') in the page text, or 1.
    static int detect_total_pages(std::string_view page_text);

    // Adds the page's records to courses_by_crn; returns how many new CRNs it added.
    int parse_page_html(const HtmlDocument& page);

    // Writes the course file from `courses` and reports it.
    void save_to_json(const std::string& filename) const;

    [[nodiscard]] const std::vector<Course>& courses() const { return courses_; }
    [[nodiscard]] const std::optional<std::string>& subject_code() const { return subject_code_; }

private:
    std::vector<Course> scrape_text();
    std::vector<Course> scrape_url();
    void print_summary() const;
    void print_failure_guidance(const std::string& description) const;

    std::optional<std::string> url_;
    std::optional<std::string> text_content_;
    std::vector<Course> courses_;
    // CRN -> record, in order of first insertion (the index is the record's place in the list).
    std::vector<Course> courses_by_crn_;
    std::unordered_map<std::string, std::size_t> crn_index_;
    std::optional<std::string> subject_code_;
    Options options_;
};

}  // namespace corvane
