/*
 * Runs the preview program as a separate process and checks what comes back: its exit code and the
 * PNG it wrote. A test joins a package, an item, optional settings and an output path into one
 * argument string for Call, then loads the picture and probes its size and pixels. The refusal
 * tables use the exit code alone, where 2 and 1 tell two kinds of failure apart. Pictures land in
 * the fixture's temporary folder, which is also the program's home.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "engine/image.h"
#include "support/harness.h"

namespace {

class Preview : public ::testing::Test {
public:
    // The arguments go into a shell line as they are, so a caller puts its own quotes around what
    // the shell must not split.
    int Call(const std::string& args) {
        std::string cmd = std::string("QUILLORA_HOME=") + tmp_.path() + " " + QUILLORA_PREVIEW_BINARY + " " + args +
                          " >/dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code. Anything but a normal exit,
        // system's own -1 included, becomes -1, which no test expects.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string Fixture() const { return qtest::FixturePath("ui/Fixture"); }
    qtest::TempDir tmp_;
};

TEST_F(Preview, RendersAnItemWithTheChosenPage) {
    std::string a = tmp_ / "a.png", c = tmp_ / "c.png";
    ASSERT_EQ(Call(Fixture() + " Panel " + a), 0);
    ASSERT_EQ(Call(Fixture() + " Panel c1=c " + c), 0);
    auto ia = eng::Image::Load(a), ic = eng::Image::Load(c);
    ASSERT_TRUE(ia && ic);
    EXPECT_EQ(ia->width, 300);
    EXPECT_EQ(ia->height, 200);
    // The red picture shows on pages a and c; page b hides it.
    auto red = [](const eng::Image& img) {
        eng::Color p = img.GetPixel(20, 20);
        return p.R8() > 200 && p.G8() < 50 && p.B8() < 50;
    };
    EXPECT_TRUE(red(*ia));
    EXPECT_TRUE(red(*ic));
    std::string b = tmp_ / "b.png";
    // Pages can be given by name or by number counted from zero: c1=c above names the third page,
    // c1=1 here is page b.
    ASSERT_EQ(Call(Fixture() + " Panel c1=1 " + b), 0);
    auto ib = eng::Image::Load(b);
    ASSERT_TRUE(ib);
    EXPECT_FALSE(red(*ib));
}

TEST_F(Preview, BuiltInPackagesByName) {
    std::string out = tmp_ / "combo.png";
    ASSERT_EQ(Call("EventEditor DropdownList button=1 " + out), 0);
    auto img = eng::Image::Load(out);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 300);
    EXPECT_EQ(img->height, 72);
}

TEST_F(Preview, SetsTextsOfNamedChildrenAndFocusesAnInput) {
    // White text on the orange button: more of it with a longer title.
    auto lit = [](const eng::Image& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                eng::Color p = img.GetPixel(x, y);
                n += p.R8() > 240 && p.G8() > 240 && p.B8() > 240;
            }
        return n;
    };
    std::string plain = tmp_ / "plain.png", titled = tmp_ / "titled.png";
    ASSERT_EQ(Call("EventEditor textBtn 'text:title=' " + plain), 0);
    ASSERT_EQ(Call("EventEditor textBtn 'text:title=确定保存' " + titled), 0);
    auto ip = eng::Image::Load(plain), it = eng::Image::Load(titled);
    ASSERT_TRUE(ip && it);
    // Both pictures hold the same button, so other white in it cancels out. The margin of 100
    // keeps a few stray edge pixels from passing as text.
    EXPECT_GT(lit(*it), lit(*ip) + 100);

    // A focused input shows the orange focus frame.
    std::string focused = tmp_ / "focused.png";
    ASSERT_EQ(Call("EventEditor Input focus:title " + focused), 0);
    auto inf = eng::Image::Load(focused);
    ASSERT_TRUE(inf);
    eng::Color edge = inf->GetPixel(240, 0);
    EXPECT_TRUE(edge.R8() > 240 && edge.G8() > 120 && edge.G8() < 150 && edge.B8() < 80);

    struct Case {
        std::string args;
        int rc;
    } cases[] = {
        {"EventEditor textBtn text:title " + focused, 2},    // no "="
        {"EventEditor textBtn text:nothing=a " + focused, 1},  // no such child
        {"EventEditor textBtn focus:title " + focused, 1},    // not an input
    };
    for (auto& c : cases) EXPECT_EQ(Call(c.args), c.rc) << c.args;
}

TEST_F(Preview, RefusesWhatItCannotShow) {
    std::string out = tmp_ / "x.png";
    // Code 2 is for arguments that cannot be taken as a request, such as a setting without "=" or
    // an output that is no .png. Code 1 is for a well-formed request naming a package, item,
    // controller or page that is not there. In the rows "/" binds before "+", so the temporary
    // path is joined first.
    struct Case {
        std::string args;
        int rc;
    } cases[] = {
        {"", 2},
        {Fixture() + " Panel", 2},
        {Fixture() + " Panel c1 " + out, 2},
        {Fixture() + " Panel " + tmp_ / "x.jpg", 2},
        {Fixture() + " Nothing " + out, 1},
        {tmp_ / "NoSuchPackage" + " Panel " + out, 1},
        {Fixture() + " Panel c9=0 " + out, 1},
        {Fixture() + " Panel c1=7 " + out, 1},
        {Fixture() + " Panel c1=zz " + out, 1},
    };
    for (auto& c : cases) EXPECT_EQ(Call(c.args), c.rc) << c.args;
    // The rows that name x.png share the one path, so a single look after the loop covers them;
    // "test -e" exits with 0 when the file exists.
    EXPECT_FALSE(std::system(("test -e " + out).c_str()) == 0);
}

}  // namespace
