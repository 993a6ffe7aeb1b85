// Reads the course rows of one listing page of the schedule site into course records.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "course.hpp"
#include "html_document.hpp"

namespace corvane {

// "02:20PM-03:35PM" and the like: the leftmost clock time range, raw always spaced " - ".
// Nothing for an empty text, one holding "ARR", or one without a range.
std::optional<CourseTime> parse_time(std::string_view text);

// The day letters M, T, W, R, F of the trimmed text, in order, repeats kept; nothing when there are none.
std::optional<std::string> parse_days(std::string_view text);

// Building and room from the text of the location cell, and the text of its first link if it has one.
struct Location {
    std::string building = not_specified;
    std::string room = not_specified;
};
Location parse_location(std::string_view cell_text, const std::optional<std::string>& link_text);

// Days text and time text from a day-time cell: two lines, or the letter run before the first range.
struct DayTimeText {
    std::string days;
    std::string time;
};
std::optional<DayTimeText> split_day_time(std::string_view text);

// Every readable course row of the page, in document order, before any de-duplication.
// Hidden rows, rows with fewer than ten cells, rows without days or clock times, and rows
// that cannot be read are skipped. An empty subject takes `subject_code` when there is one.
std::vector<Course> read_course_rows(const HtmlDocument& page, const std::optional<std::string>& subject_code);

// Whether the page is a sign-in form rather than a listing: it has a password field and either no
// listing table or it was reached through a redirect (a site sending a signed-out reader to its form).
bool is_sign_in_page(const HtmlDocument& page, bool redirected);

}  // namespace corvane
