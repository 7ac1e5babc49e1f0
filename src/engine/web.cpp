/*
 * Runs GET requests without threads: Get starts a libcurl transfer or queues a local read, and
 * StepAll, hooked ahead of the routines in each frame, moves them on and drops the finished ones
 * from g_active. That list shares ownership of the requests under way, so a transfer goes on even
 * if the caller lets go of its pointer. libcurl holds raw pointers into the request, so its handle
 * must be detached before the object dies. The globals have no locks, so calls belong on one
 * thread.
 */
#include "engine/web.h"

#include <curl/curl.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace eng {

struct WebDetail {
    // The cap is tested before the append, so the body never grows past maxBytes. With a cap of
    // 100, 90 bytes held and 20 arriving, the sum 110 is over: the body is emptied and the
    // transfer ends.
    static size_t Write(char* data, size_t size, size_t n, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        size_t len = size * n;
        if (r->limits_.maxBytes && r->body_.size() + len > r->limits_.maxBytes) {
            r->body_.clear();
            std::snprintf(r->errbuf_, sizeof r->errbuf_, "response larger than %zu bytes", r->limits_.maxBytes);
            return 0;  // makes libcurl stop with a write error
        }
        r->body_.append(data, len);
        return len;
    }
    // A steady clock, so a change of the system time cannot end or stretch a stall window.
    static double Now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    // libcurl calls this while StepAll drives it. With the default limits, 20 new bytes in a 30 s
    // window are 0.67 bytes a second, below 1, and abort the transfer; 30 bytes pass and open a
    // new window. The total is 0 while the size is unknown, which progress() reports as 0.
    static int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* r = static_cast<WebRequest*>(user);
        r->total_ = static_cast<double>(dltotal);
        r->now_ = static_cast<double>(dlnow);
        // libcurl's own low-speed check averages over several seconds, so a
        // burst then silence is noticed late; watch windows of the stall time.
        double t = Now();
        double span = t - r->windowStart_;
        if (span >= r->limits_.stallSeconds) {
            double rate = (r->now_ - r->windowBytes_) / span;
            if (rate < static_cast<double>(r->limits_.stallBytesPerSecond)) {
                std::snprintf(r->errbuf_, sizeof r->errbuf_, "transfer stalled for %.0f s", span);
                return 1;  // abort
            }
            // Windows follow one another rather than slide, so silence after an early burst is
            // noticed at the end of the next window, up to nearly twice stallSeconds after it
            // began.
            r->windowStart_ = t;
            r->windowBytes_ = r->now_;
        }
        return 0;
    }
    static void ReadLocal(WebRequest& r);
};

namespace {

// Made for the first web request and kept across engine resets.
CURLM* g_multi = nullptr;
std::vector<std::shared_ptr<WebRequest>> g_active;
WebRequest::Limits g_limits;
bool g_hooked = false;
bool g_resetRegistered = false;

// The two flags have different lives: the reset handler is registered once for good, while the
// frame hook has to be added again after each reset.
void EnsureHook() {
    if (!g_resetRegistered) {
        g_resetRegistered = true;
        Engine::AddResetHandler([] {
            // Moved out first, because Abort erases from g_active and would upset a loop running
            // over it.
            auto active = std::move(g_active);
            g_active.clear();
            for (auto& r : active) r->Abort();
            g_hooked = false;  // the engine dropped every hook
        });
    }
    if (g_hooked) return;
    g_hooked = true;
    // Before the routines, so a routine sees this frame's state.
    Engine::Get().AddHook(Phase::Routines, [] { WebRequest::StepAll(); }, -1000);
}

CURLM* Multi() {
    if (!g_multi) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        g_multi = curl_multi_init();
    }
    return g_multi;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Gives the entry's whole contents, or nothing with err filled in.
std::optional<std::string> ReadZipEntry(const std::string& zipPath, const std::string& entry, std::string& err) {
    if (!files::IsSafeRelative(entry)) {
        err = "bad archive entry name: " + entry;
        return std::nullopt;
    }
    int zerr = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY, &zerr);
    if (!z) {
        err = "cannot open archive " + zipPath;
        return std::nullopt;
    }
    std::optional<std::string> out;
    zip_stat_t st;
    // The size must be known and at most 512 MiB (536,870,912 bytes) before a buffer of that size
    // is allocated.
    if (zip_stat(z, entry.c_str(), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size <= (512ull << 20)) {
        if (zip_file_t* f = zip_fopen(z, entry.c_str(), 0)) {
            std::string buf(static_cast<size_t>(st.size), '\0');
            // A short read counts as a failure, so a cut-off entry is not passed on as data.
            zip_int64_t n = zip_fread(f, buf.data(), st.size);
            zip_fclose(f);
            if (n >= 0 && static_cast<zip_uint64_t>(n) == st.size) out = std::move(buf);
        }
    }
    // Closes the archive without writing anything back.
    zip_discard(z);
    if (!out) err = "cannot read " + entry + " in " + zipPath;
    return out;
}

}  // namespace

void WebDetail::ReadLocal(WebRequest& r) {
    const std::string& url = r.url_;
    size_t at = url.find("file://");
    std::string rest = url.substr(at + 7);
    size_t bang = rest.find("!/");
    std::string err;
    std::optional<std::string> data;
    if (bang != std::string::npos) {
        data = ReadZipEntry(rest.substr(0, bang), rest.substr(bang + 2), err);
    } else {
        data = files::ReadFile(rest);
        if (!data) err = "cannot read file " + rest;
    }
    if (data) {
        if (r.limits_.maxBytes && data->size() > r.limits_.maxBytes) {
            r.Finish("file larger than " + std::to_string(r.limits_.maxBytes) + " bytes");
            return;
        }
        r.body_ = std::move(*data);
        r.total_ = r.now_ = static_cast<double>(r.body_.size());
        r.Finish("");
    } else {
        r.Finish(err);
    }
}

WebRequest::Limits WebRequest::DefaultLimits() { return g_limits; }
// Get copies the limits into the request, so a change here affects later requests only.
void WebRequest::SetDefaultLimits(const Limits& l) { g_limits = l; }

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) { return Get(url, g_limits); }

// Returns a request even on failure: it is then already done, with the reason in error(), and
// never enters g_active.
std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url, const Limits& limits) {
    std::shared_ptr<WebRequest> r(new WebRequest());
    r->url_ = url;
    r->limits_ = limits;
    EnsureHook();
    if (StartsWith(url, "http://") || StartsWith(url, "https://")) {
        CURL* e = curl_easy_init();
        CURLM* m = Multi();
        if (!e || !m) {
            r->Finish("cannot start a web request");
            return r;
        }
        r->easy_ = e;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        // Lets StepAll find the request again from a finished handle.
        curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Only the web: libcurl would also follow file:// and other schemes.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout * 1000));
        // Left at 0, the first span would be the clock's whole reading, and the stall check would
        // abort the transfer on its first call.
        r->windowStart_ = WebDetail::Now();
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebDetail::Write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &WebDetail::Progress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, r.get());
        // libcurl calls the progress function only when this is 0, so the stall watch depends on
        // it.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->errbuf_);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Quillora");
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        if (curl_multi_add_handle(m, e) != CURLM_OK) {
            curl_easy_cleanup(e);
            // Cleared so that Finish does not clean up the same handle a second time.
            r->easy_ = nullptr;
            r->Finish("cannot start a web request");
            return r;
        }
        g_active.push_back(r);
    } else if (url.find("file://") != std::string::npos) {
        r->local_ = true;
        g_active.push_back(r);  // read on the next step, like any request
    } else {
        r->Finish("unsupported URL: " + url);
    }
    return r;
}

// Finish clears easy_, so a handle is still here only if the request never finished.
WebRequest::~WebRequest() {
    if (easy_) {
        if (g_multi) curl_multi_remove_handle(g_multi, static_cast<CURL*>(easy_));
        curl_easy_cleanup(static_cast<CURL*>(easy_));
    }
}

// A failed request also reads 1. While running, 512 of 2048 bytes give 0.25.
float WebRequest::progress() const {
    if (done_) return 1.f;
    if (total_ <= 0) return 0.f;
    return static_cast<float>(std::clamp(now_ / total_, 0.0, 1.0));
}

// The handle leaves the multi handle before its cleanup, the order libcurl requires. The body is
// not touched, and neither is g_active, so StepAll can call this inside its loops.
void WebRequest::Finish(std::string error) {
    if (easy_) {
        if (g_multi) curl_multi_remove_handle(g_multi, static_cast<CURL*>(easy_));
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    error_ = std::move(error);
    done_ = true;
}

void WebRequest::Abort() {
    if (done_) return;
    body_.clear();
    Finish("aborted");
    // This comes last: the list may hold the last reference, and erasing it then destroys this
    // object.
    g_active.erase(std::remove_if(g_active.begin(), g_active.end(), [this](auto& p) { return p.get() == this; }),
                   g_active.end());
}

void WebRequest::Dispose() {
    // A swap gives the memory back, where clear() would usually keep the capacity.
    std::string().swap(body_);
}

std::shared_ptr<Texture> WebRequest::texture() const {
    if (body_.empty()) return nullptr;
    return Texture::Decode(body_);
}

std::shared_ptr<AudioClip> WebRequest::audioClip(const std::string& name) const {
    if (body_.empty()) return nullptr;
    return AudioClip::Decode(body_, name);
}

void WebRequest::StepAll() {
    if (g_active.empty()) return;
    auto snapshot = g_active;  // keeps every request alive through the step
    for (auto& r : snapshot)
        if (r->local_ && !r->done_) WebDetail::ReadLocal(*r);
    if (g_multi) {
        int running = 0;
        // Does not wait for the network; Write and Progress run inside this call.
        curl_multi_perform(g_multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(g_multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            WebRequest* r = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
            if (!r) continue;
            // The result and status are read before Finish, because msg and its handle are no
            // longer valid after the removal and cleanup there.
            CURLcode res = msg->data.result;
            long code = 0;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
            r->code_ = code;
            std::string err;
            if (res != CURLE_OK) {
                err = r->errbuf_[0] ? std::string(r->errbuf_) : std::string(curl_easy_strerror(res));
                // A failed transfer loses its partial body, while a status such as 404 keeps the
                // body the server sent.
                r->body_.clear();
            } else if (code < 200 || code > 299) {
                err = "HTTP " + std::to_string(code);
            }
            r->Finish(err);
        }
    }
    g_active.erase(std::remove_if(g_active.begin(), g_active.end(), [](auto& p) { return p->done_; }), g_active.end());
}

size_t WebRequest::activeCount() { return g_active.size(); }

}  // namespace eng
