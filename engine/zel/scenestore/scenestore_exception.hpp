#pragma once
// The scene store's errors. Messages are formatted once, at construction.
#include <string>
#include <typeinfo>

#include "engine/zel/exceptions/contextual_exception.hpp"

namespace zel::scenestore {

class scenestore_exception : public exceptions::contextual_exception {
public:
    scenestore_exception(const scenestore_exception&) = default;

protected:
    explicit scenestore_exception(std::string message);
};

// A value source handed to a holder of another value type:
// "<actual source type> is not convertible to <expected value type>".
class incompatible_value_exception : public scenestore_exception {
public:
    incompatible_value_exception(const std::type_info& expected, const std::type_info& actual);
    incompatible_value_exception(const incompatible_value_exception&) = default;
};

// "Parameter "<name>" not found"
class parameter_not_found_exception : public scenestore_exception {
public:
    explicit parameter_not_found_exception(const std::string& name);
    parameter_not_found_exception(const parameter_not_found_exception&) = default;
};

// "Parameter "<name>" has an invalid value"
class parameter_value_invalid_exception : public scenestore_exception {
public:
    explicit parameter_value_invalid_exception(const std::string& name);
    parameter_value_invalid_exception(const parameter_value_invalid_exception&) = default;
};

}  // namespace zel::scenestore
