#pragma once
// A swap chain's description as the graphics infrastructure takes it: the
// chain's own, then its full-screen one.
#include "platform/dxgi/dxgi.hpp"

namespace vq_gfx::dxgi {

struct swap_chain_desc_pair {
    DXGI_SWAP_CHAIN_DESC1 desc;
    DXGI_SWAP_CHAIN_FULLSCREEN_DESC fullscreen_desc;
};
static_assert(sizeof(swap_chain_desc_pair) == 68);

}  // namespace vq_gfx::dxgi
