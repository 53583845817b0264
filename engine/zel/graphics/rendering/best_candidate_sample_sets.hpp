#pragma once
// Well-spread two-dimensional sample patterns made on the processor:
// Mitchell's best-candidate points in the unit disc, and the arrangement of
// point sets in a square grid (a torus) so that sets in neighbouring cells
// keep their points apart. The results depend only on the generator's
// output, so a seed gives the same pattern on every machine; the orders and
// tie-breaks are part of that.
#include <cstddef>
#include <random>
#include <vector>

namespace zel::graphics::rendering {

struct sample_point {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const sample_point&) const = default;
};
using point_set = std::vector<sample_point>;
// Cell (a, b) is grid[a][b]; an empty set marks a free cell.
using sample_grid = std::vector<std::vector<point_set>>;

// 512 points in the unit disc, in the order chosen: each the best of 200
// uniform candidates by its distance to the points before it.
point_set best_candidate_disc_points(std::mt19937& generator);

// The smallest squared distance from p to a point of s; the largest float
// for an empty set.
float min_squared_distance(const sample_point& p, const point_set& s);

// Fills free cells of an N x N grid with the pool's sets, the first in the
// centre, each next in the free cell with the best neighbour score over its
// squared distance to the centre, and takes the placed sets out of the
// pool. An empty pool leaves the grid as it is. A grid that is not square,
// more sets than cells or a set without points throws
// std::invalid_argument before anything is placed.
void arrange_sample_sets(std::vector<point_set>& pool, sample_grid& grid);

// The steps arrange_sample_sets takes, for tests: the pool set farthest
// from the sets of the occupied neighbours of (a, b), and the neighbour
// score of a cell (2 per occupied row or column neighbour, 1 per occupied
// diagonal one).
std::size_t best_set_for_cell(const std::vector<point_set>& pool, const sample_grid& grid, int a, int b);
int neighbour_score(const sample_grid& grid, int a, int b);

}  // namespace zel::graphics::rendering
