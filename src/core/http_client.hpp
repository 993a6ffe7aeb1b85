// One HTTP GET over libcurl, with the body decoded to UTF-8 text.
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cancellation.hpp"
#include "cookie_jar.hpp"

namespace corvane {

// Why a page could not be had: the site out of reach, no answer in time, an error status, an answer
// that is not a listing page the run can read, or a site that asks for a sign-in first (401 or 403, or
// a sign-in form instead of the listing).
enum class FetchFailureKind { no_connection, timed_out, error_status, unreadable_page, sign_in_needed };

class HttpError : public std::runtime_error {
public:
    HttpError(FetchFailureKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    [[nodiscard]] FetchFailureKind kind() const { return kind_; }

private:
    FetchFailureKind kind_;
};

struct HttpRequest {
    std::string url;
    std::string user_agent;
    // Applies to connecting and to each wait for data.
    std::chrono::seconds timeout{30};
    long max_redirects = 10;
    CancelFlag cancel;
    // The signed-in session's cookies, sent only where libcurl's cookie engine says they belong.
    std::shared_ptr<const CookieJar> cookies;
};

// A page as it came back: its text, and whether a redirect led to it.
struct FetchedPage {
    std::string text;
    bool redirected = false;
};

// Fetches the URL (http or https only, also after a redirect) and returns the body as UTF-8 text,
// decoded by the charset the server declares (UTF-8 otherwise; invalid bytes become U+FFFD).
// Throws HttpError on a failed transfer or a status from 400 to 599, Cancelled when cancelled.
std::string http_get(const HttpRequest& request);

// GETs of many URLs over one connection cache, so connections stay open and are reused, with at
// most `max_in_flight` transfers open at once. Each transfer is set up like http_get.
class HttpSession {
public:
    HttpSession(const HttpRequest& settings, int max_in_flight);  // settings.url is not used
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Queues GETs of the URLs after any queued earlier; transfers start while take() waits.
    void queue(const std::vector<std::string>& urls);

    // The body of the next queued URL, in queue order, driving every open transfer meanwhile.
    // Throws HttpError with that URL's failure; a failure aborts every later transfer at once, but
    // earlier URLs are still handed out first, so the failure reported is the earliest one.
    // Cancelled aborts every open transfer at once.
    FetchedPage take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The host of an http or https URL, lower case, without port or brackets; empty when there is none.
std::string url_host(const std::string& url);

// Converts a body in the named charset to UTF-8; unknown charsets are read as UTF-8.
std::string decode_body(const std::string& body, const std::string& charset);

}  // namespace corvane
