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
    std::string target;                         // path and query as requested
    std::map<std::string, std::string> headers;  // names in lower case
};

struct HttpReply {
    HttpReply(int status_code = 200, std::string reply_body = {},
              std::string type = "text/html; charset=utf-8", std::chrono::milliseconds wait = {})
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
    [[nodiscard]] std::vector<HttpExchange> requests() const;
    void stop();

private:
    void accept_loop();
    void serve(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<HttpExchange> requests_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed), for refused connections.
int unused_loopback_port();

}  // namespace corvane::testing
