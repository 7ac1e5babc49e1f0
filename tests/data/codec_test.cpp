#include <gtest/gtest.h>

#include "data/commands/command_factory.h"
#include "data/commands/commands.h"
#include "data/core/codec.h"

TEST(CodecSmoke, CommandRoundTrip) {
    DialogModel d;
    d.content = "hi";
    auto text = JsonMapper::ToJson(d);
    auto back = JsonMapper::FromJson<DialogModel>(text);
    EXPECT_EQ(back.content, "hi");
}
