// Where a run reports its progress: standard output for the command-line tool, the run log for the window.
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

namespace corvane {

// One page of the run has been read. For a listing, the page count is known once page 1 has
// come back, so the first report is page 1 of N; saved pages count as the pages of one listing.
struct PageProgress {
    int page = 0;           // pages of this listing read so far, 1..page_count, in page order
    int page_count = 0;     // N
    int listing = 0;        // which listing this is, 1..listing_count
    int listing_count = 0;  // listings (URLs) in the run; 1 for saved pages
};

// Receives everything a run reports, in order, on the thread that runs it (never concurrently).
// An implementation that feeds a window must hand the calls over to its UI thread itself.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // One output line without its line break; an empty text is an empty line. Course text shown in
    // a line (a title) may itself hold a line break.
    virtual void line(std::string_view text) = 0;

    // A page has been read; ignored unless the front end shows a progress bar.
    virtual void page_progress(const PageProgress& /*progress*/) {}
};

// Writes each line and a line break to a stream, flushed so progress shows while the run waits.
class StreamSink : public ProgressSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    void line(std::string_view text) override { out_ << text << '\n' << std::flush; }

private:
    std::ostream& out_;
};

// Forwards lines and page progress to functions (either may be empty).
class FunctionSink : public ProgressSink {
public:
    using LineFunction = std::function<void(std::string_view)>;
    using ProgressFunction = std::function<void(const PageProgress&)>;

    explicit FunctionSink(LineFunction on_line, ProgressFunction on_progress = {})
        : on_line_(std::move(on_line)), on_progress_(std::move(on_progress)) {}
    void line(std::string_view text) override {
        if (on_line_) {
            on_line_(text);
        }
    }
    void page_progress(const PageProgress& progress) override {
        if (on_progress_) {
            on_progress_(progress);
        }
    }

private:
    LineFunction on_line_;
    ProgressFunction on_progress_;
};

}  // namespace corvane
