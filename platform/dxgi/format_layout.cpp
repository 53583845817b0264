#include "platform/dxgi/format_layout.hpp"

namespace platform::dxgi {

format_layout layout_of(DXGI_FORMAT format) {
    const UINT f = format;
    if ((f >= 70 && f <= 72) || (f >= 79 && f <= 81)) return {4, 4, 8, 1};   // 8-byte blocks
    if ((f >= 73 && f <= 78) || (f >= 82 && f <= 84) || (f >= 94 && f <= 99)) return {4, 4, 16, 1};
    if (f == 68 || f == 69) return {2, 1, 4, 1};                              // packed pairs
    if (f == 66) return {1, 1, 1, 8};                                         // one bit per texel
    UINT bytes = 0;
    if (f >= 1 && f <= 4) bytes = 16;
    else if (f >= 5 && f <= 8) bytes = 12;
    else if (f >= 9 && f <= 22) bytes = 8;
    else if ((f >= 23 && f <= 47) || f == 67 || (f >= 87 && f <= 93)) bytes = 4;
    else if ((f >= 48 && f <= 59) || f == 85 || f == 86 || f == 115) bytes = 2;
    else if (f >= 60 && f <= 65) bytes = 1;
    return {1, 1, bytes, 1};
}

}  // namespace platform::dxgi
