/*
 * Drives the GetGallery bridge with small shell scripts in place of the real file picker, with a
 * path-asking callback, and with messages put straight on the channel, then checks what the
 * receiver is given. A picker test installs a script as the command, registers a receiver that
 * appends to a shared list, opens a request and steps engine frames until the answer shows up.
 * Delivery happens while frames are stepped, so the list stays empty until then. Nothing picked
 * arrives as one empty string, whereas a dropped answer leaves no entry.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "device/GetGallery.h"
#include "device/MessageChannel.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

class GalleryTest : public qtest::EngineTest {
protected:
    // The variable is cleared because a picker named there runs even without a display, which
    // would break the tests that count on the default one.
    void SetUp() override {
        EngineTest::SetUp();
        ::unsetenv("QUILLORA_PICKER");
        dir = tmp_ / "picker";
        fs::create_directories(dir);
        argsFile = dir + "/args.txt";
    }

    // A picker stand-in: records its arguments one a line, prints what to
    // answer, exits with code.
    std::string Stub(const std::string& name, const std::string& answer, int code, const std::string& before = "") {
        // The answer sits in a file of its own and the script just prints it, so quotes and
        // newlines in it need no shell escaping.
        std::string path = dir + "/" + name;
        std::ofstream(path + ".answer") << answer;
        // The text in before runs first, so a stub that sleeps there records no arguments until
        // the sleep is over. The stream is a temporary, closed at the end of the statement, so the
        // script is complete before it can be started.
        std::ofstream(path) << "#!/bin/sh\n"
                            << before << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << argsFile << "'\n"
                            << "cat '" << path << ".answer'\nexit " << code << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // A receiver is used up by one answer, so tests call this again ahead of each further request.
    void Receive() {
        GetGallery::SetCall([this](const std::string& p) { got.push_back(p); });
    }

    // Steps frames until an answer came (the picker runs on its own thread).
    void WaitForAnswer(size_t n = 1) {
        // Gives up after 1500 rounds of 10 ms, about 15 seconds, without failing; the caller's
        // check on got then reports the missing answer.
        for (int i = 0; i < 1500 && got.size() < n; ++i) {
            Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Step(3);  // a stray second answer would show now
    }

    // Gives an empty list if the stub never got as far as recording.
    std::vector<std::string> Args() {
        std::vector<std::string> out;
        std::ifstream in(argsFile);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::string dir, argsFile;
    // One entry for each delivered answer, in order of arrival.
    std::vector<std::string> got;
};

}  // namespace

TEST_F(GalleryTest, PickedPathArrivesOnALaterFrameWithoutItsNewline) {
    GetGallery::SetPickerCommand({Stub("pick", "/home/u/My Pictures/it's a \"cat\".png\n", 0)});
    Receive();
    GetGallery::Gallery();
    // Even a picker that has already exited cannot have answered here, since no frame was stepped
    // since the request.
    EXPECT_TRUE(got.empty());
    WaitForAnswer();
    EXPECT_EQ(got, std::vector<std::string>{"/home/u/My Pictures/it's a \"cat\".png"});
}

TEST_F(GalleryTest, CancelledOrFailedPickerAnswersNothing) {
    // The stub prints a path in both rounds, so it is the exit code, not empty output, that turns
    // the answer into an empty string.
    for (int code : {1, 5}) {
        SCOPED_TRACE(code);
        got.clear();
        GetGallery::SetPickerCommand({Stub("cancel", "/ignored/on/failure", code)});
        Receive();
        GetGallery::Application();
        WaitForAnswer();
        EXPECT_EQ(got, std::vector<std::string>{""});
    }
}

struct FilterCase {
    std::string label;
    void (*open)();
    // A substring expected inside the single filter argument, from the bar onwards.
    std::string filter;
};

class GalleryFilter : public GalleryTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(GalleryFilter, PickerIsAskedForTheRightFiles) {
    // A command may carry leading arguments of its own; the picker's options come after them,
    // which is why --lead is args[0] and --file-selection args[1].
    GetGallery::SetPickerCommand({Stub("pick", "/x", 0), "--lead"});
    Receive();
    GetParam().open();
    WaitForAnswer();
    std::vector<std::string> args = Args();
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[0], "--lead");
    EXPECT_EQ(args[1], "--file-selection");
    std::vector<std::string> filters;
    for (const auto& a : args)
        if (a.rfind("--file-filter=", 0) == 0) filters.push_back(a);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_NE(filters[0].find(GetParam().filter), std::string::npos) << filters[0];
}

// The label becomes part of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, GalleryFilter,
                         ::testing::Values(FilterCase{"images", &GetGallery::Gallery, "| *.png *.jpg *.jpeg"},
                                           FilterCase{"audio", &GetGallery::Audio, "| *.mp3 *.wav *.ogg"},
                                           FilterCase{"packages", &GetGallery::Application, "| *.apk *.zip"}),
                         [](const auto& info) { return info.param.label; });

TEST_F(GalleryTest, OnlyTheLastReceiverGetsTheAnswerAndOnlyOnce) {
    std::vector<std::string> first;
    GetGallery::SetCall([&](const std::string& p) { first.push_back(p); });
    Receive();
    // Both messages are queued before a frame runs: the first uses up the receiver, so the second
    // finds none.
    device::MessageChannel::Send(GetGallery::Name, "GetGalleryReceive", "/a.png");
    device::MessageChannel::Send(GetGallery::Name, "GetGalleryReceive", "/b.png");
    eng::LogCapture cap;
    Step(2);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(got, std::vector<std::string>{"/a.png"});
    EXPECT_TRUE(cap.Contains("/b.png"));  // only logged
}

TEST_F(GalleryTest, ReplacedRequestIsClosedAndItsAnswerDropped) {
    // The first picker would wait for a long time; a new request closes it.
    GetGallery::SetPickerCommand({Stub("slow", "/first.zip", 0, "sleep 30\n")});
    Receive();
    GetGallery::Application();
    // Gives the first picker time to start, so that a running process is replaced.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto start = std::chrono::steady_clock::now();
    GetGallery::SetPickerCommand({Stub("fast", "/second.zip", 0)});
    Receive();
    GetGallery::Application();
    // The limit lies well under the stub's 30 second sleep, so waiting for the old picker to
    // finish by itself would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    WaitForAnswer();
    EXPECT_EQ(got, std::vector<std::string>{"/second.zip"});
}

TEST_F(GalleryTest, WithoutADisplayThePickerAsksForAPath) {
    // The default picker needs a window; the tests run on the dummy driver.
    ASSERT_FALSE(GetGallery::HasDisplay());
    std::vector<std::string> prompts;
    std::function<void(const std::string&)> answer;
    // The asker only stores the callback, so the test decides when the dialog is answered.
    GetGallery::SetPathAsker([&](const std::string& prompt, std::function<void(const std::string&)> a) {
        prompts.push_back(prompt);
        answer = std::move(a);
    });
    Receive();
    GetGallery::Application();
    ASSERT_EQ(prompts, std::vector<std::string>{"请输入文件路径"});
    ASSERT_TRUE(answer);
    // White space at both ends is trimmed, while the space inside the name stays.
    answer("  /sdcard/backup 1.zip \n");
    EXPECT_TRUE(got.empty());  // never inside the call
    Step(1);
    EXPECT_EQ(got, std::vector<std::string>{"/sdcard/backup 1.zip"});

    // Cancelling the dialog is nothing picked.
    Receive();
    GetGallery::Gallery();
    answer("");
    Step(1);
    EXPECT_EQ(got, (std::vector<std::string>{"/sdcard/backup 1.zip", ""}));
}

TEST_F(GalleryTest, MissingPickerWithNoAskerLogsClearlyAndAnswersNothing) {
    const char* oldPath = std::getenv("PATH");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", dir.c_str(), 1);  // no zenity here
    eng::LogCapture cap;
    Receive();
    GetGallery::Audio();
    Step(1);
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(got, std::vector<std::string>{""});
    EXPECT_TRUE(cap.Contains("zenity is not installed")) << ::testing::PrintToString(cap.Lines());
}

TEST_F(GalleryTest, ExplicitPickerFromTheEnvironmentRunsEvenWithoutADisplay) {
    ::setenv("QUILLORA_PICKER", Stub("env", "/from/env.png", 0).c_str(), 1);
    bool asked = false;
    // An asker is installed only to prove that the environment's picker wins over it.
    GetGallery::SetPathAsker([&](const std::string&, std::function<void(const std::string&)>) { asked = true; });
    Receive();
    GetGallery::Gallery();
    WaitForAnswer();
    ::unsetenv("QUILLORA_PICKER");
    EXPECT_FALSE(asked);
    EXPECT_EQ(got, std::vector<std::string>{"/from/env.png"});
}

TEST_F(GalleryTest, AnOpenPickerIsClosedAndJoinedWhenTheBridgeGoes) {
    GetGallery::SetPickerCommand({Stub("slow", "/late.zip", 0, "sleep 30\n")});
    Receive();
    GetGallery::Application();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto start = std::chrono::steady_clock::now();
    eng::Engine::Reset();  // destroys the bridge: its picker thread must not outlive it
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // These frames would deliver an answer still waiting; a closed picker must not even report an
    // empty one.
    Step(3);
    EXPECT_TRUE(got.empty());
}
