#pragma once
// The texture-encoder kits the asset converter calls: the BC7 block
// compressor and the general conversion kit.
#include "platform/texcomp/bc7_kit.hpp"
#include "platform/texcomp/conversion_kit.hpp"
