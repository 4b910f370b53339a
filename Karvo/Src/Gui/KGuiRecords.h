#pragma once

// Records that travel with GUI messages.

#include "Gfx/KGfxRect.h"

#include <algorithm>
#include <cstdint>

namespace Karvo
{

class KGuiWindow;

// Window positions and sizes stay within this many pixels of the origin, so that adding up a
// window's ancestors never leaves 32 bits; screens and mouse messages hold far less.
inline constexpr int32_t kGuiCoordinateLimit = 1 << 20;

inline int32_t KGuiCoordinate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, -kGuiCoordinateLimit, kGuiCoordinateLimit));
}

// lParam of WM_CREATE.
struct KGuiCreateStruct
{
    uint32_t reserved;
    KGuiWindow* parent;
    int32_t cy;
    int32_t cx;
    int32_t y;
    int32_t x;
    uint32_t style;
    uint32_t exStyle;
};

// lParam of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. A WM_WINDOWPOSCHANGING handler may
// change x, y, cx, cy and flags.
struct KGuiWindowPos
{
    KGuiWindow* window;
    KGuiWindow* insertAfter; // always null in the record
    int32_t x;
    int32_t y;
    int32_t cx;
    int32_t cy;
    uint32_t flags;
};

// wParam of WM_GETMINMAXINFO; the handler may change it.
struct KGuiSizePair
{
    int32_t cx;
    int32_t cy;
};

// lParam of WM_NCCALCSIZE: on return rects[0] is the window rectangle, rects[2] the client
// rectangle.
struct KGuiNcCalcSizeParams
{
    KGfxRect rects[3];
    KGuiWindowPos* pos;
};

// lParam of LVM_HITTEST, in client coordinates.
struct KGuiPoint
{
    int32_t x;
    int32_t y;
};

// lParam of WM_NOTIFY. other is the window losing or gaining the focus in the focus notices.
struct KGuiNotify
{
    KGuiWindow* window;
    int32_t id;
    uint32_t code;
    KGuiWindow* other;
};

} // namespace Karvo
