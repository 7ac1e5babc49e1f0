/*
 * Follows a permission request from the call, through the plug-in, to the caller's callback.
 * Answers travel as text messages addressed to a node by name, and the callback runs when a later
 * frame is stepped, so each test sends or requests first and then steps. One fixture installs a
 * recording plug-in that gives no answer itself, which leaves the tests to send the answers. The
 * tests on the plain engine fixture get their answers from the desktop plug-in, which depends on
 * whether the storage root can be written.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "device/AndroidPermission.h"
#include "device/MessageChannel.h"
#include "device/Plugins.h"
#include "engine/files.h"
#include "engine/paths.h"
#include <unistd.h>
#include "support/harness.h"

namespace {

class RecordingPermission : public device::PermissionPlugin {
public:
    void SetCallback(const std::string& r, const std::string& m) override { calls.push_back("SetCallback " + r + " " + m); }
    void checkPermissionForOstrel(const std::vector<std::string>& list) override {
        // The empty check comes first because list[0] on an empty vector is undefined.
        calls.push_back("check " + std::to_string(list.size()) + " " + (list.empty() ? "" : list[0]));
    }
    std::vector<std::string> calls;
};

class PermissionTest : public qtest::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        auto p = std::make_unique<RecordingPermission>();
        rec = p.get();
        device::Plugins::SetPermission(std::move(p));
    }
    void TearDown() override {
        device::Plugins::SetPermission(nullptr);
        EngineTest::TearDown();
    }
    RecordingPermission* rec = nullptr;
};

TEST_F(PermissionTest, CallbackSetBeforeFirstCheckAndEveryAnswerArrivesLater) {
    std::vector<bool> answers;
    // The lambda holds answers by reference, so the vector must outlive each step in which an
    // answer may arrive.
    AndroidPermission::Request({AndroidPermission::WRITE_EXTERNAL_STORAGE}, [&](bool g) { answers.push_back(g); });
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"SetCallback _PermissionRequest Receive",
                                                    "check 1 android.permission.WRITE_EXTERNAL_STORAGE"}));
    // The node must carry the very name given to SetCallback, since Send finds its receiver by
    // that name.
    EXPECT_EQ(eng::Engine::Get().Find("_PermissionRequest")->name(), "_PermissionRequest");
    device::MessageChannel::Send("_PermissionRequest", "Receive", "true");
    EXPECT_TRUE(answers.empty());  // never inside the call
    Step(1);
    device::MessageChannel::Send("_PermissionRequest", "Receive", "True");  // not exactly "true"
    // Two messages wait for the same frame; both are delivered, in the order sent, giving false
    // and then true.
    device::MessageChannel::Send("_PermissionRequest", "Receive", "true");
    Step(1);
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
}

TEST_F(PermissionTest, MessageToMissingReceiverIsLoggedNotFatal) {
    eng::LogCapture cap;
    // No request is made in this test, so the channel is attached explicitly.
    device::MessageChannel::Attach();
    device::MessageChannel::Send("nobody", "Receive", "true");
    Step(1);
    EXPECT_TRUE(cap.Contains("no receiver"));
}


}  // namespace

namespace {

using DesktopPermissionTest = qtest::EngineTest;

TEST_F(DesktopPermissionTest, AnswersFromARealWriteProbeOnALaterFrame) {
    std::vector<bool> answers;
    AndroidPermission::Request({AndroidPermission::WRITE_EXTERNAL_STORAGE}, [&](bool g) { answers.push_back(g); });
    EXPECT_TRUE(answers.empty());
    Step(1);
    EXPECT_EQ(answers, (std::vector<bool>{true}));

    // A storage root that cannot hold a folder is refused.
    std::string file = shared_ + "/file";
    ASSERT_TRUE(eng::files::WriteFileAtomic(file, "x"));
    // The parent of "sub" is a regular file, so the folder cannot be created whatever rights the
    // user has.
    eng::Paths::SetSharedRoot(file + "/sub");
    AndroidPermission::Request({AndroidPermission::WRITE_EXTERNAL_STORAGE}, [&](bool g) { answers.push_back(g); });
    Step(1);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(DesktopPermissionTest, StorageNotWritableWhenRootIsAFile) {
    std::string file = shared_ + "/file";
    ASSERT_TRUE(eng::files::WriteFileAtomic(file, "x"));
    eng::Paths::SetSharedRoot(file);
    // Asks the probe directly, with no request, message or frame in between.
    EXPECT_FALSE(device::DesktopPermission::StorageWritable());
}

}  // namespace

namespace {

struct AnswerCase {
    std::string text;
    bool granted;
};

// Takes the recorder from PermissionTest, so the only answers are those the test body sends.
class PermissionAnswer : public PermissionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PermissionAnswer, OnlyExactlyTrueGrants) {
    std::vector<bool> answers;
    AndroidPermission::Request({AndroidPermission::WRITE_EXTERNAL_STORAGE}, [&](bool g) { answers.push_back(g); });
    device::MessageChannel::Send("_PermissionRequest", "Receive", GetParam().text);
    device::MessageChannel::Send("_PermissionRequest", "Receive", GetParam().text);  // every answer calls again
    Step(1);
    EXPECT_EQ(answers, (std::vector<bool>{GetParam().granted, GetParam().granted}));
}

// The refused texts differ from "true" by case or a single space, or are other common spellings of
// yes and no. Together they show that the text is neither trimmed nor case-folded before it is
// compared.
INSTANTIATE_TEST_SUITE_P(Answers, PermissionAnswer,
                         ::testing::Values(AnswerCase{"true", true}, AnswerCase{"True", false},
                                           AnswerCase{"true ", false}, AnswerCase{" true", false},
                                           AnswerCase{"TRUE", false}, AnswerCase{"1", false},
                                           AnswerCase{"", false}, AnswerCase{"false", false}));

using DesktopPermissionEnv = qtest::EngineTest;

TEST_F(DesktopPermissionEnv, EnvironmentCanForceARefusal) {
    std::vector<bool> answers;
    ::setenv("QUILLORA_DENY_STORAGE", "1", 1);
    AndroidPermission::Request({AndroidPermission::WRITE_EXTERNAL_STORAGE}, [&](bool g) { answers.push_back(g); });
    // The frame runs while the variable is still set, so the refusal holds whether it is read at
    // the request or when answering.
    Step(1);
    ::unsetenv("QUILLORA_DENY_STORAGE");
    AndroidPermission::Request({AndroidPermission::WRITE_EXTERNAL_STORAGE}, [&](bool g) { answers.push_back(g); });
    Step(1);
    // The second request is granted in the same process, so the refusal is not remembered.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

}  // namespace
