#include "engine/zel/ui/digest_snapshots.hpp"

namespace zel::ui::digest_snapshots {

loaded_data_digest::state& startup() {
    static loaded_data_digest::state snapshot;
    return snapshot;
}

loaded_data_digest::state& settings_time() {
    static loaded_data_digest::state snapshot;
    return snapshot;
}

loaded_data_digest::state& loading_screen_time() {
    static loaded_data_digest::state snapshot;
    return snapshot;
}

}  // namespace zel::ui::digest_snapshots
