#include "settings.hpp"

#include <cstdlib>
#include <stdexcept>

namespace corvane {

namespace {
std::string setting(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    std::string chosen = value != nullptr && *value != '\0' ? std::string(value) : std::string(fallback);
    while (!chosen.empty() && chosen.back() == '/') {
        chosen.pop_back();
    }
    return chosen;
}
}  // namespace

Settings current_settings() {
    return {setting(schedule_site_variable, default_schedule_site),
            setting(project_page_variable, default_project_page),
            setting(issue_tracker_variable, default_issue_tracker)};
}

int fetch_concurrency() {
    const char* value = std::getenv(fetch_concurrency_variable);
    if (value == nullptr || *value == '\0') {
        return default_fetch_concurrency;
    }
    const std::string_view text(value);
    // One or two plain digits: no sign, no blanks, no "4x".
    if (text.size() <= 2 && text.find_first_not_of("0123456789") == std::string_view::npos) {
        const int number = std::stoi(std::string(text));
        if (number >= 1 && number <= max_fetch_concurrency) {
            return number;
        }
    }
    throw std::runtime_error(std::string(fetch_concurrency_variable) + " must be a whole number from 1 to " +
                             std::to_string(max_fetch_concurrency) + ", not \"" + std::string(text) + "\"");
}

std::string listing_url(std::string_view schedule_site, std::string_view term_id, std::string_view subject) {
    std::string url(schedule_site);
    url += "/mod/pws/courses.cfm?campId=1&termId=";
    url += term_id;
    url += "&subjId=";
    url += subject;
    return url;
}

}  // namespace corvane
