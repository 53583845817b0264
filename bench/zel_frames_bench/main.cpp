// Item frame update speed. A tree of 10,000 items four levels deep (10
// roots, 9 children each, then 10 and 10) whose every item is animated: its
// local matrix is a fixed placement moved along x with the time.
//   item_frames:     item_coordinate_frame::update on every item, parents
//                    before children, as the frame's global update runs them
//                    (each child takes its parent's product from the link
//                    cache).
//   plain_products:  the same local matrices and the same products
//                    world = parent world × local in a flat array, with
//                    nothing else: the reference.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/zel/graphics/rendering/item_coordinate_frame.hpp"
#include "engine/zel/math/matrix_helpers.hpp"

namespace {

using zel::graphics::rendering::chained_transformation;
using zel::graphics::rendering::item_coordinate_frame;
using zel::graphics::rendering::transformation;
using zel::graphics::rendering::transformation_matrix;
using zel::math::matrix4;

constexpr int level_sizes[] = {10, 90, 900, 9000};

matrix4 local_placement(int index) {
    matrix4 m = matrix4::identity();
    const float angle = 0.001f * static_cast<float>(index);
    m[0][0] = 1.0f - angle * angle / 2;
    m[0][2] = angle;
    m[2][0] = -angle;
    m[2][2] = 1.0f - angle * angle / 2;
    m[1][3] = static_cast<float>(index % 7);
    return m;
}

// The placement moved along x by the time.
inline void moved(const matrix4& base, float time, matrix4& out) {
    out = base;
    out[0][3] += time;
}

class moving_transformation : public transformation {
public:
    explicit moving_transformation(const matrix4& base) : base_(base) {}
    void evaluate(float time, transformation_matrix& m) override { moved(base_, time, m.matrix); }
    bool is_time_dependent() const override { return true; }
    bool is_identity() const override { return false; }
    bool is_simulated() const override { return false; }
    zel::observable<zel::graphics::rendering::transformation_state_changed>& state_observable() override {
        return state_;
    }
    std::shared_ptr<transformation> clone() const override { return std::make_shared<moving_transformation>(base_); }

private:
    matrix4 base_;
    zel::basic_observable<zel::graphics::rendering::transformation_state_changed> state_;
};

// Items in breadth-first order with the index of their parent (−1 at a
// root).
struct tree_shape {
    std::vector<int> parents;
    tree_shape() {
        int first_of_level = 0, level_count = 0;
        for (int level = 0; level < 4; ++level) {
            const int size = level_sizes[level];
            for (int i = 0; i < size; ++i)
                parents.push_back(level == 0 ? -1 : first_of_level + i * level_count / size);
            first_of_level = static_cast<int>(parents.size()) - size;
            level_count = size;
        }
    }
};

void item_frames(benchmark::State& state) {
    const tree_shape shape;
    std::vector<std::unique_ptr<item_coordinate_frame>> frames;
    frames.reserve(shape.parents.size());
    for (std::size_t i = 0; i < shape.parents.size(); ++i) {
        const int parent = shape.parents[i];
        auto link = std::make_shared<chained_transformation>(
            std::make_shared<moving_transformation>(local_placement(static_cast<int>(i))),
            parent < 0 ? nullptr : &frames[static_cast<std::size_t>(parent)]->frame);
        frames.push_back(std::make_unique<item_coordinate_frame>("item", link, matrix4::identity()));
    }
    float time = 0.0f;
    for (auto _ : state) {
        time += 0.016f;
        for (auto& f : frames) f->update(time);
        benchmark::DoNotOptimize(frames.back()->frame.local_to_world()[0][3]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames.size()));
}

void plain_products(benchmark::State& state) {
    const tree_shape shape;
    std::vector<matrix4> base(shape.parents.size()), world(shape.parents.size());
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = local_placement(static_cast<int>(i));
    float time = 0.0f;
    for (auto _ : state) {
        time += 0.016f;
        for (std::size_t i = 0; i < base.size(); ++i) {
            matrix4 local;
            moved(base[i], time, local);
            const int parent = shape.parents[i];
            world[i] = parent < 0 ? local : zel::math::multiply(world[static_cast<std::size_t>(parent)], local);
        }
        benchmark::DoNotOptimize(world.back()[0][3]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(base.size()));
}

BENCHMARK(item_frames)->Unit(benchmark::kMicrosecond);
BENCHMARK(plain_products)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
