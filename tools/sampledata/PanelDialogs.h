#pragma once

// The dialog descriptions of the in-game side panels, for "GUI/Dlg.ini": "LeftDlg" with the local
// team's portraits (16, 22, 26 for team 1, 17, 23, 27 and the hidden 28 for team 2), their
// selection buttons (4, 8, 12: "LeftTopBtn", "LeftMiddleBtn", "LeftBottomBtn"), the held-item
// drop buttons (1 to 3, 5 to 7, 9 to 11), the hit counts (39, 38, 37 and 65, 64, 63), the
// character badges 43 to 45 with their markers 46 to 48, the flag indicators 30 and 31, the chat
// entry line 32 and the text lines 33 to 36 over the top of the world; "RightDlg" with the
// opponents' icons 49 to 62, the enemy meters 40 to 42, the paint meters 71 and 72, the flag
// indicators 74 and 75, and the "RadarBtn" and "OffBtn" buttons.

#include "Sys/KSysScriptValue.h"

namespace SampleData
{

// The small font of the panels' text lines, as the descriptions name it, and its file.
inline constexpr const char* kPanelFont = "GUI\\PanelFont.bmp";
inline constexpr const char* kPanelFontFile = "GUI/PanelFont.bmp";
// The text limits of the chat entry line and of the four text lines.
inline constexpr int kChatEntryLimit = 60;
inline constexpr int kTextLineLimit = 64;

void AddPanelDialogs(Karvo::KSysScriptValue& root);

} // namespace SampleData
