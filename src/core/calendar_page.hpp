// The calendar page: the embedded page text filled with title, dates, data and its own export template.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "course.hpp"
#include "progress_sink.hpp"
#include "settings.hpp"

namespace corvane {

inline constexpr std::string_view courses_placeholder = "__COURSES_DATA_PLACEHOLDER__";
inline constexpr std::string_view courses_declaration = "const courses = ";

// The page's fixed text (document, stylesheet and script), embedded at build time.
std::string_view calendar_page_template();

// The course list as one line of JSON with ", " and ": ", non-ASCII kept, every "<" as \u003c.
std::string courses_data_text(const std::vector<Course>& courses);

// "Spring", "Summer", "Fall" for "01", "02", "03"; "Unknown" otherwise.
std::string semester_name(std::string_view code);

// "Corvane Courses - Spring 2026", or "Corvane Courses" without a year or semester.
std::string calendar_title(const std::optional<std::string>& year, const std::optional<std::string>& semester);

// "January 05, 2026" and "January 05, 2026 at 03:07 PM", English whatever the locale.
std::string generation_date(const std::tm& when);
std::string generation_date_time(const std::tm& when);

// Base64 with the standard alphabet and "=" padding, one line.
std::string base64_encode(std::string_view bytes);

struct PageInputs {
    const std::vector<Course>& courses;
    std::optional<std::string> year;
    std::optional<std::string> semester;
    std::tm generated_at{};
    std::string project_page;
    std::string issue_tracker;
};

// The whole page text, export template line included.
std::string build_calendar_page(const PageInputs& inputs);

// Writes the page for the records: local time now, addresses from the settings.
void write_calendar_page(const std::vector<Course>& courses, const std::string& output_file,
                         const std::optional<std::string>& year, const std::optional<std::string>& semester);

// Writes the page and reports it (FileWritten) to `sink`.
void generate_html_calendar(const std::vector<Course>& courses, const std::string& output_file,
                            const std::optional<std::string>& year, const std::optional<std::string>& semester,
                            ProgressSink& sink);

}  // namespace corvane
