// The HTTP GET against a loopback server: statuses, redirects, schemes, charsets, time-out, cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "http_client.hpp"
#include "loopback_server.hpp"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

// Each test starts a loopback server whose handler picks a reply by request target, calls http_get
// on it and checks the decoded body, the error text or the time taken. Requests begin as copies of
// one default with a two second time-out, which a test may change before sending. The time-out and
// cancel tests give the reply a ten second delay, so a bound on the elapsed time shows that the
// call ended before the reply could arrive.
HttpRequest request_for(const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.user_agent = "corvane-test";
    request.timeout = std::chrono::seconds(2);
    return request;
}

// An exception that is not an HttpError escapes from here and fails the test. The marker text
// stands for success, so callers compare against it.
std::string error_of(const HttpRequest& request) {
    try {
        http_get(request);
    } catch (const HttpError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(HttpGet, ReturnsTheBodyDecodedByTheDeclaredCharset) {
    LoopbackServer server([](const HttpExchange& exchange) {
        if (exchange.target == "/latin1") return HttpReply{200, "Caf\xE9", "text/html; charset=\"ISO-8859-1\""};
        if (exchange.target == "/plain") return HttpReply{200, "Caf\xC3\xA9 \xFF", "text/html"};
        // Other targets are redirected, so /moved yields the /plain body only if the relative
        // Location is resolved and followed.
        HttpReply moved{302, ""};
        moved.headers.emplace_back("Location", "/plain");
        return moved;
    });
    EXPECT_EQ(http_get(request_for(server.base_url() + "/latin1")), "Caf\xC3\xA9");
    // No charset is declared here: C3 A9 stays as it is, while the lone FF becomes EF BF BD, the
    // replacement character.
    EXPECT_EQ(http_get(request_for(server.base_url() + "/plain")), "Caf\xC3\xA9 \xEF\xBF\xBD");
    EXPECT_EQ(http_get(request_for(server.base_url() + "/moved")), "Caf\xC3\xA9 \xEF\xBF\xBD");
    EXPECT_EQ(server.requests().at(0).headers.at("user-agent"), "corvane-test");
}

TEST(HttpGet, ErrorStatusesAndOtherSchemesFail) {
    LoopbackServer server([](const HttpExchange& exchange) {
        if (exchange.target == "/to-file") {
            HttpReply moved{301, ""};
            moved.headers.emplace_back("Location", "file:///etc/passwd");
            return moved;
        }
        return HttpReply{exchange.target == "/gone" ? 404 : 503, "error page"};
    });
    EXPECT_EQ(error_of(request_for(server.base_url() + "/gone")),
              "HTTP Error 404 for url: " + server.base_url() + "/gone");
    EXPECT_NE(error_of(request_for(server.base_url() + "/busy")).find("HTTP Error 503"), std::string::npos);
    EXPECT_NE(error_of(request_for(server.base_url() + "/to-file")), "(no error)");
    EXPECT_NE(error_of(request_for("file:///etc/passwd")), "(no error)");
    EXPECT_NE(error_of(request_for("ftp://127.0.0.1/x")), "(no error)");
}

TEST(HttpGet, ASiteThatStopsSendingTimesOut) {
    LoopbackServer server([](const HttpExchange&) { return HttpReply{200, "late", "text/html", 10s}; });
    const auto started = std::chrono::steady_clock::now();
    const std::string error = error_of(request_for(server.base_url() + "/slow"));
    EXPECT_NE(error, "(no error)");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
}

TEST(HttpGet, CancellingAbortsAWaitingRequestPromptly) {
    LoopbackServer server([](const HttpExchange&) { return HttpReply{200, "late", "text/html", 10s}; });
    HttpRequest request = request_for(server.base_url() + "/slow");
    // Longer than the reply delay, so the time-out cannot be what ends this request early.
    request.timeout = std::chrono::seconds(30);
    request.cancel = make_cancel_flag();
    std::thread canceller([flag = request.cancel] {
        std::this_thread::sleep_for(300ms);
        flag->store(true);
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(http_get(request), Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Destroying a joinable std::thread terminates the process, so the checks above are EXPECTs,
    // which let control reach this join.
    canceller.join();
}

}  // namespace
