#include "cookie_jar.hpp"

#include <mutex>
#include <stdexcept>

#include <curl/curl.h>

namespace corvane {

namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

// The share handle and the lock libcurl asks for around every use of the shared cookies.
struct CookieJar::Share {
    CURLSH* handle = nullptr;
    std::mutex lock;

    static void on_lock(CURL* /*easy*/, curl_lock_data /*data*/, curl_lock_access /*access*/, void* user) {
        static_cast<Share*>(user)->lock.lock();
    }
    static void on_unlock(CURL* /*easy*/, curl_lock_data /*data*/, void* user) {
        static_cast<Share*>(user)->lock.unlock();
    }
};

CookieJar::CookieJar(std::vector<Cookie> cookies) : share_(std::make_unique<Share>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_->handle = curl_share_init();
    if (share_->handle == nullptr || curl_share_setopt(share_->handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != 0 ||
        curl_share_setopt(share_->handle, CURLSHOPT_LOCKFUNC, &Share::on_lock) != 0 ||
        curl_share_setopt(share_->handle, CURLSHOPT_UNLOCKFUNC, &Share::on_unlock) != 0 ||
        curl_share_setopt(share_->handle, CURLSHOPT_USERDATA, share_.get()) != 0) {
        if (share_->handle != nullptr) {
            curl_share_cleanup(share_->handle);
        }
        throw std::runtime_error("Cannot set up the cookie engine");
    }
    // The engine takes cookies through a handle that uses the share.
    const std::unique_ptr<CURL, EasyDeleter> loader(curl_easy_init());
    if (!loader || curl_easy_setopt(loader.get(), CURLOPT_SHARE, share_->handle) != CURLE_OK) {
        curl_share_cleanup(share_->handle);
        throw std::runtime_error("Cannot set up the cookie engine");
    }
    for (Cookie& cookie : cookies) {
        SecretText line = netscape_line(cookie);
        line.append(std::string_view("\0", 1));
        curl_easy_setopt(loader.get(), CURLOPT_COOKIELIST, line.view().data());
        cookie.value.wipe();
        ++count_;
    }
    curl_easy_setopt(loader.get(), CURLOPT_SHARE, nullptr);
}

CookieJar::~CookieJar() {
    if (const std::unique_ptr<CURL, EasyDeleter> cleaner(curl_easy_init()); cleaner) {
        curl_easy_setopt(cleaner.get(), CURLOPT_SHARE, share_->handle);
        curl_easy_setopt(cleaner.get(), CURLOPT_COOKIELIST, "ALL");
        curl_easy_setopt(cleaner.get(), CURLOPT_SHARE, nullptr);
    }
    curl_share_cleanup(share_->handle);
}

void CookieJar::attach(void* curl_handle) const {
    auto* handle = static_cast<CURL*>(curl_handle);
    // An empty file name reads nothing; it switches the handle's cookie engine on, and the share gives
    // it the jar. No cookie file is ever written (no CURLOPT_COOKIEJAR).
    if (curl_easy_setopt(handle, CURLOPT_SHARE, share_->handle) != CURLE_OK ||
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "") != CURLE_OK) {
        throw std::runtime_error("Cannot hand the cookies to a request");
    }
}

}  // namespace corvane
