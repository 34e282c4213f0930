#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zam::test {

// A one-thread HTTP server on 127.0.0.1 at an ephemeral port. It answers every request with
// one fixed response, or (silent) reads the request and never answers, holding the
// connection until the server is destroyed. Connections beyond maxRequests are closed unread.
class LoopbackServer {
  public:
    struct Response {
        int status = 200;
        std::string body;
    };

    explicit LoopbackServer(Response response, int maxRequests = 4);
    static std::unique_ptr<LoopbackServer> silent(int maxRequests = 4);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/version.json") const;
    int requests() const { return requests_.load(); }
    // The request line and headers of each request received, in order.
    std::vector<std::string> heads() const;

  private:
    LoopbackServer(Response response, bool silent, int maxRequests);
    void serve();
    void handle(int client);

    Response response_;
    bool silent_;
    int maxRequests_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    std::vector<int> held_;  // silent connections, closed at destruction
    std::thread thread_;
};

// A loopback port with nothing listening on it.
int closedLoopbackPort();

// Polls until done() or the limit passes; returns done().
bool waitUntil(const auto& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

}  // namespace zam::test
