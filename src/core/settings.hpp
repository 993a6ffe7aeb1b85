// The three addresses the system is configured with: defaults, overridable from the environment.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

struct Settings {
    std::string schedule_site;  // scheme and host of the schedule-of-classes site, no trailing "/"
    std::string project_page;
    std::string issue_tracker;
};

inline constexpr std::string_view default_schedule_site = "https://schedule.corvane.edu";
inline constexpr std::string_view default_project_page = "https://github.com/corvane/corvane-course-calendar";
inline constexpr std::string_view default_issue_tracker = "https://github.com/corvane/corvane-course-calendar/issues";

// Environment variables that override the defaults at run time (an empty value is ignored).
inline constexpr const char* schedule_site_variable = "CORVANE_SCHEDULE_SITE";
inline constexpr const char* project_page_variable = "CORVANE_PROJECT_PAGE";
inline constexpr const char* issue_tracker_variable = "CORVANE_ISSUE_TRACKER";

// Pages fetched at once after a listing's first page: CORVANE_FETCH_CONCURRENCY, 1 to 8.
inline constexpr const char* fetch_concurrency_variable = "CORVANE_FETCH_CONCURRENCY";
inline constexpr int default_fetch_concurrency = 4;
inline constexpr int max_fetch_concurrency = 8;

// The fetch concurrency from the environment (unset or empty: the default); throws
// std::runtime_error naming the variable and the allowed range for any other value.
int fetch_concurrency();

// Reads the settings now; cheap, so callers read them when they need them.
Settings current_settings();

// The listing URL of a subject for a term ("202601"): site + "/mod/pws/courses.cfm?campId=1&termId=..."
std::string listing_url(std::string_view schedule_site, std::string_view term_id, std::string_view subject);

}  // namespace corvane
