#include "listing_parser.hpp"

#include <exception>

#include "text.hpp"

namespace corvane {

namespace {

bool is_day_letter(char c) {
    return c == 'M' || c == 'T' || c == 'W' || c == 'R' || c == 'F';
}

// Matches one clock time (\d{1,2}:\d{2}[AP]M) at `at`; returns its length or 0.
std::size_t clock_time_at(std::string_view text, std::size_t at) {
    for (std::size_t hour_digits = 2; hour_digits >= 1; --hour_digits) {
        const std::size_t length = hour_digits + 5;
        if (at + length > text.size()) {
            continue;
        }
        const std::string_view candidate = text.substr(at, length);
        bool digits = true;
        for (std::size_t i = 0; i < hour_digits; ++i) {
            digits = digits && is_ascii_digit(candidate[i]);
        }
        const std::size_t colon = hour_digits;
        if (digits && candidate[colon] == ':' && is_ascii_digit(candidate[colon + 1]) &&
            is_ascii_digit(candidate[colon + 2]) && (candidate[colon + 3] == 'A' || candidate[colon + 3] == 'P') &&
            candidate[colon + 4] == 'M') {
            return length;
        }
    }
    return 0;
}

std::size_t skip_white_space(std::string_view text, std::size_t at) {
    while (const std::size_t length = white_space_at(text, at)) {
        at += length;
    }
    return at;
}

struct RangeMatch {
    std::size_t begin;
    std::size_t end;
    CourseTime time;
};

// Clock time, optional white space, "-", optional white space, clock time, matched at `at`.
std::optional<RangeMatch> range_at(std::string_view text, std::size_t at) {
    const std::size_t start_length = clock_time_at(text, at);
    if (start_length == 0) {
        return std::nullopt;
    }
    std::size_t next = skip_white_space(text, at + start_length);
    if (next >= text.size() || text[next] != '-') {
        return std::nullopt;
    }
    next = skip_white_space(text, next + 1);
    const std::size_t end_length = clock_time_at(text, next);
    if (end_length == 0) {
        return std::nullopt;
    }
    CourseTime time;
    time.start = std::string(text.substr(at, start_length));
    time.end = std::string(text.substr(next, end_length));
    time.raw = time.start + " - " + time.end;
    return RangeMatch{at, next + end_length, std::move(time)};
}

std::optional<RangeMatch> find_range(std::string_view text, std::size_t from = 0) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (auto match = range_at(text, at)) {
            return match;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<CourseTime> parse_time(std::string_view text) {
    if (text.empty() || text.find("ARR") != std::string_view::npos) {
        return std::nullopt;
    }
    if (auto match = find_range(text)) {
        return std::move(match->time);
    }
    return std::nullopt;
}

std::optional<std::string> parse_days(std::string_view text) {
    std::string days;
    for (const char c : trim(text)) {
        if (is_day_letter(c)) {
            days += c;
        }
    }
    if (days.empty()) {
        return std::nullopt;
    }
    return days;
}

Location parse_location(std::string_view cell_text, const std::optional<std::string>& link_text) {
    Location location;
    if (link_text) {
        location.building = *link_text;
        std::string rest(cell_text);
        if (!link_text->empty()) {
            for (auto at = rest.find(*link_text); at != std::string::npos; at = rest.find(*link_text, at)) {
                rest.erase(at, link_text->size());
            }
        }
        const std::string_view room = trim(rest);
        if (!room.empty()) {
            location.room = std::string(room);
        }
        return location;
    }
    if (cell_text.empty() || cell_text == not_specified) {
        return location;
    }
    const auto words = split_words(cell_text);
    if (words.size() >= 2) {
        location.building.clear();
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (i > 0) {
                location.building += ' ';
            }
            location.building.append(words[i]);
        }
        location.room = std::string(words.back());
    } else if (words.size() == 1) {
        location.building = std::string(words.front());
    }
    return location;
}

std::optional<DayTimeText> split_day_time(std::string_view text) {
    if (const auto first_break = text.find('\n'); first_break != std::string_view::npos) {
        const std::string_view second = text.substr(first_break + 1);
        const std::string_view second_line = second.substr(0, second.find('\n'));
        return DayTimeText{std::string(trim(text.substr(0, first_break))), std::string(trim(second_line))};
    }
    // The leftmost run of day letters that has a clock time range somewhere after it.
    std::size_t run_begin = 0;
    while (run_begin < text.size() && !is_day_letter(text[run_begin])) {
        ++run_begin;
    }
    if (run_begin == text.size()) {
        return std::nullopt;
    }
    std::size_t run_end = run_begin;
    while (run_end < text.size() && is_day_letter(text[run_end])) {
        ++run_end;
    }
    const auto range = find_range(text, run_end);
    if (!range) {
        return std::nullopt;
    }
    return DayTimeText{std::string(text.substr(run_begin, run_end - run_begin)),
                       std::string(text.substr(range->begin, range->end - range->begin))};
}

namespace {

bool is_course_row(const Element& row) {
    const auto classes = row.attribute("class");
    return classes && classes->find("crseRow1") != std::string_view::npos;
}

bool is_hidden(const Element& row) {
    const auto style = row.attribute("style");
    return style && (style->find("display:none") != std::string_view::npos ||
                     style->find("display: none") != std::string_view::npos);
}

std::optional<Course> read_row(const Element& row, const std::optional<std::string>& subject_code) {
    const auto cells = row.descendants("td");
    if (cells.size() < 10) {
        return std::nullopt;
    }
    const auto day_time = split_day_time(cells[8].text());
    if (!day_time) {
        return std::nullopt;
    }
    auto time = parse_time(day_time->time);
    auto days = parse_days(day_time->days);
    if (!time || !days) {
        return std::nullopt;
    }

    Course course;
    course.status = cells[0].text();
    course.crn = cells[1].text();
    const auto bold = cells[2].first_descendant("span", [](const Element& span) {
        const auto style = span.attribute("style");
        return style && style->find("font-weight:bold") != std::string_view::npos;
    });
    course.subject = bold ? bold->text() : std::string();
    if (course.subject.empty() && subject_code) {
        course.subject = *subject_code;
    }
    if (const auto link = cells[2].first_descendant("a")) {
        if (const auto span = link->first_descendant("span")) {
            course.course_num = span->text();
        }
    }
    course.section = cells[3].text();
    course.title = cells[4].text();
    course.credits = cells[5].text();
    course.instructor = cells[6].text();
    course.days = std::move(*days);
    course.time = std::move(*time);
    course.dates = cells[9].text();
    if (course.dates.empty()) {
        course.dates = default_dates;
    }
    const auto building_link = cells[7].first_descendant("a");
    auto location = parse_location(cells[7].text(),
                                   building_link ? std::optional<std::string>(building_link->text()) : std::nullopt);
    course.building = std::move(location.building);
    course.room = std::move(location.room);
    course.course_number = course.subject + " " + (course.course_num.empty() ? course.section : course.course_num);
    return course;
}

}  // namespace

std::vector<Course> read_course_rows(const HtmlDocument& page, const std::optional<std::string>& subject_code) {
    std::vector<Course> courses;
    for (const auto& table : page.root().descendants("table")) {
        if (!table.has_class("courseListing")) {
            continue;
        }
        for (const auto& row : table.descendants("tr")) {
            if (!is_course_row(row) || is_hidden(row)) {
                continue;
            }
            try {
                if (auto course = read_row(row, subject_code)) {
                    courses.push_back(std::move(*course));
                }
            } catch (const std::exception&) {
                // A row that does not fit the listing's structure is skipped; the page goes on.
            }
        }
    }
    return courses;
}

bool is_sign_in_page(const HtmlDocument& page, bool redirected) {
    const Element root = page.root();
    const bool password_field = root.first_descendant("input",
                                                      [](const Element& input) {
                                                          const auto type = input.attribute("type");
                                                          return type && ascii_lower(trim(*type)) == "password";
                                                      })
                                    .has_value();
    if (!password_field) {
        return false;
    }
    return redirected ||
           !root.first_descendant("table", [](const Element& table) { return table.has_class("courseListing"); })
                .has_value();
}

}  // namespace corvane
