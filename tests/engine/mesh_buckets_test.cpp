// Mesh buckets rebuilt in place: a mesh changed back and forth between
// shapes groups its triangles exactly as a fresh mesh of the same arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/mesh.h"

namespace {

// Quads (two triangles each) at the given depths, one cell apart.
void Quads(eng::Mesh& m, const std::vector<float>& zs) {
    m.vertices.clear();
    m.uv.clear();
    m.triangles.clear();
    for (size_t q = 0; q < zs.size(); ++q) {
        const float x = static_cast<float>(q);
        const int b = static_cast<int>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {{x, 0, zs[q]}, {x, -1, zs[q]}, {x + 1, -1, zs[q]}, {x + 1, 0, zs[q]}});
        m.uv.insert(m.uv.end(), {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
        m.triangles.insert(m.triangles.end(), {b + 1, b, b + 3, b + 1, b + 3, b + 2});
    }
    // A collapsed quad, as tile chunks end with: never in a bucket.
    const int b = static_cast<int>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), 4, {-1, -1, -3.2f});
    m.uv.insert(m.uv.end(), 4, {0, 0});
    m.triangles.insert(m.triangles.end(), 6, b);
    m.MarkChanged();
}

void ExpectSameBuckets(const eng::Mesh& a, const eng::Mesh& b) {
    const auto& x = a.Buckets();
    const auto& y = b.Buckets();
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE("bucket " + std::to_string(i));
        EXPECT_EQ(x[i].z, y[i].z);
        EXPECT_EQ(x[i].indices, y[i].indices);
        EXPECT_EQ(x[i].plain, y[i].plain);
        EXPECT_EQ(x[i].other, y[i].other);
        EXPECT_EQ(x[i].verts, y[i].verts);
        EXPECT_EQ(x[i].plainLocal, y[i].plainLocal);
        EXPECT_EQ(x[i].otherLocal, y[i].otherLocal);
        EXPECT_EQ(x[i].first, y[i].first);
        EXPECT_EQ(x[i].bounds.x, y[i].bounds.x);
        EXPECT_EQ(x[i].bounds.w, y[i].bounds.w);
    }
    EXPECT_EQ(a.PackedSdlUV(), b.PackedSdlUV());
}

TEST(MeshBuckets, ARebuiltMeshGroupsAsAFreshOne) {
    const std::vector<std::vector<float>> shapes = {
        {0, -1, -2, -1, 0, -2.5f},
        {-1},
        {},
        {-0.5f, -0.5f, -0.5f, 0, -3, -2, -1, -0.5f},
        {0, -1, -2, -1, 0, -2.5f},
        {-3, -2, -1, 0},
    };
    eng::Mesh reused;
    for (size_t s = 0; s < shapes.size(); ++s) {
        SCOPED_TRACE("shape " + std::to_string(s));
        Quads(reused, shapes[s]);
        eng::Mesh fresh;
        Quads(fresh, shapes[s]);
        ExpectSameBuckets(reused, fresh);
    }
}

TEST(MeshBuckets, FarthestFirstAndTrianglesKeepTheirOrderWithinADepth) {
    eng::Mesh m;
    Quads(m, {-1, 0, -1, -2, 0});
    const auto& b = m.Buckets();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].z, 0);
    EXPECT_EQ(b[1].z, -1);
    EXPECT_EQ(b[2].z, -2);
    // Quads 1 and 4 at z 0, in that order.
    EXPECT_EQ(b[0].indices, (std::vector<int>{5, 4, 7, 5, 7, 6, 17, 16, 19, 17, 19, 18}));
    EXPECT_EQ(b[1].indices, (std::vector<int>{1, 0, 3, 1, 3, 2, 9, 8, 11, 9, 11, 10}));
}

}  // namespace
