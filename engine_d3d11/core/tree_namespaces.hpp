#pragma once
// The Direct3D 11 programs link the engine core as well, which has classes
// of the same names with other contracts (symbols, timers, volumes, object
// streams). This tree's forms live in an inline namespace `d3d11` inside each
// class's own namespace: code still writes zel::symbol_table, and a program
// holding both trees holds two distinct classes. A namespace is inline only
// when its first opening in a source says so, so every header of the tree
// that opens one of these namespaces includes this header first.
namespace zel {
inline namespace d3d11 {}
}  // namespace zel

namespace zel::math {
inline namespace d3d11 {}
}  // namespace zel::math

namespace zel::logging {
inline namespace d3d11 {}
}  // namespace zel::logging

namespace zel::xml {
inline namespace d3d11 {}
}  // namespace zel::xml
