// The one wording of a run's events: the console lines the command-line tool prints, which the
// window's run log shows as well.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "progress_sink.hpp"

namespace corvane {

// Frames the blocks of the console and the run log: 70 equals signs.
inline constexpr std::string_view block_rule = "======================================================================";
static_assert(block_rule.size() == 70);

// How the failure guidance tells the user to use a page saved from the browser. The console's
// names the command-line tool and its option; a front end without them words its own. Whether a
// calendar page of the default name already stands in the current folder is the front end's to find
// out (calendar_page_exists); the guidance then points at it.
struct SavedPageAdvice {
    std::string solution;  // the "📋 SOLUTION: " line
    std::string step;      // the fourth step's heading
    std::string action;    // the line under it, indented by eight spaces
    bool calendar_exists = false;
    // When the site asks for a sign-in: how to run again with the browser's session (each line
    // indented by eight spaces under "Step 2").
    std::vector<std::string> sign_in_actions;
};

// The command-line tool's advice: "--text-file corvane_courses.html".
SavedPageAdvice command_line_advice(bool calendar_exists = false);

// Whether a calendar page of the default name is in the current folder.
bool calendar_page_exists();

// The banner a run starts with: the console's, its title centred between empty lines, or the run log's,
// flush left.
enum class BannerLayout { console, run_log };
std::vector<std::string> banner_lines(BannerLayout layout);

// The lines of one event, without line breaks; an empty text is an empty line. Course text in a
// line (a title) may itself hold a line break. Events the console does not show give no lines.
std::vector<std::string> console_lines(const ProgressEvent& event);

// The same, with the failure guidance worded by `advice`.
std::vector<std::string> console_lines(const ProgressEvent& event, const SavedPageAdvice& advice);

// Writes each event's console lines to a stream, flushed so progress shows while the run waits.
class StreamSink : public ProgressSink {
public:
    explicit StreamSink(std::ostream& out, SavedPageAdvice advice = command_line_advice())
        : out_(out), advice_(std::move(advice)) {}
    void report(const ProgressEvent& event) override;

private:
    std::ostream& out_;
    SavedPageAdvice advice_;
};

}  // namespace corvane
