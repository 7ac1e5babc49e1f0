// The two writers' text forms and the readers' rules, over small records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/commands/commands.h"
#include "data/core/codec.h"
#include "data/records/map_records.h"

namespace {

// A record with every scalar kind the codecs know.
struct Sample {
    // The defaults differ from zero and empty where a test has to tell a member left alone from
    // one that was read.
    int n = 7;
    bool flag = true;
    std::string text = "default";
    std::string unset;
    std::vector<int> nums{1, 2};
    std::vector<bool> bits{true, false};
    std::vector<std::string> words;
    std::vector<std::vector<int>> grid;
    // The order of these calls is the order of the keys in the written text, which the tests
    // compare as whole strings; moving a line here changes the expected output.
    template <class V>
    void Fields(V& v) {
        v("n", n);
        v("flag", flag);
        v("text", text);
        // With kNullable an empty text is written as null by JsonMapper, while JsonUtil still
        // writes "".
        v("unset", unset, kNullable);
        v("nums", nums);
        v("bits", bits);
        v("words", words);
        v("grid", grid);
    }
};

struct EscapeCase {
    const char* name;
    std::string text;     // UTF-8 in memory
    std::string escaped;  // as the mapper writes it, quotes excluded
};

class MapperEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(MapperEscape, WritesAndReadsBack) {
    const auto& c = GetParam();
    ElseModel m;
    m.content = c.text;
    std::string out = JsonMapper::ToJson(m);
    EXPECT_EQ(out, R"({"layer":0,"type":"ElseModel","content":")" + c.escaped + R"("})");
    // The mapper's output is printable ASCII only, so 0x7F has to be escaped just like the control
    // characters and everything beyond ASCII.
    for (unsigned char ch : out) EXPECT_TRUE(ch >= 0x20 && ch <= 0x7E) << "byte " << int(ch);
    EXPECT_EQ(JsonMapper::FromJson<ElseModel>(out).content, c.text);
    // Every reader accepts raw UTF-8 as well.
    EXPECT_EQ(JsonMapper::FromJson<ElseModel>(JsonUtil::ToJson(m)).content, c.text);
    EXPECT_EQ(FromText<ElseModel>(out, Codec::Verel).content, c.text);
}

// A character above U+FFFF becomes two escapes: for U+1F600, 0x1F600 - 0x10000 = 0xF600, whose
// upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00. A backslash and u that are
// already in the text get their backslash doubled, or reading back would turn them into a
// character.
INSTANTIATE_TEST_SUITE_P(
    Table, MapperEscape,
    ::testing::Values(EscapeCase{"chinese", "中文", "\\u4E2D\\u6587"},
                      EscapeCase{"emoji", "\xF0\x9F\x98\x80", "\\uD83D\\uDE00"},
                      EscapeCase{"del", "\x7F", "\\u007F"},
                      EscapeCase{"control", std::string("\x01\x1F", 2), "\\u0001\\u001F"},
                      EscapeCase{"one_letter", "\n\r\t\f\b", "\\n\\r\\t\\f\\b"},
                      EscapeCase{"quote_backslash", "a\"b\\c", "a\\\"b\\\\c"},
                      EscapeCase{"literal_backslash_u", "\\u00e9 \\uabcd", "\\\\u00e9 \\\\uabcd"},
                      EscapeCase{"slash", "a/b", "a/b"},
                      EscapeCase{"ascii_edges", " ~", " ~"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codecs, UtilWritesRawUtf8AndUnsetTextAsEmpty) {
    Sample s;
    s.text = "中";
    EXPECT_EQ(JsonUtil::ToJson(s),
              "{\"n\":7,\"flag\":true,\"text\":\"中\",\"unset\":\"\",\"nums\":[1,2],\"bits\":[true,false],"
              "\"words\":[],\"grid\":[]}");
    EXPECT_NE(JsonMapper::ToJson(s).find("\"unset\":null"), std::string::npos);
}

TEST(Codecs, RoundTripThroughEachCodec) {
    Sample s;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
    s.n = -2147483647 - 1;
    s.flag = false;
    s.text = "行\n\"x\"\\u1234";
    s.unset = "now set";
    s.nums = {0, -1, 2147483647};
    s.bits = {false, true, true};
    // Empty texts, and the empty inner list below, have to survive as elements and not be dropped,
    // or the positions after them would shift.
    s.words = {"", "a", "乙"};
    s.grid = {{}, {1}, {2, 3}};
    EXPECT_TRUE(JsonUtil::FromJson<Sample>(JsonUtil::ToJson(s)) == s);
    EXPECT_TRUE(JsonMapper::FromJson<Sample>(JsonMapper::ToJson(s)) == s);
    EXPECT_TRUE(FromText<Sample>(JsonMapper::ToJson(s), Codec::Verel) == s);
    // Checks the comparison itself: one number deep in the nested list goes from 3 to 4, and if ==
    // missed that, the three round trips above would prove little.
    Sample changed = s;
    changed.grid[2][1] = 4;
    EXPECT_FALSE(changed == s);
}

TEST(Codecs, ReadersKeepDefaultsForMissingNullUnknownAndCaseDifferingKeys) {
    // Keys match by exact case, so "N" and "Text" count as unknown and are passed over like
    // "extra" with its nested content. A null leaves n at 7, and nums is replaced by the one
    // element read, not added to its default {1, 2}.
    const char* text = R"({"N":5,"n":null,"Text":"x","extra":{"deep":[1,2]},"nums":[9]})";
    for (Codec c : {Codec::Util, Codec::Mapper, Codec::Verel}) {
        Sample s = FromText<Sample>(text, c);
        EXPECT_EQ(s.n, 7);
        EXPECT_EQ(s.text, "default");
        EXPECT_TRUE(s.flag);
        EXPECT_EQ(s.nums, std::vector<int>{9});
        EXPECT_EQ(s.bits, (std::vector<bool>{true, false}));
    }
}

struct BadCase {
    const char* name;
    const char* text;
    bool typedFails;  // Util and Mapper
    bool verelFails;
};

class ReaderFailures : public ::testing::TestWithParam<BadCase> {};

TEST_P(ReaderFailures, DecodeErrorOrValue) {
    const auto& c = GetParam();
    for (Codec codec : {Codec::Util, Codec::Mapper, Codec::Verel}) {
        // Util and Mapper share one expectation; Verel has its own, as it takes some values of
        // another type.
        bool shouldFail = codec == Codec::Verel ? c.verelFails : c.typedFails;
        if (shouldFail)
            EXPECT_THROW(FromText<Sample>(c.text, codec), DecodeError) << int(codec);
        else
            EXPECT_NO_THROW(FromText<Sample>(c.text, codec)) << int(codec);
    }
}

// Verel differs from the other two in three rows: a number given as text, a bool given as 1 and a
// text given as 12. The size limits are tested one step outside the int range on both sides. D83D
// is the first half of a surrogate pair with no second half, and the byte C3 needs a continuation
// byte after it, which 28 is not.
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderFailures,
    ::testing::Values(BadCase{"truncated", R"({"n":1,"text":"ab)", true, true},
                      BadCase{"not_json", "n=1", true, true},
                      BadCase{"top_level_array", "[1,2]", true, true},
                      BadCase{"int_as_text", R"({"n":"5"})", true, false},
                      BadCase{"int_as_float", R"({"n":3.0})", true, true},
                      BadCase{"int_too_big", R"({"n":2147483648})", true, true},
                      BadCase{"int_too_small", R"({"n":-2147483649})", true, true},
                      BadCase{"int_text_garbage", R"({"n":"5x"})", true, true},
                      BadCase{"int_as_object", R"({"n":{}})", true, true},
                      BadCase{"bool_as_int", R"({"flag":1})", true, false},
                      BadCase{"text_as_number", R"({"text":12})", true, false},
                      BadCase{"list_as_scalar", R"({"nums":3})", true, true},
                      BadCase{"list_element_wrong", R"({"nums":[1,"a"]})", true, true},
                      BadCase{"lone_surrogate", R"({"text":"\uD83D"})", true, true},
                      BadCase{"invalid_utf8", "{\"text\":\"\xC3\x28\"}", true, true},
                      BadCase{"utf16_bom", "\xFF\xFE{\0}\0", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codecs, VerelReadsScalarsThroughTheirTextForm) {
    Sample s = FromText<Sample>(R"({"n":" -5 ","flag":"True","text":12,"bits":[true,"true","True",1]})", Codec::Verel);
    EXPECT_EQ(s.n, -5);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.text, "12");
    // In a list, too, only the literal true and the text "True" count as true; "true" and 1 become
    // false without an error.
    EXPECT_EQ(s.bits, (std::vector<bool>{true, false, true, false}));
    // The member's default is true, so false here shows that the value was read and not skipped.
    EXPECT_FALSE(FromText<Sample>(R"({"flag":"true"})", Codec::Verel).flag);
    // The text form of a JSON bool has a capital letter, which fits "True" being accepted above
    // and "true" not.
    EXPECT_EQ(FromText<Sample>(R"({"text":false})", Codec::Verel).text, "False");
}

TEST(Codecs, ByteOrderMarkIsSkipped) {
    EXPECT_EQ(JsonUtil::FromJson<Sample>("\xEF\xBB\xBF{\"n\":3}").n, 3);
}

TEST(Codecs, DecodeErrorNamesWhereItHappened) {
    try {
        // The empty first page decodes without an error and puts the bad value at index 1, so the
        // path in the message has to carry the real position in each list.
        FromText<MapInfoModel>(R"({"MapEventList":[{"PageList":[{},{"Value":"x"}]}]})", Codec::Verel);
        // Reached only if nothing was thrown; without it a reader that accepted the text would
        // pass the test.
        FAIL() << "no error";
    } catch (const DecodeError& e) {
        EXPECT_NE(std::string(e.what()).find("MapEventList[0].PageList[1].Value"), std::string::npos) << e.what();
    }
}

struct IntCase {
    const char* text;
    // No value means the text is not an int, which keeps a failure apart from a parsed 0.
    std::optional<int> value;
};

TEST(Codecs, ParseIntTable) {
    // Blanks around the number and a leading sign are accepted, but the rest must be decimal
    // digits alone. The last row is too big even for 64 bits, so an overflow has to be refused and
    // not wrap round to some int.
    const IntCase cases[] = {{"0", 0},          {"+7", 7},          {"-7", -7},         {" 12\t", 12},
                             {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
                             {"2147483648", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
                             {"1.0", std::nullopt}, {"1e2", std::nullopt}, {"0x10", std::nullopt},
                             {"1 2", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(jsontext::ParseInt(c.text), c.value) << c.text;
}

}  // namespace
