#pragma once
// The front of the zip jobs: a persistent component whose poll, every 0.33 s
// of real time on the main thread (the first at once), reports finished jobs.
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/routine.h"
#include "projects/zip/ZipProxy.h"

class ZipManager : public eng::Component {
public:
    static constexpr double kPollSeconds = 0.33;

    static ZipManager* Inst();
    std::shared_ptr<ZipProxy> UnCompless(const std::string& zipFile, const std::string& destFolder, ZipCallback end,
                                         ZipCallback error);
    std::shared_ptr<ZipProxy> DecomplessFile(const std::string& zipFile, const std::string& entryName,
                                             ZipCallback end, ZipCallback error);
    std::shared_ptr<ZipProxy> DecomplessDir(const std::string& zipFile, const std::string& destFolder,
                                            const std::vector<std::string>& folders, ZipCallback end,
                                            ZipCallback error);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool ZipUpdate();
    eng::RoutineId poll_ = 0;
    double nextCheck_ = 0;
};
