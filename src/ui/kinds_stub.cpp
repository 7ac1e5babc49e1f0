// Minimal bodies so the declarations link; replaced kind by kind.
#include "ui/combobox.h"
#include "ui/dragdrop.h"
#include "ui/list.h"
#include "ui/loader.h"
#include "ui/movieclip.h"
#include "ui/progressbar.h"
#include "ui/slider.h"
#include "ui/textinput.h"
#include "ui/transition.h"
#include "engine/texture.h"

namespace ui {

// The arguments are taken by value and moved into the members, so name and design are spent once
// the body starts.
Transition::Transition(Component* owner, std::string name, nlohmann::json design)
    : owner_(owner), name_(std::move(name)), design_(std::move(design)) {
    // Read from the member, since the parameter has been moved from. value() yields false for an
    // absent key but throws when design_ is not a JSON object, so an empty object is the least a
    // caller can pass.
    autoPlay_ = design_.value("autoPlay", false);
}
Transition::~Transition() = default;
void Transition::AddItem(TransitionItem item) { items_.push_back(std::move(item)); }
// Zero whatever items_ holds, in step with Play, which takes no time.
float Transition::totalDuration() const { return 0; }
// The function passed in is dropped without being called, so nothing may depend on it to continue.
void Transition::Play(int, float, std::function<void()>) {}
void Transition::Stop(bool, bool) {}
// Replaces the autoPlay value that the constructor read from the design. The count and delay are
// stored as given, with no range check.
void Transition::SetAutoPlay(bool on, int times, float delay) {
    autoPlay_ = on;
    autoPlayTimes_ = times;
    autoPlayDelay_ = delay;
}
void Transition::OnOwnerStage(bool) {}

MovieClip::MovieClip() = default;
MovieClip::~MovieClip() = default;
// The frame goes back to 0 because an index into the old sequence could lie past the end of a
// shorter new one.
void MovieClip::SetFrames(Frames f) { frames_ = std::move(f); frame_ = 0; }
void MovieClip::SetPlaying(bool p) { playing_ = p; }
// Stored without a range check, so the caller keeps the index inside the frames.
void MovieClip::SetFrame(int f) { frame_ = f; }
void MovieClip::Advance(float) {}
void MovieClip::Draw(const DrawState&) {}
// The base setup still has to run, so the setup, stage and dispose overrides pass straight through
// to Object.
void MovieClip::SetupFromItem(const PackageItem& item, BuildContext& ctx) { Object::SetupFromItem(item, ctx); }
void MovieClip::NotifyStage(bool added) { Object::NotifyStage(added); }
void MovieClip::Dispose() { Object::Dispose(); }

ComboBox::ComboBox() = default;
ComboBox::~ComboBox() = default;
// Items and values are stored independently: their lengths are not compared, and the selected
// index stays as it was even if the new list is shorter.
void ComboBox::SetItems(std::vector<std::string> t) { items_ = std::move(t); }
void ComboBox::SetValues(std::vector<std::string> v) { values_ = std::move(v); }
void ComboBox::SetSelectedIndex(int i) { selected_ = i; }
// Empty for any selection; SetValue likewise leaves the selected index alone.
std::string ComboBox::value() const { return {}; }
void ComboBox::SetValue(const std::string&) {}
std::string ComboBox::title() const { return {}; }
void ComboBox::SetTitle(const std::string&) {}
// Reports closed, which agrees with ShowDropdown and HideDropdown having no effect.
bool ComboBox::dropdownShown() const { return false; }
void ComboBox::ShowDropdown() {}
void ComboBox::HideDropdown() {}
void ComboBox::ChooseByUser(int) {}
void ComboBox::OnTouchBeginInternal(EventContext&) {}
void ComboBox::OnTouchEndInternal(EventContext&) {}
void ComboBox::OnClickInternal(EventContext&) {}
void ComboBox::SetupFromItem(const PackageItem& item, BuildContext& ctx) { Component::SetupFromItem(item, ctx); }
void ComboBox::SetupFromChild(const nlohmann::json& c, BuildContext& ctx) { Component::SetupFromChild(c, ctx); }
void ComboBox::Dispose() { Component::Dispose(); }

ProgressBar::ProgressBar() = default;
// The bounds and the value are stored without clamping against each other, so they can be set in
// any order and the value may lie outside the range.
void ProgressBar::SetMin(double v) { min_ = v; }
void ProgressBar::SetMax(double v) { max_ = v; }
void ProgressBar::SetValue(double v) { value_ = v; }
// A constant, so equal bounds cause no division by zero.
double ProgressBar::fraction() const { return 0; }
void ProgressBar::SetupFromItem(const PackageItem& item, BuildContext& ctx) { Component::SetupFromItem(item, ctx); }
void ProgressBar::SetupFromChild(const nlohmann::json& c, BuildContext& ctx) { Component::SetupFromChild(c, ctx); }
void ProgressBar::AfterSetup() { Component::AfterSetup(); }
void ProgressBar::OnSizeChanged() {}

Slider::Slider() = default;
Slider::~Slider() = default;
// As in the progress bar, the bounds and the value do not limit each other.
void Slider::SetMin(double v) { min_ = v; }
void Slider::SetMax(double v) { max_ = v; }
void Slider::SetValue(double v) { value_ = v; }
double Slider::fraction() const { return 0; }
void Slider::SetupFromItem(const PackageItem& item, BuildContext& ctx) { Component::SetupFromItem(item, ctx); }
void Slider::SetupFromChild(const nlohmann::json& c, BuildContext& ctx) { Component::SetupFromChild(c, ctx); }
void Slider::AfterSetup() { Component::AfterSetup(); }
// The touch handlers leave value_ alone; it changes through SetValue.
void Slider::OnTouchBeginInternal(EventContext&) {}
void Slider::OnTouchMoveInternal(EventContext&) {}
void Slider::OnTouchEndInternal(EventContext&) {}
void Slider::OnSizeChanged() {}

// The three setters store the offset as given: they do not clamp it and send no event.
void ScrollPane::SetPosX(float v) { posX_ = v; }
void ScrollPane::SetPosY(float v) { posY_ = v; }
void ScrollPane::SetPos(float x, float y) { posX_ = x; posY_ = y; }
// The view size and the largest offsets are all zero here, and the setters above do not consult
// them.
float ScrollPane::viewWidth() const { return 0; }
float ScrollPane::viewHeight() const { return 0; }
float ScrollPane::maxX() const { return 0; }
float ScrollPane::maxY() const { return 0; }
void ScrollPane::ScrollToView(const eng::Rect&) {}
bool ScrollPane::IsInView(const eng::Rect&) const { return false; }
// The offset is left alone even when the new content is shorter than it.
void ScrollPane::SetContentSize(float w, float h) { contentW_ = w; contentH_ = h; }
void ScrollPane::OnTouchBegin(EventContext&) {}
void ScrollPane::OnTouchMove(EventContext&) {}
void ScrollPane::OnTouchEnd(EventContext&) {}
void ScrollPane::Glide(float) {}

List::List() = default;
List::~List() = default;
// Stores the count without building rows, so GetRowAt gives null even for an index below the
// count.
void List::SetNumItems(int n) { numItems_ = n; }
void List::SetVirtual() { virtual_ = true; }
void List::SetLayout(ListLayout l) { layout_ = l; }
void List::SetLineGap(float g) { gap_ = g; }
// Null and -1 mean that there is no such row; callers test for them before using the result.
Object* List::GetRowAt(int) const { return nullptr; }
int List::RowIndexOf(const Object*) const { return -1; }
int List::ChildIndexToItemIndex(int) const { return -1; }
int List::ItemIndexToChildIndex(int) const { return -1; }
std::vector<std::pair<int, Object*>> List::DrawnRows() const { return {}; }
// Returns null, so the result has to be checked before a name or title is set on it.
Object* List::AddItemFromPool(const std::string&) { return nullptr; }
void List::RemoveChildrenToPool() {}
int List::selectedIndex() const { return -1; }
// Returns a copy, which the caller may keep or change without touching the list.
std::vector<int> List::selection() const { return selected_; }
void List::SetSelectedIndex(int) {}
void List::AddSelection(int, bool) {}
void List::RemoveSelection(int) {}
void List::ClearSelection() {}
bool List::IsSelected(int) const { return false; }
void List::ScrollToView(int) {}
eng::Rect List::RowRect(int) const { return {}; }
// Both conversions return the point unchanged, so a round trip gives back the same point.
eng::Vec2 List::GlobalToContent(eng::Vec2 p) const { return p; }
eng::Vec2 List::ContentToGlobal(eng::Vec2 p) const { return p; }
eng::Vec2 List::rowSize() const { return {}; }
void List::SetupFromChild(const nlohmann::json& c, BuildContext& ctx) { Component::SetupFromChild(c, ctx); }
void List::OnTouchBeginInternal(EventContext&) {}
void List::OnTouchMoveInternal(EventContext&) {}
void List::OnTouchEndInternal(EventContext&) {}
void List::OnClickInternal(EventContext&) {}
void List::Dispose() { Component::Dispose(); }
void List::NotifyStage(bool added) { Component::NotifyStage(added); }
void List::OnScrolled() {}
void List::OnSizeChanged() {}

// Zero without a texture, so the size of an empty region can be read without a check by the
// caller.
float TextureRegion::width() const { return texture ? static_cast<float>(texture->width()) : 0; }
float TextureRegion::height() const { return texture ? static_cast<float>(texture->height()) : 0; }
Loader::Loader() = default;
Loader::~Loader() = default;
// Stores the URL and nothing more; LoadExternal is not called from here.
void Loader::SetURL(const std::string& u) { url_ = u; }
// The whole region is replaced, so a rectangle from an earlier call does not outlive its texture.
void Loader::SetTexture(std::shared_ptr<eng::Texture> t) { texture_ = {std::move(t), {}}; }
void Loader::SetTexture(std::shared_ptr<eng::Texture> t, const eng::Rect& r) { texture_ = {std::move(t), r}; }
void Loader::SetTexture(const TextureRegion& r) { texture_ = r; }
void Loader::SetFill(LoaderFill f) { fill_ = f; }
void Loader::SetAlign(Align a) { align_ = a; }
void Loader::SetVerticalAlign(VAlign v) { valign_ = v; }
void Loader::SetAutoSize(bool on) { autoSize_ = on; }
void Loader::SetColor(eng::Color c) { tint_ = c; }
Component* Loader::component() const { return nullptr; }
MovieClip* Loader::movieClip() const { return nullptr; }
void Loader::ClearAnimationFrames() {}
bool Loader::playing() const { return false; }
void Loader::SetPlaying(bool) {}
int Loader::frame() const { return 0; }
void Loader::SetFrame(int) {}
eng::Vec2 Loader::sourceSize() const { return {}; }
void Loader::Dispose() { Component::Dispose(); }
// Drawing and hit testing are left to Component; texture_, tint_ and the fill mode are not read
// here.
void Loader::Draw(const DrawState& s) { Component::Draw(s); }
Object* Loader::HitTest(eng::Vec2 p, const Affine& m) { return Component::HitTest(p, m); }
void Loader::SetupFromChild(const nlohmann::json& c, BuildContext& ctx) { Component::SetupFromChild(c, ctx); }
void Loader::LoadExternal() {}
// The region is passed by reference, so the caller's own copy is emptied. The texture is released
// once no other shared owner holds it.
void Loader::FreeExternal(TextureRegion& t) { t = {}; }
void Loader::OnExternalLoadSuccess(const TextureRegion& t) { texture_ = t; }
// Raises the flag and keeps the texture set before.
void Loader::OnExternalLoadFailed() { error_ = true; }
void Loader::OnSizeChanged() {}

// Set in the constructor, so an input is focusable before any design is applied to it.
TextInput::TextInput() { focusable = true; }
TextInput::~TextInput() = default;
// Text goes to TextField as it is; maxLength_ does not shorten it here.
void TextInput::SetText(const std::string& t) { TextField::SetText(t); }
void TextInput::SetPrompt(const std::string& p) { prompt_ = p; }
void TextInput::SetMaxLength(int n) { maxLength_ = n; }
void TextInput::SetKeyboardInput(bool on) { keyboardInput_ = on; }
bool TextInput::focused() const { return false; }
void TextInput::RequestFocus() {}
// Remembers the options for later reading. The string pointer is not looked at, so null is fine.
void TextInput::OpenKeyboard(const KeyboardOptions& o, const std::string*) { lastKeyboard_ = o; }
void TextInput::CloseKeyboard() {}
void TextInput::InsertText(const std::string&) {}
void TextInput::DeleteBackward() {}
// TextField does the drawing; prompt_ is not drawn here.
void TextInput::Draw(const DrawState& s) { TextField::Draw(s); }
void TextInput::SetupFromChild(const nlohmann::json& c, BuildContext& ctx) { TextField::SetupFromChild(c, ctx); }
void TextInput::OnClickInternal(EventContext&) {}
void TextInput::Dispose() { TextField::Dispose(); }
void TextInput::ProcessInput() {}

void Drag::SetDraggable(Object*, bool) {}
bool Drag::IsDraggable(const Object*) { return false; }
void Drag::Start(Object*, int) {}
void Drag::Stop(Object*) {}
bool Drag::IsDragging(const Object*) { return false; }
Object* Drag::DraggedBy(int) { return nullptr; }
// Created on the first call, which C++ guarantees happens once even with several threads. It is
// not deleted, so it stays usable while other static objects are destroyed at exit.
DragDropManager& DragDropManager::Get() { static auto* m = new DragDropManager(); return *m; }
Loader* DragDropManager::dragAgent() { return nullptr; }
bool DragDropManager::dragging() const { return dragging_; }
void DragDropManager::StartDrag(Object*, const std::string&, std::any, int) {}
void DragDropManager::Cancel() {}
void DragDropManager::OnAgentDragEnd(EventContext&) {}

}  // namespace ui
