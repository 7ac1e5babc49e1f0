#pragma once
// The servers of the eight database files. Each holds its list root; the
// global store's lists are these very lists (SingleData aliases them), so
// an edit made through either is written by DataManager::Save<T>().
//
// Repairs run on every load, in the editor and in the game alike: an empty
// list gets one default record (common events: id 10000), every role gets
// its five equipment slots. The per-record repairs of weapons, armors,
// enemies, careers and animations (CheckData) are run by the database
// editors when they show a record, so a game reads those as stored.
#include <vector>

#include "data/core/data_manager.h"
#include "data/records/common_event.h"
#include "data/records/database.h"

class GoodsDataServer : public FileDataServer<GoodsListModel, Codec::Mapper, Codec::Mapper> {
public:
    std::vector<GoodsModel>& Data() { return model->goodslist; }
    int Count() const { return static_cast<int>(model->goodslist.size()); }
    void Add(const GoodsModel& item) { model->goodslist.push_back(item); }
    // Removes the last item; nothing when the list is empty.
    void Remove();

protected:
    void Repair(GoodsListModel& m) override;
};

class WeaponDataServer : public FileDataServer<WeaponListModel, Codec::Mapper, Codec::Mapper> {
public:
    std::vector<WeaponModel>& Data() { return model->weapons; }

protected:
    void Repair(WeaponListModel& m) override { m.CheckData(); }
};

class ArmorDataServer : public FileDataServer<ArmorListModel, Codec::Mapper, Codec::Mapper> {
public:
    std::vector<ArmorModel>& Data() { return model->armors; }

protected:
    void Repair(ArmorListModel& m) override;
};

class CareerDataServer : public FileDataServer<CareerListModel, Codec::Mapper, Codec::Mapper> {
public:
    std::vector<CareerModel>& Data() { return model->careers; }

protected:
    void Repair(CareerListModel& m) override;
};

class EnemyDataServer : public FileDataServer<EnemyListModel, Codec::Mapper, Codec::Mapper> {
public:
    std::vector<EnemyModel>& Data() { return model->enemies; }

protected:
    void Repair(EnemyListModel& m) override { m.CheckData(); }
};

class RoleDataServer : public FileDataServer<RoleListModel, Codec::Mapper, Codec::Mapper> {
public:
    std::vector<RoleModel>& Data() { return model->roleList; }
    // The first role with that id, or nullptr.
    RoleModel* GetRoleByID(int id);
    int Count() const { return static_cast<int>(model->roleList.size()); }
    void Add(const RoleModel& role) { model->roleList.push_back(role); }
    // Removes the last role; nothing when the list is empty.
    void Remove();

protected:
    void Repair(RoleListModel& m) override;
};

class AnimaDataServer : public FileDataServer<AnimationListModel, Codec::Mapper, Codec::Mapper> {
public:
    std::vector<AnimationModel>& Data() { return model->animations; }

protected:
    void Repair(AnimationListModel& m) override;
};

// "commonevent.json": read by the map-file reader, written by the mapper.
class CommonEvDataServer : public FileDataServer<CommonEvListModel, Codec::Verel, Codec::Mapper> {
public:
    std::vector<CommonEvModel>& Data() { return model->CommonevList; }

protected:
    CommonEvListModel Decode(std::string_view text) override;
    void Repair(CommonEvListModel& m) override;
};
