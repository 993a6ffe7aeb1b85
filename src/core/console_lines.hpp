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
// names the command-line tool and its option; a front end without them words its own.
struct SavedPageAdvice {
    std::string solution;  // the "📋 SOLUTION: " line
    std::string step;      // the fourth step's heading
    std::string action;    // the line under it, indented by eight spaces
};

// The command-line tool's advice: "--text-file corvane_courses.html".
SavedPageAdvice command_line_advice();

// The lines of one event, without line breaks; an empty text is an empty line. Course text in a
// line (a title) may itself hold a line break. Events the console does not show give no lines.
std::vector<std::string> console_lines(const ProgressEvent& event);

// The same, with the failure guidance worded by `advice`.
std::vector<std::string> console_lines(const ProgressEvent& event, const SavedPageAdvice& advice);

// Writes each event's console lines to a stream, flushed so progress shows while the run waits.
class StreamSink : public ProgressSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    void report(const ProgressEvent& event) override;

private:
    std::ostream& out_;
};

}  // namespace corvane
