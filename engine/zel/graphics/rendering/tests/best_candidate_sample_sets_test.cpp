#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/zel/graphics/rendering/best_candidate_sample_sets.hpp"

namespace {

using namespace zel::graphics::rendering;

sample_grid empty_grid(std::size_t n) { return sample_grid(n, std::vector<point_set>(n)); }

// Set i holds one point at (i, 0), so a cell shows which set it took.
std::vector<point_set> numbered_pool(int count) {
    std::vector<point_set> pool;
    for (int i = 0; i < count; ++i) pool.push_back({{static_cast<float>(i), 0.0f}});
    return pool;
}

std::vector<std::pair<int, int>> occupied_cells(const sample_grid& grid) {
    std::vector<std::pair<int, int>> cells;
    for (int a = 0; a < static_cast<int>(grid.size()); ++a)
        for (int b = 0; b < static_cast<int>(grid[a].size()); ++b)
            if (!grid[a][b].empty()) cells.emplace_back(a, b);
    return cells;
}

TEST(BestCandidateDiscPoints, AreFiveHundredTwelvePointsInTheDiscFixedByTheSeed) {
    std::mt19937 first(5489);
    std::mt19937 second(5489);
    const point_set points = best_candidate_disc_points(first);
    ASSERT_EQ(points.size(), 512u);
    for (const sample_point& p : points) EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f);
    EXPECT_EQ(best_candidate_disc_points(second), points);
    // The first point is the generator's first two words, (3499211612,
    // 581869302), scaled into [-1, 1].
    EXPECT_NEAR(points[0].x, 0.629447, 1e-5);
    EXPECT_NEAR(points[0].y, -0.729046, 1e-5);
    // Best candidates keep apart: no two of the first 16 closer than 0.1.
    for (std::size_t i = 1; i < 16; ++i)
        EXPECT_GT(min_squared_distance(points[i], point_set(points.begin(), points.begin() + i)), 0.01f);
}

TEST(MinSquaredDistance, IsTheNearestPointsSquaredDistance) {
    const point_set s{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, -0.5f}};
    EXPECT_FLOAT_EQ(min_squared_distance({1.0f, 0.0f}, s), 0.5f);
    EXPECT_FLOAT_EQ(min_squared_distance({1.0f, 1.0f}, s), 0.0f);
}

TEST(ArrangeSampleSets, FillsTheCentreThenItsRowAndColumnNeighboursInScanOrder) {
    // In (a, b) order; each line is one more set in the pool.
    const std::vector<std::pair<int, int>> order{{2, 2}, {2, 1}, {1, 2}, {3, 2}, {2, 3}};
    for (std::size_t count = 1; count <= order.size(); ++count) {
        SCOPED_TRACE(count);
        sample_grid grid = empty_grid(4);
        std::vector<point_set> pool = numbered_pool(static_cast<int>(count));
        arrange_sample_sets(pool, grid);
        EXPECT_TRUE(pool.empty());
        std::vector<std::pair<int, int>> expected(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(occupied_cells(grid), expected);
    }
}

TEST(ArrangeSampleSets, OneSetFillsOnlyTheCentreAndAFullPoolEveryCell) {
    sample_grid grid = empty_grid(4);
    std::vector<point_set> pool = numbered_pool(1);
    arrange_sample_sets(pool, grid);
    EXPECT_EQ(occupied_cells(grid), (std::vector<std::pair<int, int>>{{2, 2}}));
    // With no neighbour, the pool's first set is taken.
    EXPECT_EQ(grid[2][2], numbered_pool(1)[0]);

    grid = empty_grid(4);
    pool = numbered_pool(16);
    arrange_sample_sets(pool, grid);
    EXPECT_EQ(occupied_cells(grid).size(), 16u);
}

TEST(ArrangeSampleSets, SpreadsDealtSetsOfOneRunTheSameWay) {
    std::mt19937 generator(5489);
    const point_set points = best_candidate_disc_points(generator);
    std::vector<point_set> pool(16);
    for (std::size_t i = 0; i < points.size(); ++i) pool[i % 16].push_back(points[i]);
    std::vector<point_set> again = pool;
    sample_grid first = empty_grid(4);
    sample_grid second = empty_grid(4);
    arrange_sample_sets(pool, first);
    arrange_sample_sets(again, second);
    EXPECT_EQ(first, second);
}

TEST(ArrangeSampleSets, AnEmptyPoolLeavesTheGridEmptyAndImpossibleInputsThrow) {
    sample_grid grid = empty_grid(4);
    std::vector<point_set> pool;
    arrange_sample_sets(pool, grid);
    EXPECT_TRUE(occupied_cells(grid).empty());

    const struct {
        const char* name;
        sample_grid grid;
        std::vector<point_set> pool;
    } refused[] = {
        {"more sets than cells", empty_grid(2), numbered_pool(5)},
        {"no cells", empty_grid(0), numbered_pool(1)},
        {"not square", sample_grid(4, std::vector<point_set>(3)), numbered_pool(2)},
        {"a set without points", empty_grid(4), {point_set{}, point_set{{0.0f, 0.0f}}}},
    };
    for (auto c : refused) {
        SCOPED_TRACE(c.name);
        const std::size_t pool_size = c.pool.size();
        EXPECT_THROW(arrange_sample_sets(c.pool, c.grid), std::invalid_argument);
        EXPECT_EQ(c.pool.size(), pool_size);
        EXPECT_TRUE(occupied_cells(c.grid).empty());
    }
}

TEST(ArrangeSampleSets, ScoresAndChoicesWrapAroundTheTorus) {
    sample_grid grid = empty_grid(4);
    grid[0][0] = {{0.0f, 0.0f}};
    // (3, 3) touches (0, 0) diagonally across both edges; (0, 3) by its row.
    EXPECT_EQ(neighbour_score(grid, 3, 3), 1);
    EXPECT_EQ(neighbour_score(grid, 0, 3), 2);
    EXPECT_EQ(neighbour_score(grid, 2, 2), 0);
    // The set whose points lie farthest from the neighbour wins.
    const std::vector<point_set> pool{{{0.1f, 0.0f}}, {{0.9f, 0.9f}}, {{0.5f, 0.5f}}};
    EXPECT_EQ(best_set_for_cell(pool, grid, 3, 3), 1u);
    EXPECT_EQ(best_set_for_cell(pool, empty_grid(4), 3, 3), 0u);
    // A one-cell grid wraps onto itself.
    sample_grid single = empty_grid(1);
    std::vector<point_set> one = numbered_pool(1);
    arrange_sample_sets(one, single);
    EXPECT_EQ(occupied_cells(single).size(), 1u);
}

}  // namespace
