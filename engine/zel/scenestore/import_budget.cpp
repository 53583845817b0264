#include "engine/zel/scenestore/import_budget.hpp"

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/scenestore/importer_context.hpp"

namespace zel::scenestore {

void import_budget::charge(std::uint64_t elements) {
    if (elements > limit_ - used_)
        throw exceptions::any_error("Scene is too large to import (more than " + std::to_string(limit_) +
                                    " elements)");
    used_ += elements;
}

void charge(const importer_context& context, std::uint64_t elements) {
    if (context.budget) context.budget->charge(elements);
}

}  // namespace zel::scenestore
