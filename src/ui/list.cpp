/*
 * Lays rows out in a column or a row, scrolls them by touch or wheel, and reports taps on them as
 * ClickItem events. The scroll pane holds the offset and the content size; when the offset moves
 * it first calls the list, which places its rows again, and then sends Scroll. A plain list keeps
 * one child for each item, while a virtual one takes rows from the object pool as they enter the
 * view and gives them back as they leave. SetNumItems and OnSizeChanged refresh the content size
 * before placing rows, because the offset is clamped against it.
 */
#include "ui/list.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "ui/button.h"
#include "ui/factory.h"
#include "ui/package.h"
#include "ui/render.h"
#include "ui/stage.h"

namespace ui {

// ---------------------------------------------------------------- scroll pane

float ScrollPane::viewWidth() const { return owner_->width(); }
float ScrollPane::viewHeight() const { return owner_->height(); }
// Content smaller than the view gives 0 and not a negative number, which std::clamp needs for a
// valid range.
float ScrollPane::maxX() const { return std::max(0.f, contentW_ - viewWidth()); }
float ScrollPane::maxY() const { return std::max(0.f, contentH_ - viewHeight()); }

void ScrollPane::SetPosX(float v) { SetPos(v, posY_); }
void ScrollPane::SetPosY(float v) { SetPos(posX_, v); }

void ScrollPane::SetPos(float x, float y) {
    float ox = posX_, oy = posY_;
    // clamp would let NaN through, so a value that is not finite becomes 0. With 1000 of content
    // in a view of 300, a request for 900 ends at 700.
    posX_ = std::isfinite(x) ? std::clamp(x, 0.f, maxX()) : 0.f;
    posY_ = std::isfinite(y) ? std::clamp(y, 0.f, maxY()) : 0.f;
    Changed(ox, oy, nullptr);
}

// Takes the old offset and compares it with the new one, so pushing against an end sends nothing.
// Rows are moved before the event goes out, and its handlers see them in their new places.
void ScrollPane::Changed(float ox, float oy, const EventContext* touch) {
    if (ox == posX_ && oy == posY_) return;
    owner_->OnScrolled();
    EventContext ctx;
    ctx.initiator = owner_;
    if (touch) {
        ctx.touchId = touch->touchId;
        ctx.x = touch->x;
        ctx.y = touch->y;
    } else if (dragTouch_ >= 0) {
        // A scroll set by code while a finger holds the pane carries that finger's id, but no
        // coordinates.
        ctx.touchId = dragTouch_;
    }
    owner_->DispatchEvent(Ev::Scroll, ctx);
}

// The pull-back goes through SetPos, so rows may move and Scroll may be sent before this returns.
// At offset 700 in a view of 300, content cut to 500 brings the offset to 200.
void ScrollPane::SetContentSize(float w, float h) {
    contentW_ = std::max(0.f, w);
    contentH_ = std::max(0.f, h);
    // A shorter content pulls the offset back inside it.
    if (posX_ > maxX() || posY_ > maxY()) SetPos(posX_, posY_);
}

// True when the rectangle lies wholly inside the view along the scroll axis; the other axis is not
// tested.
bool ScrollPane::IsInView(const eng::Rect& r) const {
    if (vertical) return r.y >= posY_ && r.y + r.h <= posY_ + viewHeight();
    return r.x >= posX_ && r.x + r.w <= posX_ + viewWidth();
}

// Moves no further than needed. In a view of 100 at offset 0, a row at 180 of height 40 gives
// min(180, 120) = 120, which puts its end on the view's end. A row longer than the view is aligned
// by its start, which is what the min is for.
void ScrollPane::ScrollToView(const eng::Rect& r) {
    if (vertical) {
        float y = posY_;
        if (r.y < y) y = r.y;
        else if (r.y + r.h > y + viewHeight()) y = std::min(r.y, r.y + r.h - viewHeight());
        SetPosY(y);
    } else {
        float x = posX_;
        if (r.x < x) x = r.x;
        else if (r.x + r.w > x + viewWidth()) x = std::min(r.x, r.x + r.w - viewWidth());
        SetPosX(x);
    }
}

void ScrollPane::OnTouchBegin(EventContext& e) {
    // One finger owns the pane until it ends; other touches are ignored meanwhile.
    if (!touchEffect || dragTouch_ >= 0) return;
    dragTouch_ = e.touchId;
    dragging_ = false;
    touchStart_ = {e.x, e.y};
    startPos_ = vertical ? posY_ : posX_;
}

void ScrollPane::OnTouchMove(EventContext& e) {
    if (e.touchId != dragTouch_) return;
    // Stage pixels to the list's own units along the axis.
    eng::Vec2 a = owner_->GlobalToLocal(touchStart_), b = owner_->GlobalToLocal({e.x, e.y});
    // Measured from the touch start and not from the last event, so rounding does not build up. A
    // finger that went past an end has to come back by the same distance before the content
    // follows.
    float d = vertical ? b.y - a.y : b.x - a.x;
    if (!dragging_) {
        // The threshold is compared in stage pixels, so a scaled list needs the same finger travel
        // as an unscaled one.
        float thr = static_cast<float>(Config::DragThreshold());
        float sd = vertical ? std::fabs(e.y - touchStart_.y) : std::fabs(e.x - touchStart_.x);
        if (sd <= thr) return;
        dragging_ = true;
        // Once the touch has become a drag, its release must not count as a tap on a row.
        Stage::Get().CancelClick(e.touchId);
    }
    float ox = posX_, oy = posY_;
    // Written directly and not through SetPos, so that Changed gets the touch and can pass on its
    // coordinates.
    if (vertical) posY_ = std::clamp(startPos_ - d, 0.f, maxY());
    else posX_ = std::clamp(startPos_ - d, 0.f, maxX());
    Changed(ox, oy, &e);
}

void ScrollPane::OnTouchEnd(EventContext& e) {
    if (e.touchId != dragTouch_) return;
    bool was = dragging_;
    // The drag state is cleared before ScrollEnd goes out, so a handler finds the pane idle.
    dragTouch_ = -1;
    dragging_ = false;
    if (was) {
        EventContext ctx;
        ctx.touchId = e.touchId;
        ctx.x = e.x;
        ctx.y = e.y;
        owner_->DispatchEvent(Ev::ScrollEnd, ctx);
    }
}

// ---------------------------------------------------------------- list

List::List() {
    opaque = true;
    clipChildren = true;
}

List::~List() = default;

// Virtual rows share one size, so a position is the index times the pitch and no row has to be
// built to find it. A non-negative x marks the size as known, and these methods do not reset it:
// later changes to a row's size have no effect on it.
eng::Vec2 List::rowSize() const {
    if (rowSize_.x >= 0) return rowSize_;
    if (const PackageItem* it = Packages::GetItemByURL(defaultItem_); it && it->width > 0 && it->height > 0)
        return rowSize_ = {it->width, it->height};
    if (numChildren() > 0) {
        Object* c = GetChildAt(0);
        if (c->width() > 0 && c->height() > 0) return rowSize_ = {c->width(), c->height()};
    }
    // Unknown yet: a guess that is not cached.
    return {width(), 40};
}

void List::SetLayout(ListLayout l) {
    layout_ = l;
    // The pane reads its axis from its own flag, which has to follow the layout.
    scroll_.vertical = l == ListLayout::Column;
    Relayout();
}

void List::SetLineGap(float g) {
    gap_ = g;
    Relayout();
}

// The count is saved first because RemoveChildrenToPool sets it to zero. That call also clears the
// selection and, with no content left, brings the offset back to the start.
void List::SetVirtual() {
    if (virtual_) return;
    // Rows made so far go back; the visible ones come again from the pool.
    int n = numItems_;
    RemoveChildrenToPool();
    virtual_ = true;
    SetNumItems(n);
}

// Callers use the result without a null check, so a placeholder stands in when no item is found.
// An empty URL from itemProvider means the default item.
Object* List::MakeRow(int index) {
    std::string url = itemProvider ? itemProvider(index) : std::string();
    if (url.empty()) url = defaultItem_;
    Object* row = url.empty() ? nullptr : ObjectPool::Get().GetObject(url);
    if (!row) {
        // A row that cannot be built still holds its place.
        eng::Log::Warning("list " + name() + ": no row item \"" + url + "\"");
        row = New<Component>();
        eng::Vec2 rs = rowSize();
        row->SetSize(rs.x, rs.y);
    }
    return row;
}

void List::ReleaseRow(Object* row) {
    if (!row || row->disposed()) return;
    // Rows are fetched from the pool by URL, so one without a URL is disposed instead of returned.
    if (row->resourceURL().empty()) row->Dispose();
    else ObjectPool::Get().ReturnObject(row);
}

void List::ApplySelectionLook(int index, Object* row) {
    if (auto* b = dynamic_cast<Button*>(row); b && b->mode() != Button::Mode::Common) b->SetSelected(IsSelected(index));
}

void List::RenderRow(int index, Object* row) {
    // Done first, because a row from the pool may still show the state of the index it served
    // before, and so that the renderer has the last word on the look.
    ApplySelectionLook(index, row);
    if (itemRenderer) Guard("list item renderer", [&] { itemRenderer(index, row); });
}

void List::RenderAll() {
    if (virtual_) {
        // Works on a copy, because the renderer is outside code that may change the rows; each
        // handle is checked just before use.
        auto snap = drawn_;
        for (auto& [i, h] : snap)
            if (Object* r = h.get()) RenderRow(i, r);
    } else {
        auto snap = children();
        for (int i = 0; i < static_cast<int>(snap.size()) && i < numItems_; ++i)
            if (!snap[i]->disposed()) RenderRow(i, snap[i]);
    }
}

void List::SetNumItems(int n) {
    n = std::max(0, n);
    numItems_ = n;
    // Indices past the new end are dropped, so the selection refers to existing items.
    selected_.erase(std::remove_if(selected_.begin(), selected_.end(), [n](int i) { return i >= n; }), selected_.end());
    if (virtual_) {
        // Rows that stay are rendered again; new ones are rendered as they come.
        std::vector<const void*> before;
        for (auto& [i, h] : drawn_)
            if (i < n && h) before.push_back(h.key());
        // The size comes first: a smaller count may pull the offset back, and the visible range is
        // computed from that offset.
        UpdateContentSize();
        UpdateVirtualRows();
        auto snap = drawn_;
        for (auto& [i, h] : snap)
            if (Object* r = h.get(); r && std::find(before.begin(), before.end(), h.key()) != before.end())
                RenderRow(i, r);
        return;
    }
    while (numChildren() < n) AddChild(MakeRow(numChildren()));
    // Surplus rows leave from the end, so the others keep their indices.
    while (numChildren() > n) {
        Object* last = GetChildAt(numChildren() - 1);
        RemoveChild(last);
        ReleaseRow(last);
    }
    // Rendering precedes measuring because a renderer may resize its row, and a plain list adds up
    // the actual sizes.
    RenderAll();
    UpdateContentSize();
    Relayout();
}

Object* List::AddItemFromPool(const std::string& url) {
    // The children of a virtual list are chosen by the scroll offset, so a row cannot be appended
    // by hand; callers have to expect null.
    if (virtual_) return nullptr;
    Object* row = nullptr;
    if (!url.empty()) row = ObjectPool::Get().GetObject(url);
    if (!row) row = MakeRow(numChildren());
    AddChild(row);
    numItems_ = numChildren();
    UpdateContentSize();
    Relayout();
    return row;
}

void List::RemoveChildrenToPool() {
    // The child list is emptied by the next call, so the rows are noted first and then released
    // one by one.
    auto snap = children();
    RemoveChildren(false);
    for (Object* r : snap) ReleaseRow(r);
    drawn_.clear();
    numItems_ = 0;
    selected_.clear();
    UpdateContentSize();
}

void List::UpdateContentSize() {
    float w = 0, h = 0;
    bool col = layout_ == ListLayout::Column;
    if (virtual_) {
        eng::Vec2 rs = rowSize();
        float pitch = (col ? rs.y : rs.x) + gap_;
        // Gaps lie between rows and not after the last: 10 rows of 40 with a gap of 5 make 450 - 5
        // = 445. Without the test, an empty list would get minus one gap.
        float len = numItems_ > 0 ? numItems_ * pitch - gap_ : 0;
        if (col) w = rs.x, h = len;
        else w = len, h = rs.y;
    } else {
        int n = 0;
        // Plain rows may differ in size, so their lengths are added up and the largest cross size
        // is taken.
        for (Object* c : children()) {
            if (col) h += c->height(), w = std::max(w, c->width());
            else w += c->width(), h = std::max(h, c->height());
            ++n;
        }
        if (n > 1) (col ? h : w) += gap_ * (n - 1);
    }
    scroll_.SetContentSize(w, h);
}

// The result is in content coordinates, with the scroll offset not subtracted. In a virtual list,
// row 3 of height 40 with a gap of 5 starts at 135 whether or not it is built; a plain list adds
// up the rows before it.
eng::Rect List::RowRect(int index) const {
    if (index < 0 || index >= numItems_) return {};
    bool col = layout_ == ListLayout::Column;
    if (virtual_) {
        eng::Vec2 rs = rowSize();
        float p = index * ((col ? rs.y : rs.x) + gap_);
        return col ? eng::Rect{0, p, rs.x, rs.y} : eng::Rect{p, 0, rs.x, rs.y};
    }
    float p = 0;
    for (int i = 0; i < index && i < numChildren(); ++i) p += (col ? GetChildAt(i)->height() : GetChildAt(i)->width()) + gap_;
    Object* r = GetChildAt(index);
    float w = r ? r->width() : 0, h = r ? r->height() : 0;
    return col ? eng::Rect{0, p, w, h} : eng::Rect{p, 0, w, h};
}

void List::Relayout() {
    if (virtual_) {
        UpdateContentSize();
        UpdateVirtualRows();
        return;
    }
    bool col = layout_ == ListLayout::Column;
    float p = 0;
    for (Object* c : children()) {
        // The offset is part of each row's position, so Draw can compare rows with the view
        // directly.
        if (col) c->SetXY(-scroll_.posX(), p - scroll_.posY());
        else c->SetXY(p - scroll_.posX(), -scroll_.posY());
        p += (col ? c->height() : c->width()) + gap_;
    }
}

void List::UpdateVirtualRows() {
    bool col = layout_ == ListLayout::Column;
    eng::Vec2 rs = rowSize();
    float pitch = (col ? rs.y : rs.x) + gap_;
    float pos = col ? scroll_.posY() : scroll_.posX();
    float view = col ? height() : width();
    // This empty range stands when there are no items or the pitch is not positive: drawn rows are
    // released, none are made, and nothing is divided by zero.
    int first = 0, last = -1;
    if (numItems_ > 0 && pitch > 0) {
        // With a pitch of 45, an offset of 100 and a view of 100, first is floor(2.2) = 2 and last
        // is ceil(4.4) - 1 = 4. A row that starts exactly on the far edge is left out.
        first = std::clamp(static_cast<int>(std::floor(pos / pitch)), 0, numItems_ - 1);
        last = std::clamp(static_cast<int>(std::ceil((pos + view) / pitch)) - 1, first, numItems_ - 1);
    }
    // Rows that left the view go back to the pool.
    std::vector<std::pair<int, Handle<Object>>> keep;
    for (auto& d : drawn_) {
        Object* r = d.second.get();
        // A row destroyed elsewhere is dropped here and built again below if its index is still in
        // range.
        if (!r) continue;
        if (d.first < first || d.first > last) {
            RemoveChild(r);
            ReleaseRow(r);
        } else {
            keep.push_back(d);
        }
    }
    drawn_ = std::move(keep);
    // Rows that came in, in index order, so child order follows row order.
    std::vector<std::pair<int, Object*>> added;
    size_t k = 0;
    std::vector<std::pair<int, Handle<Object>>> next;
    for (int i = first; i <= last; ++i) {
        // drawn_ is kept in ascending index order, so one cursor moving forward is enough to match
        // the old rows with the range.
        if (k < drawn_.size() && drawn_[k].first == i) {
            next.push_back(drawn_[k++]);
            continue;
        }
        Object* r = MakeRow(i);
        AddChildAt(r, static_cast<int>(next.size()));
        next.emplace_back(i, Handle<Object>(r));
        added.emplace_back(i, r);
    }
    drawn_ = std::move(next);
    for (auto& [i, h] : drawn_) {
        Object* r = h.get();
        if (!r) continue;
        float p = i * pitch;
        if (col) r->SetXY(-scroll_.posX(), p - scroll_.posY());
        else r->SetXY(p - scroll_.posX(), -scroll_.posY());
    }
    // Renderers run last, when drawn_ and the positions are complete, so a renderer that calls
    // GetRowAt finds its row.
    for (auto& [i, r] : added)
        if (!r->disposed()) RenderRow(i, r);
}

// A scroll leaves the content size alone; recomputing it here could lead back to this method
// through SetContentSize.
void List::OnScrolled() {
    if (virtual_) UpdateVirtualRows();
    else Relayout();
}

void List::OnSizeChanged() {
    // Even with the same content this is needed: it checks the offset against the new view size.
    UpdateContentSize();
    Relayout();
}

// In a virtual list null is also the answer for a valid index whose row is outside the view.
Object* List::GetRowAt(int index) const {
    if (index < 0 || index >= numItems_) return nullptr;
    if (!virtual_) return GetChildAt(index);
    for (auto& [i, h] : drawn_)
        if (i == index) return h.get();
    return nullptr;
}

int List::RowIndexOf(const Object* row) const {
    if (!row) return -1;
    if (!virtual_) {
        int i = GetChildIndex(row);
        // Children past the item count are not rows.
        return i < numItems_ ? i : -1;
    }
    for (auto& [i, h] : drawn_)
        if (h.get() == row) return i;
    return -1;
}

// The two indices agree in a plain list. In a virtual one, child 0 may be row 40, so the drawn
// rows are searched.
int List::ChildIndexToItemIndex(int childIndex) const {
    if (!virtual_) return childIndex >= 0 && childIndex < numItems_ ? childIndex : -1;
    return RowIndexOf(GetChildAt(childIndex));
}

int List::ItemIndexToChildIndex(int index) const {
    Object* r = GetRowAt(index);
    return r ? GetChildIndex(r) : -1;
}

std::vector<std::pair<int, Object*>> List::DrawnRows() const {
    std::vector<std::pair<int, Object*>> out;
    if (virtual_) {
        for (auto& [i, h] : drawn_)
            if (Object* r = h.get()) out.emplace_back(i, r);
    } else {
        for (int i = 0; i < numChildren() && i < numItems_; ++i) out.emplace_back(i, GetChildAt(i));
    }
    return out;
}

// ---- selection

int List::selectedIndex() const { return selected_.empty() ? -1 : selected_.front(); }
std::vector<int> List::selection() const { return selected_; }
bool List::IsSelected(int index) const { return std::find(selected_.begin(), selected_.end(), index) != selected_.end(); }

void List::SetSelectedIndex(int index) {
    std::vector<int> old = selected_;
    selected_.clear();
    if (index >= 0 && index < numItems_ && selectionMode != ListSelection::None) selected_.push_back(index);
    // The look is read from selected_, so old rows are refreshed after it has changed. Rows that
    // are not drawn get their look when they are rendered.
    for (int i : old)
        if (Object* r = GetRowAt(i)) ApplySelectionLook(i, r);
    if (Object* r = GetRowAt(index)) ApplySelectionLook(index, r);
}

void List::AddSelection(int index, bool scrollItToView) {
    // A bad index leaves the selection as it is, where SetSelectedIndex would clear it.
    if (index < 0 || index >= numItems_ || selectionMode == ListSelection::None) return;
    // One selected row at a time.
    SetSelectedIndex(index);
    if (scrollItToView) ScrollToView(index);
}

void List::RemoveSelection(int index) {
    auto it = std::find(selected_.begin(), selected_.end(), index);
    if (it == selected_.end()) return;
    selected_.erase(it);
    if (Object* r = GetRowAt(index)) ApplySelectionLook(index, r);
}

// -1 matches no item, so the old rows are unmarked and nothing is selected.
void List::ClearSelection() { SetSelectedIndex(-1); }

void List::ScrollToView(int index) {
    if (index < 0 || index >= numItems_) return;
    scroll_.ScrollToView(RowRect(index));
}

// ---- coordinates

eng::Vec2 List::GlobalToContent(eng::Vec2 p) const {
    eng::Vec2 l = GlobalToLocal(p);
    // Adding the offset gives the coordinates that RowRect uses.
    return {l.x + scroll_.posX(), l.y + scroll_.posY()};
}

eng::Vec2 List::ContentToGlobal(eng::Vec2 p) const { return LocalToGlobal({p.x - scroll_.posX(), p.y - scroll_.posY()}); }

// ---- touches

bool ScrollPane::OnWheel(float steps, float step) {
    // A finger dragging the content keeps it; a list fixed in place stays.
    if (!touchEffect || isDragged() || steps == 0 || !(step > 0)) return false;
    // Positive steps go towards the start: one step of 45 takes offset 100 to 55. The result is
    // false when an end stopped all movement.
    float ox = posX_, oy = posY_;
    if (vertical)
        SetPosY(posY_ - steps * step);
    else
        SetPosX(posX_ - steps * step);
    return ox != posX_ || oy != posY_;
}

void List::OnMouseWheelInternal(EventContext& e) {
    const float* steps = e.DataAs<float>();
    if (!steps) return;
    bool vertical = scroll_.vertical;
    eng::Vec2 rs = rowSize();
    float step = (vertical ? rs.y : rs.x) + gap_;
    // One step moves by a row and its gap, but by no more than the view, so that parts of a tall
    // row are not skipped.
    step = std::min(step, vertical ? scroll_.viewHeight() : scroll_.viewWidth());
    // The event is stopped when the list has moved; at an end it travels on, and a scrolling
    // ancestor can use it.
    if (scroll_.OnWheel(*steps, step)) e.StopPropagation();
}

void List::OnTouchBeginInternal(EventContext& e) { scroll_.OnTouchBegin(e); }
void List::OnTouchMoveInternal(EventContext& e) { scroll_.OnTouchMove(e); }
void List::OnTouchEndInternal(EventContext& e) { scroll_.OnTouchEnd(e); }

void List::OnClickInternal(EventContext& e) {
    // The row is the child of this list on the way up from the tapped object.
    Object* row = nullptr;
    for (Object* o = e.initiator; o && o != this; o = o->parent())
        if (o->parent() == this) row = o;
    if (!row && e.initiator == this) {
        // A tap on a row's empty area: the row whose rectangle holds the point.
        eng::Vec2 c = GlobalToContent({e.x, e.y});
        for (auto& [i, r] : DrawnRows()) {
            eng::Rect rr = RowRect(i);
            bool col = layout_ == ListLayout::Column;
            // The far edge is excluded, so a point on a border belongs to one row and a point in a
            // gap to none. The cross axis is not tested.
            if (col ? (c.y >= rr.y && c.y < rr.y + rr.h) : (c.x >= rr.x && c.x < rr.x + rr.w)) {
                row = r;
                break;
            }
        }
    }
    if (!row) return;
    int index = RowIndexOf(row);
    if (index < 0) return;
    // The selection changes before ClickItem is sent, so a handler reads the new index.
    if (selectionMode == ListSelection::Single) SetSelectedIndex(index);
    EventContext ctx;
    ctx.initiator = row;
    ctx.data = row;
    ctx.touchId = e.touchId;
    ctx.x = e.x;
    ctx.y = e.y;
    DispatchEvent(Ev::ClickItem, ctx);
}

// ---- drawing: only rows that overlap the view

void List::Draw(const DrawState& s) {
    if (!clipChildren) {
        Component::Draw(s);
        return;
    }
    DrawBackground(s);
    // The clip is an upright rectangle, so a rotated list is clipped to the box around its four
    // corners.
    eng::Vec2 p[4] = {s.m.Apply({0, 0}), s.m.Apply({width(), 0}), s.m.Apply({width(), height()}),
                      s.m.Apply({0, height()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    // Both edges are rounded and the size is their difference: 10.4 to 20.6 becomes 10 to 21, a
    // width of 11. Neighbours that share an edge then leave no seam.
    int ix = static_cast<int>(std::floor(x0 + 0.5f)), iy = static_cast<int>(std::floor(y0 + 0.5f));
    s.batch->PushClip(SDL_Rect{ix, iy, static_cast<int>(std::floor(x1 + 0.5f)) - ix,
                               static_cast<int>(std::floor(y1 + 0.5f)) - iy});
    for (Object* c : children()) {
        if (!c->internalVisible() || c->alpha() <= 0) continue;
        // Rows wholly outside the view draw nothing anyway.
        if (c->rotation() == 0 && (c->y() >= height() || c->y() + c->height() * c->scaleY() <= 0 ||
                                   c->x() >= width() || c->x() + c->width() * c->scaleX() <= 0))
            continue;
        DrawState cs{s.batch, s.m * c->LocalMatrix(), s.alpha * c->alpha()};
        c->Draw(cs);
    }
    s.batch->PopClip();
}

// ---- design

void List::SetupFromChild(const nlohmann::json& j, BuildContext& ctx) {
    // The base goes first, so that the keys read below build on its result.
    Component::SetupFromChild(j, ctx);
    if (auto d = j.find("defaultItem"); d != j.end() && d->is_string()) {
        std::string ref = d->get<std::string>();
        // An item name of the package, or a URL.
        if (ref.rfind("ui://", 0) == 0) defaultItem_ = ref;
        else if (ctx.package) defaultItem_ = ctx.package->GetItemURL(ref);
        if (defaultItem_.empty()) eng::Log::Warning("list " + name() + ": default item \"" + ref + "\" not found");
    }
    if (auto l = j.find("layout"); l != j.end() && l->is_string()) {
        std::string s = l->get<std::string>();
        layout_ = s == "row" ? ListLayout::Row : ListLayout::Column;
    }
    // Set before "scroll" is read, because "horizontal" or "vertical" there may override the axis
    // taken from the layout.
    scroll_.vertical = layout_ == ListLayout::Column;
    if (auto g = j.find("gap"); g != j.end() && g->is_number()) gap_ = g->get<float>();
    if (auto sc = j.find("scroll"); sc != j.end()) {
        if (sc->is_boolean()) scroll_.touchEffect = sc->get<bool>();
        else if (sc->is_string()) {
            std::string s = sc->get<std::string>();
            scroll_.touchEffect = s != "none";
            if (s == "horizontal") scroll_.vertical = false;
            else if (s == "vertical") scroll_.vertical = true;
        }
    }
    if (auto c = j.find("clip"); c != j.end() && c->is_boolean()) clipChildren = c->get<bool>();
    if (auto s = j.find("selection"); s != j.end() && s->is_string())
        selectionMode = s->get<std::string>() == "none" ? ListSelection::None : ListSelection::Single;
    // Rows are built from the default item and placed by layout and gap, so those keys have to be
    // read first.
    if (auto it = j.find("items"); it != j.end() && it->is_array()) {
        for (auto& row : *it) {
            Object* r = AddItemFromPool();
            if (!r || !row.is_object()) continue;
            if (auto n = row.find("name"); n != row.end() && n->is_string()) r->SetName(n->get<std::string>());
            if (auto t = row.find("title"); t != row.end() && t->is_string()) r->SetText(t->get<std::string>());
            if (auto ic = row.find("icon"); ic != row.end() && ic->is_string()) r->SetIcon(ic->get<std::string>());
        }
    }
    // Comes after the items, since AddItemFromPool gives null on a virtual list; the item count
    // carries over.
    if (j.value("virtual", false)) SetVirtual();
    UpdateContentSize();
    Relayout();
}

}  // namespace ui
