// How the window follows a run: the run's events become run-log lines (the console's wording, with
// the saved-page advice pointing at this window's own button), and the progress line and page bar
// follow the events themselves, never the wording of a line.
#pragma once

#include <QString>
#include <functional>
#include <ostream>

#include "console_lines.hpp"
#include "progress_sink.hpp"

namespace corvane {

// Where a run's changes go; the worker's implementation posts each one to the UI thread.
struct RunDisplay {
    std::function<void(const QString&)> log;           // one run-log line
    std::function<void(const QString&)> set_progress;  // the progress line
    std::function<void(int done, int total)> show_pages;
};

// Advice for the failure guidance in the run log: the window reads saved pages itself.
SavedPageAdvice window_advice(bool calendar_exists = false);

class RunLogSink final : public ProgressSink {
public:
    // `console` receives every event's console lines unchanged, as the command-line tool prints them. The
    // failure guidance points at a calendar page of the default name in the current folder when the
    // run starts with one there.
    RunLogSink(RunDisplay display, std::ostream& console);

    void report(const ProgressEvent& event) override;

private:
    void log_line(const std::string& text);
    void follow(const ProgressEvent& event);

    RunDisplay display_;
    std::ostream& console_;
    bool calendar_exists_;
    // An empty line is held back until another line follows, so the log never ends with one.
    bool blank_pending_ = false;
};

}  // namespace corvane
