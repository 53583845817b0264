#pragma once
#include "engine/zel/logging/log_record.hpp"

namespace zel::logging {

class log_listener {
public:
    virtual ~log_listener() = default;
    virtual void on_record(const log_record& record) = 0;
};

}  // namespace zel::logging
