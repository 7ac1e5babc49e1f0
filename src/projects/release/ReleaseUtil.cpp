/*
 * Works out which files of a project its records refer to and copies them into a destination
 * folder tree on a worker thread. CopyThread ties the steps together: TakeSnapshot copies the
 * loaded records on the calling thread, then the worker runs GetUseFile on that copy and hands the
 * list to CopyUsed. The worker must not read the live records, so anything GetUseFile needs from
 * memory has to travel in the snapshot. The outcome goes back through FileOperate::ToMainThread,
 * and JoinWorkers waits for the same worker set that CopyThread starts on.
 */
#include "projects/release/ReleaseUtil.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "data/core/codec.h"
#include "data/core/data_manager.h"
#include "data/records/map_records.h"
#include "data/servers/map_info_data_server.h"
#include "data/store/single_data.h"
#include "data/config.h"
#include "device/BridgePlugins.h"
#include "device/FileOperate.h"
#include "engine/files.h"
#include "engine/log.h"

namespace fs = std::filesystem;

namespace {

// The function-local static is built on first use, so CopyThread and JoinWorkers share one set of
// threads.
device::WorkerThreads& Workers() {
    static device::WorkerThreads w;
    return w;
}

// A name from a project file as a log line may show it: control bytes as '?'.
std::string Loggable(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

// Collects relative paths once each, refusing names that are not bare names.
class UseList {
public:
    // Drops an empty name silently, since an unset image or sound is normal, but logs an unsafe
    // one. The folder must end in "/", because the two strings are simply joined: "audio/SE/" and
    // "a.ogg" give "audio/SE/a.ogg".
    void Add(const std::string& folder, const std::string& name) {
        if (name.empty()) return;
        if (!eng::files::IsSafeName(name)) {
            eng::Log::Warning("publishing: skipped the unsafe file name \"" + Loggable(name) + "\" in " + folder);
            return;
        }
        std::string rel = folder + name;
        // The set decides whether the path is new and the vector keeps the order of first use, so
        // a picture shown by ten events is listed once, where it first appeared.
        if (seen_.insert(rel).second) list_.push_back(std::move(rel));
    }
    void Commands(const CommandVec& list) {
        for (const CommandPtr& c : list) {
            if (!c) continue;
            // Pictures and sounds are the two command types that contribute a file here; a command
            // of another type falls through both casts and adds nothing.
            if (auto* p = dynamic_cast<const PhotoModel*>(c.get())) {
                Add("image/picture/", p->path);
            } else if (auto* a = dynamic_cast<const AudioModel*>(c.get())) {
                const auto& folders = ReleaseUtil::audiopath();
                // The command's loop value serves as the index into audiopath(): 1 gives
                // "audio/ENV/". The range check comes first because the value is read from project
                // data, and -1 or 3 would index outside the three folders.
                if (a->loop >= 0 && a->loop < static_cast<int>(folders.size())) Add(folders[static_cast<size_t>(a->loop)], a->path);
            }
        }
    }
    // Moves the list out, so this is the last call on a UseList.
    std::vector<std::string> Take() { return std::move(list_); }

private:
    std::set<std::string> seen_;
    std::vector<std::string> list_;
};

// Looks at the entry itself without following a link, so a symbolic link counts as not regular
// even when it points to a file. A missing path also gives false, because the error goes to ec
// instead of being thrown.
bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(p, ec));
}

bool Readable(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return in.good();
}

}  // namespace

const std::vector<std::string>& ReleaseUtil::audiopath() {
    static const std::vector<std::string> p{"audio/BGM/", "audio/ENV/", "audio/SE/"};
    return p;
}

const std::vector<std::string>& ReleaseUtil::Folders() {
    static const std::vector<std::string> f{
        "image/",         "image/character/", "image/tileset/", "image/title/",     "image/system/", "image/over/",
        "image/picture/", "data/",            "audio/",         "audio/BGM/",       "audio/ENV/",    "audio/SE/",
        "image/animation/", "icon/",          "splash/",        "image/parallax/"};
    return f;
}

ReleaseUtil::Snapshot ReleaseUtil::TakeSnapshot() {
    Snapshot s;
    // Trailing slashes are cut because GetUseFile appends "/data/" itself. The size check keeps a
    // lone "/" from becoming an empty path.
    s.project = Config::ProjectPath;
    while (s.project.size() > 1 && s.project.back() == '/') s.project.pop_back();
    if (auto* maps = DataManager::Inst().Find<MapInfoDataServer>())
        for (const MapListItemModel& m : maps->MapList()) s.mapFiles.push_back(m.SafeFileName());
    // The SingleData sections may be null when nothing is loaded; such a section leaves its part
    // of the snapshot empty.
    if (SingleData::comeves) s.comeves = *SingleData::comeves;
    if (SingleData::roles)
        for (const RoleModel& r : *SingleData::roles) s.rolePaths.push_back(r.path);
    if (SingleData::tilesets)
        for (const TilesetsModel& t : *SingleData::tilesets) s.tilesetPaths.push_back(t.path);
    if (SingleData::animations)
        for (const AnimationModel& a : *SingleData::animations) s.animations.emplace_back(a.image, a.audio);
    if (SingleData::system) s.aiList = SingleData::system->aiList;
    return s;
}

std::vector<std::string> ReleaseUtil::GetUseFile(const Snapshot& s) {
    UseList use;
    const std::string data = s.project + "/data/";
    for (const std::string& file : s.mapFiles) {
        auto text = DataManager::ReadAllText(data + file, ReadSource::FileSystem);
        // A map that cannot be read or decoded costs its own references and a log line, while the
        // remaining maps are still scanned.
        if (!text) {
            eng::Log::Warning("publishing: the map file " + file + " cannot be read");
            continue;
        }
        MapInfoModel map;
        try {
            map = FromText<MapInfoModel>(*text, Codec::Verel);
        } catch (const DecodeError& e) {
            eng::Log::Warning("publishing: the map file " + file + " is damaged: " + e.what());
            continue;
        }
        use.Add("image/parallax/", map.FarImg);
        for (const MapElementModel& ev : map.MapEventList)
            for (const EventPageModel& page : ev.PageList) {
                // "[..." is a tile of the tileset, not a file.
                if (!page.HeadPath.empty() && page.HeadPath.front() != '[') use.Add("image/character/", page.HeadPath);
                use.Commands(page.CommandList);
            }
    }
    for (const CommonEvModel& c : s.comeves) use.Commands(c.commandList);
    for (const std::string& p : s.rolePaths) use.Add("image/character/", p);
    for (const std::string& p : s.tilesetPaths) use.Add("image/tileset/", p);
    // These four names are fixed and no record has to mention them. If the project lacks one,
    // CopyUsed counts it as skipped.
    use.Add("image/system/", "IconSet.png");
    use.Add("image/system/", "Skin.png");
    use.Add("icon/", "icon.png");
    use.Add("splash/", "splash.png");
    for (const auto& [image, audio] : s.animations) {
        // An animation without an image is passed over whole, so its sound is not listed either.
        if (image.empty()) continue;
        use.Add("image/animation/", image);
        use.Add("audio/SE/", audio);
    }
    // The position in aiList chooses the folder: entry 2 goes to "image/over/", entry 4 to
    // "audio/BGM/". Entry 0 has no folder, so the loop starts at 1 and never passes the null
    // pointer to Add; entries from 8 on are ignored.
    static const char* const kSystemFolders[] = {nullptr, "image/title/", "image/over/", "audio/BGM/",
                                                 "audio/BGM/", "audio/SE/", "audio/SE/", "audio/SE/"};
    for (size_t i = 1; i < s.aiList.size() && i < std::size(kSystemFolders); ++i) use.Add(kSystemFolders[i], s.aiList[i]);
    std::error_code ec;
    std::vector<std::string> dataFiles;
    for (const fs::directory_entry& e : fs::directory_iterator(data, ec))
        if (IsRegularFile(e.path())) dataFiles.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting makes the list the same from run to run.
    std::sort(dataFiles.begin(), dataFiles.end());
    for (const std::string& f : dataFiles) use.Add("data/", f);
    return use.Take();
}

ReleaseUtil::CopyResult ReleaseUtil::CopyUsed(const std::string& project, const std::string& dest,
                                              const std::vector<std::string>& files) {
    CopyResult r;
    const fs::path root(project), to(dest);
    for (const std::string& f : Folders()) {
        std::error_code ec;
        // A folder that already exists is no error here, so a destination that is partly filled is
        // accepted.
        fs::create_directories(to / f, ec);
        if (ec) {
            r.ok = false;
            r.error = "cannot create " + f + ": " + ec.message();
            return r;
        }
    }
    for (const std::string& rel : files) {
        // The list is checked again here because CopyUsed is public and may be given paths that
        // did not come from GetUseFile.
        if (!eng::files::IsSafeRelative(rel)) {
            ++r.skipped;
            continue;
        }
        const fs::path src = root / rel, dst = to / rel;
        std::error_code ec;
        // The destination is also examined without following links, so even a dangling link there
        // counts as occupied and is left alone.
        if (!IsRegularFile(src) || fs::exists(fs::symlink_status(dst, ec))) {
            ++r.skipped;
            continue;
        }
        fs::copy_file(src, dst, fs::copy_options::none, ec);
        if (!ec) {
            ++r.copied;
            continue;
        }
        // A failed copy may be the fault of either side. If the source cannot be opened, that one
        // file is left out and the copy goes on; if it opens, the destination is blamed and the
        // whole copy ends.
        if (!Readable(src)) {
            eng::Log::Warning("publishing: " + rel + " cannot be read and is left out");
            ++r.skipped;
            continue;
        }
        fs::remove(dst, ec);
        r.ok = false;
        r.error = "cannot write " + rel + ": " + ec.message();
        return r;
    }
    return r;
}

void ReleaseUtil::CopyThread(const std::string& dest, std::function<void(bool ok)> finish) {
    // Must run before the worker starts, while still on the caller's thread.
    Snapshot s = TakeSnapshot();
    Workers().Start([s = std::move(s), dest, finish = std::move(finish)]() mutable {
        bool ok = false;
        try {
            CopyResult r = CopyUsed(s.project, dest, GetUseFile(s));
            ok = r.ok;
            if (!r.ok) eng::Log::Error("publishing: copying the used files failed: " + r.error);
            else eng::Log::Info("publishing: " + std::to_string(r.copied) + " used files copied");
        } catch (const std::exception& e) {
            // An exception leaves ok false, so finish is still called and the caller is not left
            // waiting.
            eng::Log::Error(std::string("publishing: copying the used files failed: ") + e.what());
        }
        FileOperate::ToMainThread([finish = std::move(finish), ok] {
            if (finish) finish(ok);
        });
    });
}

void ReleaseUtil::JoinWorkers() { Workers().JoinAll(); }
