#pragma once
// Records and their field lists.
//
// A record is a plain struct that lists its fields once, in file order,
// through a member template:
//
//     struct MapListItemModel {
//         int Order = 0;
//         int MapID = 0;
//         std::string MapName;
//         std::string MapPath;
//         template <class V> void Fields(V& v) {
//             v("Order", Order); v("MapID", MapID);
//             v("MapName", MapName); v("MapPath", MapPath);
//         }
//     };
//
// That one list drives every reader and writer (data/core/codec.h) and record
// equality (`a == b` works for any record, through the writer). Key order in
// written files is the order of the list. Supported field types: int, bool,
// std::string, nested records, std::vector of any of these (nested vectors
// too), DeepPtr<CommandItemModel> and command records held by value.
//
// Options, as a third argument:
//   v("content", content, kNullable)      an unset (empty) text the mapper
//                                         writes as null;
//   v("moveList", moveList, FieldOpt{...}) a command list whose rows must pass
//                                         `accept`; any other row is a decode
//                                         error.
// A record may define `void AfterRead()`: the readers call it after every
// read of that record (padding fixed-length lists, closing lists with their
// add row). Base fields first: a derived record calls `Base::Fields(v)` at
// the top of its own list.
#include <concepts>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class CommandItemModel;

struct FieldOpt {
    bool nullable = false;
    // For command lists: which rows are allowed (nullptr: every command class).
    bool (*accept)(const CommandItemModel&) = nullptr;
    // Named in the decode error when a row is refused ("a route step").
    const char* acceptWhat = nullptr;
};

inline constexpr FieldOpt kNullable{true, nullptr, nullptr};

// A record with a field list. (Checked with a probe visitor that accepts
// anything, so it also holds for classes whose list calls a base list.)
struct FieldProbe {
    template <class T>
    void operator()(std::string_view, T&, FieldOpt = {}) {}
    void Discriminator(std::string_view, std::string_view) {}
};
template <class T>
concept HasFields = requires(T& t, FieldProbe& p) { t.Fields(p); };

template <class T>
concept HasAfterRead = requires(T& t) { t.AfterRead(); };

// A command record held by value (a page's route): it names its class.
template <class T>
concept IsCommandRecord = HasFields<T> && requires { T::kTypeName; };

// An owning pointer whose copy is a deep clone (T::Clone()), so copying a
// record never shares a polymorphic element between two lists.
template <class T>
class DeepPtr {
public:
    DeepPtr() = default;
    DeepPtr(std::nullptr_t) {}
    explicit DeepPtr(std::unique_ptr<T> p) : p_(std::move(p)) {}
    template <class U>
        requires std::derived_from<U, T>
    DeepPtr(DeepPtr<U>&& o) : p_(o.release()) {}
    template <class U>
        requires std::derived_from<U, T>
    DeepPtr(std::unique_ptr<U> p) : p_(std::move(p)) {}

    DeepPtr(const DeepPtr& o) : p_(o.p_ ? CloneOf(*o.p_) : nullptr) {}
    DeepPtr(DeepPtr&&) noexcept = default;
    DeepPtr& operator=(const DeepPtr& o) {
        if (this != &o) p_ = o.p_ ? CloneOf(*o.p_) : nullptr;
        return *this;
    }
    DeepPtr& operator=(DeepPtr&&) noexcept = default;

    T* get() const { return p_.get(); }
    T& operator*() const { return *p_; }
    T* operator->() const { return p_.get(); }
    explicit operator bool() const { return static_cast<bool>(p_); }
    T* release() { return p_.release(); }
    void reset(T* p = nullptr) { p_.reset(p); }

    // Typed access: nullptr when the element is not a U.
    template <class U>
    U* As() const { return dynamic_cast<U*>(p_.get()); }

    // Equal when both are empty or both hold equal records (T::Equals).
    friend bool operator==(const DeepPtr& a, const DeepPtr& b) {
        if (!a.p_ || !b.p_) return !a.p_ && !b.p_;
        return a.p_->Equals(*b.p_);
    }

private:
    static std::unique_ptr<T> CloneOf(const T& v) {
        auto c = v.Clone();
        return std::unique_ptr<T>(static_cast<T*>(c.release()));
    }
    std::unique_ptr<T> p_;
};

// Pads a fixed-length list read from a file to the length code relies on.
template <class T>
void PadTo(std::vector<T>& v, size_t n, const T& fill = T{}) {
    if (v.size() < n) v.resize(n, fill);
}
