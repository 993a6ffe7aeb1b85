/*
 * Fetches pages over HTTP with libcurl and returns their text as UTF-8. The single GET and the
 * queued session share configure, which prepares a handle, and outcome, which turns a finished
 * transfer into a page or an HttpError. The session keeps several transfers open but hands pages
 * out in the order they were queued, holding early arrivals in their jobs. It starts no thread of
 * its own: transfers advance when queue or take calls drive, so a caller that does neither leaves
 * them standing. A failure is stored with its job and thrown when take reaches it, after the pages
 * before it.
 */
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

// libcurl's global setup has to precede its other calls. call_once also makes threads that arrive
// together wait until it is complete.
void initialize_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl holds raw pointers to this object and to error_text, so it must stay at one address while a
// handle uses it. error_text starts empty, which lets outcome tell whether curl wrote a message.
struct Transfer {
    std::string body;
    bool too_large = false;
    const CancelFlag* cancel = nullptr;
    char error_text[CURL_ERROR_SIZE] = {};
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->body.size() + bytes > max_body_bytes) {
        transfer->too_large = true;
        // Accepting fewer bytes than were offered makes curl end the transfer with a write error;
        // too_large records the real reason for outcome.
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<Transfer*>(user);
    // A nonzero result makes curl abort the transfer.
    return is_cancelled(*transfer->cancel) ? 1 : 0;
}

// The charset parameter of a Content-Type value, lower case and unquoted; empty when absent.
std::string charset_of(const char* content_type) {
    if (content_type == nullptr) {
        return {};
    }
    const std::string value = ascii_lower(content_type);
    const auto at = value.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    // Skips the 8 characters of "charset=" and stops at the next parameter: text/html;
    // charset="Windows-1258"; x=y gives windows-1258.
    std::string charset = value.substr(at + 8);
    charset = charset.substr(0, charset.find(';'));
    charset.erase(
        std::remove_if(charset.begin(), charset.end(),
                       [](char c) { return c == '"' || c == '\'' || std::isspace(static_cast<unsigned char>(c)); }),
        charset.end());
    return charset;
}

// Setup failures share the kind used for unreachable servers; `what` in the message tells them
// apart.
void check(CURLcode code, const char* what) {
    if (code != CURLE_OK) {
        throw HttpError(FetchFailureKind::no_connection,
                        std::string("Cannot set up the request (") + what + "): " + curl_easy_strerror(code));
    }
}

}  // namespace

// Names for UTF-8 and ASCII, or no name at all, bypass iconv. Other bodies are converted chunk by
// chunk, and each path ends in repair_utf8.
std::string decode_body(const std::string& body, const std::string& charset) {
    const std::string name = ascii_lower(charset);
    if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") {
        return repair_utf8(body);
    }
    iconv_t converter = iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv's failure value
        // iconv does not know this charset, so the body is handled as if it were UTF-8 instead of
        // failing the page.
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
        // append may allocate and change errno, which the loops below read to learn why iconv
        // stopped, so it is kept and put back.
        const int stopped_by = errno;
        output.append(chunk.data(), chunk.size() - out_left);
        errno = stopped_by;
        return done;
    };
    char* in = const_cast<char*>(body.data());  // iconv's interface is not const-correct
    std::size_t in_left = body.size();
    // iconv moves `in` and `in_left` past what it consumed. On E2BIG only the chunk was full, and
    // its content is already in output, so the next round simply continues.
    while (in_left > 0 && !convert(&in, &in_left)) {
        if (errno == EILSEQ || errno == EINVAL) {
            // An invalid or cut-off sequence becomes one replacement character.
            output += "\xEF\xBF\xBD";
            // iconv stops at the start of the offending bytes without consuming them. Stepping
            // over one byte guarantees progress; otherwise the same error would return forever.
            ++in;
            --in_left;
        } else if (errno != E2BIG) {
            break;
        }
    }
    // Some decoders hold back the last character to see whether a combining mark follows
    // (windows-1258, for one): ask for it at the end, or it would be lost.
    bool flushed = false;
    // Null input asks iconv for what it still holds. E2BIG means another round is needed, and any
    // other error ends the flush.
    while (!flushed) {
        flushed = convert(nullptr, nullptr) || errno != E2BIG;
    }
    return repair_utf8(output);
}

namespace {

// Sets up one GET on a fresh (or reset) handle; the transfer must outlive the handle's use.
void configure(CURL* curl, const HttpRequest& request, const std::string& url, Transfer& transfer) {
    const long timeout = static_cast<long>(request.timeout.count());
    check(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()), "URL");
    // Both the first URL and redirect targets are held to HTTP and HTTPS, so a redirect cannot
    // switch to another scheme such as file.
    check(curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
    check(curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"), "redirect protocols");
    check(curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L), "redirects");
    check(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.max_redirects), "redirect limit");
    check(curl_easy_setopt(curl, CURLOPT_USERAGENT, request.user_agent.c_str()), "User-Agent");
    // The time-out covers connecting and, below, stalls. There is no limit on the whole transfer,
    // so a large page may take longer as long as data keeps arriving.
    check(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout), "connect time-out");
    // No byte for `timeout` seconds ends the transfer: the time-out for each wait for data.
    check(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L), "read time-out");
    check(curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout), "read time-out");
    check(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L), "TLS");
    check(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L), "TLS");
    // Keeps libcurl from using signals for its time-outs, which would affect the whole process and
    // does not suit threaded programs.
    check(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L), "signals");
    check(curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, ""), "encodings");
    check(curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data), "body");
    check(curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer), "body");
    check(curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress), "progress");
    check(curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer), "progress");
    // curl leaves progress calls off by default; without this line on_progress would never run and
    // a cancel would not abort a transfer.
    check(curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L), "progress");
    check(curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.error_text), "errors");
    if (request.cookies) {
        request.cookies->attach(curl);
    }
}

// The body of a finished transfer as UTF-8, or HttpError with what went wrong.
FetchedPage outcome(CURL* curl, CURLcode result, const Transfer& transfer, const std::string& url) {
    // Tested before the curl result, because stopping at the size limit also yields a curl error,
    // which would be reported as no_connection.
    if (transfer.too_large) {
        throw HttpError(FetchFailureKind::unreadable_page,
                        "The page is larger than " + std::to_string(max_body_bytes >> 20) + " MB");
    }
    if (result != CURLE_OK) {
        const std::string detail = transfer.error_text[0] != '\0' ? transfer.error_text : curl_easy_strerror(result);
        // Only a time-out has its own kind; every other curl error, a failed certificate check
        // included, counts as no_connection.
        throw HttpError(
            result == CURLE_OPERATION_TIMEDOUT ? FetchFailureKind::timed_out : FetchFailureKind::no_connection, detail);
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Must come before the general range below, which also covers 401 and 403 and would hide that
    // a sign-in is needed.
    if (status == 401 || status == 403) {
        throw HttpError(FetchFailureKind::sign_in_needed,
                        "HTTP Error " + std::to_string(status) + " (the site asks for a sign-in) for url: " + url);
    }
    if (status >= 400 && status <= 599) {
        throw HttpError(FetchFailureKind::error_status, "HTTP Error " + std::to_string(status) + " for url: " + url);
    }
    char* content_type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type);
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    // content_type belongs to the handle, so it is used here, before the handle is reset or freed.
    return {decode_body(transfer.body, charset_of(content_type)), redirects > 0};
}

struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};

}  // namespace

std::string http_get(const HttpRequest& request) {
    initialize_curl_once();
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        throw HttpError(FetchFailureKind::no_connection, "Cannot start an HTTP request");
    }
    Transfer transfer;
    transfer.cancel = &request.cancel;
    configure(handle.get(), request, request.url, transfer);
    const CURLcode result = curl_easy_perform(handle.get());
    // Checked before outcome: a transfer aborted by on_progress ends in a curl error and would
    // otherwise surface as a connection failure instead of Cancelled.
    throw_if_cancelled(request.cancel);
    return outcome(handle.get(), result, transfer, request.url).text;
}

struct HttpSession::State {
    // A job goes from waiting to running and then to done or failed. Dropped marks one given up
    // because an earlier job failed or the session was stopped.
    enum class Stage { waiting, running, done, failed, dropped };
    struct Job {
        std::string url;
        Stage stage = Stage::waiting;
        std::string body;  // or the failure's description
        bool redirected = false;
        FetchFailureKind failure = FetchFailureKind::no_connection;
    };
    // One open transfer; heap-held so the handle's pointers to it stay valid.
    struct Open {
        std::size_t job = 0;
        std::unique_ptr<CURL, CurlDeleter> handle;
        Transfer transfer;
    };

    // Open transfers keep the address of settings.cancel, so this object must not move while any
    // are running; HttpSession holds it on the heap.
    HttpRequest settings;
    std::size_t max_in_flight = 1;
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::vector<Job> jobs;
    // Both are indexes into jobs and only grow: next_start is the next job to send, next_take the
    // next to hand out. Jobs are never erased, so an index stays valid for the session's life.
    std::size_t next_start = 0;
    std::size_t next_take = 0;
    std::vector<std::unique_ptr<Open>> open;
    std::vector<std::unique_ptr<CURL, CurlDeleter>> idle;  // finished handles, reused for their next GET

    void start(std::size_t job) {
        std::unique_ptr<CURL, CurlDeleter> handle;
        if (idle.empty()) {
            handle.reset(curl_easy_init());
            if (!handle) {
                throw HttpError(FetchFailureKind::no_connection, "Cannot start an HTTP request");
            }
        } else {
            handle = std::move(idle.back());
            idle.pop_back();
            // A reset forgets the handle's list of cookie files without freeing it (libcurl 7.88): the
            // list is emptied first. The cookies themselves stay in the run's jar.
            curl_easy_setopt(handle.get(), CURLOPT_COOKIEFILE, static_cast<const char*>(nullptr));
            curl_easy_reset(handle.get());
        }
        auto transfer = std::make_unique<Open>();
        transfer->job = job;
        transfer->transfer.cancel = &settings.cancel;
        transfer->handle = std::move(handle);
        configure(transfer->handle.get(), settings, jobs[job].url, transfer->transfer);
        // Lets drive get from a finished curl handle back to its Open. It is set for every start,
        // since the reset above clears it.
        check(curl_easy_setopt(transfer->handle.get(), CURLOPT_PRIVATE, transfer.get()), "bookkeeping");
        if (curl_multi_add_handle(multi.get(), transfer->handle.get()) != CURLM_OK) {
            throw HttpError(FetchFailureKind::no_connection, "Cannot start an HTTP request");
        }
        // Marked only once curl has accepted the handle, so a running job always has an entry in
        // `open`.
        jobs[job].stage = Stage::running;
        open.push_back(std::move(transfer));
    }

    // Stops open transfers (all, or those queued after `after`); their connections are closed.
    void abort_open(std::size_t after = 0, bool all = true) {
        for (auto it = open.begin(); it != open.end();) {
            // With jobs 1, 3 and 4 open, after = 2 and all = false, 3 and 4 are dropped while 1
            // carries on.
            if (all || (*it)->job > after) {
                // A handle has to leave the multi handle before the erase below frees it.
                curl_multi_remove_handle(multi.get(), (*it)->handle.get());
                jobs[(*it)->job].stage = Stage::dropped;
                it = open.erase(it);
            } else {
                ++it;
            }
        }
    }

    void finish(Open* done, CURLcode result) {
        curl_multi_remove_handle(multi.get(), done->handle.get());
        Job& job = jobs[done->job];
        // The failure is stored instead of thrown, because earlier pages may still be on their way
        // and take must deliver those first.
        try {
            FetchedPage page = outcome(done->handle.get(), result, done->transfer, job.url);
            job.body = std::move(page.text);
            job.redirected = page.redirected;
            job.stage = Stage::done;
        } catch (const HttpError& failure) {
            job.body = failure.what();
            job.failure = failure.kind();
            job.stage = Stage::failed;
        }
        // Copied now because erasing the entry destroys `done`, and the index is still needed to
        // drop the later jobs.
        const std::size_t index = done->job;
        const auto found = std::find_if(open.begin(), open.end(), [&](const auto& o) { return o.get() == done; });
        idle.push_back(std::move((*found)->handle));
        open.erase(found);
        if (job.stage == Stage::failed) {
            // Nothing after a failure is needed: stop it now and start nothing more.
            abort_open(index, false);
            for (std::size_t later = index + 1; later < jobs.size(); ++later) {
                jobs[later].stage = Stage::dropped;
            }
            // Moves the start position to the end of the queue. Jobs start in order, so those
            // before the failed one have already been started and can still finish.
            next_start = std::max(next_start, jobs.size());
        }
    }

    // One round without waiting: fill the free places, let curl move what data it can, then settle
    // whatever has finished. The caller does any waiting.
    void drive() {
        while (open.size() < max_in_flight && next_start < jobs.size()) {
            start(next_start++);
        }
        int still_running = 0;
        curl_multi_perform(multi.get(), &still_running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Open* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            // The result is passed by value because finish removes the handle from the multi
            // handle, after which curl's message is no longer valid.
            finish(done, message->data.result);
        }
        // A finished transfer frees a place: start the next one before waiting.
        while (open.size() < max_in_flight && next_start < jobs.size()) {
            start(next_start++);
        }
    }

    ~State() {
        // Detaches the running transfers while the multi handle still exists; idle ones were
        // already detached in finish.
        abort_open();
        idle.clear();
    }
};

HttpSession::HttpSession(const HttpRequest& settings, int max_in_flight) : state_(std::make_unique<State>()) {
    initialize_curl_once();
    state_->settings = settings;
    // Zero or a negative number becomes 1. With no places drive would start nothing, and take
    // would wait without end.
    state_->max_in_flight = static_cast<std::size_t>(std::max(1, max_in_flight));
    state_->multi.reset(curl_multi_init());
    if (!state_->multi) {
        throw HttpError(FetchFailureKind::no_connection, "Cannot start an HTTP request");
    }
    // Keep as many idle connections as transfers run at once, so each later page finds one open.
    curl_multi_setopt(state_->multi.get(), CURLMOPT_MAXCONNECTS, static_cast<long>(state_->max_in_flight));
}

HttpSession::~HttpSession() = default;

void HttpSession::queue(const std::vector<std::string>& urls) {
    for (const auto& url : urls) {
        state_->jobs.push_back({url, State::Stage::waiting, {}, false, {}});
    }
    // Start them now, so they travel while the caller is busy with the page it has.
    state_->drive();
}

// Blocks until the next page in queue order is settled. If page 3 arrives before page 2, its body
// waits in its job until page 2 has been taken.
FetchedPage HttpSession::take() {
    State& state = *state_;
    if (state.next_take >= state.jobs.size()) {
        throw std::logic_error("HttpSession::take without a queued URL");
    }
    // Cancel is noticed within this interval even while no data moves.
    constexpr int wait_ms = 25;
    for (;;) {
        // Comes before the look at the job, so a cancel wins even over a page that is ready or a
        // transfer that the cancel itself made fail.
        if (is_cancelled(state.settings.cancel)) {
            state.abort_open();
            throw Cancelled();
        }
        auto& job = state.jobs[state.next_take];
        if (job.stage == State::Stage::done) {
            ++state.next_take;
            return {std::move(job.body), job.redirected};
        }
        if (job.stage == State::Stage::failed || job.stage == State::Stage::dropped) {
            // Advances before throwing, so a further call moves on to the next job instead of
            // repeating this failure.
            ++state.next_take;
            if (job.stage == State::Stage::failed) {
                throw HttpError(job.failure, job.body);
            }
            throw HttpError(FetchFailureKind::no_connection, "The request was abandoned");
        }
        state.drive();
        const auto stage = state.jobs[state.next_take].stage;
        // Waits only while this job is unsettled; if drive has just finished it, the loop returns
        // it at once. Network activity ends the wait early.
        if (stage == State::Stage::waiting || stage == State::Stage::running) {
            curl_multi_poll(state.multi.get(), nullptr, 0, wait_ms, nullptr);
        }
    }
}

// Uses curl's own URL parser, so the host is read the same way as for the requests. A URL that
// does not parse, one without a scheme included, gives an empty string.
std::string url_host(const std::string& url) {
    const std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        return {};
    }
    char* host = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || host == nullptr) {
        return {};
    }
    std::string text(host);
    // curl allocated this string, so it must be released with curl_free, after the copy above.
    curl_free(host);
    // curl returns an IPv6 host in square brackets; they are removed so that only the bare host is
    // left.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
    }
    return ascii_lower(text);
}

}  // namespace corvane
