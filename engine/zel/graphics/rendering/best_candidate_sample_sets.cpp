#include "engine/zel/graphics/rendering/best_candidate_sample_sets.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace zel::graphics::rendering {
namespace {

constexpr std::size_t disc_point_count = 512;
constexpr std::size_t candidate_count = 200;
constexpr float largest = std::numeric_limits<float>::max();

// One uniform point of the disc: two draws per try, a point on the circle
// accepted.
sample_point uniform_disc_sample(std::mt19937& generator) {
    for (;;) {
        const auto u1 = generator();
        const auto u2 = generator();
        const float x = static_cast<float>(u1) * 0x1p-32f * 2.0f - 1.0f;
        const float y = static_cast<float>(u2) * 0x1p-32f * 2.0f - 1.0f;
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

// The grid is a torus: -1 is the last index. Taken modulo n for every d,
// so a one-cell grid wraps to itself.
int wrap(int d, int n) { return ((d % n) + n) % n; }

int grid_size(const sample_grid& grid) { return static_cast<int>(grid.size()); }

bool occupied(const sample_grid& grid, int a, int b) {
    const int n = grid_size(grid);
    return !grid[static_cast<std::size_t>(wrap(a, n))][static_cast<std::size_t>(wrap(b, n))].empty();
}

void place(std::vector<point_set>& pool, sample_grid& grid, int a, int b) {
    const std::size_t k = best_set_for_cell(pool, grid, a, b);
    grid[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = pool[k];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
}

}  // namespace

float min_squared_distance(const sample_point& p, const point_set& s) {
    float best = largest;
    for (const sample_point& q : s) {
        const float dy = p.y - q.y;
        const float dx = p.x - q.x;
        best = std::min(best, dy * dy + dx * dx);
    }
    return best;
}

point_set best_candidate_disc_points(std::mt19937& generator) {
    point_set points;
    points.reserve(disc_point_count);
    points.push_back(uniform_disc_sample(generator));
    std::array<sample_point, candidate_count> candidates;
    while (points.size() < disc_point_count) {
        for (std::size_t i = candidate_count; i-- > 0;) candidates[i] = uniform_disc_sample(generator);
        float best_score = -1.0f;
        std::size_t best = 0;
        for (std::size_t i = 0; i < candidate_count; ++i) {
            const float score = min_squared_distance(candidates[i], points);
            if (score > best_score) {
                best_score = score;
                best = i;
            }
        }
        points.push_back(candidates[best]);
    }
    return points;
}

int neighbour_score(const sample_grid& grid, int a, int b) {
    int score = 0;
    for (int da = -1; da <= 1; ++da)
        for (int db = -1; db <= 1; ++db) {
            if (da == 0 && db == 0) continue;
            if (occupied(grid, a + da, b + db)) score += (da == 0 || db == 0) ? 2 : 1;
        }
    return score;
}

std::size_t best_set_for_cell(const std::vector<point_set>& pool, const sample_grid& grid, int a, int b) {
    const int n = grid_size(grid);
    std::vector<const point_set*> neighbours;
    for (int db = -1; db <= 1; ++db)
        for (int da = -1; da <= 1; ++da) {
            if (da == 0 && db == 0) continue;
            if (occupied(grid, a + da, b + db))
                neighbours.push_back(
                    &grid[static_cast<std::size_t>(wrap(a + da, n))][static_cast<std::size_t>(wrap(b + db, n))]);
        }
    float best_distance = -1.0f;
    std::size_t best = 0;
    for (std::size_t k = 0; k < pool.size(); ++k) {
        float e = largest;
        for (auto neighbour = neighbours.rbegin(); neighbour != neighbours.rend(); ++neighbour)
            for (auto point = pool[k].rbegin(); point != pool[k].rend(); ++point)
                e = std::min(e, min_squared_distance(*point, **neighbour));
        if (e > best_distance) {
            best_distance = e;
            best = k;
        }
    }
    return best;
}

void arrange_sample_sets(std::vector<point_set>& pool, sample_grid& grid) {
    if (pool.empty()) return;
    const int n = grid_size(grid);
    for (const auto& row : grid)
        if (static_cast<int>(row.size()) != n)
            throw std::invalid_argument("arrange_sample_sets needs a square grid");
    if (pool.size() > static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
        throw std::invalid_argument("arrange_sample_sets was given " + std::to_string(pool.size()) +
                                    " sample sets for a grid of " + std::to_string(n * n) + " cells");
    // An empty set would leave its cell looking free, the centre included,
    // whose distance to itself is 0.
    for (const point_set& set : pool)
        if (set.empty()) throw std::invalid_argument("arrange_sample_sets was given a sample set without points");
    const int c = n / 2;
    place(pool, grid, c, static_cast<int>(grid[0].size()) / 2);
    while (!pool.empty()) {
        int best_score = -1;
        int best_a = -1;
        int best_b = -1;
        for (int b = 0; b < n; ++b)
            for (int a = 0; a < n; ++a) {
                if (!grid[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)].empty()) continue;
                const int score = neighbour_score(grid, a, b) / ((b - c) * (b - c) + (a - c) * (a - c));
                if (score > best_score) {
                    best_score = score;
                    best_a = a;
                    best_b = b;
                }
            }
        // With no more sets than cells there is always a free cell left.
        if (best_a < 0) throw std::invalid_argument("arrange_sample_sets found no free cell");
        place(pool, grid, best_a, best_b);
    }
}

}  // namespace zel::graphics::rendering
