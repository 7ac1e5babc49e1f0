// The audio screen: channels and the file picked per channel, the preview on
// the media player (stopped on toggle-off, on a channel change and on exit),
// confirm as "play" and the stop button putting a "stop" row into the list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/commands/command_data_server.h"
#include "data/config.h"
#include "device/MediaPlayAudio.h"
#include "device/SelectFile.h"
#include "events/edit/AudioUIController.h"
#include "support/commands_builder.h"
#include "text_command_fixture.h"
#include "ui/controller.h"
#include "ui/list.h"
#include "ui_bindings/editor/UI_AudioPanel.h"
#include "ui_bindings/editor/UI_GreenBtn.h"
#include "ui_bindings/editor/UI_PlayBtn.h"
#include "ui_bindings/editor/UI_selectBtn.h"

namespace {

using A = AudioUIController;

// The media player plug-in, recording what plays.
class RecordingMedia : public device::MediaPlayAudio {
public:
    // The handle carries its path because stopMusic is given nothing but the handle and has to
    // find the matching entry in the set.
    struct Track : device::MediaTrack {
        std::string path;
    };
    std::shared_ptr<device::MediaTrack> playAudio(const std::string& path, bool) override {
        auto t = std::make_shared<Track>();
        t->path = path;
        // A path is held once however often it is started, so one stop of that path takes it off
        // the set.
        playing->insert(path);
        return t;
    }
    // The relative name is recorded as given, with no folder in front, so it would not match the
    // full library paths the preview test expects.
    std::shared_ptr<device::MediaTrack> playAsset(const std::string& rel, bool loop) override {
        return playAudio(rel, loop);
    }
    void stopMusic(const std::shared_ptr<device::MediaTrack>& p) override {
        // A null handle or one of another type fails the cast and leaves the set as it was.
        if (auto* t = dynamic_cast<Track*>(p.get())) playing->erase(t->path);
    }
    // Pausing and resuming do not touch the set: a paused track still counts as playing here.
    void pauseMusic(const std::shared_ptr<device::MediaTrack>&) override {}
    void rePlayMusic(const std::shared_ptr<device::MediaTrack>&) override {}
    // Shared rather than owned, because the player itself is given away in SetUp while the fixture
    // keeps reading what plays.
    std::shared_ptr<std::set<std::string>> playing = std::make_shared<std::set<std::string>>();
};

// The channel is stored in `loop`: 0 is background music, 1 environment, 2 effect. Type 1 is a
// play row and 0 a stop row, so the default builds what a confirmed screen answers.
AudioModel Audio(int channel, const std::string& path, int type = 1) {
    AudioModel m;
    m.loop = channel;
    m.path = path;
    m.optiontype = type;
    return m;
}

// Each test opens the screen on a record, works its controls through S() and V(), and then looks
// at `answers` for what was sent back and at `playing` for what the recording player has on. Both
// helpers read the current `screen`, so they follow whichever one was opened last.
class AudioScreen : public edittest::EditScreenTest {
public:
    void SetUp() override {
        EditScreenTest::SetUp();
        auto media = std::make_unique<RecordingMedia>();
        // Taken before the move below: afterwards `media` is null and the set could no longer be
        // reached through it.
        playing = media->playing;
        device::MediaPlayAudio::Set(std::move(media));
        edittest::RegisterStandIn("SelectAudioUIController");
    }
    void TearDown() override {
        // The base goes first, so a track stopped while it tears down still reaches the recording
        // player.
        EditScreenTest::TearDown();
        device::MediaPlayAudio::Set(nullptr);
    }
    // Null when the current screen is of another type. V() does not check for that, so call it
    // only while an audio screen is open.
    A* S() { return dynamic_cast<A*>(screen.get()); }
    EventEditor::UI_AudioPanel* V() { return S()->view(); }
    // A tap on a channel tab.
    void Channel(int c) {
        // The row number is the channel number, so 0, 1 and 2 are the tabs from left to right.
        TapOn(V()->m_n8->GetRowAt(c));
    }
    // The picker opened by the file button answers a name.
    void Pick(const std::string& name) {
        V()->m_selectBtn->FireClick(false);
        Step(8);
        auto* picker = edittest::OpenStandIn();
        // A fatal assertion in a helper returns from the helper only; the calling test runs on
        // with no file picked.
        ASSERT_NE(picker, nullptr);
        const auto* ask = std::any_cast<SelectFile::Info>(&picker->request);
        ASSERT_NE(ask, nullptr);
        // Checked on each pick: the folder asked for has to belong to the channel selected now,
        // not to the one the record was opened with.
        EXPECT_EQ(ask->rootpath, A::FolderOf(S()->channel()));
        picker->Give(std::any(name));
        Step(8);
    }
    std::shared_ptr<std::set<std::string>> playing;
};

TEST_F(AudioScreen, AStoredRecordComesBackAsPlayOfItsChannel) {
    // The three channels, and an empty path, which is confirmed like the others and not refused.
    const AudioModel cases[] = {Audio(0, "town.ogg"), Audio(1, "rain.ogg"), Audio(2, "hit.wav"), Audio(1, "")};
    for (const AudioModel& c : cases) {
        SCOPED_TRACE(c.path);
        // The list outlives a pass of the loop, so the previous record would otherwise still be in
        // it when Only reads the answer.
        answers.clear();
        auto* s = Open<A>(c);
        EXPECT_EQ(s->title(), A::kTitle);
        EXPECT_EQ(V()->m_c1->selectedIndex(), c.loop);
        EXPECT_EQ(V()->m_n8->selectedIndex(), c.loop);
        EXPECT_EQ(V()->m_selectBtn->text(), c.path);
        Confirm(s);
        AudioModel back = Only<AudioModel>();
        EXPECT_TRUE(back == c) << back.loop << " " << back.path << " " << back.optiontype;
    }
    // A stop row edited and confirmed becomes a play row.
    answers.clear();
    Confirm(Open<A>(Audio(0, "town.ogg", 0)));
    EXPECT_TRUE(Only<AudioModel>() == Audio(0, "town.ogg", 1));
}

TEST_F(AudioScreen, EachChannelShowsOnlyTheFilePickedForItThisVisit) {
    auto* s = Open<A>(Audio(0, "town.ogg"));
    Channel(1);
    EXPECT_EQ(V()->m_c1->selectedIndex(), 1);
    EXPECT_EQ(V()->m_selectBtn->text(), "");
    Pick("rain.ogg");
    EXPECT_EQ(V()->m_selectBtn->text(), "rain.ogg");
    Channel(0);
    EXPECT_EQ(V()->m_selectBtn->text(), "");  // the entry's file is not kept
    Pick("field.ogg");
    Channel(1);
    EXPECT_EQ(V()->m_selectBtn->text(), "rain.ogg");
    Channel(0);
    EXPECT_EQ(V()->m_selectBtn->text(), "field.ogg");
    // Leaving the picker without a choice keeps the name.
    V()->m_selectBtn->FireClick(false);
    Step(8);
    edittest::OpenStandIn()->ClickReturn();
    Step(8);
    EXPECT_EQ(V()->m_selectBtn->text(), "field.ogg");
    // Only the selected channel's file is written. The answer is channel 0 with "field.ogg", and
    // "rain.ogg", picked for channel 1, is dropped.
    Confirm(s);
    EXPECT_TRUE(Only<AudioModel>() == Audio(0, "field.ogg"));
}

TEST_F(AudioScreen, ThePreviewStopsOnToggleOffChannelChangeAndExit) {
    Open<A>(Audio(0, "town.ogg"));
    // The player gets the full path, the channel's library folder plus the name. Channel 0 reads
    // from the background music folder, channel 1 below from the environment folder.
    const std::string bgm = Config::AudioBGMLibFolder() + "town.ogg";
    V()->m_preBtn->FireClick(false);
    EXPECT_TRUE(V()->m_preBtn->selected());
    EXPECT_EQ(*playing, (std::set<std::string>{bgm}));
    V()->m_preBtn->FireClick(false);
    EXPECT_TRUE(playing->empty());

    // Environment: toggle-off stops it too.
    Channel(1);
    Pick("rain.ogg");
    const std::string env = Config::AudioEnvLibFolder() + "rain.ogg";
    V()->m_preBtn->FireClick(false);
    EXPECT_EQ(*playing, (std::set<std::string>{env}));
    V()->m_preBtn->FireClick(false);
    EXPECT_TRUE(playing->empty());

    // Playing, then another channel: stopped and the toggle is off.
    V()->m_preBtn->FireClick(false);
    // Without this check the empty set after the channel change would prove nothing, as a preview
    // that never started looks the same.
    ASSERT_FALSE(playing->empty());
    Channel(0);
    EXPECT_TRUE(playing->empty());
    EXPECT_FALSE(V()->m_preBtn->selected());

    // Playing, then back: nothing plays once the screen is gone.
    Channel(1);
    // No new pick is needed: channel 1 still has "rain.ogg" from earlier in this visit.
    V()->m_preBtn->FireClick(false);
    ASSERT_FALSE(playing->empty());
    Back(S());
    EXPECT_FALSE(Open());
    EXPECT_TRUE(playing->empty());
    // Leaving may send no answer at all or one without a value; both mean that nothing was
    // confirmed.
    EXPECT_TRUE(answers.empty() || !answers.back().has_value());
}

TEST_F(AudioScreen, APreviewWithoutAFileOrOfAnEffectLeavesNothingOn) {
    Open<A>(Audio(0, ""));
    V()->m_preBtn->FireClick(false);
    EXPECT_TRUE(playing->empty());
    EXPECT_FALSE(V()->m_preBtn->selected());
    // An effect plays once on the effect channel, never on the media player,
    // and the toggle is off again at once.
    Back(S());
    Open<A>(Audio(2, "hit.wav"));
    V()->m_preBtn->FireClick(false);
    EXPECT_TRUE(playing->empty());
    EXPECT_FALSE(V()->m_preBtn->selected());
}

TEST_F(AudioScreen, TheStopButtonPutsAStopRowAtTheCursorAndAnswersNothing) {
    struct Case {
        const char* what;
        const char* list;
        // `layer` and `pos` are the cursor given to the server, `set` chooses replacing over
        // inserting, and `at` is where the stop row is expected afterwards.
        int layer, pos;
        bool set;
        const char* after;
        int at;
    };
    const Case cases[] = {
        {"inserted before the add row", "T0 A0", 0, 1, false, "T0 X0 A0", 1},
        {"inserted in a body", "D0 A1 J0 A0", 1, 1, false, "D0 X1 A1 J0 A0", 1},
        {"replacing the edited row", "T0 X0 A0", 0, 1, true, "T0 X0 A0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.clear();
        std::string shape = c.list;
        // X only marks the stop row's place. The list is built with a T there, and the replacing
        // case then overwrites that row with an audio command.
        for (char& ch : shape)
            if (ch == 'X') ch = 'T';
        auto list = qtest::SharedCommands(shape);
        // The old row is a play row of channel 0 with "old.ogg", so it differs from the expected
        // stop row in channel, file and type, and a row left unreplaced fails the checks below.
        if (c.set) (*list)[static_cast<size_t>(c.pos)] = MakeCommand<AudioModel>(Audio(0, "old.ogg"));
        auto& server = DataManager::Inst().Init<CommandDataServer>(
            CommandDataServer::Info(list, CommandDataServer::EventType::Local));
        // The cursor has to be set before the stop button is clicked, as the button takes its
        // place in the list from the server and not from the screen.
        server.OperateItem(c.layer, c.pos, c.set, -1);
        Open<A>(Audio(0, "old.ogg"));
        Channel(1);
        Pick("rain.ogg");
        V()->m_stopBtn->FireClick(false);
        Step(8);
        EXPECT_FALSE(Open());
        EXPECT_TRUE(Answered<AudioModel>().empty());
        std::string expected = c.after;
        // Each row takes two characters and a space, with no space after the last: "T0 X0 A0" has
        // 8 characters, so (8 + 1) / 3 = 3 rows.
        ASSERT_EQ(list->size(), (expected.size() + 1) / 3);
        auto* row = dynamic_cast<AudioModel*>((*list)[static_cast<size_t>(c.at)].get());
        ASSERT_NE(row, nullptr);
        // The channel and file are those chosen on the screen, not the opened record's channel 0
        // and "old.ogg".
        EXPECT_EQ(row->loop, 1);
        EXPECT_EQ(row->path, "rain.ogg");
        EXPECT_EQ(row->optiontype, 0);
        EXPECT_EQ(row->layer, c.layer);
    }
}

TEST_F(AudioScreen, TheChannelTabsTheFileAndTheButtonsAreDrawn) {
    using namespace edittest;
    // Opened on channel 1, so the middle tab is the one expected pressed and underlined, while the
    // first stays white down to its lower edge.
    Open<A>(Audio(1, "rain.ogg"));
    Step(2);
    eng::Image img = Frame();
    Dump("cmd_text_audio");
    EXPECT_TRUE(Near(img.GetPixel(360, 10), kBar));
    EXPECT_TRUE(Near(img.GetPixel(150, 132), kWhite));       // 背景音
    EXPECT_TRUE(Near(img.GetPixel(310, 132), kPressed, 16)); // 环境音, chosen
    EXPECT_TRUE(Near(img.GetPixel(470, 132), kWhite));       // 音效
    EXPECT_TRUE(Near(img.GetPixel(360, 192), kOrange, 30));  // the chosen tab's underline
    EXPECT_TRUE(Near(img.GetPixel(160, 188), kWhite, 30));
    EXPECT_GT(Inked(img, 44, 240, 236, 300, kWhite), 100);   // the file name
    EXPECT_GT(Inked(img, 268, 240, 332, 300, kWhite), 60);   // the play glyph
    EXPECT_TRUE(Near(img.GetPixel(360, 331), {0xE1, 0xE4, 0xE8}, 8));  // the divider
    EXPECT_TRUE(Near(img.GetPixel(500, 250), kGreen));       // 停止
    EXPECT_TRUE(Near(img.GetPixel(360, 600), kPage));
}

}  // namespace
