/*
 * Turns a loader's URL into a displayed picture. LoadExternal picks a route from the URL's form;
 * file routes finish within the call, while web routes finish later in callbacks that Download
 * sets up. Successful routes meet in Show, and failed ones go to LoadFail, which tries a package
 * fallback before the error state. The generation counter ties each callback to the load that
 * started it, so a late answer cannot overwrite a newer picture. IconSelect shares only the
 * rectangle clipping and sets its texture on the loader directly.
 */
#include "shell/textures/TextureLoader.h"

#include <algorithm>
#include <charconv>

#include "data/config.h"
#include "data/core/data_manager.h"
#include "engine/log.h"
#include "shell/media/DownloadManager.h"
#include "shell/media/PoolHandler.h"
#include "shell/textures/TextureProtocolParse.h"

namespace {
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
}  // namespace

// The remainder gives the column and the integer quotient the row. On a 400 by 400 sheet index 6
// is column 2, row 1, so the cell is x 200, y 100, 100 by 100.
eng::Rect TextureLoader::CellRect(float w, float h, int index) {
    return eng::Rect{w * static_cast<float>(index % 4) / 4.f, static_cast<float>(index / 4) * h / 4.f, w / 4.f, h / 4.f};
}

eng::Rect TextureLoader::ClipRect(const eng::Rect& r, float w, float h) {
    float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
    float x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    // The comparisons are negated so that a NaN edge also ends in the empty rectangle.
    if (!(x1 > x0) || !(y1 > y0)) return {};
    return eng::Rect{x0, y0, x1 - x0, y1 - y0};
}

bool TextureLoader::ParseIndex(const std::string& text, int& out) {
    if (text.empty()) return false;
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that does not fit, so "12a" parses as 12 and only
    // the end check rejects it. A leading minus is accepted, which is why callers check the range
    // themselves. On failure `out` keeps its old value.
    if (ec != std::errc() || p != text.data() + text.size()) return false;
    out = v;
    return true;
}

bool TextureLoader::Show(const std::shared_ptr<eng::Texture>& tex, const eng::Rect& region) {
    if (!tex || !tex->valid()) return false;
    OnExternalLoadSuccess(ui::TextureRegion{tex, region});
    return true;
}

bool TextureLoader::ShowCell(const std::shared_ptr<eng::Texture>& tex, int index) {
    if (!tex || !tex->valid()) return false;
    float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    eng::Rect cell = ClipRect(CellRect(w, h, index), w, h);
    // An empty cell must stop here, because Show takes an empty region to mean the whole texture.
    if (cell.w <= 0 || cell.h <= 0) return false;
    return Show(tex, cell);
}

// The URL alone is not enough: after a change from A to B and back to A, the first download of A
// matches the URL but not the generation.
bool TextureLoader::Current(const std::string& url, uint64_t generation) const {
    return !disposed() && generation == generation_ && this->url() == url;
}

void TextureLoader::Download(const std::string& url, std::function<void(TextureLoader&, eng::WebRequest&)> success,
                             std::string fallback) {
    ui::Handle<TextureLoader> self(this);
    // The loader's own URL, not the address being downloaded: for a cut sheet the two differ, and
    // Current compares with the loader's.
    const std::string owner = this->url();
    const uint64_t gen = generation_;
    DownloadManager::LoadFile(
        url,
        [self, owner, gen, success](eng::WebRequest& req) {
            TextureLoader* l = self.get();
            if (!l || !l->Current(owner, gen)) {
                eng::Log::Info("download for a loader that moved on, dropped: " + req.url());
                return;
            }
            success(*l, req);
        },
        [self, owner, gen, fallback] {
            TextureLoader* l = self.get();
            if (l && l->Current(owner, gen)) l->LoadFail(fallback);
        },
        nullptr, true);
}

void TextureLoader::LoadExternal() {
    // Has to come before any route starts, so that Download captures the new number and callbacks
    // of earlier loads stop matching.
    ++generation_;
    const std::string u = url();
    eng::Log::Info("URL 扩展加载。地址：" + u);
    TextureLoaderProtocolModel m = TextureProtocolParse::Parse(u);
    if (!m.IsProtocol) {
        eng::Log::Info("不符合符合协议");
        if (StartsWith(u, "file:///")) {
            if (!LoadFile(u)) LoadFail("");
        } else if (StartsWith(u, "nocache://")) {
            if (!LoadNoChache(u)) LoadFail("");
        } else if (StartsWith(u, "http://") || StartsWith(u, "https://")) {
            ShowPackageItem(kLoadingURL);
            Download(u, [](TextureLoader& l, eng::WebRequest& req) {
                if (!l.LoadSuccess(req)) l.LoadFail("");
            }, "");
        }
        return;
    }
    eng::Log::Info("符合协议" + m.RealData);
    if (m.ProtocolTitle != TextureProtocolParse::IMG_CUT_QTR) return;
    int index = 0;
    // Valid cells are 0 to 15. Checking here means a bad index never causes a download.
    if (!ParseIndex(m.Data, index) || index < 0 || index > 15) {
        // A missing or unusable cell index: the fallback, as for a missing sheet.
        LoadFail(m.BackupData);
        return;
    }
    if (StartsWith(m.RealData, "file:///")) {
        if (!LoadHead(m.RealData, index)) LoadFail(m.BackupData);
        return;
    }
    std::string fallback = m.BackupData;
    Download(m.RealData, [index, fallback](TextureLoader& l, eng::WebRequest& req) {
        if (!l.LoadSuccessQtr(req, index)) l.LoadFail(fallback);
    }, m.BackupData);
}

bool TextureLoader::LoadFile(const std::string& url) {
    if (url.size() < 8) return false;
    std::string path = url.substr(8);
    return Show(ImagePool::Inst().GetTexture(path), {});
}

bool TextureLoader::LoadNoChache(const std::string& url) {
    if (url.size() < 10) return false;
    std::string path = url.substr(10);
    auto bytes = DataManager::ReadAllBytes(path);
    if (!bytes || bytes->empty()) return false;
    auto tex = eng::Texture::Decode(*bytes, path);
    if (!tex) {
        eng::Log::Error("not a picture: " + path);
        return false;
    }
    // This texture was decoded for this call and is not in the pool, so changing its filter does
    // not affect pooled ones.
    tex->pointFilter = true;
    return Show(tex, {});
}

bool TextureLoader::LoadHead(const std::string& url, int index) {
    if (url.size() < 8) return false;
    return ShowCell(ImagePool::Inst().GetTexture(url.substr(8)), index);
}

bool TextureLoader::LoadSuccess(eng::WebRequest& request) {
    ClearAnimationFrames();
    eng::Log::Info("success");
    auto tex = request.texture();
    if (!tex) return false;
    if (LoadSuccessCallBack) ui::Guard("loader success callback", [&] { LoadSuccessCallBack(tex); });
    // The callback may have disposed the loader. Returning true keeps the caller from running
    // LoadFail on it.
    if (disposed()) return true;
    return Show(tex, {});
}

bool TextureLoader::LoadSuccessQtr(eng::WebRequest& request, int index) {
    auto tex = request.texture();
    if (!tex) return false;
    if (LoadSuccessCallBack) ui::Guard("loader success callback", [&] { LoadSuccessCallBack(tex); });
    if (disposed()) return true;
    return ShowCell(tex, index);
}

void TextureLoader::LoadFail(const std::string& placeholderUrl) {
    eng::Log::Info(placeholderUrl);
    // Only package URLs are accepted as fallback, so a failing fallback cannot start another
    // external load. If the package item cannot be shown either, control falls through to the
    // error state.
    if (!placeholderUrl.empty() && StartsWith(placeholderUrl, "ui://") && ShowPackageItem(placeholderUrl)) return;
    eng::Log::Info("图像加载失败！地址 ： " + url());
    OnExternalLoadFailed();
}

void TextureLoader::FreeExternal(ui::TextureRegion& tex) {
    // Only the region goes: a pooled texture stays valid for other loaders.
    ui::Loader::FreeExternal(tex);
}

void TextureLoader::Dispose() {
    if (disposed()) return;
    // Pending downloads see another generation and are dropped. Textures
    // that nothing shows any more are freed with their last holder.
    ++generation_;
    ui::Loader::Dispose();
}

// ---------------------------------------------------------------- IconSelect

eng::Rect IconSelect::IconRect(float sheetWidth, int index) {
    // The cell side comes from the width alone, so the sheet may have any number of rows. With a
    // width of 512 the side is 32, and index 35 is column 3, row 2, at x 96, y 64.
    float s = sheetWidth / 16.f;
    return eng::Rect{static_cast<float>(index % 16) * s, static_cast<float>(index / 16) * s, s, s};
}

void IconSelect::SetIcon(ui::Loader* loader, int index) {
    if (!loader) return;
    // A negative index skips the pool lookup and takes the same path as a missing sheet: the
    // loader is emptied, so no earlier icon stays visible.
    std::shared_ptr<eng::Texture> sheet = index >= 0 ? ImagePool::Inst().GetTexture(Config::ItemIconPath()) : nullptr;
    if (sheet && sheet->valid()) {
        float w = static_cast<float>(sheet->width()), h = static_cast<float>(sheet->height());
        eng::Rect r = TextureLoader::ClipRect(IconRect(w, index), w, h);
        if (r.w > 0 && r.h > 0) {
            loader->SetTexture(sheet, r);
            return;
        }
    }
    loader->ClearAnimationFrames();
    loader->SetTexture(nullptr);
}
