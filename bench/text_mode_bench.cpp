// Text mode end to end (saved page on disk -> course file and calendar page) against the bare
// gumbo parse of the same text, measured in the same run, with their ratio and peak memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <gumbo.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "calendar_page.hpp"
#include "console_lines.hpp"
#include "course.hpp"
#include "course_scraper.hpp"
#include "listing_generator.hpp"
#include "text.hpp"

namespace fs = std::filesystem;
using corvane::CourseScraper;

namespace {

std::string read_whole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

// What corvane_scraper --text-file does, without the console.
std::size_t text_mode_run(const fs::path& listing, const fs::path& folder) {
    const std::string text = corvane::normalize_line_endings(read_whole(listing));
    std::ostringstream quiet;
    corvane::StreamSink console(quiet);
    CourseScraper scraper({}, {{std::string(), text}}, console);
    const auto courses = scraper.scrape();
    corvane::write_course_file(courses, (folder / "courses_data.json").string());
    corvane::generate_html_calendar(courses, (folder / "corvane_course_calendar.html").string(), "2026", "01", console);
    return courses.size();
}

void bare_parse(const fs::path& listing) {
    const std::string text = read_whole(listing);
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

double median_ms(const std::function<void()>& work, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Peak resident memory of `work` run once in a child process, in MB.
double peak_mb(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const fs::path folder = fs::temp_directory_path() / ("corvane-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path listing = folder / "listing.html";
    std::ofstream(listing, std::ios::binary) << corvane::bench::generate_listing(rows);

    std::size_t courses = text_mode_run(listing, folder);  // warm-up, and the record count
    const double bare = median_ms([&] { bare_parse(listing); }, runs);
    const double whole = median_ms([&] { courses = text_mode_run(listing, folder); }, runs);
    const double bare_peak = peak_mb([&] { bare_parse(listing); });
    const double whole_peak = peak_mb([&] { text_mode_run(listing, folder); });

    std::printf("Listing: %d rows, %.1f MB, %zu course records; page %.1f MB; median of %d runs\n", rows,
                static_cast<double>(fs::file_size(listing)) / 1e6, courses,
                static_cast<double>(fs::file_size(folder / "corvane_course_calendar.html")) / 1e6, runs);
    std::printf("  bare gumbo parse (file read + parse + free): %8.1f ms   peak %6.1f MB\n", bare, bare_peak);
    std::printf("  text mode, file to page and course file:     %8.1f ms   peak %6.1f MB\n", whole, whole_peak);
    std::printf("  ratio whole run / bare parse:                %8.2f   (target <= 1.30)\n", whole / bare);
    fs::remove_all(folder);
    return 0;
}
