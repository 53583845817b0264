#pragma once
// What the material, input set and material table tests share: textures
// made on the stand-in device for every asset path asked for, values that
// change with the time, and the view a resource table holds in a slot.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/zel/dx/native_support.hpp"
#include "engine/zel/dx/tests/dx_device_fixture.hpp"
#include "engine/zel/graphics/parameter_source.hpp"
#include "engine/zel/graphics/resource_table.hpp"
#include "engine/zel/graphics/rendering/texture_parameter.hpp"
#include "engine/zel/graphics/texture.hpp"

namespace zel::graphics::rendering::testing {

// Every request makes a new 8 × 8 texture, as loading a changed file again
// would; the requests are recorded in order.
class device_texture_loader {
public:
    explicit device_texture_loader(graphics::device& device) : device_(&device) {}

    texture_asset_loader function() {
        return [this](const std::filesystem::path& path) {
            requested.push_back(path.generic_string());
            made.push_back(make());
            return made.back();
        };
    }

    std::shared_ptr<texture> make(DXGI_FORMAT format = DXGI_FORMAT_R8G8B8A8_UNORM) const {
        return std::make_shared<texture>(*device_, 1,
                                         texture_desc(format, texture_desc::shader_resource, 8, 8, 0, 1, 1),
                                         D3D12_RESOURCE_STATE_COMMON, resource_clear_value{}, -1, 0);
    }

    std::vector<std::string> requested;
    std::vector<std::shared_ptr<texture>> made;

private:
    graphics::device* device_;
};

// rate × time, never constant.
template <class T>
class ramp_source final : public parameter_source<T> {
public:
    explicit ramp_source(T rate) : rate_(rate) {}
    void update(float time) override { value_ = at(time); }
    bool is_constant() const override { return false; }
    observable<parameter_constant_value_changed>* constant_value_changed() override { return nullptr; }
    T value() const override { return value_; }
    T value(float time) override { return at(time); }

private:
    T at(float time) const {
        if constexpr (std::is_arithmetic_v<T>)
            return rate_ * time;
        else {
            T out = rate_;
            for (auto& c : out.components) c *= time;
            return out;
        }
    }
    T rate_;
    T value_{};
};

inline ID3D12Resource* resource_of(const texture& t, std::size_t node = 0) {
    return dx::native_ptr<ID3D12Resource>(t.native().afr_data(node));
}

// The view written into a table's slot on the first node.
inline std::optional<platform::d3d12::descriptor_record> slot_view(const resource_table& table, std::int32_t slot) {
    return dx::testing::descriptor_slot(table.native().cpu_handle(0, slot));
}

}  // namespace zel::graphics::rendering::testing
