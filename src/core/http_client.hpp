// One HTTP GET over libcurl, with the body decoded to UTF-8 text.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include "cancellation.hpp"

namespace corvane {

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpRequest {
    std::string url;
    std::string user_agent;
    // Applies to connecting and to each wait for data.
    std::chrono::seconds timeout{30};
    long max_redirects = 10;
    CancelFlag cancel;
};

// Fetches the URL (http or https only, also after a redirect) and returns the body as UTF-8 text,
// decoded by the charset the server declares (UTF-8 otherwise; invalid bytes become U+FFFD).
// Throws HttpError on a failed transfer or a status from 400 to 599, Cancelled when cancelled.
std::string http_get(const HttpRequest& request);

// Converts a body in the named charset to UTF-8; unknown charsets are read as UTF-8.
std::string decode_body(const std::string& body, const std::string& charset);

}  // namespace corvane
