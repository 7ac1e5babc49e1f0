#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: fixed responses by path,
// request counts, slow and stalled answers. It listens on a free port, serves
// each connection on its own thread, and stops when destroyed (or by itself
// after a minute, so a forgotten server never lingers).
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qtest {

class HttpServer {
public:
    struct Response {
        Response() = default;
        Response(int s, std::string b, std::string type = "application/octet-stream")
            : status(s), body(std::move(b)), contentType(std::move(type)) {}
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        // Send the body in this many pieces with a pause between them.
        int pieces = 1;
        int pauseMs = 0;
        // Send the headers and half the body, then nothing more.
        bool stall = false;
        // A Location header (for redirects).
        std::string location;
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool ok() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    std::string Url(const std::string& path) const;

    void Set(const std::string& path, Response r);
    // Requests seen for a path (query included), and in all.
    int Hits(const std::string& path) const;
    int TotalHits() const;

    // A loopback port on which nothing listens.
    static int ClosedPort();

private:
    void AcceptLoop();
    void Serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> workers_;
};

}  // namespace qtest
