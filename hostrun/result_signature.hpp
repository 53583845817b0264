#pragma once
// The keyed checksum of the result line. The key is not stored: it comes
// from the digest of the content the run loaded, so the checksum ties the
// score to that content.
#include <cstddef>
#include <string>

#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/sha512.hpp"

namespace hostrun {

// HMAC-SHA-512 of the line, in base64 (88 characters). The key is the byte
// stream fed into `digest_state`: used as it is up to 128 bytes, replaced by
// its SHA-512 when longer. The state is consumed.
std::string sign_result_line(zel::detail::sha512_state& digest_state, const void* line, std::size_t length);

// "<workload name>=<value, 17 significant digits> time_deviation=<deviation,
// 9 significant digits>".
std::string result_line(const std::string& workload_name, double value, double deviation);

// The construction-time snapshot: the settings-time snapshot with the
// signing text fed in when that snapshot is in use. The text is key
// material and must never be logged.
zel::loaded_data_digest::state rebase_result_digest(const zel::loaded_data_digest::state& settings_snapshot,
                                                    const std::string& signing_text);

}  // namespace hostrun
