#pragma once
// Test hook: while a recording is active, every call of the two kits is
// recorded with the settings it received, so tests assert what the converter
// asked of the kits.
#include <string>
#include <vector>

#include "platform/texcomp/bc7_kit.hpp"
#include "platform/texcomp/conversion_kit.hpp"

namespace platform::texcomp {

struct recorded_call {
    std::string call;  // "compress_blocks_bc7" or "convert_texture"
    // compress_blocks_bc7:
    rgba_surface surface;
    bc7_enc_settings bc7_settings;
    // convert_texture (data pointers are kept but not to be read):
    kit_texture source;
    kit_texture destination;
    compress_options options;
};

// The calls recorded since the recording began.
std::vector<recorded_call> recorded_calls();

// Records the kits' calls for its lifetime (recordings do not nest).
class scoped_call_recording {
public:
    scoped_call_recording();
    ~scoped_call_recording();
    scoped_call_recording(const scoped_call_recording&) = delete;
    scoped_call_recording& operator=(const scoped_call_recording&) = delete;
};

// Used by the stand-ins.
void record_call(recorded_call call);

}  // namespace platform::texcomp
