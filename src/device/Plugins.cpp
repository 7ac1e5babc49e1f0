/*
 * Hands out the current permission and statistics plug-ins and implements their desktop versions.
 * Each plug-in sits in a process-wide slot that is filled on first use and can be replaced by a
 * setter. A permission request probes the shared storage root and sends the answer to the receiver
 * stored by SetCallback, so that call has to come first. The statistics version only writes log
 * lines and returns a fixed id.
 */
#include "device/Plugins.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "device/MessageChannel.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace device {
namespace {
std::unique_ptr<PermissionPlugin>& PermissionSlot() {
    // The pointer object is never destroyed, so the slot can still be used while other static
    // objects are torn down at exit.
    static auto* p = new std::unique_ptr<PermissionPlugin>();
    return *p;
}
std::unique_ptr<StatisticsService>& StatisticsSlot() {
    static auto* p = new std::unique_ptr<StatisticsService>();
    return *p;
}
}  // namespace

PermissionPlugin& Plugins::Permission() {
    auto& s = PermissionSlot();
    if (!s) s = std::make_unique<DesktopPermission>();
    return *s;
}

StatisticsService& Plugins::Statistics() {
    auto& s = StatisticsSlot();
    if (!s) s = std::make_unique<LogStatistics>();
    return *s;
}

// Assigning destroys the plug-in that was in the slot, so references handed out earlier become
// invalid. After nullptr, the next Permission() call builds a new DesktopPermission with no
// receiver set.
void Plugins::SetPermission(std::unique_ptr<PermissionPlugin> p) { PermissionSlot() = std::move(p); }
void Plugins::SetStatistics(std::unique_ptr<StatisticsService> s) { StatisticsSlot() = std::move(s); }

void DesktopPermission::SetCallback(const std::string& receiver, const std::string& method) {
    receiver_ = receiver;
    method_ = method;
}

bool DesktopPermission::StorageWritable() {
    // Tests of the refusal path set this instead of making storage unwritable.
    if (const char* deny = std::getenv("QUILLORA_DENY_STORAGE"); deny && *deny && std::string(deny) != "0")
        return false;
    std::string root = eng::Paths::SharedRoot();
    if (!eng::files::MakeDirs(root)) return false;
    std::string probe = root + "/.quillora-write-test-" + std::to_string(::getpid());
    bool ok = false;
    {
        // A failed open leaves the stream in a failed state, which makes the insertion below
        // report false. The block closes the file before it is unlinked.
        std::ofstream f(probe, std::ios::binary);
        ok = static_cast<bool>(f << "ok");
    }
    ::unlink(probe.c_str());
    return ok;
}

void DesktopPermission::checkPermissionForOstrel(const std::vector<std::string>& permissions) {
    // The list affects only the logged count; the answer depends on storage alone.
    bool granted = StorageWritable();
    eng::Log::Info("permission request for " + std::to_string(permissions.size()) + " permission(s): " +
                   (granted ? "granted" : "refused"));
    if (!receiver_.empty()) MessageChannel::Send(receiver_, method_, granted ? "true" : "false");
}

void LogStatistics::Start(const std::string& appKey, const std::string& channel, bool, bool,
                          const std::string& versionName) {
    // The key is a setting; it is not written to the log.
    eng::Log::Info("statistics start: channel " + channel + ", version " + versionName +
                   (appKey.empty() ? ", no key" : ""));
}

std::string LogStatistics::GetStatisticsId() { return "desktop"; }
void LogStatistics::SetAccount(const std::string& id) { eng::Log::Info("statistics account " + id); }
void LogStatistics::PageStart(const std::string& page) { eng::Log::Info("page start " + page); }
void LogStatistics::PageEnd(const std::string& page) { eng::Log::Info("page end " + page); }

}  // namespace device
