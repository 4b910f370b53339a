#pragma once

// The main window's messages as the application's window procedure takes them, with the values
// of the Win32 names they carry (the GUI's vocabulary holds the ones they share, such as
// WM_DESTROY and WM_SIZE).

#include "Gui/KGuiMessages.h"

#include <cstdint>

namespace Karvo
{

inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;
inline constexpr uint32_t WM_PALETTECHANGED = 0x0311;
inline constexpr uint32_t MM_MCINOTIFY = 0x03B9;

// WM_SYSCOMMAND commands.
inline constexpr uint32_t SC_MAXIMIZE = 0xF030;
// WM_SETCURSOR hit tests (the low word of the long parameter).
inline constexpr uint32_t HTNOWHERE = 0;
inline constexpr uint32_t HTCLIENT = 1;
// WM_SIZE kinds.
inline constexpr uint32_t SIZE_RESTORED = 0;
inline constexpr uint32_t SIZE_MINIMIZED = 1;
// MM_MCINOTIFY results.
inline constexpr uint32_t MCI_NOTIFY_SUCCESSFUL = 1;

} // namespace Karvo
