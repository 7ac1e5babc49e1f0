// The role and career editors' items as the preview tool draws them, checked
// by pixel probes: both pages with their bars, fields, captions and buttons,
// the equipment pop-up and row, the curve and experience pop-ups, the
// experience row and the permission row.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/image.h"
#include "support/pixel_probes.h"

namespace {

class DbRolesPreview : public qtest::PreviewTest {};

using qtest::CountPixels;
using qtest::Near;
bool Ink(eng::Color c) { return c.R8() < 130 && c.G8() < 130 && c.B8() < 150; }
bool White(eng::Color c) { return c.R8() > 230 && c.G8() > 230 && c.B8() > 230; }

TEST_F(DbRolesPreview, TheRolePage) {
    auto img = Render("RolePanel", "'text:top.title=角色'", "role.png");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->height, 1280);
    EXPECT_TRUE(Near(img->GetPixel(300, 8), 0x2D, 0x31, 0x42));
    EXPECT_GT(CountPixels(*img, 300, 20, 420, 78, White), 100);            // "角色"
    EXPECT_TRUE(Near(img->GetPixel(600, 120), 0x3D, 0xBE, 0x7A));    // add
    EXPECT_TRUE(Near(img->GetPixel(600, 210), 0xE5, 0x48, 0x4D));    // remove the last
    EXPECT_TRUE(Near(img->GetPixel(96, 420), 0x5B, 0x7B, 0xD5));     // the placeholder sheet on its card
    EXPECT_TRUE(Near(img->GetPixel(40, 300), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img->GetPixel(300, 362), 0xFF, 0xFF, 0xFF));    // name
    EXPECT_TRUE(Near(img->GetPixel(300, 470), 0xFF, 0xFF, 0xFF));    // career
    EXPECT_TRUE(Near(img->GetPixel(100, 602), 0xFF, 0xFF, 0xFF));    // start level
    EXPECT_TRUE(Near(img->GetPixel(400, 602), 0xFF, 0xFF, 0xFF));    // top level
    EXPECT_TRUE(Near(img->GetPixel(200, 760), 0xFF, 0xFF, 0xFF));    // description
    // The captions: name, career, both levels, description, equipment.
    const int caps[][2] = {{192, 290}, {192, 406}, {24, 530}, {396, 530}, {24, 650}, {24, 866}};
    for (auto& c : caps) EXPECT_GT(CountPixels(*img, c[0], c[1], c[0] + 100, c[1] + 32, Ink), 30) << c[0] << "," << c[1];
    EXPECT_TRUE(Near(img->GetPixel(10, 1100), 0xF4, 0xF5, 0xF7));    // the slots' area
}

TEST_F(DbRolesPreview, TheEquipmentPopUpAndRow) {
    auto pop = Render("SEquiPop", "'text:title=武器' 'text:freeze=锁定'", "sequi.png");
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->height, 360);
    EXPECT_GT(CountPixels(*pop, 300, 30, 420, 75, Ink), 60);               // the slot's name
    EXPECT_TRUE(Near(pop->GetPixel(100, 140), 0xFF, 0xFF, 0xFF));    // the choice
    EXPECT_TRUE(Near(pop->GetPixel(600, 300), 0xFF, 0x8A, 0x3D));    // confirm
    EXPECT_GT(CountPixels(*pop, 560, 285, 640, 315, White), 60);           // "确定"
    EXPECT_GT(CountPixels(*pop, 84, 215, 160, 255, Ink), 30);              // "锁定"
    auto row = Render("SEquiItem", "'text:name=铁剑' 'text:type=武器'", "slot.png");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->height, 72);
    EXPECT_GT(CountPixels(*row, 24, 20, 90, 52, Ink), 20);                 // slot
    EXPECT_GT(CountPixels(*row, 184, 20, 250, 52, Ink), 40);               // item
    EXPECT_TRUE(Near(row->GetPixel(664, 40), 0x1F, 0x23, 0x28));     // lock
    EXPECT_TRUE(Near(row->GetPixel(100, 71), 0xE1, 0xE4, 0xE8));     // divider
}

TEST_F(DbRolesPreview, TheCareerPage) {
    auto img = Render("CareerPanel", "'text:top.title=职业' 'text:expBtn=10,10,10'", "career.png");
    ASSERT_TRUE(img);
    EXPECT_TRUE(Near(img->GetPixel(300, 8), 0x2D, 0x31, 0x42));
    EXPECT_TRUE(Near(img->GetPixel(600, 120), 0x3D, 0xBE, 0x7A));
    EXPECT_TRUE(Near(img->GetPixel(600, 210), 0xE5, 0x48, 0x4D));
    EXPECT_TRUE(Near(img->GetPixel(300, 326), 0xFF, 0xFF, 0xFF));    // name
    EXPECT_TRUE(Near(img->GetPixel(400, 898), 0xFF, 0xFF, 0xFF));    // experience
    EXPECT_GT(CountPixels(*img, 190, 880, 320, 915, Ink), 40);             // its parameters
    EXPECT_TRUE(Near(img->GetPixel(560, 986), 0xFF, 0x8A, 0x3D));    // add a permission
    const int caps[][2] = {{24, 300}, {24, 378}, {24, 880}, {24, 975}};
    for (auto& c : caps) EXPECT_GT(CountPixels(*img, c[0], c[1], c[0] + 100, c[1] + 32, Ink), 30) << c[0] << "," << c[1];
}

TEST_F(DbRolesPreview, TheCurvePopUp) {
    auto img = Render("AbilityPopup", "", "attr.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->height, 640);
    // Five attribute tabs with captions, the curve's ground, both fields,
    // the fast set and confirm.
    for (int i = 0; i < 5; ++i) EXPECT_GT(CountPixels(*img, 70, 45 + 80 * i, 140, 80 + 80 * i, Ink), 40) << i;
    EXPECT_TRUE(Near(img->GetPixel(400, 200), 0xF4, 0xF5, 0xF7));
    EXPECT_TRUE(Near(img->GetPixel(100, 500), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img->GetPixel(600, 580), 0xFF, 0x8A, 0x3D));
    EXPECT_GT(CountPixels(*img, 180, 560, 230, 600, Ink), 20);             // "×3"
    EXPECT_GT(CountPixels(*img, 24, 560, 140, 600, Ink), 60);              // "快速设置"
}

TEST_F(DbRolesPreview, TheExperiencePopUpAndRow) {
    auto img = Render("ExpPopup", "", "exp.png");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->height, 940);
    EXPECT_TRUE(Near(img->GetPixel(100, 96), 0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(Near(img->GetPixel(600, 220), 0xFF, 0x8A, 0x3D));
    EXPECT_TRUE(Near(img->GetPixel(300, 350), 0xF4, 0xF5, 0xF7));    // the curve's ground
    const int caps[][2] = {{24, 24}, {396, 24}, {24, 148}};
    for (auto& c : caps) EXPECT_GT(CountPixels(*img, c[0], c[1], c[0] + 80, c[1] + 32, Ink), 20) << c[0] << "," << c[1];
    auto row = Render("ExpItem", "'text:level=Lv2' 'text:value=10'", "lv.png");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->height, 64);
    EXPECT_GT(CountPixels(*row, 24, 16, 80, 48, Ink), 20);
    EXPECT_GT(CountPixels(*row, 224, 16, 260, 48, Ink), 15);
}

TEST_F(DbRolesPreview, ThePermissionRowShowsItsChoice) {
    auto on = Render("CanEquiIten", "'text:title=头部' button=1", "on.png");
    auto off = Render("CanEquiIten", "'text:title=头部'", "off.png");
    ASSERT_TRUE(on && off);
    EXPECT_TRUE(Near(on->GetPixel(47, 30), 0xFF, 0x8A, 0x3D));       // the chosen row's dot
    EXPECT_FALSE(Near(off->GetPixel(47, 30), 0xFF, 0x8A, 0x3D));
    EXPECT_GT(CountPixels(*on, 96, 28, 160, 60, Ink), 30);
    EXPECT_TRUE(Near(on->GetPixel(600, 44), 0xFF, 0xFF, 0xFF));      // its choice
}

}  // namespace
