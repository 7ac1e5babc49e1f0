/*
 * Tests a keyed pool that loads on a miss and, when full, evicts the entry of lowest weight. The
 * first tests drive it through a small subclass that records loads and unloads, so slots and
 * weights can be compared exactly. The later ones put image files on disk and check that textures
 * are shared while pooled and become invalid once unloaded, even for code that still holds them.
 * Most of those share one pool instance, so their exact counts need it to be empty when a test
 * begins.
 */
#include <gtest/gtest.h>

#include "data/config.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "shell/media/PoolHandler.h"
#include "support/harness.h"

namespace {

// A pool of texts whose loads are counted.
class TextPool : public PoolHandler {
public:
    explicit TextPool(int cap) : PoolHandler(cap) {}
    std::any LoadSourcesData(const std::string& name) override {
        ++loads;
        // An empty any is how this loader reports failure; the tests below expect it to leave no
        // entry behind.
        if (name == "missing") return {};
        // The any must hold exactly this shared_ptr type, since any_cast, as used on GetData
        // below, matches types without conversion.
        return std::any(std::make_shared<std::string>("value of " + name));
    }
    void UnLoadSourcesData(const std::string& name) override { unloaded.push_back(name); }
    int loads = 0;
    std::vector<std::string> unloaded;
};

using Pools = qtest::EngineTest;

TEST_F(Pools, WeightedEvictionAndSlotReuse) {
    struct Case {
        const char* what;
        int capacity;
        std::vector<std::string> ops;  // "+X" store through Get, "*X" hit
        std::vector<std::string> evicted;
        std::vector<std::string> order;  // storage order at the end
        std::vector<std::pair<std::string, int>> weights;
    };
    // An entry starts with the running store number as its weight, and a hit adds 1000. In the
    // third case A, B and C start at 1, 2 and 3, and the hits lift A to 1001 and C to 1003. D (4)
    // therefore takes B's middle slot, and E (5) then evicts D from that same slot, which gives A,
    // E, C.
    const Case cases[] = {
        {"a hit outranks later entries", 2, {"+A", "+B", "*A", "+C"}, {"B"}, {"A", "C"}, {{"A", 1001}, {"C", 3}}},
        {"without hits the oldest goes", 2, {"+A", "+B", "+C"}, {"A"}, {"C", "B"}, {{"B", 2}, {"C", 3}}},
        {"a new entry takes the freed slot", 3, {"+A", "+B", "+C", "*A", "*C", "+D", "+E"}, {"B", "D"},
         {"A", "E", "C"}, {{"A", 1001}, {"C", 1003}, {"E", 5}}},
        {"the lowest weight goes, hit or not", 2, {"+A", "+B", "*A", "*B", "+C"}, {"A"}, {"C", "B"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextPool pool(c.capacity);
        for (const std::string& op : c.ops) {
            // The marker is cut off: a store and a hit are the same call, and only whether the
            // name is still pooled decides which one happens.
            auto v = pool.GetSourcesData<std::string>(op.substr(1));
            ASSERT_TRUE(v);
            EXPECT_EQ(*v, "value of " + op.substr(1));
        }
        EXPECT_EQ(pool.unloaded, c.evicted);
        EXPECT_EQ(pool.Names(), c.order);
        for (auto& [name, w] : c.weights) EXPECT_EQ(pool.WeightOf(name), w) << name;
    }
}

TEST_F(Pools, MissesLoadOnceAndNothingIsStoredEmpty) {
    TextPool pool(5);
    EXPECT_FALSE(pool.GetSourcesData<std::string>("missing"));
    EXPECT_FALSE(pool.GetSourcesData<std::string>("missing"));
    EXPECT_EQ(pool.loads, 2);  // tried again each time
    EXPECT_EQ(pool.Count(), 0u);
    pool.GetSourcesData<std::string>("a");
    pool.GetSourcesData<std::string>("a");
    // One more than the two failed loads, because the second request for "a" is a hit.
    EXPECT_EQ(pool.loads, 3);
    std::shared_ptr<std::string> out;
    EXPECT_FALSE(pool.PopSourcesData<std::string>("b", out));
    EXPECT_FALSE(out);
    pool.AlterSourcesData<std::string>("b", std::make_shared<std::string>("x"));  // not pooled: ignored
    EXPECT_EQ(pool.Count(), 1u);
    int w = pool.WeightOf("a");
    // Replacing a value does not count as a hit, so the weight must stay as it was read just
    // before.
    pool.AlterSourcesData<std::string>("a", std::make_shared<std::string>("changed"));
    EXPECT_EQ(pool.WeightOf("a"), w);
    EXPECT_EQ(*std::any_cast<std::shared_ptr<std::string>>(pool.GetData("a")), "changed");
    EXPECT_FALSE(pool.GetData("nope").has_value());
    // A lowered capacity is not enforced at once: one eviction per store.
    pool.GetSourcesData<std::string>("b");
    pool.GetSourcesData<std::string>("c");
    pool.MaxCountLimit(1);
    pool.GetSourcesData<std::string>("d");
    // a, b and c are pooled when the limit drops to 1; storing d removes one and adds one, so
    // three remain.
    EXPECT_EQ(pool.Count(), 3u);
    pool.Dispose();
    EXPECT_EQ(pool.Count(), 0u);
    pool.GetSourcesData<std::string>("e");
    EXPECT_EQ(pool.WeightOf("e"), 1);  // the counter started again
}

class ImagePoolTest : public qtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Config::isGame = false;
    }
    void TearDown() override {
        // The flag is global, so it must go back to true for whatever test runs next in this
        // process.
        Config::isGame = true;
        EngineTest::TearDown();
    }
    std::string WritePng(const std::string& rel, eng::Color c) {
        auto t = eng::Texture::Create(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) t->SetPixel(x, y, c);
        std::string p = tmp_ / rel;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a string.
        EXPECT_TRUE(eng::files::WriteFileAtomic(p, *t->EncodePNG()));
        return p;
    }
};

TEST_F(ImagePoolTest, MissingThenPresent) {
    ImagePool& pool = ImagePool::Inst();
    std::string p = tmp_ / "pics/a.png";
    EXPECT_FALSE(pool.GetTexture(p));
    // If the failed lookup had left an entry, the file written next could stay hidden behind it.
    EXPECT_EQ(pool.Count(), 0u);
    WritePng("pics/a.png", {1, 0, 0, 1});
    auto t = pool.GetTexture(p);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->pointFilter);
    EXPECT_EQ(t->GetPixel(0, 0), (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(pool.GetTexture(p), t);  // shared, not decoded again
}

TEST_F(ImagePoolTest, DisposeAndEvictionInvalidateEveryHolder) {
    ImagePool& pool = ImagePool::Inst();
    std::string a = WritePng("a.png", {1, 0, 0, 1});
    std::string b = WritePng("b.png", {0, 1, 0, 1});
    auto ta = pool.GetTexture(a);
    std::shared_ptr<eng::Texture> otherHolder = ta;
    pool.Dispose();
    // Unloading acts on the texture object itself. The shared pointers keep that object alive but
    // not usable, so a holder has to check valid() or ask the pool again.
    EXPECT_FALSE(ta->valid());
    EXPECT_FALSE(otherHolder->valid());
    auto again = pool.GetTexture(a);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->valid());
    EXPECT_NE(again, ta);  // decoded again

    ImagePool small(1);
    auto sa = small.GetTexture(a);
    auto sb = small.GetTexture(b);  // evicts a
    EXPECT_FALSE(sa->valid());
    EXPECT_TRUE(sb->valid());
}

TEST_F(ImagePoolTest, TwoSpellingsAreTwoEntries) {
    ImagePool& pool = ImagePool::Inst();
    std::string a = WritePng("dir/a.png", {1, 0, 0, 1});
    auto t1 = pool.GetTexture(a);
    // The doubled slash leads to the same file, but the path text is the key and is not
    // normalised.
    auto t2 = pool.GetTexture(tmp_ / "dir//a.png");
    ASSERT_TRUE(t1 && t2);
    EXPECT_NE(t1, t2);
    EXPECT_EQ(pool.Count(), 2u);
}

TEST_F(ImagePoolTest, UndecodableImageIsPooledAsAVisibleStandIn) {
    eng::LogCapture log;
    std::string p = tmp_ / "broken.png";
    ASSERT_TRUE(eng::files::WriteFileAtomic(p, "this is no picture"));
    // Unlike a missing file, which gives null and no entry, an unreadable one gives a magenta
    // texture that takes up a place in the pool.
    auto t = ImagePool::Inst().GetTexture(p);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 8);
    EXPECT_EQ(t->GetPixel(3, 3), (eng::Color{1, 0, 1, 1}));
    EXPECT_TRUE(log.Contains("cannot decode image"));
    EXPECT_TRUE(log.Contains("loadimage:" + p));
    EXPECT_EQ(ImagePool::Inst().Count(), 1u);
}

TEST_F(ImagePoolTest, GameModeReadsThePackageAssets) {
    Config::isGame = true;
    auto t = eng::Texture::Create(2, 3);
    ASSERT_TRUE(eng::files::WriteFileAtomic(assets_ + "/Project/image/t.png", *t->EncodePNG()));
    // In game mode the leading slash does not make the path absolute: it is looked up below
    // assets_.
    auto got = ImagePool::Inst().GetTexture("/Project/image/t.png");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->height(), 3);
}

}  // namespace
