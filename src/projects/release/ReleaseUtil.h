#pragma once
// What a game that carries only its used files needs from its project, and
// the copy of those files into the unpacked package. The list is made from a
// snapshot of the loaded project taken on the main thread; the maps are read
// from their files on the worker, with the project folder given explicitly.
//
// Every name taken from project data goes through the checked join: an
// absolute path, "..", a separator where a bare name belongs or a tile
// reference ("[...") never names a file, and is skipped with a log line.
#include <functional>
#include <string>
#include <vector>

#include "data/records/common_event.h"

class ReleaseUtil {
public:
    // The three audio folders relative to a project folder, by channel.
    static const std::vector<std::string>& audiopath();
    // The folders made below the destination, in order.
    static const std::vector<std::string>& Folders();

    struct Snapshot {
        std::string project;                 // the project folder (no trailing "/")
        std::vector<std::string> mapFiles;   // data/ file names of the map list, in order
        std::vector<CommonEvModel> comeves;
        std::vector<std::string> rolePaths, tilesetPaths;
        std::vector<std::pair<std::string, std::string>> animations;  // image, audio
        std::vector<std::string> aiList;
    };
    // The loaded project (SingleData and the registered map list). Main thread.
    static Snapshot TakeSnapshot();

    // The used files relative to the project folder, in the order of the
    // rules, each once.
    static std::vector<std::string> GetUseFile(const Snapshot& s);

    struct CopyResult {
        bool ok = true;       // false: the destination could not be written
        std::string error;
        int copied = 0;
        int skipped = 0;      // missing, repeated or unsafe names
    };
    // Makes the folders below dest, then copies each listed file from the
    // project to the same place below dest, never replacing a file there. A
    // file that is missing or not a regular file is skipped; a failure to
    // write the destination ends the copy as a failure.
    static CopyResult CopyUsed(const std::string& project, const std::string& dest,
                               const std::vector<std::string>& files);

    // Snapshot now, list and copy on a worker thread, then finish(ok) on the
    // main thread through the file bridge's queue.
    static void CopyThread(const std::string& dest, std::function<void(bool ok)> finish);
    // Waits for running copies (tests, and quitting).
    static void JoinWorkers();
};
