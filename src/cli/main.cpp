// corvane_scraper: scrape listings (or saved listing pages) into the course file and the calendar page.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <boost/program_options.hpp>

#include "cancellation.hpp"
#include "console_lines.hpp"
#include "course_scraper.hpp"
#include "scrape_pipeline.hpp"
#include "session_cookies.hpp"
#include "settings.hpp"
#include "url_query.hpp"

namespace po = boost::program_options;
using namespace corvane;

namespace {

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
    std::vector<std::string> urls;
    std::vector<std::string> text_files;
    std::string output;
    std::string json;
    std::string cookies;
    std::string cookies_from_browser;
};

// Boost refuses "--name=" with nothing after "=". Read it as the option with an empty value, as the
// "--name value" form allows; everything else is left to Boost.
std::vector<po::option> empty_equals_value(const po::options_description& described, std::vector<std::string>& args) {
    const std::string& token = args.front();
    if (!token.starts_with("--") || token.size() < 4 || token.find('=') != token.size() - 1) {
        return {};
    }
    const po::option_description* option = described.find_nothrow(token.substr(2, token.size() - 3), true);
    if (option == nullptr || option->semantic()->max_tokens() == 0) {
        return {};
    }
    po::option parsed;
    parsed.string_key = option->long_name();
    parsed.value.emplace_back();
    parsed.original_tokens.push_back(token);
    args.erase(args.begin());
    return {parsed};
}

// The signed-in session to fetch with; an empty value counts as not given.
CookieSource cookie_source(const Options& options) {
    CookieSource source;
    if (!options.cookies.empty()) {
        source.kind = CookieSource::Kind::file;
        source.file = options.cookies;
    } else if (!options.cookies_from_browser.empty()) {
        source.kind = CookieSource::Kind::browser;
        source.browser = parse_browser_choice(options.cookies_from_browser);
    }
    return source;
}

int run(const Options& options) {
    for (const std::string& line : banner_lines(BannerLayout::console)) {
        std::cout << line << '\n';
    }
    std::cout.flush();

    ScrapeRequest request;
    // An empty --text-file value counts as not given.
    std::copy_if(options.text_files.begin(), options.text_files.end(), std::back_inserter(request.sources.saved_pages),
                 [](const std::string& path) { return !path.empty(); });
    if (request.sources.saved_pages.empty()) {
        request.sources.listing_urls = options.urls;
    }
    request.cookies = cookie_source(options);
    request.course_file = options.json;
    request.calendar_page = options.output;
    // The title's term comes from the first URL, also when saved pages are read instead.
    if (const auto term = listing_term(options.urls.front())) {
        request.year = term->year;
        request.semester = term->semester;
    }

    StreamSink console(std::cout, command_line_advice(calendar_page_exists()));
    const ScrapeResult result = run_scrape_pipeline(request, console, interrupt_flag);
    if (result.courses.empty()) {
        std::cout << "\n⚠️  WARNING: No courses found!\n   Try saving the webpage and using --text-file\n";
        return 1;
    }
    std::cout << '\n';
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const Settings settings = current_settings();
    const std::string default_url = listing_url(settings.schedule_site, "202601", "GEOG");

    Options options;
    po::options_description described("Options");
    // One option per line, as --help lists them.
    // clang-format off
    described.add_options()
        ("help,h", "Show this help message and exit")
        ("url", po::value(&options.urls)->value_name("URL")->default_value({default_url}, default_url), "URL to scrape")
        ("text-file", po::value(&options.text_files)->value_name("TEXT_FILE"), "Text file to parse instead of URL")
        ("output", po::value(&options.output)->value_name("OUTPUT")->default_value(calendar_default_file), "Output HTML file")
        ("json", po::value(&options.json)->value_name("JSON")->default_value(course_file_default), "Output JSON file")
        ("cookies", po::value(&options.cookies)->value_name("FILE"), "Fetch signed in, with the cookies of a Netscape cookie file (cookies.txt)")
        ("cookies-from-browser", po::value(&options.cookies_from_browser)->value_name("BROWSER[:PROFILE]"),
         "Fetch signed in, with the session of firefox or chromium (default profile, or a profile name or folder)");
    // clang-format on

    const std::string usage =
        "usage: corvane_scraper [--help] [--url URL] [--text-file TEXT_FILE] [--output OUTPUT] [--json JSON]\n"
        "                       [--cookies FILE | --cookies-from-browser BROWSER[:PROFILE]]";
    po::variables_map values;
    try {
        // No positional arguments: a stray word is a usage error, not something silently ignored.
        const po::positional_options_description no_positionals;
        po::store(
            po::command_line_parser(argc, argv)
                .options(described)
                .positional(no_positionals)
                .extra_style_parser([&](std::vector<std::string>& args) { return empty_equals_value(described, args); })
                .run(),
            values);
        po::notify(values);
        // One calendar holds one term.
        check_one_term(options.urls);
        if (!options.cookies.empty() && !options.cookies_from_browser.empty()) {
            throw std::invalid_argument("give either --cookies or --cookies-from-browser, not both");
        }
        if (!options.cookies_from_browser.empty()) {
            parse_browser_choice(options.cookies_from_browser);
        }
    } catch (const std::exception& error) {
        std::cerr << usage << "\ncorvane_scraper: error: " << error.what() << '\n';
        return 2;
    }
    if (values.count("help") != 0U) {
        std::cout << usage << "\n\nCorvane Course Calendar Scraper\n\n"
                  << described << "\nExample: corvane_scraper --url \""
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
