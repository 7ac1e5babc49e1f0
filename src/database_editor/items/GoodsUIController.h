#pragma once
// The database section of the goods (consumables and key items), written to
// "items.json": price, the common event run on use, whether one is used up,
// HP restored in percent and in points, a permanent attribute raise, the
// icon and the sound played on use.
#include <memory>
#include <vector>

#include "data/records/database.h"
#include "data/servers/database_servers.h"
#include "data/store/single_data.h"
#include "ui_bindings/editor/UI_GoodsPanel.h"
#include "world/sections/ListSectionScreen.h"

class GoodsUIController
    : public ListSectionScreen<GoodsModel, GoodsDataServer, EventEditor::UI_GoodsPanel, MoreListController::More::good> {
public:
    static constexpr int kPriceMin = 1, kPriceMax = 999999;
    static constexpr int kPercentMax = 100, kCountMax = 9999;
    static constexpr const char* kNoAudio = "无";

    void ClickLoader();
    void ClickAudio();

protected:
    std::shared_ptr<std::vector<GoodsModel>> StoreList() const override { return SingleData::items; }
    void BindFields(EventEditor::UI_GoodsPanel& v) override;
    void ShowRecord(EventEditor::UI_GoodsPanel& v, GoodsModel& m) override;
    void ShowEmpty(EventEditor::UI_GoodsPanel& v) override;
    void StoreRecord(EventEditor::UI_GoodsPanel& v, GoodsModel& m) override;

private:
    void ShowAudio(const std::string& file);
};
