// Fuzz target: the page-count reader, against the regular expression the listing's links are defined by.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

#include "course_scraper.hpp"
#include "fuzz_check.hpp"

namespace {

// A page count beyond any real listing counts as this many pages (the reader's own cap).
constexpr long long largest_count = 1'000'000;

// The count as the links define it: the largest N of every goToPage('N'), or 1 without one.
int expected_count(const std::string& text) {
    static const std::regex link(R"(goToPage\('(\d+)'\))");
    long long count = 1;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), link); match != std::sregex_iterator(); ++match) {
        long long value = 0;
        for (const char digit : (*match)[1].str()) {
            value = std::min(largest_count, value * 10 + (digit - '0'));
        }
        count = std::max(count, value);
    }
    return static_cast<int>(count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int pages = corvane::CourseScraper::detect_total_pages(text);
    FUZZ_CHECK(pages >= 1 && pages <= largest_count, "a page count from 1 to the cap");
    // std::regex matches by recursion, so the reference runs on inputs small enough for its stack.
    if (text.size() <= 2048) {
        FUZZ_CHECK(pages == expected_count(text), "the count the goToPage links define");
    }
    return 0;
}
