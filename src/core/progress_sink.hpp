// What a run reports as it goes, as typed events, and where it reports them: each front end turns
// the events into its own lines and decides its progress display from the events themselves.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "course.hpp"
#include "http_client.hpp"

namespace corvane {

// The scrape begins: every source is at hand (saved pages have been read).
struct ScrapeStarted {};

// Saved pages are parsed instead of fetching anything.
struct SavedPagesFound {
    int count = 0;
};

// One of several saved pages is about to be parsed.
struct SavedPageStarted {
    int number = 0;  // 1..count
    int count = 0;
    std::string name;  // the page's path as given
};

// The signed-in session's cookies are ready for the fetches: how many, from where, for which hosts.
// Never their values.
struct CookiesLoaded {
    std::size_t count = 0;
    std::string source;  // "Firefox (default profile)", or the cookie file's path
    std::vector<std::string> hosts;
};

// A listing's first page is being fetched.
struct ListingStarted {
    std::string url;
    int listing = 0;        // 1..listing_count
    int listing_count = 0;  // listings (URLs) in the run
};

// A listing's first page has come back and names its page count (1 without goToPage links).
struct PagesFound {
    int page_count = 0;
};

// A later page (2..page_count) of a listing is being fetched.
struct PageFetchStarted {
    int page = 0;
    int page_count = 0;
};

// A row gave a CRN not kept before, or replaced a kept record that had no subject.
struct CourseFound {
    Course course;
    bool replaced_duplicate = false;
};

// A row's CRN was already kept, so the row was dropped.
struct DuplicateSkipped {
    std::string crn;
    std::string course_number;                      // of the dropped row
    std::optional<std::string> kept_course_number;  // set when the kept record wins by its subject
};

// One page has been parsed. For a listing the page count is known once page 1 has come back;
// saved pages count as the pages of one listing.
struct PageRead {
    int page = 0;        // pages of this listing read so far, 1..page_count, in page order
    int page_count = 0;  // N
    int added = 0;       // CRNs this page added
    int listing = 0;     // which listing this is, 1..listing_count
    int listing_count = 0;
};

// Every source has been parsed: records kept, one per CRN.
struct ScrapeTotals {
    std::size_t courses = 0;
};

// A listing could not be fetched or parsed; the run gives the saved-page guidance and no records.
struct FetchFailed {
    FetchFailureKind kind = FetchFailureKind::no_connection;
    std::string description;  // as the HTTP client or the parser words it
    std::string url;          // the listing whose page failed
};

// The records are in; the output files are written next.
struct WritingFiles {};

enum class OutputFile { course_file, calendar_page };

struct FileWritten {
    OutputFile file = OutputFile::course_file;
    std::string path;
};

// Both files are written.
struct RunSucceeded {
    std::size_t courses = 0;
    std::string calendar_page;
};

using ProgressEvent = std::variant<ScrapeStarted, CookiesLoaded, SavedPagesFound, SavedPageStarted, ListingStarted,
                                   PagesFound, PageFetchStarted, CourseFound, DuplicateSkipped, PageRead, ScrapeTotals,
                                   FetchFailed, WritingFiles, FileWritten, RunSucceeded>;

// Receives a run's events, in order, on the thread that runs it (never concurrently). An
// implementation that feeds a window must hand them over to its UI thread itself.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void report(const ProgressEvent& event) = 0;
};

// Hands each event to a function (which may be empty: the events are dropped).
class FunctionSink : public ProgressSink {
public:
    using Function = std::function<void(const ProgressEvent&)>;

    explicit FunctionSink(Function on_event) : on_event_(std::move(on_event)) {}
    void report(const ProgressEvent& event) override {
        if (on_event_) {
            on_event_(event);
        }
    }

private:
    Function on_event_;
};

}  // namespace corvane
