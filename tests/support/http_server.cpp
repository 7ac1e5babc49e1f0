/*
 * Answers HTTP requests on loopback with responses the test has set. The constructor starts an
 * acceptor thread, which gives each connection to a worker running Serve; Serve reads the request
 * head, counts it, copies the matching response and sends it. One mutex guards the routes, the
 * counts and the worker list, while the atomic stop_ ends the waiting loops. Shutdown joins the
 * acceptor before the workers, so that no worker is added after the list is taken.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace qtest {
namespace {
using Clock = std::chrono::steady_clock;
// Counted from the start of AcceptLoop. After it no connection is accepted, though the listening
// socket stays open until the destructor.
constexpr auto kLifetime = std::chrono::seconds(60);

bool SendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL turns a send to a client that has gone into an error; without it SIGPIPE
        // could end the test program. A send may take only part of the data, hence the loop.
        ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}
}  // namespace

HttpServer::HttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname below writes back into the
    // address.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(listenFd_);
        // This is what ok() reports. No acceptor has been started at this point, so the destructor
        // has nothing to join.
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    // The threads are joined outside the lock: a worker may still need mutex_ to look up its
    // route, and joining it with the lock held would deadlock.
    std::vector<std::thread> workers;
    {
        std::lock_guard l(mutex_);
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::Set(const std::string& path, Response r) {
    // Routes can change while the server runs. A request that has already copied its response
    // keeps the old one.
    std::lock_guard l(mutex_);
    routes_[path] = std::move(r);
}

int HttpServer::Hits(const std::string& path) const {
    std::lock_guard l(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int HttpServer::TotalHits() const {
    std::lock_guard l(mutex_);
    int n = 0;
    for (auto& [p, k] : hits_) n += k;
    return n;
}

// The kernel picks a free port, whose number is read back before the socket is closed. listen is
// not called on it, so a connection attempt is refused.
int HttpServer::ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    int port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

void HttpServer::AcceptLoop() {
    auto start = Clock::now();
    while (!stop_ && Clock::now() - start < kLifetime) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit brings the loop back to check stop_ and the lifetime; a plain accept
        // would block the destructor's join.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard l(mutex_);
        workers_.emplace_back([this, fd] { Serve(fd); });
    }
}

void HttpServer::Serve(int fd) {
    std::string req;
    char buf[2048];
    auto start = Clock::now();
    // The head may arrive in several reads, so they are gathered until the blank line. A closed
    // connection, stop_ or five seconds also end the wait.
    while (req.find("\r\n\r\n") == std::string::npos && !stop_ && Clock::now() - start < std::chrono::seconds(5)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    // "GET /a?b=1 HTTP/1.1" gives "/a?b=1", the text between offset 4 and the next space. Any
    // other method leaves the path empty and is counted under the empty string.
    if (req.rfind("GET ", 0) == 0) {
        size_t sp = req.find(' ', 4);
        path = req.substr(4, sp == std::string::npos ? std::string::npos : sp - 4);
    }
    Response r;
    bool found = false;
    {
        std::lock_guard l(mutex_);
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end()) {
            // Copied so that a slow or stalled send does not hold the mutex.
            r = it->second;
            found = true;
        }
    }
    if (!found) {
        r.status = 404;
        r.body = "not found";
        r.contentType = "text/plain";
    }
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + Reason(r.status) +
                       "\r\nContent-Type: " + r.contentType + "\r\nContent-Length: " + std::to_string(r.body.size()) +
                       (r.location.empty() ? "" : "\r\nLocation: " + r.location) + "\r\nConnection: close\r\n\r\n";
    bool alive = SendAll(fd, head.data(), head.size());
    // Content-Length has announced the whole body, so the client keeps waiting for the rest. A
    // body of 5 bytes sends 2. The 20 seconds below include the time spent reading the request.
    if (alive && r.stall) {
        SendAll(fd, r.body.data(), r.body.size() / 2);
        while (!stop_ && Clock::now() - start < std::chrono::seconds(20)) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;  // the client gave up
            }
        }
    } else if (alive) {
        int pieces = r.pieces > 0 ? r.pieces : 1;
        // Rounded up: 10 bytes in 3 pieces gives steps of 4, sent as 4, 4 and 2. An empty body
        // gives a step of 0, but then the loop does not run.
        size_t step = (r.body.size() + pieces - 1) / pieces;
        for (size_t off = 0; off < r.body.size() && alive && !stop_; off += step) {
            alive = SendAll(fd, r.body.data() + off, std::min(step, r.body.size() - off));
            // No pause follows the last piece.
            if (r.pauseMs > 0 && off + step < r.body.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(r.pauseMs));
        }
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace qtest
