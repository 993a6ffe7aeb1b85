#include "console_lines.hpp"

#include <filesystem>
#include <type_traits>

#include "course_scraper.hpp"
#include "text.hpp"

namespace corvane {

namespace {

std::string rule() {
    return std::string(block_rule);
}

std::string course_line(const Course& course) {
    return "✓ " + course.course_number + ": " + std::string(first_characters(course.title, 45)) + "... (" +
           course.days + ' ' + course.time.raw + ") [CRN: " + course.crn + "]";
}

// A listing page answered by the site's sign-in: run again with the browser's session, or save the pages.
std::vector<std::string> sign_in_guidance(const FetchFailed& failure, const SavedPageAdvice& advice) {
    const std::string indent(8, ' ');
    std::vector<std::string> lines{
        "❌ Error fetching URL: " + failure.description,
        "",
        rule(),
        "🔑 THE CORVANE WEBSITE ASKS YOU TO SIGN IN",
        rule(),
        "",
        "📋 SOLUTION: Sign in with your browser, then run again with its session",
        "",
        "Step 1: Open this URL in your browser and sign in (again, if your session has expired):",
        indent + failure.url,
        "",
        "Step 2: Run again with your browser's sign-in:",
    };
    for (const std::string& action : advice.sign_in_actions) {
        lines.push_back(indent + action);
    }
    lines.insert(lines.end(),
                 {"", "Or save the pages from your browser as before:",
                  indent + "Save as: corvane_courses.html (Ctrl+S, or Cmd+S on a Mac)", indent + advice.action, "",
                  rule(), "📄 See CANT_ACCESS_WEBSITE.md for detailed instructions", rule()});
    return lines;
}

std::vector<std::string> failure_guidance(const FetchFailed& failure, const SavedPageAdvice& advice) {
    if (failure.kind == FetchFailureKind::sign_in_needed) {
        return sign_in_guidance(failure, advice);
    }
    const std::string indent(8, ' ');
    std::vector<std::string> lines{
        "❌ Error fetching URL: " + failure.description,
        "",
        rule(),
        "💡 THE CORVANE WEBSITE REQUIRES AUTHENTICATION",
        rule(),
        "",
        advice.solution,
        "",
        "Step 1: Open this URL in your browser:",
        indent + failure.url,
        "",
        "Step 2: Log in to Corvane if needed",
        "",
        "Step 3: Save the page:",
        indent + "Windows: Press Ctrl+S",
        indent + "Mac: Press Cmd+S",
        indent + "Save as: corvane_courses.html",
        "",
        advice.step,
        indent + advice.action,
        "",
        rule(),
        "📄 See CANT_ACCESS_WEBSITE.md for detailed instructions",
        rule(),
    };
    // Only point at a calendar that is really there.
    if (advice.calendar_exists) {
        lines.insert(lines.end(), {"", "✅ GOOD NEWS: corvane_course_calendar.html is already generated!",
                                   "   Just open that file in your browser to view the calendar.", ""});
    }
    return lines;
}

}  // namespace

SavedPageAdvice command_line_advice(bool calendar_exists) {
    return {"📋 SOLUTION: Save the webpage manually and use --text-file",
            "Step 4: Run the scraper with your saved file:",
            "corvane_scraper --text-file corvane_courses.html",
            calendar_exists,
            {"corvane_scraper --cookies-from-browser firefox   (or chromium)",
             "with the same --url options; or export the cookies and use --cookies cookies.txt"}};
}

bool calendar_page_exists() {
    std::error_code ignored;
    return std::filesystem::is_regular_file(calendar_default_file, ignored);
}

std::vector<std::string> banner_lines(BannerLayout layout) {
    static constexpr std::string_view title = "🎓 CORVANE COURSE CALENDAR SCRAPER";
    if (layout == BannerLayout::run_log) {
        return {rule(), std::string(title), rule()};
    }
    return {"", rule(), std::string(18, ' ') + std::string(title), rule(), ""};
}

std::vector<std::string> console_lines(const ProgressEvent& event) {
    return console_lines(event, command_line_advice());
}

std::vector<std::string> console_lines(const ProgressEvent& event, const SavedPageAdvice& advice) {
    return std::visit(
        [&advice](const auto& e) -> std::vector<std::string> {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, ScrapeStarted>) {
                return {"Starting scrape...", ""};
            } else if constexpr (std::is_same_v<Event, CookiesLoaded>) {
                std::string hosts;
                for (const std::string& host : e.hosts) {
                    hosts += (hosts.empty() ? "" : ", ") + host;
                }
                if (e.count == 0) {
                    return {"⚠️  No cookies for " + hosts + " in " + e.source + ": sign in there first"};
                }
                return {"🔑 Using " + std::to_string(e.count) + (e.count == 1 ? " cookie" : " cookies") + " from " +
                        e.source + " for " + hosts};
            } else if constexpr (std::is_same_v<Event, SavedPagesFound>) {
                if (e.count > 1) {
                    return {"Using provided text content", "📄 Found " + std::to_string(e.count) + " saved pages"};
                }
                return {"Using provided text content"};
            } else if constexpr (std::is_same_v<Event, SavedPageStarted>) {
                std::string line =
                    "Reading saved page " + std::to_string(e.number) + " of " + std::to_string(e.count) + ": " + e.name;
                if (e.number > 1) {
                    return {"", std::move(line)};
                }
                return {std::move(line)};
            } else if constexpr (std::is_same_v<Event, ListingStarted>) {
                if (e.listing > 1) {
                    return {"", "Fetching data from: " + e.url};
                }
                return {"Fetching data from: " + e.url};
            } else if constexpr (std::is_same_v<Event, PagesFound>) {
                if (e.page_count > 1) {
                    return {"📄 Found " + std::to_string(e.page_count) + " pages of results"};
                }
                return {};
            } else if constexpr (std::is_same_v<Event, PageFetchStarted>) {
                return {"", "Fetching page " + std::to_string(e.page) + "..."};
            } else if constexpr (std::is_same_v<Event, CourseFound>) {
                return {course_line(e.course) + (e.replaced_duplicate ? " (replaced duplicate)" : "")};
            } else if constexpr (std::is_same_v<Event, DuplicateSkipped>) {
                std::string line = "  ↳ Skipped duplicate CRN " + e.crn + ": " + e.course_number;
                if (e.kept_course_number) {
                    line += " (keeping " + *e.kept_course_number + ")";
                }
                return {std::move(line)};
            } else if constexpr (std::is_same_v<Event, PageRead>) {
                // A single page needs no count of its own: the totals say it.
                if (e.page_count > 1) {
                    return {"   → Page " + std::to_string(e.page) + ": " + std::to_string(e.added) + " courses"};
                }
                return {};
            } else if constexpr (std::is_same_v<Event, ScrapeTotals>) {
                return {"", rule(), "✅ Total courses scraped: " + std::to_string(e.courses) + " (after deduplication)",
                        rule()};
            } else if constexpr (std::is_same_v<Event, FetchFailed>) {
                return failure_guidance(e, advice);
            } else if constexpr (std::is_same_v<Event, WritingFiles>) {
                return {""};
            } else if constexpr (std::is_same_v<Event, FileWritten>) {
                return {(e.file == OutputFile::course_file ? "✓ Saved raw data to: " : "✓ Calendar saved to: ") +
                        e.path};
            } else {
                static_assert(std::is_same_v<Event, RunSucceeded>);
                return {"",
                        rule(),
                        "✅ SUCCESS!",
                        "   📊 " + std::to_string(e.courses) + " courses",
                        "   📅 " + e.calendar_page,
                        rule()};
            }
        },
        event);
}

void StreamSink::report(const ProgressEvent& event) {
    for (const std::string& line : console_lines(event, advice_)) {
        out_ << line << '\n';
    }
    out_ << std::flush;
}

}  // namespace corvane
