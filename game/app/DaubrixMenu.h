#pragma once

#include "Gui/KGuiDialog.h"

// The base of every menu: a dialog built from its description, shown by the menu manager. Still
// minimal: no menu is made yet.
class DaubrixMenu : public Karvo::KGuiDialog
{
    KSYS_DECLARE_CLASS(DaubrixMenu)

public:
    DaubrixMenu() = default;
};
