#pragma once
// Lists and scrolling.
//
// A list is a component whose rows are its children, laid out in a column
// (or a row) with a gap, and scrolled by its scroll pane. Content coordinates
// are the list's local coordinates plus the scroll offset: row i of a column
// of rows of height h sits at content y = i * (h + gap) and is drawn at local
// y = content y - posY.
//
// Rows are made from the default item URL (through the object pool, so a
// class registered for the URL makes every row) and handed to the item
// renderer with their index. Setting numItems creates or recycles rows and
// renders every row that exists, also when the count is unchanged. In
// virtual mode only the rows in view exist; rows scrolling in are taken from
// the pool and rendered, rows scrolling out go back to the pool.
//
// Events on the list: "onClickItem" (data: Object* of the tapped row) and
// "onScroll" whenever the offset changes (by touch, wheel or code; the
// context carries the dragging touch, if any); "onScrollEnd" when a drag ends.
//
// The mouse wheel over a list scrolls it along its axis by one row (row size
// plus gap, at most the view) per step. A list that cannot move further that
// way leaves the turn to the list around it.
#include <functional>
#include <string>
#include <vector>

#include "ui/component.h"

namespace ui {

namespace Ev {
inline constexpr const char* ClickItem = "onClickItem";
inline constexpr const char* Scroll = "onScroll";
inline constexpr const char* ScrollEnd = "onScrollEnd";
}  // namespace Ev

class List;

// The scrolling of a list: offset, view and content sizes, dragging by
// touch (the content follows the finger and stays where it is let go), and
// scrolling a rectangle into view. Offsets are always kept within the content.
class ScrollPane {
public:
    explicit ScrollPane(List* owner) : owner_(owner) {}

    // Offsets: 0 at the top (left), growing as the content moves up (left).
    float posX() const { return posX_; }
    float posY() const { return posY_; }
    void SetPosX(float v);
    void SetPosY(float v);
    void SetPos(float x, float y);
    float viewWidth() const;
    float viewHeight() const;
    float contentWidth() const { return contentW_; }
    float contentHeight() const { return contentH_; }
    // Largest offsets (0 when the content fits).
    float maxX() const;
    float maxY() const;
    void ScrollTop() { SetPosY(0); }
    void ScrollBottom() { SetPosY(maxY()); }
    // Scrolls the least distance that shows the content rectangle.
    void ScrollToView(const eng::Rect& contentRect);
    bool IsInView(const eng::Rect& contentRect) const;

    bool vertical = true;          // which axis scrolls
    bool touchEffect = true;       // drag by touch
    bool isDragged() const { return dragTouch_ >= 0 && dragging_; }
    int dragTouch() const { return dragTouch_; }

    // ---- framework
    void SetContentSize(float w, float h);
    void OnTouchBegin(EventContext& e);
    void OnTouchMove(EventContext& e);
    void OnTouchEnd(EventContext& e);
    // Scrolls by `steps` (positive towards the start) of `step` pixels;
    // false when nothing moved.
    bool OnWheel(float steps, float step);

private:
    void Changed(float oldX, float oldY, const EventContext* touch);
    List* owner_;
    float posX_ = 0, posY_ = 0;
    float contentW_ = 0, contentH_ = 0;
    int dragTouch_ = -1;
    bool dragging_ = false;
    eng::Vec2 touchStart_;
    float startPos_ = 0;
};

enum class ListLayout { Column, Row };
enum class ListSelection { None, Single };

class List : public Component {
public:
    List();
    ~List() override;

    ScrollPane* scrollPane() { return &scroll_; }
    const ScrollPane* scrollPane() const { return &scroll_; }

    // ---- rows
    const std::string& defaultItem() const { return defaultItem_; }
    void SetDefaultItem(std::string url) { defaultItem_ = std::move(url); }
    using ItemRenderer = std::function<void(int index, Object* row)>;
    ItemRenderer itemRenderer;
    // The URL of row `index` when rows differ; "" = the default item.
    std::function<std::string(int index)> itemProvider;

    int numItems() const { return numItems_; }
    void SetNumItems(int n);
    // Renders every row that exists again.
    void RefreshVirtualList() { RenderAll(); }

    bool isVirtual() const { return virtual_; }
    void SetVirtual();

    ListLayout layout() const { return layout_; }
    void SetLayout(ListLayout l);
    float lineGap() const { return gap_; }
    void SetLineGap(float g);

    // Row index <-> drawn row. ChildAt gives nullptr for a row not drawn.
    Object* GetRowAt(int index) const;
    int RowIndexOf(const Object* row) const;
    int ChildIndexToItemIndex(int childIndex) const;
    int ItemIndexToChildIndex(int index) const;
    // Drawn rows with their indices, in index order.
    std::vector<std::pair<int, Object*>> DrawnRows() const;

    // Static rows of the design and rows added by code (not virtual lists).
    Object* AddItemFromPool(const std::string& url = "");
    void RemoveChildrenToPool();

    // ---- selection
    ListSelection selectionMode = ListSelection::Single;
    int selectedIndex() const;
    std::vector<int> selection() const;
    // Replaces the selection (-1 clears it).
    void SetSelectedIndex(int index);
    void AddSelection(int index, bool scrollItToView = false);
    void RemoveSelection(int index);
    void ClearSelection();
    bool IsSelected(int index) const;

    // ---- scrolling
    void ScrollToView(int index);
    // Content rectangle of row `index`.
    eng::Rect RowRect(int index) const;
    // Stage point -> content coordinates, and back.
    eng::Vec2 GlobalToContent(eng::Vec2 stagePoint) const;
    eng::Vec2 ContentToGlobal(eng::Vec2 contentPoint) const;
    // Size of one row (the default item's size).
    eng::Vec2 rowSize() const;

    // ---- framework
    void SetupFromChild(const nlohmann::json& child, BuildContext& ctx) override;
    void OnTouchBeginInternal(EventContext& e) override;
    void OnTouchMoveInternal(EventContext& e) override;
    void OnTouchEndInternal(EventContext& e) override;
    void OnClickInternal(EventContext& e) override;
    void OnMouseWheelInternal(EventContext& e) override;
    bool HitsOwnArea() const override { return true; }
    void Draw(const DrawState& s) override;
    // The scroll pane moved: re-place rows, bring virtual rows in and out.
    void OnScrolled();

protected:
    void OnSizeChanged() override;

private:
    void RenderAll();
    void RenderRow(int index, Object* row);
    void Relayout();
    void UpdateVirtualRows();
    void UpdateContentSize();
    Object* MakeRow(int index);
    void ReleaseRow(Object* row);
    void ApplySelectionLook(int index, Object* row);

    ScrollPane scroll_{this};
    std::string defaultItem_;
    int numItems_ = 0;
    bool virtual_ = false;
    ListLayout layout_ = ListLayout::Column;
    float gap_ = 0;
    mutable eng::Vec2 rowSize_{-1, -1};
    std::vector<int> selected_;
    // Virtual mode: drawn rows by index.
    std::vector<std::pair<int, Handle<Object>>> drawn_;
};

}  // namespace ui
