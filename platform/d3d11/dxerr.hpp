#pragma once
// Stand-in for the DirectX SDK's error-text library: the symbolic name and
// a one-line description of every HRESULT the graphics stand-ins return,
// and a fixed fallback for codes it does not know.
#include "platform/dxgi/com.hpp"

// "E_INVALIDARG"; "Unknown HRESULT" for a code the stand-ins never return.
const char* DXGetErrorStringA(HRESULT result);
// "An invalid parameter was passed to the returning function"; "No
// description is known for this result code." for a code the stand-ins
// never return.
const char* DXGetErrorDescriptionA(HRESULT result);
