// Pages 2 to N side by side against one at a time: a loopback listing of 8 pages whose server
// answers each request after 200 ms, scraped with concurrency 1 and 4 in the same run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "course_scraper.hpp"
#include "fixtures.hpp"
#include "loopback_server.hpp"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

constexpr int pages = 8;
constexpr auto answer_delay = 200ms;

// Wall time of one whole scrape, in seconds.
double scrape_seconds(const std::string& url, int concurrency, bool keep_alive) {
    LoopbackServer server([](const HttpExchange& request) {
        const int page = page_number_of(request);
        std::vector<ListingRow> rows;
        for (int row = 1; row <= 25; ++row) {
            rows.push_back(course_row(std::to_string(page * 100 + row)));
        }
        return HttpReply{200, listing_page(rows, pages), "text/html; charset=utf-8", answer_delay};
    });
    server.keep_connections_open(keep_alive);
    FunctionSink quiet({});
    CourseScraper::Options options;
    options.fetch_concurrency = concurrency;
    CourseScraper scraper({server.base_url() + url}, {}, quiet, options);
    const auto started = std::chrono::steady_clock::now();
    const auto courses = scraper.scrape();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (courses.size() != pages * 25U) {
        std::fprintf(stderr, "unexpected result: %zu courses\n", courses.size());
        std::exit(1);
    }
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string url = "/mod/pws/courses.cfm?campId=1&termId=202601&subjId=GEOG";
    const double round_trip = std::chrono::duration<double>(answer_delay).count();
    std::printf("%d-page loopback listing, each answer after %.0f ms, median of %d runs\n", pages, round_trip * 1000,
                runs);
    for (const bool keep_alive : {false, true}) {
        std::vector<double> one;
        std::vector<double> four;
        for (int run = 0; run < runs; ++run) {
            one.push_back(scrape_seconds(url, 1, keep_alive));
            four.push_back(scrape_seconds(url, 4, keep_alive));
        }
        const double sequential = median(one);
        const double concurrent = median(four);
        std::printf("server %s connections:\n", keep_alive ? "keeping" : "closing");
        std::printf("  concurrency 1: %.3f s (%.2f round trips)\n", sequential, sequential / round_trip);
        std::printf("  concurrency 4: %.3f s (%.2f round trips)\n", concurrent, concurrent / round_trip);
        std::printf("  speed-up: %.2fx\n", sequential / concurrent);
    }
    return 0;
}
