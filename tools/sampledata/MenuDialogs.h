#pragma once

// The dialog descriptions of the menus, for "GUI/Dlg.ini": every menu the front end shows, with
// the controls the menus find by id, laid out for 640 x 480 on the studio backdrop.

#include "Sys/KSysScriptValue.h"

namespace SampleData
{

// The fonts the descriptions name: titles, text and buttons, and buttons under the pointer.
inline constexpr const char* kTitleFont = "GUI\\TitleFont.bmp";
inline constexpr const char* kMenuFont = "GUI\\MenuFont.bmp";
inline constexpr const char* kHighlightFont = "GUI\\HighlightFont.bmp";

// Adds the entries of every menu to the root of the description script.
void AddMenuDialogs(Karvo::KSysScriptValue& root);

} // namespace SampleData
