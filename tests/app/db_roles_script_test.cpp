// The role and career sections in the real program driven by a script on a
// temporary storage root: from the map editor's settings button into the
// database, the section list to the roles, the weapon slot of the first role
// emptied through its pop-up, the section list to the careers, level 1 of
// the first career's attack set by a touch on its curve and confirmed, and
// the database left. Both files hold the changes and nothing else moved.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "data/core/codec.h"
#include "data/records/database.h"
#include "engine/files.h"
#include "support/harness.h"
#include "support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProjectRow = "360 142";
constexpr const char* kFirstMap = "300 142";
constexpr const char* kSettings = "572 690";
constexpr const char* kSections = "672 49";   // the top bar's section list
constexpr const char* kRoleRow = "360 230";   // "角色" in it
constexpr const char* kCareerRow = "360 318"; // "职业"
constexpr const char* kWeaponSlot = "360 942";
constexpr const char* kSlotConfirm = "596 760";
constexpr const char* kAttackCurve = "400 542";
// The curve pop-up's drawing area starts at (200, 344) and is 496 x 392:
// (205, 540) is column 0 at half height.
constexpr const char* kCurveTouch = "205 540";
constexpr const char* kCurveConfirm = "596 900";
constexpr const char* kBack = "48 49";

class DbRolesScript : public ::testing::Test {
public:
    std::string Project() const { return tmp.path() + "/sdcard/Quillora/勇者"; }
    std::string Data(const std::string& name) const { return Project() + "/data/" + name; }
    void SetUp() override {
        fs::create_directories(Project());
        fs::copy(std::string(QUILLORA_SOURCE_ROOT) + "/assets/NewProject", Project(), fs::copy_options::recursive);
        ASSERT_TRUE(eng::files::WriteFileAtomic(
            tmp.path() + "/projectlist",
            "{\"list\":[{\"Name\":\"勇者的冒险\",\"Path\":\"" + Project() + "\",\"Create\":\"1766750400\",\"Timer\":0}]}"));
    }
    template <class T>
    T ReadData(const std::string& name) const {
        return JsonMapper::FromJson<T>(eng::files::ReadFile(Data(name)).value_or(""));
    }
    int Run(std::string script) { return qtest::RunScripted(QUILLORA_BINARY, tmp, std::move(script), &err); }

    qtest::TempDir tmp;
    std::string err;
};

TEST_F(DbRolesScript, EmptyAWeaponSlotAndDrawALevelOfACurve) {
    const auto roles0 = ReadData<RoleListModel>("rolelist.json");
    const auto careers0 = ReadData<CareerListModel>("careers.json");
    ASSERT_FALSE(roles0.roleList.empty());
    ASSERT_NE(roles0.roleList[0].equips.at(0).id, -1);
    ASSERT_NE(careers0.careers.at(0).param.at(1).at(0), 499);

    std::ostringstream s;
    s << "20 tap " << kProjectRow << "\n"
      << "45 tap " << kFirstMap << "\n"
      << "75 tap " << kSettings << "\n"
      << "100 tap " << kSections << "\n"
      << "115 tap " << kRoleRow << "\n"
      << "145 tap " << kWeaponSlot << "\n"
      << "175 tap " << kSlotConfirm << "\n"  // "无" is the first choice
      << "200 tap " << kSections << "\n"
      << "215 tap " << kCareerRow << "\n"
      << "245 tap " << kAttackCurve << "\n"
      << "270 tap " << kCurveTouch << "\n"
      << "285 tap " << kCurveConfirm << "\n"
      << "310 tap " << kBack << "\n"
      << "340 quit\n";
    ASSERT_EQ(Run(s.str()), 0) << err;

    const auto roles = ReadData<RoleListModel>("rolelist.json");
    ASSERT_EQ(roles.roleList.size(), roles0.roleList.size());
    EXPECT_EQ(roles.roleList[0].equips.at(0).id, -1) << err;
    EXPECT_EQ(roles.roleList[0].equips.at(1).id, roles0.roleList[0].equips.at(1).id);
    EXPECT_EQ(roles.roleList[0].name, roles0.roleList[0].name);

    const auto careers = ReadData<CareerListModel>("careers.json");
    ASSERT_EQ(careers.careers.size(), careers0.careers.size());
    auto want = careers0.careers[0].param;
    want[1][0] = 499;  // half of 999
    EXPECT_EQ(careers.careers[0].param, want) << err;
    EXPECT_EQ(careers.careers[0].exps, careers0.careers[0].exps);
}

}  // namespace
