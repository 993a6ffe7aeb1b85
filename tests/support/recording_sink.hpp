// A sink that keeps what a run reported: its events, their console lines, and the pages read.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "console_lines.hpp"
#include "progress_sink.hpp"

namespace corvane::testing {

class RecordingSink final : public ProgressSink {
public:
    void report(const ProgressEvent& event) override {
        events.push_back(event);
        for (std::string& line : console_lines(event)) {
            lines.push_back(std::move(line));
        }
        if (const auto* page = std::get_if<PageRead>(&event)) {
            pages.push_back(*page);
            if (on_page) {
                on_page(*page);
            }
        }
    }

    // How many console lines are exactly `line`.
    [[nodiscard]] long count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }

    std::vector<ProgressEvent> events;
    std::vector<std::string> lines;
    std::vector<PageRead> pages;
    std::function<void(const PageRead&)> on_page;  // called on the run's thread as each page is read
};

}  // namespace corvane::testing
