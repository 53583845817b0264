#pragma once
// A constant array of four elements, each the value of its own parameter.
// The values are kept inline, so writing the block reads no sources; each
// element starts a 16-byte register, as the constant-buffer packing of
// arrays has it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/zel/graphics/parameter_shader_constant_updater.hpp"

namespace zel::graphics {

template <class T, std::size_t N>
class parameter_shader_constant_array_updater;

template <class T>
class parameter_shader_constant_array_updater<T, 4> final : public parameter_shader_constant_updater_base {
public:
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 16);
    static constexpr std::int32_t register_bytes = 16;
    static constexpr std::int32_t written_bytes = 4 * register_bytes;

    parameter_shader_constant_array_updater(const parameter<T>& a, const parameter<T>& b, const parameter<T>& c,
                                            const parameter<T>& d)
        : parameters_{a, b, c, d} {
        read_values();
    }
    parameter_shader_constant_array_updater(const parameter_shader_constant_array_updater&) = delete;
    parameter_shader_constant_array_updater& operator=(const parameter_shader_constant_array_updater&) = delete;

    bool is_static() const override {
        for (const auto& p : parameters_)
            if (!detail::constant_source(p)) return false;
        return true;
    }
    bool is_dirty() const override { return dirty_; }

    // The bytes between the elements are left as they are; the writer ends
    // four registers past where it started.
    std::int32_t write(constant_writer& writer) override {
        dirty_ = false;
        const std::int32_t start = writer.offset();
        for (std::size_t k = 0; k < 4; ++k) {
            writer.set_offset(start + static_cast<std::int32_t>(k) * register_bytes);
            detail::write_value_bytes(writer, values_[k]);
        }
        writer.set_offset(start + written_bytes);
        return written_bytes;
    }

    // Dirty after every update, whether or not a value moved.
    void update(float time) override {
        for (auto& p : parameters_)
            if (!detail::constant_source(p)) p.update(time);
        dirty_ = true;
        read_values();
    }

    void set_source(const std::shared_ptr<parameter_source_base>& source) override {
        for (auto& p : parameters_) p.set_source(source);
    }

    const std::array<T, 4>& values() const { return values_; }

private:
    void read_values() {
        for (std::size_t k = 0; k < 4; ++k) values_[k] = detail::current_value(parameters_[k]);
    }

    std::array<parameter<T>, 4> parameters_;
    std::array<T, 4> values_{};
    bool dirty_ = false;
};

}  // namespace zel::graphics
