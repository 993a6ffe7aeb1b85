// A site that asks for a sign-in: which answers count as a sign-in page rather than a listing, the run's
// cookie line, and where the cookies of a signed-in run go.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "recording_sink.hpp"
#include "scrape_pipeline.hpp"

using namespace corvane;
using namespace corvane::testing;

namespace {

// HTML compares an input's type without regard to case, so PASSWORD here names the same kind of
// field as the lower-case one put into the listing below.
const std::string sign_in_form =
    R"(<html><body><form method="post" action="/login"><input name="user"><input type="PASSWORD" name="pw">)"
    R"(</form></body></html>)";

// The Location may be a bare path such as "/login", which the client resolves against the server
// it asked, so the loopback port need not be known here.
HttpReply redirect_to(const std::string& location) {
    HttpReply reply{302, ""};
    reply.headers.emplace_back("Location", location);
    return reply;
}

// The kind of the run's fetch failure, or none when it found courses.
std::optional<FetchFailureKind> failure_of(const RecordingSink& recorded) {
    // The first failure recorded decides; a second one in the same run would not be seen here.
    for (const auto& event : recorded.events) {
        if (const auto* failed = std::get_if<FetchFailed>(&event)) {
            return failed->kind;
        }
    }
    return std::nullopt;
}

struct Scrape {
    ScrapeResult result;
    RecordingSink recorded;
};

// The sink handed to the pipeline by reference lives in the same heap object as the result, so its
// address stays the same when the run is returned. Both output files go into the caller's folder,
// which must outlive any check on them.
std::unique_ptr<Scrape> scrape(const std::string& url, const TemporaryFolder& folder, CookieSource cookies = {}) {
    auto run = std::make_unique<Scrape>();
    ScrapeRequest request;
    request.sources.listing_urls = {url};
    request.course_file = (folder / "out.json").string();
    request.calendar_page = (folder / "out.html").string();
    request.cookies = std::move(cookies);
    run->result = run_scrape_pipeline(request, run->recorded);
    return run;
}

TEST(SignIn, SignInAnswersAreAFailureOfTheirOwnKind) {
    std::string listing_with_login_box = listing_page({course_row("1")});
    // The offset of "<body>" plus its six characters is the spot just inside the body. This relies
    // on listing_page writing the tag without attributes.
    listing_with_login_box.insert(listing_with_login_box.find("<body>") + 6, R"(<input type="password" name="pw">)");
    LoopbackServer server([&](const HttpExchange& exchange) {
        const std::string& target = exchange.target;
        if (target.find("subjId=UNAUTH") != std::string::npos) return HttpReply{401, "Unauthorized"};
        if (target.find("subjId=FORBID") != std::string::npos) return HttpReply{403, "Forbidden"};
        if (target.find("subjId=MISSING") != std::string::npos) return HttpReply{404, "Not Found"};
        if (target.find("subjId=FORM") != std::string::npos) return HttpReply{200, sign_in_form};
        if (target.find("subjId=BOX") != std::string::npos) return HttpReply{200, listing_with_login_box};
        if (target.find("subjId=LATER") != std::string::npos) {
            // Page 1 announces two pages, so the run has already read a course when the request
            // for page 2 is redirected.
            if (page_number_of(exchange) == 1) return HttpReply{200, listing_page({course_row("1")}, 2)};
            return redirect_to("/login");
        }
        // Needs its place before the last line: without it, /login would fall through and be
        // redirected to itself over and over.
        if (target == "/login") return HttpReply{200, sign_in_form};
        // REDIRECT has no branch of its own and ends here.
        return redirect_to("/login");
    });
    const struct {
        const char* subject;
        std::optional<FetchFailureKind> failure;
    } cases[] = {
        {"UNAUTH", FetchFailureKind::sign_in_needed},
        {"FORBID", FetchFailureKind::sign_in_needed},
        {"REDIRECT", FetchFailureKind::sign_in_needed},  // sent on to the form
        {"FORM", FetchFailureKind::sign_in_needed},      // the form where the listing should be
        {"LATER", FetchFailureKind::sign_in_needed},     // page 2 of 2 sends the reader to the form
        {"MISSING", FetchFailureKind::error_status},     // other errors stay what they were
        {"BOX", std::nullopt},                           // a listing with a sign-in box is still a listing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        // A new folder for each case, so an out.json found below can only come from this run.
        const TemporaryFolder folder;
        const auto run =
            scrape(server.base_url() + "/mod/pws/courses.cfm?campId=1&termId=202601&subjId=" + c.subject, folder);
        EXPECT_EQ(failure_of(run->recorded), c.failure);
        // For LATER this means that the course read from page 1 must not come back as a partial
        // result.
        EXPECT_EQ(run->result.courses.empty(), c.failure.has_value());
        // An empty optional never equals a kind, so BOX skips these checks, and so does MISSING
        // with its error_status.
        if (c.failure == FetchFailureKind::sign_in_needed) {
            EXPECT_EQ(run->recorded.count("🔑 THE CORVANE WEBSITE ASKS YOU TO SIGN IN"), 1);
            EXPECT_EQ(run->recorded.count("        corvane_scraper --cookies-from-browser firefox   (or chromium)"), 1);
            EXPECT_FALSE(std::filesystem::exists(folder / "out.json"));
        }
    }
}

TEST(SignIn, CookiesGoOnlyToTheirHostAndTheRunSaysHowManyFromWhere) {
    std::vector<std::string> received;
    // Guards received while the handler appends to it. The checks below read the vector without
    // the lock, which relies on the scrape having returned and no request being under way.
    std::mutex mutex;
    LoopbackServer site([&](const HttpExchange& exchange) {
        const auto cookie = exchange.headers.find("cookie");
        {
            const std::lock_guard lock(mutex);
            // Each entry is the target, a space and the cookie line, with "-" for a request
            // without one, as in "/login -". Such an entry matches neither ending accepted below.
            received.push_back(exchange.target + " " + (cookie == exchange.headers.end() ? "-" : cookie->second));
        }
        if (exchange.target == "/login") {
            return HttpReply{200, sign_in_form};
        }
        // Courses come back only when the jar's session cookie really arrives; any other request
        // is led to the form.
        if (cookie == exchange.headers.end() || cookie->second.find("session=v1") == std::string::npos) {
            return redirect_to("/login");
        }
        // The page number becomes the course's number, so pages 1 and 2 give two different courses
        // rather than one repeated.
        return HttpReply{200, listing_page({course_row(std::to_string(page_number_of(exchange)))}, 2)};
    });
    const TemporaryFolder folder;
    const std::string jar = (folder / "cookies.txt").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // jar before the run opens it.
    std::ofstream(jar) << "# Netscape HTTP Cookie File\n"
                          "127.0.0.1\tFALSE\t/\tFALSE\t0\tsession\tv1\n"
                          "127.0.0.1\tFALSE\t/\tFALSE\t0\ttheme\tdark\n"
                          "127.0.0.1\tFALSE\t/other\tFALSE\t0\telsewhere\tv2\n"
                          "example.com\tFALSE\t/\tFALSE\t0\tforeign\tv3\n";
    const std::string url = site.base_url() + "/mod/pws/courses.cfm?campId=1&termId=202601&subjId=GEOG";
    const auto run = scrape(url, folder, {CookieSource::Kind::file, jar, {}});
    ASSERT_EQ(run->result.courses.size(), 2U);
    // The count goes by host alone: session, theme and elsewhere make 3, although elsewhere is not
    // sent to /mod/pws. The example.com cookie is left out.
    EXPECT_EQ(run->recorded.count("🔑 Using 3 cookies from " + jar + " for 127.0.0.1"), 1);
    // Both orders pass, because the test does not depend on how the two cookies are arranged in
    // the header.
    for (const std::string& request : received) {
        // The path rule is libcurl's: /other's cookie stays home; example.com's never comes.
        EXPECT_TRUE(request.ends_with(" session=v1; theme=dark") || request.ends_with(" theme=dark; session=v1"))
            << request;
    }
    // One request for each of the two pages, so the signed-in run never took the detour through
    // /login.
    EXPECT_EQ(received.size(), 2U);
    received.clear();

    std::ofstream(jar) << "example.com\tFALSE\t/\tFALSE\t0\tforeign\tv3\n";
    const auto none = scrape(url, folder, {CookieSource::Kind::file, jar, {}});
    EXPECT_EQ(none->recorded.count("⚠️  No cookies for 127.0.0.1 in " + jar + ": sign in there first"), 1);
    // Finding no cookies is a warning and does not stop the run: it still asks the site and fails
    // on the sign-in page.
    EXPECT_EQ(failure_of(none->recorded), FetchFailureKind::sign_in_needed);

    // Saved pages need no session: the cookie file is not even read.
    ScrapeRequest request;
    request.sources.saved_pages = {(folder / "saved.html").string()};
    std::ofstream(request.sources.saved_pages.front()) << listing_page({course_row("9")});
    request.course_file = (folder / "saved.json").string();
    request.calendar_page = (folder / "saved_page.html").string();
    request.cookies = {CookieSource::Kind::file, (folder / "missing.txt").string(), {}};
    RecordingSink recorded;
    EXPECT_EQ(run_scrape_pipeline(request, recorded).courses.size(), 1U);
}

}  // namespace
