/*
 * Downloads a small body over HTTP on a detached thread and checks URLs with libcurl's own parser.
 * The thread owns its URL, time-out and callback, so the caller may return at once. It runs one
 * blocking transfer that gathers the body in memory under a size cap, then reports through the
 * callback, which must be fit to run off the main thread. Both public functions initialise libcurl
 * before anything else, so the first call to either belongs on the main thread.
 */
#include "ui/update/Fetch.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>

namespace zam::ui::update {

namespace {

// Must run before any other libcurl call and is not safe against them, so it runs once, on
// the calling (main) thread, before the first worker exists.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
    std::string bytes;
    bool overflow = false;
};

// libcurl hands over the body in pieces. Returning less than the n bytes offered makes
// curl_easy_perform fail, and get then drops what was gathered so far.
size_t collect(char* data, size_t size, size_t count, void* context) {
    auto* body = static_cast<Body*>(context);
    const size_t n = size * count;
    if (body->bytes.size() + n > kMaxManifestBytes) {
        body->overflow = true;
        return 0;  // aborts the transfer
    }
    body->bytes.append(data, n);
    return n;
}

std::optional<std::string> get(const std::string& url, std::chrono::milliseconds timeout) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::nullopt;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    // libcurl keeps a pointer to the list and does not copy it, so the list has to live until the
    // transfer ends.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, curl_slist_free_all);
    Body body;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Applies to redirect targets, so a server cannot send the request on to a file or another
    // protocol.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    // Stops early when the server announces a larger size; collect enforces the same limit on
    // bodies that come without a length.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxManifestBytes));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    // Signals would reach the host's threads; time-outs must not use them.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, ZAM_PRODUCT_TOKEN " zambro-update-check");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);

    if (curl_easy_perform(h) != CURLE_OK || body.overflow || body.bytes.empty()) return std::nullopt;
    // An error page, or a redirect left over, may well carry JSON; it is not the manifest.
    long status = 0;
    if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 200 || status > 299)
        return std::nullopt;
    // bytes is a member, which a plain return would copy.
    return std::move(body.bytes);
}

}  // namespace

std::optional<std::string> checkedUrl(const std::string& text) {
    initCurlOnce();
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    // Without flags the parser guesses no scheme, so "example.com/m" is refused.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;

    char* scheme = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return std::nullopt;
    const std::string s = scheme;
    // The caller owns strings from curl_url_get, hence the copy before each curl_free.
    curl_free(scheme);
    if (s != "http" && s != "https") return std::nullopt;

    char* normal = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_URL, &normal, 0) != CURLUE_OK) return std::nullopt;
    std::string result = normal;
    curl_free(normal);
    return result;
}

bool fetchDetached(std::string url, std::chrono::milliseconds timeout,
                   std::function<void(std::optional<std::string>)> done) {
    initCurlOnce();
    try {
        std::thread([url = std::move(url), timeout, done = std::move(done)] {
            std::optional<std::string> body;
            // An exception leaving the thread function would end the whole host process. Caught
            // here, it leaves body empty and done still runs.
            try {
                body = get(url, timeout);
            } catch (...) {
                // Out of memory: the check fails like any other.
            }
            done(std::move(body));
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace zam::ui::update
