#pragma once
// The readers and writers that walk a record's field list (data/core/fields.h).
//
//   std::string text = JsonMapper::ToJson(record);          // file text
//   MapInfoModel m = JsonMapper::FromJson<MapInfoModel>(text); // or DecodeError
//
// Reading always builds a fresh record from its constructor, so a failure
// (DecodeError) leaves whatever the caller holds untouched. Keys are matched
// exactly (case included); unknown keys are skipped; missing keys and null
// values keep the constructor's value.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/core/fields.h"
#include "data/core/json.h"

class JsonReader;

// Reads one command row (class chosen by its "type", old formats upgraded).
// Defined with the command classes.
DeepPtr<CommandItemModel> ReadCommandRecord(const Json& node, JsonReader& r);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsDeepPtr : std::false_type {};
template <class T>
struct IsDeepPtr<DeepPtr<T>> : std::true_type {};

class JsonWriter {
public:
    explicit JsonWriter(Codec codec) : codec_(codec) {}
    Codec codec() const { return codec_; }

    // The object of one record.
    template <class T>
    Json Record(const T& rec) {
        Json obj = Json::object();
        Json* saved = cur_;
        cur_ = &obj;
        const_cast<T&>(rec).Fields(*this);  // the writer never changes a field
        cur_ = saved;
        return obj;
    }

    // The object of a record reached through its base (a command row).
    template <class C>
    Json Polymorphic(const C& rec) {
        Json obj = Json::object();
        Json* saved = cur_;
        cur_ = &obj;
        rec.WriteFields(*this);
        cur_ = saved;
        return obj;
    }

    template <class T>
    void operator()(std::string_view key, const T& field, FieldOpt opt = {}) {
        (*cur_)[std::string(key)] = Value(field, opt);
    }
    void Discriminator(std::string_view key, std::string_view value) {
        (*cur_)[std::string(key)] = std::string(value);
    }

    template <class T>
    Json Value(const T& v, FieldOpt opt = {}) {
        if constexpr (std::is_same_v<T, bool>) {
            return Json(v);
        } else if constexpr (std::is_same_v<T, int>) {
            return Json(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (opt.nullable && v.empty() && codec_ == Codec::Mapper) return Json(nullptr);
            return Json(v);
        } else if constexpr (IsVector<T>::value) {
            using U = typename T::value_type;
            Json arr = Json::array();
            for (const U& e : v) arr.push_back(Value<U>(e, opt));
            return arr;
        } else if constexpr (IsDeepPtr<T>::value) {
            if (!v) return Json(nullptr);
            return Polymorphic(*v);
        } else if constexpr (HasFields<T>) {
            return Record(v);
        } else {
            static_assert(sizeof(T) == 0, "field type not supported by the codecs");
        }
    }

private:
    Codec codec_;
    Json* cur_ = nullptr;
};

// Rough bytes a default-constructed record holds on the heap (a career's
// five curves of 99 values, a page's add row and route), so the reader can
// charge what each `{}` in a file turns into.
struct HeapEstimate {
    static constexpr size_t kCommandRow = 128;  // a polymorphic row, about
    size_t bytes = 0;

    template <class T>
    void operator()(std::string_view, T& field, FieldOpt = {}) { Add(field); }
    void Discriminator(std::string_view, std::string_view) {}

    template <class T>
    void Add(T& v) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (v.capacity() > 15) bytes += v.capacity();
        } else if constexpr (IsVector<T>::value) {
            bytes += v.capacity() * sizeof(typename T::value_type);
            for (auto& e : v) Add(e);
        } else if constexpr (IsDeepPtr<T>::value) {
            if (v) bytes += kCommandRow;
        } else if constexpr (HasFields<T>) {
            v.Fields(*this);
        }
    }

    template <class T>
    static size_t DefaultOf() {
        static const size_t n = [] {
            T rec = T();
            HeapEstimate e;
            e.Add(rec);
            return e.bytes;
        }();
        return n;
    }
};

class JsonReader {
public:
    // What one file may decode to, about (bytes of records and lists). Far
    // above any real project; it stops a small file of empty rows, each
    // given large defaults, from exhausting memory.
    static constexpr size_t kMaxDecodedBytes = size_t{128} << 20;

    explicit JsonReader(Codec codec) : codec_(codec) {}
    Codec codec() const { return codec_; }

    // Reads obj into rec (which holds its constructor values), then runs the
    // record's AfterRead.
    template <class T>
    void Record(const Json& obj, T& rec) {
        if (!obj.is_object()) Fail("expected an object");
        const Json* saved = cur_;
        cur_ = &obj;
        rec.Fields(*this);
        cur_ = saved;
        if constexpr (HasAfterRead<T>) rec.AfterRead();
    }

    // Reads obj into a record reached through its base (a command row).
    template <class C>
    void Polymorphic(const Json& obj, C& rec) {
        const Json* saved = cur_;
        cur_ = &obj;
        rec.ReadFields(*this);
        cur_ = saved;
    }

    template <class T>
    void operator()(std::string_view key, T& field, FieldOpt opt = {}) {
        auto it = cur_->find(std::string(key));
        if (it == cur_->end() || it->is_null()) return;
        path_.emplace_back(key);
        Value(*it, field, opt);
        path_.pop_back();
    }
    void Discriminator(std::string_view, std::string_view) {}

    template <class T>
    void Value(const Json& j, T& out, FieldOpt opt = {}) {
        if constexpr (std::is_same_v<T, bool>) {
            if (codec_ == Codec::Verel) {
                auto t = jsontext::TextForm(j);
                if (!t) Fail("expected a scalar");
                out = (*t == "True");
            } else {
                if (!j.is_boolean()) Fail("expected true or false");
                out = j.get<bool>();
            }
        } else if constexpr (std::is_same_v<T, int>) {
            out = ReadInt(j);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (codec_ == Codec::Verel) {
                auto t = jsontext::TextForm(j);
                if (!t) Fail("expected a scalar");
                out = std::move(*t);
            } else {
                if (!j.is_string()) Fail("expected a text");
                out = j.get<std::string>();
            }
        } else if constexpr (IsVector<T>::value) {
            using U = typename T::value_type;
            if (!j.is_array()) Fail("expected a list");
            T list;
            Charge(j.size() * sizeof(U));
            if constexpr (HasFields<U> && !IsCommandRecord<U>) Charge(j.size() * HeapEstimate::DefaultOf<U>());
            if constexpr (IsDeepPtr<U>::value) Charge(j.size() * HeapEstimate::kCommandRow);
            list.reserve(j.size());
            size_t i = 0;
            for (const Json& e : j) {
                path_.push_back("[" + std::to_string(i++) + "]");
                if constexpr (IsDeepPtr<U>::value) {
                    static_assert(std::is_same_v<U, DeepPtr<CommandItemModel>>,
                                  "polymorphic lists hold command records");
                    U row = ReadCommandRecord(e, *this);
                    if (opt.accept && !opt.accept(*row))
                        Fail(std::string("not allowed here (expected ") +
                             (opt.acceptWhat ? opt.acceptWhat : "another command") + ")");
                    list.push_back(std::move(row));
                } else {
                    U tmp = U();  // not U tmp{}: GCC 12 at -O3 warns falsely on aggregates with bases
                    if (e.is_null()) {
                        // A null element keeps the element's default.
                    } else {
                        Value(e, tmp, opt);
                    }
                    list.push_back(std::move(tmp));
                }
                path_.pop_back();
            }
            out = std::move(list);
        } else if constexpr (IsDeepPtr<T>::value) {
            static_assert(std::is_same_v<T, DeepPtr<CommandItemModel>>, "polymorphic fields hold command records");
            out = ReadCommandRecord(j, *this);
        } else if constexpr (IsCommandRecord<T>) {
            // A command held by value (a page's route) is read through its own
            // type, which must be exactly this class.
            if (!j.is_object()) Fail("expected an object");
            auto t = j.find("type");
            if (t == j.end() || t->is_null()) Fail("command without type");
            auto name = jsontext::TextForm(*t);
            if (!name || *name != T::kTypeName)
                Fail("expected type " + std::string(T::kTypeName) + ", found " +
                     (name ? jsontext::Brief(Json(*name)) : jsontext::Brief(*t)));
            Record(j, out);
        } else if constexpr (HasFields<T>) {
            Record(j, out);
        } else {
            static_assert(sizeof(T) == 0, "field type not supported by the codecs");
        }
    }

    int ReadInt(const Json& j) {
        // An integer node's text form is its own decimal text, so every codec
        // reads it directly (tile layers hold tens of thousands of them).
        if (j.is_number_integer() && !j.is_number_unsigned()) {
            const auto v = j.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
        } else if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
        }
        if (codec_ == Codec::Verel) {
            auto t = jsontext::TextForm(j);
            if (!t) Fail("expected a number");
            auto v = jsontext::ParseInt(*t);
            if (!v) Fail("not a 32-bit integer: " + jsontext::Brief(Json(*t)));
            return *v;
        }
        if (j.is_number_integer() || j.is_number_unsigned()) {
            // Checked on the text so that int64 and uint64 go the same way.
            auto v = jsontext::ParseInt(j.dump());
            if (!v) Fail("not a 32-bit integer: " + jsontext::Brief(j));
            return *v;
        }
        Fail("expected an integer, found " + std::string(j.type_name()));
    }

    // Where the reader is, for messages: "MapEventList[0].PageList[1]".
    std::string Where() const {
        std::string s;
        for (const auto& p : path_) {
            if (!s.empty() && p.front() != '[') s += '.';
            s += p;
        }
        return s;
    }
    // Counts bytes towards kMaxDecodedBytes; a DecodeError beyond it.
    void Charge(size_t bytes) {
        if (bytes > kMaxDecodedBytes - spent_) Fail("the file holds more data than any project could");
        spent_ += bytes;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        std::string at = Where();
        throw DecodeError(at.empty() ? what : at + ": " + what);
    }

private:
    Codec codec_;
    const Json* cur_ = nullptr;
    std::vector<std::string> path_;
    size_t spent_ = 0;
};

// Tree and text of a record in one codec.
template <class T>
Json ToTree(const T& rec, Codec codec) {
    JsonWriter w(codec);
    return w.Record(rec);
}
template <class T>
T FromTree(const Json& j, Codec codec) {
    T rec{};
    JsonReader r(codec);
    try {
        r.Record(j, rec);
    } catch (const Json::exception& e) {
        throw DecodeError(std::string("JSON error: ") + e.what());
    }
    return rec;
}
template <class T>
T FromText(std::string_view text, Codec codec) {
    return FromTree<T>(jsontext::Parse(text), codec);
}

// The engine's JSON utility: plain records (system, map list, tilesets,
// version, start-up record, saved games).
struct JsonUtil {
    template <class T>
    static std::string ToJson(const T& rec) { return jsontext::DumpUtil(ToTree(rec, Codec::Util)); }
    template <class T>
    static T FromJson(std::string_view text) { return FromText<T>(text, Codec::Util); }
};

// The JSON mapper: database, map and common-event files.
struct JsonMapper {
    template <class T>
    static std::string ToJson(const T& rec) { return jsontext::DumpMapper(ToTree(rec, Codec::Mapper)); }
    template <class T>
    static T FromJson(std::string_view text) { return FromText<T>(text, Codec::Mapper); }
};

// Field-by-field equality of two records of one class.
template <class T>
bool RecordsEqual(const T& a, const T& b) {
    return ToTree(a, Codec::Mapper) == ToTree(b, Codec::Mapper);
}

// `a == b` for every record with a field list (found through the records'
// own namespace, the global one). Command records compare through their
// dynamic class instead (data/commands/command_item.h).
template <HasFields T>
    requires(!std::is_base_of_v<CommandItemModel, T>)
bool operator==(const T& a, const T& b) {
    return RecordsEqual(a, b);
}
