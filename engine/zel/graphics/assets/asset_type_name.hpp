#pragma once
// The names asset types go by in creation messages, error contexts and the
// registry's collection keys ("class zel::graphics::assets::string_asset").
// The texts are this table's, not the compiler's type information, so they
// read the same on every platform.
namespace zel::graphics::assets {

class string_asset;
class shader_asset;
class texture_2d_asset;

// Every asset type names itself with a specialisation.
template <class T>
struct asset_type_name;

template <>
struct asset_type_name<string_asset> {
    static constexpr const char* value = "class zel::graphics::assets::string_asset";
};

template <>
struct asset_type_name<shader_asset> {
    static constexpr const char* value = "class zel::graphics::assets::shader_asset";
};

template <>
struct asset_type_name<texture_2d_asset> {
    static constexpr const char* value = "class zel::graphics::assets::texture_2d_asset";
};

}  // namespace zel::graphics::assets
