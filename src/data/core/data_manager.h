#pragma once
// The registry of data servers and the file helpers they read and write with.
//
// A data server derives from IData and has a public `InitData(arg)` (a file
// path for file servers; FileDataServer below does the usual work). The
// registry keeps one server per class:
//
//   auto& maps = DataManager::Inst().Init<MapInfoDataServer>(Config::MapListPath());
//   if (maps.Status().failed()) { /* refuse to open; the file is damaged */ }
//
// Decode failures never escape InitData: they come back as a LoadStatus, the
// server keeps its previous (or default) record and refuses to save over the
// damaged file.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "data/core/codec.h"

struct LoadStatus {
    enum class Kind {
        Ok,          // the file was read and decoded
        Missing,     // no text (missing, unreadable or empty file): default record
        Unreadable,  // text that did not decode: see `error`
    };
    Kind kind = Kind::Ok;
    std::string path;
    std::string error;

    bool failed() const { return kind == Kind::Unreadable; }
    bool missing() const { return kind == Kind::Missing; }
};

class IData {
public:
    virtual ~IData() = default;
    // Writes the held record to the server's file; false when nothing was
    // written (a failed write, or a server whose file did not decode).
    virtual bool SaveData() = 0;
    virtual const LoadStatus& Status() const {
        static const LoadStatus ok;
        return ok;
    }
};

// Where a read goes: the file system, or the package assets (one leading "/"
// dropped). Code off the main thread passes it explicitly.
enum class ReadSource { FileSystem, Assets };

// A whole file's text, or why there is none. A file above the size cap is
// there but cannot be read: it counts as damaged, never as missing, so no
// default record is ever saved over it.
struct FileText {
    std::optional<std::string> text;  // nothing: missing, unreadable, empty or too large
    bool tooLarge = false;
};

class DataManager {
public:
    static DataManager& Inst();

    // The registered server of type T, or nullptr; never creates one.
    template <class T>
    T* Find() {
        auto it = datalist_.find(std::type_index(typeid(T)));
        return it == datalist_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // The registered server; when none, makes one from arg and registers it.
    // The argument is ignored when a server is registered already.
    template <class T, class Arg>
    T& Get(const Arg& arg) {
        if (T* t = Find<T>()) return *t;
        return Set<T>(Make<T>(arg));
    }

    // Always makes a new server from arg and registers it in place of the old.
    template <class T, class Arg>
    T& Init(const Arg& arg) {
        return Set<T>(Make<T>(arg));
    }

    // A new, initialised server that is not registered (for loads that
    // commit only when every file decoded).
    template <class T, class Arg>
    static std::unique_ptr<T> Make(const Arg& arg) {
        auto t = std::make_unique<T>();
        t->InitData(arg);
        return t;
    }

    // Saves the registered server; true when none is registered (nothing to do).
    template <class T>
    bool Save() {
        T* t = Find<T>();
        return t ? t->SaveData() : true;
    }

    template <class T>
    T& Set(std::unique_ptr<T> server) {
        T& ref = *server;
        datalist_[std::type_index(typeid(T))] = std::move(server);
        return ref;
    }

    // Drops every server (tests, and closing a project).
    void ResetForTest() { datalist_.clear(); }

    // ---- file helpers ----

    // Whole file as text; nothing on any failure, for an empty file and for a
    // file above the size cap. The source follows Config::isGame.
    static std::optional<std::string> ReadAllText(const std::string& path);
    static std::optional<std::string> ReadAllText(const std::string& path, ReadSource src);
    static std::optional<std::string> ReadAllBytes(const std::string& path);
    static std::optional<std::string> ReadAllBytes(const std::string& path, ReadSource src);
    // The same read, telling a file above the size cap from a missing one.
    static FileText ReadFileText(const std::string& path);
    static FileText ReadFileText(const std::string& path, ReadSource src);

    // Writes text through a temporary file renamed into place, creating the
    // folder when missing. False (and a log line) when the write failed; the
    // old file is then untouched.
    static bool WriteText(const std::string& path, std::string_view text);

    // The engine JSON utility's text of model, and the JSON mapper's.
    template <class T>
    static bool SaveData(const std::string& path, const T& model) {
        return WriteText(path, JsonUtil::ToJson(model));
    }
    template <class T>
    static bool SaveData(const std::string& path, const T* model) {
        return model ? SaveData(path, *model) : false;
    }
    template <class T>
    static bool SaveDataByVerel(const std::string& path, const T& model) {
        return WriteText(path, JsonMapper::ToJson(model));
    }
    template <class T>
    static bool SaveDataByVerel(const std::string& path, const T* model) {
        return model ? SaveDataByVerel(path, *model) : false;
    }

    // Largest project file read (a damaged or hostile file must not exhaust memory).
    static constexpr size_t kMaxFileBytes = 64u << 20;

private:
    std::unordered_map<std::type_index, std::unique_ptr<IData>> datalist_;
};

// A server of one JSON file holding one root record.
//   Root      the root record (a record with a field list)
//   ReadWith  the reader (Util, Mapper or Verel)
//   WriteWith the writer (Util or Mapper)
// Loading: `path` is set; text that decodes replaces the held record; no text
// keeps the held record (a fresh server makes the constructor's); text that
// does not decode keeps the held record and marks the server unreadable, so
// SaveData refuses to write over the file. Repair() runs after every load.
template <class Root, Codec ReadWith, Codec WriteWith>
class FileDataServer : public IData {
public:
    std::string path;
    std::shared_ptr<Root> model;

    LoadStatus InitData(const std::string& p) {
        path = p;
        status_ = LoadStatus{};
        status_.path = p;
        if (StartsFresh()) model.reset();
        FileText read = ReadText(p);
        const auto& text = read.text;
        if (read.tooLarge) {
            Unreadable("larger than " + std::to_string(DataManager::kMaxFileBytes >> 20) + " MiB");
        } else if (!text || jsontext::IsBlank(*text)) {
            status_.kind = LoadStatus::Kind::Missing;
            if (text) LogBlank(p);
        } else {
            try {
                model = std::make_shared<Root>(Decode(*text));
            } catch (const DecodeError& e) {
                Unreadable(e.what());
            } catch (const std::bad_alloc&) {
                // Hostile sizes end here rather than in an abort.
                Unreadable("out of memory while reading");
            }
        }
        if (!model) model = std::make_shared<Root>();
        Repair(*model);
        return status_;
    }

    bool SaveData() override {
        if (status_.failed()) {
            LogRefusedSave(path);
            return false;
        }
        if (path.empty() || !model) return false;
        if constexpr (WriteWith == Codec::Mapper)
            return DataManager::SaveDataByVerel(path, *model);
        else
            return DataManager::SaveData(path, *model);
    }

    const LoadStatus& Status() const override { return status_; }

protected:
    // Repairs that run on every load.
    virtual void Repair(Root&) {}
    // True when every InitData starts from the constructor's record instead
    // of keeping the one held.
    virtual bool StartsFresh() const { return false; }
    virtual FileText ReadText(const std::string& p) { return DataManager::ReadFileText(p); }
    virtual Root Decode(std::string_view text) { return FromText<Root>(text, ReadWith); }

    LoadStatus status_;

    void Unreadable(const std::string& what) {
        status_.kind = LoadStatus::Kind::Unreadable;
        status_.error = what;
        LogDecodeError(status_.path, what);
    }

private:
    static void LogBlank(const std::string& p);
    static void LogDecodeError(const std::string& p, const std::string& what);
    static void LogRefusedSave(const std::string& p);
};

namespace datalog {
void Blank(const std::string& path);
void DecodeFailed(const std::string& path, const std::string& what);
void RefusedSave(const std::string& path);
}  // namespace datalog

template <class Root, Codec R, Codec W>
void FileDataServer<Root, R, W>::LogBlank(const std::string& p) { datalog::Blank(p); }
template <class Root, Codec R, Codec W>
void FileDataServer<Root, R, W>::LogDecodeError(const std::string& p, const std::string& what) {
    datalog::DecodeFailed(p, what);
}
template <class Root, Codec R, Codec W>
void FileDataServer<Root, R, W>::LogRefusedSave(const std::string& p) { datalog::RefusedSave(p); }
