#include "settings.hpp"

#include <cstdlib>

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
    return {setting(schedule_site_variable, default_schedule_site), setting(project_page_variable, default_project_page),
            setting(issue_tracker_variable, default_issue_tracker)};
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
