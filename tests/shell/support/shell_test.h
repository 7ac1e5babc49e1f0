/*
 * Gives shell tests a fixture on top of the engine one, so that a test can push screens, send
 * touches and then read what the shell reported. SetUp passes ownership of the recorder to the
 * plugin registry and keeps only a raw pointer to it. The sound hook captures the fixture itself,
 * so TearDown clears it before the engine is taken down.
 */
#pragma once
// Shared setup of the shell's screen tests: a headless 720x1280 screen, a
// recording statistics service, a counted button sound and touch helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/Plugins.h"
#include "engine/input.h"
#include "shell/ui/BaseController.h"
#include "shell/ui/SystemInfoExtension.h"
#include "support/harness.h"
#include "support/input_helpers.h"
#include "ui/ui.h"

namespace shelltest {

class RecordingStatistics : public device::StatisticsService {
public:
    // The two flags are left out of the recorded text, so tests cannot check them through calls.
    void Start(const std::string& key, const std::string& channel, bool, bool, const std::string& version) override {
        calls.push_back("start " + key + " " + channel + " " + version);
    }
    std::string GetStatisticsId() override { return "stat-id"; }
    void SetAccount(const std::string& id) override { calls.push_back("account " + id); }
    void PageStart(const std::string& page) override { calls.push_back("page start " + page); }
    void PageEnd(const std::string& page) override { calls.push_back("page end " + page); }
    std::vector<std::string> calls;
};

// An editor screen of kind Normal with a plain full-size view.
class PlainScreen : public BaseController {
public:
    int enters = 0;
    void OnInit() override {
        auto* v = ui::New<ui::Component>();
        v->SetSize(720, 1280);
        // Set before the base OnInit runs, so that the base finds a view to work with.
        mview = v;
        BaseController::OnInit();
    }
    void OnEnter() override {
        ++enters;
        BaseController::OnEnter();
    }
};

class ShellTest : public qtest::EngineTest {
public:
    void SetUp() override {
        qtest::EngineTest::SetUp();
        UseHeadless(720, 1280);
        auto s = std::make_unique<RecordingStatistics>();
        // Taken before the move, which leaves s empty. The pointer is good only while the registry
        // holds the recorder, so do not read stats after TearDown.
        stats = s.get();
        device::Plugins::SetStatistics(std::move(s));
        SystemInfoExtension::SetMetricsSource(nullptr);
        ui::Config::touchScreen = false;
        sounds = 0;
        ui::Config::buttonSound = [this] { ++sounds; };
    }
    void TearDown() override {
        ui::Config::buttonSound = nullptr;
        device::Plugins::SetStatistics(nullptr);
        SystemInfoExtension::SetMetricsSource(nullptr);
        qtest::EngineTest::TearDown();
    }
    void Tap(float x, float y, int id = 0) { qtest::Tap(x, y, id); }
    void BackKey() { qtest::BackKey(); }

    RecordingStatistics* stats = nullptr;
    int sounds = 0;
};

}  // namespace shelltest
