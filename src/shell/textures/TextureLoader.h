#pragma once
// The program's loader class: every loader the toolkit builds from a package
// design is one, so every picture named by a URL other than a package URL
// comes through here:
//   "file:///<path>"   a pooled file texture (shared by every loader of it);
//   "nocache://<path>" the file read afresh, outside the pool;
//   "http://", "https://" downloaded through the download cache, with the
//                      loading placeholder shown meanwhile;
//   "[cutqtr://][sheet][fallback][index]" one cell of a 4 by 4 sheet.
// A download that completes after the loader was given another URL or was
// disposed is dropped. A malformed bracketed URL shows its fallback (or the
// error state); nothing throws.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/texture.h"
#include "engine/web.h"
#include "ui/loader.h"

class TextureLoader : public ui::Loader {
public:
    // The loading placeholder of the editor package.
    static constexpr const char* kLoadingURL = "ui://glvlvwg8vtp3ja3";

    // Kept for callers; the loader itself never calls it.
    std::function<void(const std::string&)> LoadErrorCallBack;
    // Called with every downloaded texture just before it is shown.
    std::function<void(const std::shared_ptr<eng::Texture>&)> LoadSuccessCallBack;

    bool LoadFile(const std::string& url);
    bool LoadNoChache(const std::string& url);
    bool LoadHead(const std::string& url, int index);
    // Show a download; false (nothing shown) when it is not a picture.
    bool LoadSuccess(eng::WebRequest& request);
    bool LoadSuccessQtr(eng::WebRequest& request, int index);
    void LoadFail(const std::string& placeholderUrl);

    // Cell `index` of a 4 by 4 sheet of w x h pixels (top-left origin),
    // unrounded.
    static eng::Rect CellRect(float w, float h, int index);
    // A rectangle cut to a texture of w x h; empty when nothing is left.
    static eng::Rect ClipRect(const eng::Rect& r, float w, float h);
    // A decimal whole number, all of the text; false otherwise.
    static bool ParseIndex(const std::string& text, int& out);

    void Dispose() override;

protected:
    void LoadExternal() override;
    void FreeExternal(ui::TextureRegion& tex) override;

private:
    // Shows a region (or the whole texture); false for an empty cell.
    bool Show(const std::shared_ptr<eng::Texture>& tex, const eng::Rect& region);
    bool ShowCell(const std::shared_ptr<eng::Texture>& tex, int index);
    // Whether a download started for `url` at `generation` still belongs here.
    bool Current(const std::string& url, uint64_t generation) const;
    void Download(const std::string& url, std::function<void(TextureLoader&, eng::WebRequest&)> success,
                  std::string fallback);

    uint64_t generation_ = 0;
};

// One cell of the project's item-icon sheet (16 cells a row) into a loader.
class IconSelect {
public:
    static void SetIcon(ui::Loader* loader, int index);
    // Cell `index` of an icon sheet `sheetWidth` pixels wide.
    static eng::Rect IconRect(float sheetWidth, int index);
};
