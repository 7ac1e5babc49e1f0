/*
 * Runs zip work on pool threads and brings the results back to the main thread. A creator fills a
 * job and passes it to Start, which submits the worker and appends the job to a shared list. The
 * worker ends in Finish, which stores the result and marks the job done under the list lock.
 * checkoutZipProxy later takes done jobs off the list and calls one of their two callbacks, so no
 * callback runs on a pool thread or inside the creator.
 */
#include "projects/zip/ZipProxy.h"

#include <exception>
#include <mutex>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

// Created once, never replaced; jobs hold their callbacks until reported.
std::vector<std::shared_ptr<ZipProxy>>& ExecProxy() {
    static auto* list = new std::vector<std::shared_ptr<ZipProxy>>();
    return *list;
}

bool g_resetHooked = false;

ZipResult ErrorResult(std::string message, bool partial = false) {
    ZipResult r;
    r.kind = ZipResult::Kind::Error;
    r.message = std::move(message);
    r.partial = partial;
    return r;
}

// Contains whatever a callback throws, so the remaining jobs of the same batch, already off the
// list, still get their report. An empty callback is skipped, and its job then ends silently.
void CallSafely(const ZipCallback& cb, const ZipResult& r) {
    if (!cb) return;
    try {
        cb(r);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("zip job callback failed: ") + e.what());
    } catch (...) {
        eng::Log::Error("zip job callback failed with an unknown exception");
    }
}

}  // namespace

eng::ReentrantLock& ZipProxy::listLock() {
    // Allocated and never deleted, so a pool thread that finishes late during shutdown still finds
    // a live lock.
    static auto* lock = new eng::ReentrantLock();
    return *lock;
}

size_t ZipProxy::pendingCount() {
    std::lock_guard lock(listLock());
    return ExecProxy().size();
}

std::shared_ptr<ZipProxy> ZipProxy::Start(std::shared_ptr<ZipProxy> job, Work work) {
    if (!g_resetHooked) {
        g_resetHooked = true;
        // Tests start each case with no jobs from an earlier one.
        eng::Engine::AddResetHandler([] {
            std::lock_guard lock(listLock());
            ExecProxy().clear();
        });
    }
    // The lambda shares ownership of the job, so the worker can finish even if the list has been
    // cleared meanwhile; such a job is then never reported. An exception from the work becomes an
    // error result, since otherwise the job would stay pending for good.
    bool queued = eng::Workers().Submit([job, work] {
        try {
            switch (work) {
                case Work::Whole: job->Uncompress(); break;
                case Work::Entry: job->DecompressFile(); break;
                case Work::Folders: job->DecompressDir(); break;
            }
        } catch (const std::exception& e) {
            job->Finish(true, ErrorResult(std::string("zip job failed: ") + e.what()));
        } catch (...) {
            job->Finish(true, ErrorResult("zip job failed"));
        }
    });
    // A refused job is finished here as an error but still joins the list, so its creator hears of
    // it from a later check like any other failure, not from within this call.
    if (!queued) job->Finish(true, ErrorResult("the worker threads have stopped"));
    // The worker may already be done by now. That loses nothing, because m_isDone stays set in the
    // job and is first looked at once the job is in the list.
    std::lock_guard lock(listLock());
    ExecProxy().push_back(job);
    return job;
}

std::shared_ptr<ZipProxy> ZipProxy::uncompless(const std::string& zipFile, const std::string& destFolder,
                                               ZipCallback end, ZipCallback error) {
    auto job = std::make_shared<ZipProxy>();
    job->m_zipPath = zipFile;
    job->m_extralPath = destFolder;
    job->m_endCallback = std::move(end);
    job->m_errorCallback = std::move(error);
    return Start(std::move(job), Work::Whole);
}

std::shared_ptr<ZipProxy> ZipProxy::uncomplessFile(const std::string& zipFile, const std::string& entryName,
                                                   ZipCallback end, ZipCallback error) {
    auto job = std::make_shared<ZipProxy>();
    job->m_zipPath = zipFile;
    job->m_extralPath = entryName;
    job->m_endCallback = std::move(end);
    job->m_errorCallback = std::move(error);
    return Start(std::move(job), Work::Entry);
}

std::shared_ptr<ZipProxy> ZipProxy::uncomplessDir(const std::string& zipFile, const std::string& destFolder,
                                                  const std::vector<std::string>& folders, ZipCallback end,
                                                  ZipCallback error) {
    auto job = std::make_shared<ZipProxy>();
    job->m_zipPath = zipFile;
    job->m_extralPath = destFolder;
    job->m_compresslist = folders;
    job->m_endCallback = std::move(end);
    job->m_errorCallback = std::move(error);
    return Start(std::move(job), Work::Folders);
}

void ZipProxy::Finish(bool error, ZipResult result) {
    // Taking the lock publishes the result to the poll that sees m_isDone.
    std::lock_guard lock(listLock());
    m_isError = error;
    m_resultdata = std::move(result);
    m_isDone = true;
}

void ZipProxy::Uncompress() {
    device::ZipExtractResult r = device::ExtractZip(m_zipPath, m_extralPath, limits);  // logs its failure
    if (!r.ok)
        Finish(true, ErrorResult(r.error));
    else
        Finish(false, ZipResult{});
}

void ZipProxy::DecompressFile() {
    device::ZipReadResult r = device::ReadZipEntry(m_zipPath, m_extralPath, kMaxEntryBytes);
    ZipResult out;
    if (!r.ok) {
        Finish(true, ErrorResult(r.error));
        return;
    }
    // An entry that is not in a readable archive is no error: the end callback gets Kind::Nothing.
    // An entry that exists but is empty gives Kind::Bytes with no bytes, so callers must test the
    // kind, not the length.
    if (r.found) {
        out.kind = ZipResult::Kind::Bytes;
        out.bytes = std::move(r.bytes);
    }
    Finish(false, std::move(out));
}

void ZipProxy::DecompressDir() {
    device::ZipExtractResult r = device::ExtractZipFolders(m_zipPath, m_extralPath, m_compresslist, limits);
    // Only a failure of the whole run reaches the error callback. If single entries could not be
    // written, the end callback gets a result of Kind::Error with partial set; with 2 failed
    // entries its message begins with "2 entries".
    if (!r.ok) {
        Finish(true, ErrorResult(r.error));
    } else if (!r.failedEntries.empty()) {
        // The marker: the import only tests that something came back.
        Finish(false, ErrorResult(std::to_string(r.failedEntries.size()) + " entries could not be written", true));
    } else {
        Finish(false, ZipResult{});
    }
}

int ZipProxy::isContains(const std::vector<std::string>& list, const std::string& dir) {
    return device::ZipFolderCut(list, dir);
}

void ZipProxy::checkoutZipProxy() {
    std::lock_guard lock(listLock());
    auto& list = ExecProxy();
    // Done jobs leave the list before any callback runs, so a callback that
    // throws or starts a job cannot get a job reported twice. Jobs that
    // callbacks append are looked at again in the same check.
    for (;;) {
        std::vector<std::shared_ptr<ZipProxy>> done;
        // The index moves on only past unfinished jobs, because erasing shifts the next job into
        // the same place. With A done, B running and C done, A and C go to the batch in that order
        // and B stays.
        for (size_t i = 0; i < list.size();) {
            if (list[i]->m_isDone) {
                done.push_back(std::move(list[i]));
                list.erase(list.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        if (done.empty()) return;
        // The walk goes over the local batch, so a callback that starts a job may grow the shared
        // list without disturbing it. The lock is held throughout, so a worker calling Finish
        // waits until the callbacks have returned.
        for (auto& job : done) {
            // Moved out, so what the callbacks hold is freed once reported.
            ZipCallback end = std::move(job->m_endCallback), error = std::move(job->m_errorCallback);
            job->m_endCallback = nullptr;
            job->m_errorCallback = nullptr;
            CallSafely(job->m_isError ? error : end, job->m_resultdata);
        }
    }
}
