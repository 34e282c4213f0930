/*
 * Serves canned HTTP responses to tests from one background thread, over plain sockets. The
 * constructor binds and listens before it starts the thread, so the port accepts connections as
 * soon as construction ends. The thread polls the listener, reads the head of an accepted request,
 * records it under the mutex and counts it, then either answers and closes or keeps the descriptor
 * open. The destructor raises the stop flag and joins the thread before it closes any descriptor.
 */
#include "tests/ui/update/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace zam::test {

namespace {

// Longest single wait in poll, and so about how long an idle server thread takes to notice stop_.
constexpr int kPollMs = 20;
constexpr std::size_t kMaxHead = 64 * 1024;
constexpr auto kReadLimit = std::chrono::seconds(2);

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binding to port 0 lets the kernel pick a free port, and getsockname reads back its choice. port
// is written only on success, and the caller owns the returned descriptor.
int boundSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("bind");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Reads up to the blank line that ends the request head, within a bounded time.
std::string readHead(int fd) {
    std::string head;
    const auto end = std::chrono::steady_clock::now() + kReadLimit;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead &&
           std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // Without a blank line find gives npos, and substr(0, npos) keeps all that was read, so a head
    // cut short by time, size or a closed connection is still recorded.
    return head.substr(0, head.find("\r\n\r\n"));
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // send may take only part of the text, so done keeps the offset. MSG_NOSIGNAL makes a
        // write to a closed connection return an error instead of raising SIGPIPE, which would
        // kill the test process.
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client gave up (for example on an oversized body)
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

LoopbackServer::LoopbackServer(Response response, int maxRequests)
    : LoopbackServer(std::move(response), false, maxRequests) {}

std::unique_ptr<LoopbackServer> LoopbackServer::silent(int maxRequests) {
    return std::unique_ptr<LoopbackServer>(new LoopbackServer(Response{}, true, maxRequests));
}

LoopbackServer::LoopbackServer(Response response, bool silent, int maxRequests)
    : response_(std::move(response)), silent_(silent), maxRequests_(maxRequests) {
    listener_ = boundSocket(port_);
    if (listen(listener_, 8) != 0) {
        close(listener_);
        throw std::runtime_error("listen");
    }
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    stop_.store(true);
    // The server thread fills held_ without the mutex, so it may be read here only after the join.
    thread_.join();
    close(listener_);
    for (const int fd : held_) close(fd);
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
}

void LoopbackServer::serve() {
    while (!stop_.load()) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0) continue;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Connections turned away here add neither a head nor a count.
        if (requests_.load() >= maxRequests_) {
            close(client);
            continue;
        }
        handle(client);
    }
}

void LoopbackServer::handle(int client) {
    std::string head = readHead(client);
    {
        std::lock_guard lock(mutex_);
        heads_.push_back(std::move(head));
    }
    // Counted after the head is stored, so a test that sees the new count also finds the head.
    requests_.fetch_add(1);
    if (silent_) {
        held_.push_back(client);
        return;
    }
    const std::string& body = response_.body;
    writeAll(client, "HTTP/1.1 " + std::to_string(response_.status) +
                         " Status\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
    shutdown(client, SHUT_WR);
    close(client);
}

int closedLoopbackPort() {
    int port = 0;
    close(boundSocket(port));  // bound but never listening, then released
    return port;
}

}  // namespace zam::test
