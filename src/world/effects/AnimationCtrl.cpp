/*
 * Turns a bound animation record into pictures on child sprite renderers, advancing with the
 * engine clock. SetDate must come first: it gets the sheet through a table of weak references,
 * cuts it into cells and copies the record. Play then shows frame 0, and Update steps the frame
 * index until it passes the last frame, hides the cells and calls the finish listeners. ShowSprite
 * draws whatever the index points at, taking switched-off renderers before making new ones.
 */
#include "world/effects/AnimationCtrl.h"

#include <algorithm>
#include <unordered_map>

#include "data/config.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "shell/media/MusicManager.h"
#include "shell/media/PoolHandler.h"

namespace {

std::unordered_map<std::string, std::weak_ptr<eng::Texture>>& SheetTable() {
    static auto* table = [] {
        // Allocated once and not deleted, so the reset handler's pointer stays good until the
        // process ends; a reset only empties the table. The weak references keep no sheet alive.
        auto* t = new std::unordered_map<std::string, std::weak_ptr<eng::Texture>>();
        eng::Engine::AddResetHandler([t] { t->clear(); });
        return t;
    }();
    return *table;
}

// An entry's number, or 0 where a short entry has none.
int At(const std::vector<int>& e, size_t i) { return i < e.size() ? e[i] : 0; }

}  // namespace

// ---------------------------------------------------------------- sheets

std::shared_ptr<eng::Texture> AnimationSheets::Acquire(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& table = SheetTable();
    if (auto it = table.find(path); it != table.end()) {
        // A sheet that is still held but no longer valid is loaded again, and the new one takes
        // over its table entry below.
        if (auto tex = it->second.lock(); tex && tex->valid()) return tex;
    }
    // Decoded through the image pool's loader but not stored in the pool:
    // its holders alone decide how long it lives.
    std::any loaded = ImagePool::Inst().LoadSourcesData(path);
    // The pointer form of any_cast gives null for an empty result or another type instead of
    // throwing, so a failed load ends as a null sheet.
    auto* p = std::any_cast<std::shared_ptr<eng::Texture>>(&loaded);
    if (!p || !*p) return nullptr;
    // Names no one holds any more go, so a long play does not collect them.
    std::erase_if(table, [](const auto& kv) { return kv.second.expired(); });
    table[path] = *p;
    return *p;
}

size_t AnimationSheets::Live() {
    size_t n = 0;
    for (auto& [path, w] : SheetTable())
        if (!w.expired()) ++n;
    return n;
}

// ---------------------------------------------------------------- player

std::string AnimationCtrl::SheetPath(const std::string& image) {
    if (image.empty()) return {};
    std::string folder = Config::AnimationLibFolder();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    auto p = eng::files::SafeJoin(folder, image);
    if (!p) {
        eng::Log::Error("animation sheet refused: " + image);
        return {};
    }
    return *p;
}

void AnimationCtrl::SetDate(const AnimationModel* dat) {
    if (dat && (!model_ || dat->image != model_->image || !sheet_ || !sheet_->valid())) {
        // A failed load passes null on, which clears the old cells as well. With no sheet held,
        // the next SetDate tries the load again even for the same image.
        CreateSpriteFrames(AnimationSheets::Acquire(SheetPath(dat->image)));
    }
    if (dat)
        model_ = *dat;
    else
        model_.reset();
    // No frame counts as shown after a bind, so Play sees an index other than 0 and draws frame 0
    // of the new record. The playing flag is left as it was.
    currentFrameIndex = -1;
}

void AnimationCtrl::CreateSpriteFrames(std::shared_ptr<eng::Texture> tex) {
    frames_.clear();
    sheet_ = std::move(tex);
    if (!sheet_) return;
    ++cuts_;
    const int w = sheet_->width(), h = sheet_->height();
    // Whole cells only: a 960 by 400 sheet gives 5 columns and 2 rows, and the 16 pixels left at
    // the bottom are not used.
    const int cols = w / kCell, rows = h / kCell;
    if (cols <= 0 || rows <= 0) return;
    frames_.reserve(static_cast<size_t>(cols * rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Sprite rectangles count from the bottom-left; rows from the top.
            eng::Rect rect{static_cast<float>(kCell * c), static_cast<float>(h - kCell * (r + 1)),
                           static_cast<float>(kCell), static_cast<float>(kCell)};
            // Pushed row by row from the top left, so a cell's number is row * columns + column:
            // with 5 columns, 7 is the third cell of the second row.
            frames_.push_back(eng::Sprite::Create(sheet_, rect, {0.5f, 0.5f}, kCellPixelsPerUnit));
        }
}

void AnimationCtrl::Play() {
    // Frame 0 is not drawn again when it is already the current one, but the sound below starts on
    // each call.
    if (currentFrameIndex != 0) {
        currentFrameIndex = 0;
        ShowSprite();
    }
    playing_ = true;
    if (model_ && !model_->audio.empty()) AudioExtend::PlayEffEx(MusicManager::Inst(), model_->audio);
}

void AnimationCtrl::SetFrameIndex(int i) {
    if (i == currentFrameIndex) return;
    currentFrameIndex = i;
    ShowSprite();
}

void AnimationCtrl::Update() {
    if (!playing_) return;
    // Without cells or a record playback just stops here; the finish listeners are not called.
    if (frames_.empty() || !model_) {
        playing_ = false;
        return;
    }
    const double t = ignoreTimeScale ? eng::Engine::Get().realtime() : eng::Engine::Get().time();
    if (!(t - timer > 1.0 / framerate)) return;
    // Set to the present time rather than moved on by one period, so a late update advances one
    // frame: at 15 a second a 0.2 s stall does not skip frames to catch up.
    timer = t;
    const int n = currentFrameIndex + 1;
    // With 4 frames, 0 to 3 are shown and an index of 4 falls through to the end of playback.
    if (n >= 0 && n < static_cast<int>(model_->frames.size())) {
        currentFrameIndex = n;
        ShowSprite();
        return;
    }
    HideSpriteRender();
    currentFrameIndex = -1;
    // Off before the listeners run, so one of them may start it again.
    playing_ = false;
    if (finish_.empty()) return;
    const auto listeners = finish_;  // a listener may change the list
    for (const auto& [key, fn] : listeners) {
        // Looked up in the live list each time, so a listener removed by an earlier one is
        // skipped. One added during the loop is not in the copy and waits for the next end.
        const bool still = std::any_of(finish_.begin(), finish_.end(), [k = key](const auto& l) { return l.first == k; });
        if (still && fn) fn();
    }
}

void AnimationCtrl::AddFinishListener(const void* key, std::function<void()> fn) {
    for (auto& l : finish_)
        if (l.first == key) {
            // A replaced listener keeps its place in the calling order.
            l.second = std::move(fn);
            return;
        }
    finish_.emplace_back(key, std::move(fn));
}

void AnimationCtrl::RemoveFinishListener(const void* key) {
    std::erase_if(finish_, [key](const auto& l) { return l.first == key; });
}

void AnimationCtrl::HideSpriteRender() {
    for (auto& h : renderers_)
        if (eng::SpriteRenderer* r = h.get()) r->SetEnabled(false);
}

// The enabled flag doubles as the in-use mark. After HideSpriteRender all renderers are free
// again, so a frame of 3 cells following one of 5 reuses the first three and leaves two off.
eng::SpriteRenderer* AnimationCtrl::GetSpriteRender() {
    for (auto& h : renderers_)
        if (eng::SpriteRenderer* r = h.get(); r && !r->enabled()) {
            r->SetEnabled(true);
            return r;
        }
    eng::Node* cell = eng::Node::Create(std::to_string(renderers_.size()));
    cell->SetParent(node());
    cell->layer = node()->layer;
    auto* r = cell->AddComponent<eng::SpriteRenderer>();
    // The tint is read at creation only; changing spritecolor later does not recolour renderers
    // that exist already.
    r->color = spritecolor;
    r->sortingOrder = 1;
    renderers_.push_back(eng::Handle<eng::SpriteRenderer>(r));
    return r;
}

void AnimationCtrl::ShowSprite() {
    if (!model_) return;
    const auto& all = model_->frames;
    // Tested before anything is hidden: an index past the end leaves the last picture standing,
    // while a negative one clears it below.
    if (currentFrameIndex >= static_cast<int>(all.size())) return;
    HideSpriteRender();
    if (currentFrameIndex < 0) return;
    for (const auto& e : all[static_cast<size_t>(currentFrameIndex)]) {
        // An empty entry ends the frame; entries after it are not drawn.
        if (e.empty()) break;
        eng::SpriteRenderer* r = GetSpriteRender();
        const int cell = e[0];
        if (cell < 0 || static_cast<size_t>(cell) >= frames_.size()) {
            r->sprite = nullptr;  // holds its place, shows nothing
            continue;
        }
        eng::Node* n = r->node();
        // Offsets are in hundredths of a unit, which matches one sheet pixel at 100 pixels per
        // unit: 150 moves the cell by 1.5. Scales are percentages, 100 being full size, and the
        // sixth number is the rotation.
        n->position = {At(e, 1) * 0.01f, At(e, 2) * 0.01f, 0};
        n->scale = {At(e, 3) * 0.01f, At(e, 4) * 0.01f, 0};
        n->rotation = static_cast<float>(At(e, 5));
        r->sprite = frames_[static_cast<size_t>(cell)];
    }
}
