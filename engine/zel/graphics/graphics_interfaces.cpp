// Out-of-line destructors of the API-neutral interfaces, so each has one
// home for its virtual table.
#include "engine/zel/graphics/command_list.hpp"
#include "engine/zel/graphics/command_queue.hpp"
#include "engine/zel/graphics/fence.hpp"
#include "engine/zel/graphics/fence_event.hpp"

namespace zel::graphics {

fence_event::~fence_event() = default;
fence::~fence() = default;
command_queue::~command_queue() = default;
command_list::~command_list() = default;

}  // namespace zel::graphics
