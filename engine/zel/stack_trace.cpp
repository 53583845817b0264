#include "engine/zel/stack_trace.hpp"

#include <execinfo.h>

#include <algorithm>

#include <boost/format.hpp>

#include "engine/zel/module_info_manager.hpp"

namespace zel::runtime_info {

std::string format_stack_trace(const std::vector<std::uint64_t>& addresses,
                               const std::function<std::shared_ptr<module_info>(std::uint64_t)>& module_of) {
    std::string text;
    text.reserve(512);
    int on_line = 0;
    for (const std::uint64_t address : addresses) {
        const std::shared_ptr<module_info> module = module_of(address);
        if (!module) continue;
        text += boost::str(boost::format("(%s+0x%08p) ") % module->name() % (address - module->base_address()));
        if (++on_line > 4) {
            text += "\n";
            on_line = 0;
        }
        const symbol_info symbol = module->symbol_at(address);
        if (!symbol.name.empty()) {
            if (on_line > 0) text += "\n";
            text += "    ";
            text += symbol.name;
            text += "\n";
            on_line = 0;
        }
    }
    return text;
}

__attribute__((noinline)) std::string stack_trace(int skip, int wanted) {
    skip = std::max(skip, 0);
    const int taken = std::max(wanted, 0) + 1;
    // backtrace's first frame is this function itself.
    std::vector<void*> frames(static_cast<std::size_t>(1 + skip + taken));
    const int depth = backtrace(frames.data(), static_cast<int>(frames.size()));
    if (depth <= 0) return stack_trace_not_available;

    std::vector<std::uint64_t> addresses;
    addresses.reserve(static_cast<std::size_t>(taken));
    for (int i = 1 + skip; i < depth; ++i) addresses.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));

    const auto manager = module_info_manager::instance();
    return format_stack_trace(addresses, [&](std::uint64_t a) { return manager->get(a); });
}

}  // namespace zel::runtime_info
