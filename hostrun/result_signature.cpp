#include "hostrun/result_signature.hpp"

#include <cstdio>

#include "engine/zel/hmac_sha512.hpp"

namespace hostrun {

std::string sign_result_line(zel::detail::sha512_state& digest_state, const void* line, std::size_t length) {
    return zel::detail::hmac_sha512_base64(digest_state, line, length);
}

std::string result_line(const std::string& workload_name, double value, double deviation) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "=%.17g time_deviation=%.9g", value, deviation);
    return workload_name + numbers;
}

zel::loaded_data_digest::state rebase_result_digest(const zel::loaded_data_digest::state& settings_snapshot,
                                                    const std::string& signing_text) {
    zel::loaded_data_digest::state state = settings_snapshot;
    if (state.enabled) zel::detail::sha512_update(state.hash, signing_text.data(), signing_text.size());
    return state;
}

}  // namespace hostrun
