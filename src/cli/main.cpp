// corvane_scraper: scrape one listing (or a saved listing page) into the course file and the calendar page.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <boost/program_options.hpp>

#include "calendar_page.hpp"
#include "cancellation.hpp"
#include "course_scraper.hpp"
#include "settings.hpp"
#include "text.hpp"

namespace po = boost::program_options;
using namespace corvane;

namespace {

const std::string rule(70, '=');

// Set by Ctrl+C; the run notices it between requests and rows, and during a transfer.
CancelFlag interrupt_flag = make_cancel_flag();

extern "C" void on_interrupt(int /*signal*/) {
    interrupt_flag->store(true);
}

void install_interrupt_handler() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second Ctrl+C ends the program at once
    sigaction(SIGINT, &action, nullptr);
}

struct Options {
    std::string url;
    std::string text_file;
    std::string output;
    std::string json;
};

// A saved page: whole file, UTF-8, CR LF and CR read as LF.
std::string read_saved_page(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw std::runtime_error("Cannot read '" + path + "': it is a folder, not a saved page");
    }
    if (!file) {
        throw std::runtime_error("Cannot read '" + path + "': " + std::strerror(errno));
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        throw std::runtime_error("Cannot read '" + path + "': " + std::strerror(errno));
    }
    std::string text = std::move(content).str();
    if (text.find('\0') != std::string::npos) {
        throw std::runtime_error("'" + path + "' is a binary file, not a saved web page");
    }
    if (const auto bad = first_invalid_utf8(text)) {
        throw std::runtime_error("'" + path + "' is not valid UTF-8 text (invalid byte at offset " +
                                 std::to_string(*bad) + ")");
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    return normalize_line_endings(text);
}

// Year and semester code of "termId=YYYYSS" in the URL, when it has one.
std::pair<std::optional<std::string>, std::optional<std::string>> term_of(const std::string& url) {
    static constexpr std::string_view marker = "termId=";
    for (auto at = url.find(marker); at != std::string::npos; at = url.find(marker, at + 1)) {
        const std::string digits = url.substr(at + marker.size(), 6);
        if (digits.size() == 6 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return {digits.substr(0, 4), digits.substr(4, 2)};
        }
    }
    return {std::nullopt, std::nullopt};
}

int run(const Options& options) {
    std::cout << '\n' << rule << "\n                  🎓 CORVANE COURSE CALENDAR SCRAPER\n" << rule << "\n\n";
    std::cout.flush();

    CourseScraper::Options scraper_options;
    scraper_options.cancel = interrupt_flag;
    std::optional<CourseScraper> scraper;
    if (!options.text_file.empty()) {
        scraper.emplace(std::nullopt, read_saved_page(options.text_file), scraper_options);
    } else {
        scraper.emplace(options.url, std::nullopt, scraper_options);
    }
    throw_if_cancelled(interrupt_flag);

    std::cout << "Starting scrape...\n\n";
    std::cout.flush();
    const auto courses = scraper->scrape();
    throw_if_cancelled(interrupt_flag);
    if (courses.empty()) {
        std::cout << "\n⚠️  WARNING: No courses found!\n   Try saving the webpage and using --text-file\n";
        return 1;
    }

    std::cout << '\n';
    scraper->save_to_json(options.json);
    const auto [year, semester] = term_of(options.url);
    generate_html_calendar(courses, options.output, year, semester);

    std::cout << '\n' << rule << "\n✅ SUCCESS!\n   📊 " << courses.size() << " courses\n   📅 " << options.output << '\n'
              << rule << "\n\n";
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const Settings settings = current_settings();
    const std::string default_url = listing_url(settings.schedule_site, "202601", "GEOG");

    Options options;
    po::options_description described("Options");
    described.add_options()
        ("help,h", "Show this help message and exit")
        ("url", po::value(&options.url)->value_name("URL")->default_value(default_url), "URL to scrape")
        ("text-file", po::value(&options.text_file)->value_name("TEXT_FILE"), "Text file to parse instead of URL")
        ("output", po::value(&options.output)->value_name("OUTPUT")->default_value(calendar_default_file), "Output HTML file")
        ("json", po::value(&options.json)->value_name("JSON")->default_value(course_file_default), "Output JSON file");

    const std::string usage = "usage: corvane_scraper [--help] [--url URL] [--text-file TEXT_FILE] [--output OUTPUT] [--json JSON]";
    po::variables_map values;
    try {
        // No positional arguments: a stray word is a usage error, not something silently ignored.
        const po::positional_options_description no_positionals;
        po::store(po::command_line_parser(argc, argv).options(described).positional(no_positionals).run(), values);
        po::notify(values);
    } catch (const po::error& error) {
        std::cerr << usage << "\ncorvane_scraper: error: " << error.what() << '\n';
        return 2;
    }
    if (values.count("help") != 0U) {
        std::cout << usage << "\n\nCorvane Course Calendar Scraper\n\n" << described << "\nExample: corvane_scraper --url \""
                  << listing_url(settings.schedule_site, "202601", "CSCI") << "\"\n";
        return 0;
    }

    install_interrupt_handler();
    try {
        return run(options);
    } catch (const Cancelled&) {
        std::cout << "\n\n⚠️  Cancelled" << std::endl;
        return 1;
    } catch (const std::exception& error) {
        std::cout << "\n❌ ERROR: " << error.what() << "\n" << std::endl;
        return 1;
    }
}
