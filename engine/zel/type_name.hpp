#pragma once
// Readable type names for messages: the run-time type information's name,
// demangled ("float", "zel::scenestore::constant_value_source<int>").
#include <string>
#include <typeinfo>

namespace zel {

std::string type_name(const std::type_info& type);

}  // namespace zel
