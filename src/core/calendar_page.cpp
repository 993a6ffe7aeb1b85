#include "calendar_page.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "file_output.hpp"

namespace corvane {

namespace {

using ordered_json = nlohmann::ordered_json;

std::string escape_html(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            case '\'': escaped += "&#x27;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

constexpr std::array<const char*, 12> month_names = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

std::string two_digits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

struct Token {
    std::string_view name;
    std::string value;
};

// Fills the page's tokens in one pass over the fixed text, so inserted values are never scanned again.
// Returns the page and the offset at which the course data was inserted.
std::pair<std::string, std::size_t> fill_tokens(std::string_view page, const std::vector<Token>& tokens,
                                                std::string_view data_token) {
    std::string filled;
    filled.reserve(page.size() + 4096);
    std::size_t data_at = std::string::npos;
    std::size_t at = 0;
    while (at < page.size()) {
        const auto open = page.find("{{", at);
        if (open == std::string_view::npos) {
            break;
        }
        const auto close = page.find("}}", open + 2);
        if (close == std::string_view::npos) {
            break;
        }
        const std::string_view name = page.substr(open + 2, close - open - 2);
        const Token* token = nullptr;
        for (const auto& candidate : tokens) {
            if (candidate.name == name) {
                token = &candidate;
            }
        }
        if (token == nullptr) {
            filled.append(page.substr(at, open + 2 - at));
            at = open + 2;
            continue;
        }
        filled.append(page.substr(at, open - at));
        if (name == data_token && data_at == std::string::npos) {
            data_at = filled.size();
        }
        filled += token->value;
        at = close + 2;
    }
    filled.append(page.substr(at));
    return {std::move(filled), data_at};
}

}  // namespace

std::string courses_data_text(const std::vector<Course>& courses) {
    ordered_json list = ordered_json::array();
    for (const auto& course : courses) {
        list.push_back(course_to_json(course));
    }
    const std::string compact = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // One pass over the compact text: a space after every "," and ":" outside strings, and every "<"
    // (which only strings hold) as \u003c so that "</script>" cannot end the script element.
    std::string text;
    text.reserve(compact.size() + compact.size() / 8);
    bool in_string = false;
    bool escaped = false;
    for (const char c : compact) {
        if (c == '<') {
            text += "\\u003c";
            continue;
        }
        text += c;
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == ',' || c == ':') {
            text += ' ';
        }
    }
    return text;
}

std::string semester_name(std::string_view code) {
    if (code == "01") return "Spring";
    if (code == "02") return "Summer";
    if (code == "03") return "Fall";
    return "Unknown";
}

std::string calendar_title(const std::optional<std::string>& year, const std::optional<std::string>& semester) {
    if (year && semester && !year->empty() && !semester->empty()) {
        return "Corvane Courses - " + semester_name(*semester) + " " + *year;
    }
    return "Corvane Courses";
}

std::string generation_date(const std::tm& when) {
    return std::string(month_names.at(static_cast<std::size_t>(when.tm_mon) % 12)) + " " + two_digits(when.tm_mday) +
           ", " + std::to_string(when.tm_year + 1900);
}

std::string generation_date_time(const std::tm& when) {
    const int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
    return generation_date(when) + " at " + two_digits(hour12) + ":" + two_digits(when.tm_min) + " " +
           (when.tm_hour < 12 ? "AM" : "PM");
}

std::string base64_encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned value = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        encoded += alphabet[(value >> 18) & 63];
        encoded += alphabet[(value >> 12) & 63];
        encoded += alphabet[(value >> 6) & 63];
        encoded += alphabet[value & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned value = byte(i) << 16;
        encoded += alphabet[(value >> 18) & 63];
        encoded += alphabet[(value >> 12) & 63];
        encoded += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned value = (byte(i) << 16) | (byte(i + 1) << 8);
        encoded += alphabet[(value >> 18) & 63];
        encoded += alphabet[(value >> 12) & 63];
        encoded += alphabet[(value >> 6) & 63];
        encoded += '=';
    }
    return encoded;
}

std::string build_calendar_page(const PageInputs& inputs) {
    const std::string title = escape_html(calendar_title(inputs.year, inputs.semester));
    const std::string data = courses_data_text(inputs.courses);
    const std::vector<Token> tokens = {
        {"TITLE", title},
        {"GENERATED_DATE", generation_date(inputs.generated_at)},
        {"COURSES_DATA", data},
        {"GENERATED_DATETIME", generation_date_time(inputs.generated_at)},
        {"PROJECT_URL", escape_html(inputs.project_page)},
        {"ISSUES_URL", escape_html(inputs.issue_tracker)},
    };
    auto [page, data_at] = fill_tokens(calendar_page_template(), tokens, "COURSES_DATA");
    if (data_at == std::string::npos) {
        throw std::logic_error("The embedded page has no place for the course data");
    }
    // The template is the page with its data swapped for the placeholder the exports fill in again.
    std::string export_template = page;
    export_template.replace(data_at, data.size(), courses_placeholder);

    const auto declaration = page.find(courses_declaration);
    if (declaration == std::string::npos) {
        throw std::logic_error("The embedded page has no course declaration");
    }
    const std::string constant_line =
        "const EXPORT_TEMPLATE_B64 = \"" + base64_encode(export_template) + "\";\n        ";
    page.insert(declaration, constant_line);
    return page;
}

void write_calendar_page(const std::vector<Course>& courses, const std::string& output_file,
                         const std::optional<std::string>& year, const std::optional<std::string>& semester) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const Settings settings = current_settings();
    write_file_atomically(output_file, build_calendar_page({courses, year, semester, local, settings.project_page,
                                                            settings.issue_tracker}));
}

void generate_html_calendar(const std::vector<Course>& courses, const std::string& output_file,
                            const std::optional<std::string>& year, const std::optional<std::string>& semester,
                            ProgressSink& sink) {
    write_calendar_page(courses, output_file, year, semester);
    sink.report(FileWritten{OutputFile::calendar_page, output_file});
}

}  // namespace corvane
