#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/rendering/mesh_draw_record.hpp"

namespace {

using namespace zel::graphics;
using namespace zel::graphics::rendering;

// A vertex buffer that only knows its vertex count.
class counted_vertices final : public vertex_buffer {
public:
    explicit counted_vertices(std::int32_t count) : count_(count) {}
    afr_native_set native_buffer() const override { return {}; }
    std::int32_t first_vertex() const override { return 0; }
    std::int32_t vertex_count() const override { return count_; }
    const input_layout_desc& layout() const override { return layout_; }
    const afr_set<std::uint64_t>& gpu_addresses() const override { return addresses_; }
    std::shared_ptr<vertex_buffer> clone(device&) const override { return nullptr; }

private:
    std::int32_t count_;
    input_layout_desc layout_;
    afr_set<std::uint64_t> addresses_;
};

// The draw calls a record issues on a device's command list.
class MeshDrawRecord : public ::testing::Test {
protected:
    MeshDrawRecord() : f(1) {
        list = f.device->create_command_list(command_list_type::direct, false, nullptr, "mesh");
        list->close();
    }
    std::vector<std::string> draws(const mesh_draw_record& record, std::int32_t level) {
        list->reset(nullptr, 0);
        platform::d3d12::scoped_call_trace trace;
        record.draw(*list, 0, level);
        list->close();
        std::vector<std::string> out;
        for (const auto& line : platform::d3d12::call_trace())
            // The arguments only: no pipeline is bound, which the stand-in
            // notes after them.
            if (line.find("Draw") != std::string::npos)
                out.push_back(line.substr(line.find("::") + 2, line.find(')') - line.find("::") - 1));
        return out;
    }
    mesh_draw_record indexed(std::vector<std::uint32_t> offsets) {
        mesh_draw_record record;
        record.topology = 4;
        index_buffer_binding view{DXGI_FORMAT_R16_UINT, gpu_address_set(&f.device->afr()), 128};
        view.address.push_back(0x10000);
        record.indices = mesh_draw_record::index_part{std::move(offsets), view};
        record.index_offset = 100;
        record.vertex_offset = 7;
        return record;
    }

    dx::testing::device_fixture f;
    std::unique_ptr<command_list> list;
};

TEST_F(MeshDrawRecord, DrawsTheAskedLevelOrTheLastOne) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> offsets;
        std::int32_t level;
        std::vector<std::string> expected;
    } cases[] = {
        {"level 0", {0, 30, 42}, 0, {"DrawIndexedInstanced(30, 1, 100, 7, 0)"}},
        {"level 1", {0, 30, 42}, 1, {"DrawIndexedInstanced(12, 1, 130, 7, 0)"}},
        {"level 5 of two", {0, 30, 42}, 5, {"DrawIndexedInstanced(12, 1, 130, 7, 0)"}},
        {"an empty level", {0, 30, 30}, 1, {}},
        // No level to draw: reading the offsets would leave the vector.
        {"one offset", {0}, 0, {}},
        {"no offsets", {}, 0, {}},
        {"a negative level", {0, 30, 42}, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(draws(indexed(c.offsets), c.level), c.expected);
    }
}

TEST_F(MeshDrawRecord, UnindexedRecordsDrawTheFirstVertexBufferWhole) {
    mesh_draw_record record;
    record.topology = 4;
    EXPECT_EQ(draws(record, 0), (std::vector<std::string>{"DrawInstanced(0, 1, 0, 0)"}));
    record.vertex_buffers = {std::make_shared<counted_vertices>(36), std::make_shared<counted_vertices>(8)};
    EXPECT_EQ(draws(record, 3), (std::vector<std::string>{"DrawInstanced(36, 1, 0, 0)"}));
}

}  // namespace
