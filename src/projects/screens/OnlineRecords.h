#pragma once
// The two records the program reads from its web site, and their reader.
// What comes from the network is read by field name and leniently: a missing
// or wrongly typed member becomes "", and only a JSON object gives a record.
#include <optional>
#include <string>
#include <string_view>

#include "data/core/fields.h"
#include "data/core/json.h"

// "quillora/version": the newest version of the program.
struct UpdataInfo {
    std::string version;
    std::string url;
    std::string content;
    std::string force;  // exactly "y": the update may not be refused
    std::string md5;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("url", url);
        v("content", content);
        v("force", force);
        v("md5", md5);
    }
};

// "quillora/notice": the notice board's message.
struct NoticeInfo {
    std::string date;  // a dotted stamp compared with the "notice" preference
    std::string title;
    std::string content;

    template <class V>
    void Fields(V& v) {
        v("date", date);
        v("title", title);
        v("content", content);
    }
};

namespace online {

// Reads the text fields of a record; the caps of the network layer bound the text.
class LenientReader {
public:
    explicit LenientReader(const Json& obj) : obj_(obj) {}
    void operator()(std::string_view key, std::string& out, FieldOpt = {}) {
        auto it = obj_.find(std::string(key));
        out = it != obj_.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

private:
    const Json& obj_;
};

template <class T>
std::optional<T> Read(std::string_view text) {
    Json j;
    try {
        j = jsontext::Parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!j.is_object()) return std::nullopt;
    T rec{};
    LenientReader r(j);
    rec.Fields(r);
    return rec;
}

}  // namespace online
