// A small HTTP server on 127.0.0.1 (port chosen by the system) that answers with a test's handler
// and records every request, so the scraper's real HTTP path can be tested without a network.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

struct HttpExchange {
    std::string target;                          // path and query as requested
    std::map<std::string, std::string> headers;  // names in lower case
};

// The page number a listing request asks for: its "&pageNum=" value, 1 without one.
int page_number_of(const HttpExchange& request);

struct HttpReply {
    HttpReply(int status_code = 200, std::string reply_body = {}, std::string type = "text/html; charset=utf-8",
              std::chrono::milliseconds wait = {})
        : status(status_code), body(std::move(reply_body)), content_type(std::move(type)), delay(wait) {}

    int status = 200;
    std::string body;
    std::string content_type = "text/html; charset=utf-8";
    std::chrono::milliseconds delay{0};  // wait before answering (interrupted when the server stops)
    std::vector<std::pair<std::string, std::string>> headers;
};

class LoopbackServer {
public:
    using Handler = std::function<HttpReply(const HttpExchange&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string base_url() const;  // "http://127.0.0.1:PORT"
    // Requests read so far, in the order their connections were accepted (then in order on each
    // connection), so requests sent one after another are listed in the order sent.
    [[nodiscard]] std::vector<HttpExchange> requests() const;
    // The most requests that were read and not yet answered at the same moment.
    [[nodiscard]] int max_open_requests() const { return max_open_; }
    // Requests whose client closed the connection before the answer was sent.
    [[nodiscard]] int abandoned_requests() const { return abandoned_; }
    // Connections accepted so far.
    [[nodiscard]] int connections() const { return connections_; }
    // Answers with "Connection: keep-alive" and serves further requests on the same connection.
    void keep_connections_open(bool keep) { keep_alive_ = keep; }
    void stop();

private:
    struct Slot {
        bool filled = false;
        HttpExchange exchange;
    };

    void accept_loop();
    void serve(int connection, std::size_t first_slot);
    // Reads one request's head; false when the client closed or the server stops.
    bool read_request(int connection, std::string& pending, std::string& head);
    void record(std::size_t slot, HttpExchange exchange);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> keep_alive_{false};
    std::atomic<int> open_{0};
    std::atomic<int> max_open_{0};
    std::atomic<int> abandoned_{0};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed), for refused connections.
int unused_loopback_port();

}  // namespace corvane::testing
