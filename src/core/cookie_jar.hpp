// A run's cookies inside libcurl's cookie engine, shared by every transfer of the run. The engine
// decides which request carries which cookie (domain, path, expiry, Secure), so a redirect to another
// host never takes them along.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "cookies.hpp"

namespace corvane {

class CookieJar {
public:
    // Hands the cookies to the engine; their values are wiped from `cookies` as they go in.
    explicit CookieJar(std::vector<Cookie> cookies);
    // Empties the engine before its memory is released.
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    // How many cookies were handed in.
    [[nodiscard]] std::size_t size() const { return count_; }

    // Lets a libcurl easy handle (CURL*) use the jar for its transfers. The handle must be released,
    // or reset, before the jar is destroyed.
    void attach(void* curl_handle) const;

private:
    struct Share;
    std::unique_ptr<Share> share_;
    std::size_t count_ = 0;
};

}  // namespace corvane
