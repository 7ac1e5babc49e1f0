/*
 * Checks that a link reaches the external browser command as a single argument. A small shell
 * script takes the browser's place and writes its argument count and first argument to a file,
 * which is read once the process has ended.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "device/AppOption.h"
#include "device/Spawn.h"
#include "engine/files.h"
#include "shell/ui/Browser.h"
#include "support/harness.h"

namespace {

using BrowserTest = qtest::EngineTest;

TEST_F(BrowserTest, LinksGoToTheBrowserCommandAsOneArgument) {
    std::string out = tmp_ / "url.txt", stub = tmp_ / "browser";
    std::ofstream(stub) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << "'\n";
    ::chmod(stub.c_str(), 0755);
    AppOption::SetBrowserCommand({stub});
    // A shell would split this at the space and the semicolon; the expected "1|" shows that it
    // arrives whole.
    const std::string url = "https://example.org/a b?c=1;rm -rf ~";
    ASSERT_TRUE(Browser::OpenURL(url));
    EXPECT_EQ(device::WaitProgram(AppOption::lastPid()), 0);
    EXPECT_EQ(eng::files::ReadFile(out).value_or(""), "1|" + url);

    for (const std::string& bad : {std::string("file:///etc/passwd"), std::string("-x"), std::string("")})
        EXPECT_FALSE(Browser::OpenURL(bad)) << bad;
}

}  // namespace
