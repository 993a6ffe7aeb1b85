#include "http_client.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <iconv.h>

#include "text.hpp"

namespace corvane {

namespace {

// A page larger than this is not a listing page; stop rather than exhaust memory.
constexpr std::size_t max_body_bytes = std::size_t{512} << 20;

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void initialize_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    bool too_large = false;
    const CancelFlag* cancel = nullptr;
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > max_body_bytes) {
        transfer->too_large = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<Transfer*>(user);
    return is_cancelled(*transfer->cancel) ? 1 : 0;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The charset parameter of a Content-Type value, lower case and unquoted; empty when absent.
std::string charset_of(const char* content_type) {
    if (content_type == nullptr) {
        return {};
    }
    const std::string value = lower(content_type);
    const auto at = value.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    std::string charset = value.substr(at + 8);
    charset = charset.substr(0, charset.find(';'));
    charset.erase(std::remove_if(charset.begin(), charset.end(),
                                 [](char c) { return c == '"' || c == '\'' || std::isspace(static_cast<unsigned char>(c)); }),
                  charset.end());
    return charset;
}

void check(CURLcode code, const char* what) {
    if (code != CURLE_OK) {
        throw HttpError(std::string("Cannot set up the request (") + what + "): " + curl_easy_strerror(code));
    }
}

}  // namespace

std::string decode_body(const std::string& body, const std::string& charset) {
    const std::string name = lower(charset);
    if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") {
        return repair_utf8(body);
    }
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv's failure value
        return repair_utf8(body);
    }
    std::unique_ptr<void, int (*)(iconv_t)> guard(converter, iconv_close);
    std::string output;
    output.reserve(body.size() + body.size() / 2 + 16);
    std::array<char, 4096> chunk{};
    // Converts into `chunk` and appends what was written; returns false, with errno, when iconv stopped early.
    const auto convert = [&](char** in, std::size_t* in_left) {
        char* out = chunk.data();
        std::size_t out_left = chunk.size();
        const bool done = iconv(converter, in, in_left, &out, &out_left) != static_cast<std::size_t>(-1);
        const int stopped_by = errno;
        output.append(chunk.data(), chunk.size() - out_left);
        errno = stopped_by;
        return done;
    };
    char* in = const_cast<char*>(body.data());  // iconv's interface is not const-correct
    std::size_t in_left = body.size();
    while (in_left > 0 && !convert(&in, &in_left)) {
        if (errno == EILSEQ || errno == EINVAL) {
            // An invalid or cut-off sequence becomes one replacement character.
            output += "\xEF\xBF\xBD";
            ++in;
            --in_left;
        } else if (errno != E2BIG) {
            break;
        }
    }
    // Some decoders hold back the last character to see whether a combining mark follows
    // (windows-1258, for one): ask for it at the end, or it would be lost.
    bool flushed = false;
    while (!flushed) {
        flushed = convert(nullptr, nullptr) || errno != E2BIG;
    }
    return repair_utf8(output);
}

std::string http_get(const HttpRequest& request) {
    initialize_curl_once();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        throw HttpError("Cannot start an HTTP request");
    }
    CURL* curl = handle.get();
    Transfer transfer;
    transfer.cancel = &request.cancel;
    char error_text[CURL_ERROR_SIZE] = {};
    const long timeout = static_cast<long>(request.timeout.count());

    check(curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str()), "URL");
    check(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
    check(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"), "redirect protocols");
    check(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L), "redirects");
    check(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.max_redirects), "redirect limit");
    check(curl_easy_setopt(curl, CURLOPT_USERAGENT, request.user_agent.c_str()), "User-Agent");
    check(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout), "connect time-out");
    // No byte for `timeout` seconds ends the transfer: the time-out for each wait for data.
    check(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L), "read time-out");
    check(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout), "read time-out");
    check(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L), "TLS");
    check(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L), "TLS");
    check(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L), "signals");
    check(curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""), "encodings");
    check(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data), "body");
    check(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer), "body");
    check(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress), "progress");
    check(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer), "progress");
    check(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L), "progress");
    check(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text), "errors");

    const CURLcode result = curl_easy_perform(curl);
    throw_if_cancelled(request.cancel);
    if (transfer.too_large) {
        throw HttpError("The page is larger than " + std::to_string(max_body_bytes >> 20) + " MB");
    }
    if (result != CURLE_OK) {
        const std::string detail = error_text[0] != '\0' ? error_text : curl_easy_strerror(result);
        throw HttpError(detail);
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 400 && status <= 599) {
        throw HttpError("HTTP Error " + std::to_string(status) + " for url: " + request.url);
    }
    char* content_type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type);
    return decode_body(transfer.body, charset_of(content_type));
}

}  // namespace corvane
