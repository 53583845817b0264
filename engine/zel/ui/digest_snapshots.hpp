#pragma once
// Saved states of the loaded-data digest along the run. The result-line key
// is derived from the last one, so each is a whole copy (switch and hash
// state), not a value. Main thread only.
#include "engine/zel/loaded_data_digest.hpp"

namespace zel::ui::digest_snapshots {

// Taken when the application starts, right after the digest was reset.
loaded_data_digest::state& startup();
// Stored by read_settings after a successful read.
loaded_data_digest::state& settings_time();
// Copied from settings_time by the loading-screen contents; the test's
// constructor restores it.
loaded_data_digest::state& loading_screen_time();

}  // namespace zel::ui::digest_snapshots
