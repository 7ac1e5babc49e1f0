/*
 * Fills in the records that describe a project. A new system record takes its package name from
 * the clock and its game name from the project path, but its lists stay empty until CheckData
 * runs.
 */
#include "data/records/system_records.h"

#include "data/config.h"
#include "data/core/codec.h"
#include "data/event_const.h"
#include "data/platform.h"

SystemModel::SystemModel() {
    packageName = "com.quillora.p" + DataPlatform::Now().MMddHHmmss();
    GameName = DefaultGameName();
}

std::string SystemModel::DefaultGameName() {
    const std::string& project = Config::ProjectPath;
    if (project.empty()) return "";
    const std::string root = Config::RootPath();
    // The size must be strictly greater, so a project path equal to the root falls through to its
    // last component instead of giving an empty name. With root "/a/", "/a/demo" gives "demo".
    if (project.size() > root.size() && project.compare(0, root.size(), root) == 0)
        return project.substr(root.size());
    // Not under the storage root: the folder's own name.
    std::string p = project;
    while (!p.empty() && p.back() == '/') p.pop_back();
    auto slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

void SystemModel::CheckData() {
    if (menuSwitch.size() < 6) menuSwitch = {true, true, true, true, true, false};
    if (btnsc.size() < 2) btnsc = {ButtonBind{}, ButtonBind{}};
    if (aiList.size() < EventConst::systemname.size()) aiList.resize(EventConst::systemname.size());
    if (vn.empty()) vn = DataPlatform::Now().VersionName();
}

std::string AppRunStateModel::ToAsciiText() const { return jsontext::DumpMapper(ToTree(*this, Codec::Util)); }

void ValueListModel::Add() {
    ValueModel v;
    v.id = static_cast<int>(valueList.size());
    v.state = 0;
    valueList.push_back(v);
}

void ValueListModel::AddInit() {
    // Ids continue from the current count: a list of 3 gets ids 3 to 12.
    for (int i = 0; i < 10; ++i) Add();
}
