#include "engine/zel/graphics/rendering/spatial_geometry.hpp"

#include <mutex>

#include "engine/zel/graphics/graphics_exception.hpp"

namespace zel::graphics::rendering {
namespace {

std::mutex& maker_lock() {
    static std::mutex lock;
    return lock;
}

spatial_geometry_maker& registered_maker() {
    static spatial_geometry_maker maker;
    return maker;
}

}  // namespace

spatial_geometry::~spatial_geometry() = default;

spatial_geometry_maker set_spatial_geometry_maker(spatial_geometry_maker maker) {
    std::lock_guard<std::mutex> hold(maker_lock());
    std::swap(registered_maker(), maker);
    return maker;
}

std::unique_ptr<spatial_geometry> make_spatial_geometry(const spatial_geometry_arguments& arguments) {
    spatial_geometry_maker maker;
    {
        std::lock_guard<std::mutex> hold(maker_lock());
        maker = registered_maker();
    }
    if (!maker) throw graphics_error("No spatial geometry maker is registered.");
    return maker(arguments);
}

}  // namespace zel::graphics::rendering
