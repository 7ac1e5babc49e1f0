#pragma once
// Web requests: GET over http and https through libcurl's multi interface,
// advanced once a frame on the main thread (no threads), and local reads of
// URLs that contain "file://" (a plain file, or "jar:file://<zip>!/<entry>"
// inside an archive). A final HTTP status outside 200-299 is an error, and
// so are a connection that takes longer than the connect timeout and a
// transfer slower than the stall limit for the stall time.
#include <cstddef>
#include <memory>
#include <string>

namespace eng {

class Texture;
class AudioClip;

class WebRequest {
public:
    struct Limits {
        double connectTimeout = 15;   // seconds
        double stallSeconds = 30;     // abort when slower than stallBytesPerSecond this long
        long stallBytesPerSecond = 1;
        size_t maxBytes = 0;          // 0: no cap on the body
        long maxRedirects = 5;
    };
    static Limits DefaultLimits();
    static void SetDefaultLimits(const Limits& l);

    // Starts a GET at once; it advances with the frames.
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    static std::shared_ptr<WebRequest> Get(const std::string& url, const Limits& limits);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    bool done() const { return done_; }
    // 0 to 1; 1 once done.
    float progress() const;
    // Empty on success.
    const std::string& error() const { return error_; }
    long responseCode() const { return code_; }
    const std::string& bytes() const { return body_; }
    std::string text() const { return body_; }
    // Decoders of the body (nothing when it does not decode).
    std::shared_ptr<Texture> texture() const;
    std::shared_ptr<AudioClip> audioClip(const std::string& name = "") const;

    // Stops the transfer (an error "aborted" when it had not finished).
    void Abort();
    // Frees the body; the request stays done.
    void Dispose();

    // Advances every request (the engine calls it each frame).
    static void StepAll();
    static size_t activeCount();

private:
    WebRequest() = default;
    friend struct WebDetail;
    void Finish(std::string error);

    std::string url_;
    Limits limits_;
    bool local_ = false;
    bool done_ = false;
    std::string error_;
    long code_ = 0;
    std::string body_;
    double now_ = 0, total_ = 0;
    // Stall watch: bytes seen at the start of the current window.
    double windowStart_ = 0, windowBytes_ = 0;
    void* easy_ = nullptr;
    char errbuf_[256] = {};
};

}  // namespace eng
