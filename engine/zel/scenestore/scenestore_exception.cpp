#include "engine/zel/scenestore/scenestore_exception.hpp"

#include <boost/format.hpp>

#include "engine/zel/type_name.hpp"

namespace zel::scenestore {

scenestore_exception::scenestore_exception(std::string message) { set_message(std::move(message)); }

incompatible_value_exception::incompatible_value_exception(const std::type_info& expected,
                                                           const std::type_info& actual)
    : scenestore_exception((boost::format("%1% is not convertible to %2%") % type_name(actual) % type_name(expected))
                               .str()) {}

parameter_not_found_exception::parameter_not_found_exception(const std::string& name)
    : scenestore_exception("Parameter \"" + name + "\" not found") {}

parameter_value_invalid_exception::parameter_value_invalid_exception(const std::string& name)
    : scenestore_exception("Parameter \"" + name + "\" has an invalid value") {}

}  // namespace zel::scenestore
