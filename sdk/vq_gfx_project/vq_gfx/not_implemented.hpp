#pragma once
// Shared with the mesh-shader SDK; defined once in vq_shared.
#include "sdk/vq_shared/not_implemented.hpp"
