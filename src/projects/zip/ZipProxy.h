#pragma once
// One zip job: a worker on the engine's pool reads an archive; the result
// waits in the job until ZipManager's poll hands it to a callback on the main
// thread. The class keeps the list of jobs not reported yet, in creation
// order, under one re-entrant lock (a callback may start a new job while the
// poll holds it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/ZipExtract.h"
#include "engine/threads.h"

struct ZipResult {
    enum class Kind { Nothing, Bytes, Error } kind = Kind::Nothing;
    std::string bytes;     // Kind::Bytes: the entry read by DecomplessFile
    std::string message;   // Kind::Error
    bool partial = false;  // Kind::Error made as the chosen-folders partial-failure marker
};
using ZipCallback = std::function<void(const ZipResult&)>;

class ZipProxy {
public:
    std::string m_zipPath;
    // The destination folder, or the wanted entry name of a one-entry job.
    std::string m_extralPath;
    bool m_isDone = false;
    bool m_isError = false;
    ZipCallback m_endCallback;
    ZipCallback m_errorCallback;
    ZipResult m_resultdata;
    std::vector<std::string> m_compresslist;

    // The creators: make the job, queue its worker, then append it to the
    // list. Called on the main thread.
    static std::shared_ptr<ZipProxy> uncompless(const std::string& zipFile, const std::string& destFolder,
                                                ZipCallback end, ZipCallback error);
    static std::shared_ptr<ZipProxy> uncomplessFile(const std::string& zipFile, const std::string& entryName,
                                                    ZipCallback end, ZipCallback error);
    static std::shared_ptr<ZipProxy> uncomplessDir(const std::string& zipFile, const std::string& destFolder,
                                                   const std::vector<std::string>& folders, ZipCallback end,
                                                   ZipCallback error);

    // Hands every finished job to its callback, in creation order, and drops
    // it from the list; a job appended by a callback is visited in the same
    // walk. Main thread.
    static void checkoutZipProxy();
    // Jobs created and not reported yet.
    static size_t pendingCount();
    static eng::ReentrantLock& listLock();

    // The workers (pool threads).
    void Uncompress();
    void DecompressFile();
    void DecompressDir();

    // How many leading characters of an entry's folder part to cut for the
    // chosen folders, or -1 when the entry lies outside them.
    static int isContains(const std::vector<std::string>& list, const std::string& dir);

    // The caps for archives from outside; the one-entry read is at most
    // kMaxEntryBytes (it reads a start-up configuration).
    static constexpr uint64_t kMaxEntryBytes = 64u << 10;
    device::ZipLimits limits;

private:
    enum class Work { Whole, Entry, Folders };
    static std::shared_ptr<ZipProxy> Start(std::shared_ptr<ZipProxy> job, Work work);
    void Finish(bool error, ZipResult result);
};
