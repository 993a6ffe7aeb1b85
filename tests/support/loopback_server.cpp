/*
 * Runs one accepting thread plus one worker thread per connection; a worker loops over reading,
 * recording, calling the handler, waiting out any delay and answering. The accepting thread
 * reserves a log slot per connection, and the mutex guards the slots and the worker list, while
 * counters and flags are atomic. Shutdown rests on a pipe: its single byte is written and never
 * read, so the read end stays ready for all threads that poll it. The handler runs on worker
 * threads without the mutex, so it may be called concurrently and may itself call requests().
 */
#include "loopback_server.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane::testing {

namespace {

int bound_loopback_socket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket failed");
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a write to a closed
// connection into an error return instead of SIGPIPE, which would by default end the test process;
// the unsent rest is then dropped.
void send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = bound_loopback_socket(port_);
    // Listening starts before the thread does, so a client may connect as soon as the constructor
    // returns. The destructor does not run for a constructor that throws, hence the close here.
    if (::listen(listener_, 64) != 0 || ::pipe2(wake_, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("listen failed");
    }
    acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
    stop();
}

std::string LoopbackServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

int page_number_of(const HttpExchange& request) {
    // The marker includes '&', so "/list?a=1&pageNum=12&b=2" gives 12, as stoi stops at the next
    // '&', while "/list?pageNum=12" gives 1.
    static constexpr std::string_view marker = "&pageNum=";
    const auto at = request.target.find(marker);
    return at == std::string::npos ? 1 : std::stoi(request.target.substr(at + marker.size()));
}

std::vector<HttpExchange> LoopbackServer::requests() const {
    const std::lock_guard lock(mutex_);
    std::vector<HttpExchange> read;
    for (const auto& slot : slots_) {
        if (slot.filled) {
            read.push_back(slot.exchange);
        }
    }
    return read;
}

void LoopbackServer::record(std::size_t slot, HttpExchange exchange) {
    const std::lock_guard lock(mutex_);
    // An index past the end, as serve passes for later requests, appends. With two connections
    // accepted, slots 0 and 1 exist, so a second request on the first connection lands in slot 2.
    if (slot >= slots_.size()) {
        slot = slots_.size();
        slots_.emplace_back();
    }
    slots_[slot] = {true, std::move(exchange)};
}

// Only the first call does the work. The acceptor is joined first, so no worker can be added after
// the list is taken. It must not be called from the handler, as that worker would then join
// itself.
void LoopbackServer::stop() {
    if (stopping_.exchange(true)) {
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const auto ignored = ::write(wake_[1], &byte, 1);
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    std::vector<std::thread> workers;
    {
        const std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // Joined outside the lock, since a worker may still need the mutex in record() and could
    // otherwise never finish.
    for (auto& worker : workers) {
        worker.join();
    }
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void LoopbackServer::accept_loop() {
    while (!stopping_) {
        pollfd watched[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            continue;
        }
        if ((watched[1].revents & POLLIN) != 0) {
            return;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                ++connections_;
                const std::lock_guard lock(mutex_);
                // The first request's place is taken now, in accept order, not when its thread reads it.
                const std::size_t slot = slots_.size();
                slots_.emplace_back();
                workers_.emplace_back([this, connection, slot] { serve(connection, slot); });
            }
        }
    }
}

// Collects bytes until the blank line that ends a head; whatever follows stays in pending for the
// next call. It also gives up after 5 seconds without data, or once 1 MiB has gathered without a
// blank line.
bool LoopbackServer::read_request(int connection, std::string& pending, std::string& head) {
    char buffer[4096];
    while (pending.find("\r\n\r\n") == std::string::npos && pending.size() < (1 << 20)) {
        pollfd watched[2] = {{connection, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(watched, 2, 5000) <= 0 || (watched[1].revents & POLLIN) != 0) {
            return false;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    const auto end = pending.find("\r\n\r\n");
    if (end == std::string::npos) {
        return false;
    }
    // Keeps the line break of the last header, so parse_head finds each line ended, and drops the
    // blank line.
    head = pending.substr(0, end + 2);
    pending.erase(0, end + 4);
    return true;
}

namespace {

// For "GET /a?b=1 HTTP/1.1" the target is "/a?b=1", the text between the two spaces. A repeated
// header keeps its last value.
HttpExchange parse_head(const std::string& request) {
    HttpExchange exchange;
    const auto line_end = request.find("\r\n");
    const std::string request_line = request.substr(0, line_end);
    const auto first_space = request_line.find(' ');
    const auto second_space = request_line.find(' ', first_space + 1);
    exchange.target = request_line.substr(first_space + 1, second_space - first_space - 1);
    std::size_t at = line_end + 2;
    while (at < request.size()) {
        const auto end = request.find("\r\n", at);
        if (end == std::string::npos || end == at) {
            break;
        }
        const std::string header = request.substr(at, end - at);
        const auto colon = header.find(':');
        if (colon != std::string::npos) {
            std::string name = header.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = header.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            exchange.headers[name] = value;
        }
        at = end + 2;
    }
    return exchange;
}

// True when the client has closed its side (nothing more to read).
bool client_closed(int connection) {
    char byte = 0;
    // MSG_PEEK leaves a waiting byte for read_request, and MSG_DONTWAIT gives -1 rather than
    // blocking when nothing has come, so 0 means end of stream.
    return ::recv(connection, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace

void LoopbackServer::serve(int connection, std::size_t first_slot) {
    std::string pending;
    std::size_t slot = first_slot;
    for (;;) {
        std::string head;
        if (!read_request(connection, pending, head)) {
            break;
        }
        const HttpExchange exchange = parse_head(head);
        record(slot, exchange);
        slot = static_cast<std::size_t>(-1);  // later requests on this connection go to the end
        const int now_open = ++open_;
        // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends
        // once the stored maximum is at least now_open. If two workers hold 2 and 3, the result is
        // 3 in either order.
        for (int seen = max_open_; now_open > seen && !max_open_.compare_exchange_weak(seen, now_open);) {
        }
        const HttpReply reply = handler_(exchange);
        if (reply.delay.count() > 0) {
            // Waits for the delay, the server stopping, or the client giving up.
            pollfd watched[2] = {{wake_[0], POLLIN, 0}, {connection, POLLIN, 0}};
            // A fixed deadline, so going round the loop again does not restart the delay.
            const auto until = std::chrono::steady_clock::now() + reply.delay;
            for (;;) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    break;
                }
                if (::poll(watched, 2, static_cast<int>(left.count())) == 0) {
                    break;
                }
                if ((watched[0].revents & POLLIN) != 0) {
                    --open_;
                    ::close(connection);
                    return;
                }
                if (watched[1].revents != 0 && client_closed(connection)) {
                    ++abandoned_;
                    --open_;
                    ::close(connection);
                    return;
                }
                if (watched[1].revents != 0) {
                    watched[1].events = 0;  // a next request waits; it is read after this answer
                }
            }
        }
        // Read once, so the Connection header and the decision to loop agree even if the setting
        // changes meanwhile.
        const bool keep = keep_alive_;
        std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
        if (!reply.content_type.empty()) {
            response += "Content-Type: " + reply.content_type + "\r\n";
        }
        for (const auto& [name, value] : reply.headers) {
            response += name + ": " + value + "\r\n";
        }
        response += "Content-Length: " + std::to_string(reply.body.size()) +
                    "\r\nConnection: " + (keep ? "keep-alive" : "close") + "\r\n\r\n";
        response += reply.body;
        // Counted as answered before the bytes go out, so a client that sends its next request on
        // receiving this answer is not counted as overlapping with itself.
        --open_;
        send_all(connection, response);
        if (!keep) {
            break;
        }
    }
    ::shutdown(connection, SHUT_WR);
    ::close(connection);
}

int unused_loopback_port() {
    int port = 0;
    const int fd = bound_loopback_socket(port);
    ::close(fd);
    return port;
}

}  // namespace corvane::testing
