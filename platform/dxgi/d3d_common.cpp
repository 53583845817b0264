#include "platform/dxgi/d3d_common.hpp"

namespace platform::com {

HRESULT standin_blob::QueryInterface(REFIID riid, void** object) { return query<ID3D10Blob>(this, riid, object); }

}  // namespace platform::com
