#include "engine/zel/light_mutex.hpp"

#include "engine/zel/exceptions/any_error.hpp"

namespace zel {

light_mutex::light_mutex() : light_mutex(1000) {}

light_mutex::light_mutex(DWORD spin_count) : section_(new CRITICAL_SECTION{}) {
    if (!InitializeCriticalSectionEx(section_, spin_count, 0)) {
        delete section_;
        construction_failed();
    }
}

light_mutex::~light_mutex() {
    DeleteCriticalSection(section_);
    delete section_;
}

void light_mutex::construction_failed() { exceptions::raise_light_mutex_construction_failed(); }

}  // namespace zel
