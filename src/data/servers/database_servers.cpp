/*
 * Holds the out-of-line parts of the database servers: the repairs that run on a loaded list, the
 * removal of a last record and the lookup of a role by id. A repair gives an empty list one
 * default record, so code that reads a freshly loaded list finds an entry. Common events also
 * bring their own decoder.
 */
#include "data/servers/database_servers.h"

#include "data/config.h"
#include "data/verel_extend.h"

void GoodsDataServer::Remove() {
    if (!model->goodslist.empty()) model->goodslist.pop_back();
}

void GoodsDataServer::Repair(GoodsListModel& m) {
    if (m.goodslist.empty()) m.goodslist.emplace_back();
}

void ArmorDataServer::Repair(ArmorListModel& m) {
    if (m.armors.empty()) m.armors.emplace_back();
}

void CareerDataServer::Repair(CareerListModel& m) {
    if (m.careers.empty()) m.careers.emplace_back();
}

// The pointer goes into the list's own storage; an Add or Remove can invalidate it.
RoleModel* RoleDataServer::GetRoleByID(int id) {
    for (auto& r : model->roleList)
        if (r.id == id) return &r;
    return nullptr;
}

void RoleDataServer::Remove() {
    if (!model->roleList.empty()) model->roleList.pop_back();
}

void RoleDataServer::Repair(RoleListModel& m) {
    if (m.roleList.empty()) m.roleList.emplace_back();
    // Runs after the default record is added, so that record is checked too.
    for (auto& r : m.roleList) r.CheckData();
}

void AnimaDataServer::Repair(AnimationListModel& m) {
    if (m.animations.empty()) m.animations.emplace_back();
}

CommonEvListModel CommonEvDataServer::Decode(std::string_view text) { return VerelExtend::ToCommonEvListModel(text); }

void CommonEvDataServer::Repair(CommonEvListModel& m) {
    if (m.CommonevList.empty()) {
        CommonEvModel ev;
        ev.id = Config::CommonEventStarID;
        m.CommonevList.push_back(std::move(ev));
    }
    // Every list keeps its add row, so the editor can always insert.
    for (auto& ev : m.CommonevList) EnsureEndsWithAdd(ev.commandList);
}
