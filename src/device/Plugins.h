#pragma once
// The phone's own plug-ins, as interfaces. The desktop build installs real
// stand-ins; tests install recording fakes. Every answer that the phone gives
// "later" goes through MessageChannel.
#include <memory>
#include <string>
#include <vector>

namespace device {

// permison.PermissonUtil
class PermissionPlugin {
public:
    virtual ~PermissionPlugin() = default;
    virtual void SetCallback(const std::string& receiver, const std::string& method) = 0;
    virtual void checkPermissionForOstrel(const std::vector<std::string>& permissions) = 0;
};

// The mobile statistics service.
class StatisticsService {
public:
    virtual ~StatisticsService() = default;
    virtual void Start(const std::string& appKey, const std::string& channel, bool channelFlag, bool debug,
                       const std::string& versionName) = 0;
    virtual std::string GetStatisticsId() = 0;
    virtual void SetAccount(const std::string& id) = 0;
    virtual void PageStart(const std::string& page) = 0;
    virtual void PageEnd(const std::string& page) = 0;
};

class Plugins {
public:
    static PermissionPlugin& Permission();
    static StatisticsService& Statistics();
    // Replace a plug-in (tests); nullptr restores the desktop one.
    static void SetPermission(std::unique_ptr<PermissionPlugin> p);
    static void SetStatistics(std::unique_ptr<StatisticsService> s);
};

// Desktop permission: the answer is whether the storage root can be written,
// found by really creating and removing a file there. QUILLORA_DENY_STORAGE
// (set and not "0") makes it a refusal.
class DesktopPermission : public PermissionPlugin {
public:
    void SetCallback(const std::string& receiver, const std::string& method) override;
    void checkPermissionForOstrel(const std::vector<std::string>& permissions) override;
    static bool StorageWritable();

private:
    std::string receiver_, method_;
};

// Desktop statistics: page views go to the log.
class LogStatistics : public StatisticsService {
public:
    void Start(const std::string& appKey, const std::string& channel, bool channelFlag, bool debug,
               const std::string& versionName) override;
    std::string GetStatisticsId() override;
    void SetAccount(const std::string& id) override;
    void PageStart(const std::string& page) override;
    void PageEnd(const std::string& page) override;
};

}  // namespace device
