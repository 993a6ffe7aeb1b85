/*
 * Turns a run's progress events into console output and window updates. Each event is worded
 * twice, once with command-line advice for the console and once with this window's advice for the
 * run log, and then drives the progress line and page bar. The window calls go through the
 * callbacks in display_, on the thread that reports.
 */
#include "run_log_sink.hpp"

#include <type_traits>

namespace corvane {

SavedPageAdvice window_advice(bool calendar_exists) {
    return {"📋 SOLUTION: Save the webpage manually and open it with Open Saved Pages…",
            "Step 4: Open your saved file in this window:",
            "Press Open Saved Pages… and choose corvane_courses.html",
            calendar_exists,
            {"Choose Firefox or Chromium under Sign-in: and press Scrape Courses again,",
             "or Cookie file… with a cookies.txt exported from your browser"}};
}

RunLogSink::RunLogSink(RunDisplay display, std::ostream& console)
    : display_(std::move(display)), console_(console), calendar_exists_(calendar_page_exists()) {}

void RunLogSink::report(const ProgressEvent& event) {
    for (const std::string& line : console_lines(event, command_line_advice(calendar_exists_))) {
        console_ << line << '\n';
    }
    // Flushed after each event, so console output keeps pace with a long run.
    console_ << std::flush;
    for (const std::string& line : console_lines(event, window_advice(calendar_exists_))) {
        log_line(line);
    }
    follow(event);
}

void RunLogSink::log_line(const std::string& text) {
    // A held blank goes out before the next line: "a", "", "b" logs "a", holds the blank, then
    // logs it ahead of "b".
    if (blank_pending_) {
        display_.log(QString());
        blank_pending_ = false;
    }
    if (text.empty()) {
        blank_pending_ = true;
        return;
    }
    display_.log(QString::fromStdString(text));
}

void RunLogSink::follow(const ProgressEvent& event) {
    std::visit(
        [this](const auto& e) {
            using Event = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Event, SavedPagesFound>) {
                display_.set_progress(QStringLiteral("Reading saved pages..."));
            } else if constexpr (std::is_same_v<Event, ListingStarted>) {
                // Later listings leave the progress text as it is.
                if (e.listing == 1) {
                    display_.set_progress(QStringLiteral("Fetching data from Corvane..."));
                }
            } else if constexpr (std::is_same_v<Event, PageRead>) {
                display_.show_pages(e.page, e.page_count);
            } else if constexpr (std::is_same_v<Event, WritingFiles>) {
                display_.set_progress(QStringLiteral("Generating calendar..."));
            }
        },
        event);
}

}  // namespace corvane
