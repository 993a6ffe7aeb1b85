#include "scrape_pipeline.hpp"

#include <algorithm>
#include <stdexcept>

#include "calendar_page.hpp"
#include "saved_page.hpp"
#include "settings.hpp"
#include "text.hpp"
#include "url_query.hpp"

namespace corvane {

void check_one_term(const std::vector<std::string>& urls) {
    for (const auto& url : urls) {
        if (term_id_of(url) != term_id_of(urls.front())) {
            const auto shown = [](const std::string& u) {
                const std::string term = term_id_of(u);
                return term.empty() ? std::string("no termId") : "termId=" + term;
            };
            throw std::runtime_error("the listing URLs name different terms (" + shown(urls.front()) + " and " +
                                     shown(url) + "); one calendar holds one term");
        }
    }
}

ScrapeResult run_scrape_pipeline(const ScrapeRequest& request, ProgressSink& sink, const CancelFlag& cancel) {
    const ScrapeSources& sources = request.sources;
    const bool from_saved_pages = !sources.saved_pages.empty();

    CourseScraper::Options options;
    options.cancel = cancel;
    options.fetch_concurrency = request.fetch_concurrency != 0 ? request.fetch_concurrency : fetch_concurrency();
    if (options.fetch_concurrency < 1 || options.fetch_concurrency > max_fetch_concurrency) {
        throw std::runtime_error("The fetch concurrency must be from 1 to " + std::to_string(max_fetch_concurrency));
    }
    if (!from_saved_pages) {
        check_one_term(sources.listing_urls);
    }

    // Every saved page is read before anything is parsed or written, so one bad file stops the
    // run with nothing done.
    std::vector<CourseScraper::SavedPage> pages;
    for (const auto& path : sources.saved_pages) {
        throw_if_cancelled(cancel);
        std::string text = read_saved_page(path);
        if (text.empty() && sources.saved_pages.size() > 1) {
            throw std::runtime_error("'" + path + "' is empty, not a saved listing page");
        }
        pages.push_back({path, std::move(text)});
    }
    // The session is read last, so the cookies are held for no longer than the fetches need them.
    if (!from_saved_pages && request.cookies.kind != CookieSource::Kind::none) {
        std::vector<std::string> hosts;
        for (const auto& url : sources.listing_urls) {
            if (std::string host = url_host(url);
                !host.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end()) {
                hosts.push_back(std::move(host));
            }
        }
        auto jar = std::make_shared<CookieJar>(load_session_cookies(request.cookies, hosts, cancel));
        sink.report(CookiesLoaded{jar->size(), describe(request.cookies), hosts});
        options.cookies = std::move(jar);
    }
    CourseScraper scraper(from_saved_pages ? std::vector<std::string>{} : sources.listing_urls, std::move(pages), sink,
                          std::move(options));
    throw_if_cancelled(cancel);

    sink.report(ScrapeStarted{});
    ScrapeResult result;
    result.courses = scraper.scrape();
    result.pages_read = scraper.pages_read();
    result.duplicate_rows = scraper.duplicate_rows();
    result.fetch_failed = scraper.fetch_failed();
    throw_if_cancelled(cancel);
    if (result.courses.empty()) {
        return result;
    }

    // The course file always comes first, so a page that cannot be written leaves it in place.
    sink.report(WritingFiles{});
    write_course_file(result.courses, request.course_file);
    result.written.push_back(request.course_file);
    sink.report(FileWritten{OutputFile::course_file, request.course_file});
    throw_if_cancelled(cancel);
    write_calendar_page(result.courses, request.calendar_page, request.year, request.semester);
    result.written.push_back(request.calendar_page);
    sink.report(FileWritten{OutputFile::calendar_page, request.calendar_page});

    sink.report(RunSucceeded{result.courses.size(), request.calendar_page});
    return result;
}

}  // namespace corvane
