// The GUI's window classes under their description names, and the GUI element kinds.

#include "Gfx/KGfxElement.h"
#include "Gui/KGuiButton.h"
#include "Gui/KGuiComboBox.h"
#include "Gui/KGuiEdit.h"
#include "Gui/KGuiElementCaretSolidRectangle.h"
#include "Gui/KGuiElementImageFrame.h"
#include "Gui/KGuiElementSolidRectangle.h"
#include "Gui/KGuiListBox.h"
#include "Gui/KGuiListCtrl.h"
#include "Gui/KGuiSliderCtrl.h"
#include "Gui/KGuiStaticText.h"
#include "Gui/KGuiTextButton.h"
#include "Gui/KGuiWindow.h"

namespace Karvo
{

// The strings are the keys that descriptions use and need not match the C++ names: "Static" stands
// for KGuiStaticText. Changing a string breaks the descriptions that use it. A new window class
// needs a line here to be found by name.
void KGuiWindow::RegisterGuiClasses()
{
    RegisterClass("Window", KSYS_CLASS(KGuiWindow));
    RegisterClass("Button", KSYS_CLASS(KGuiButton));
    RegisterClass("TextButton", KSYS_CLASS(KGuiTextButton));
    RegisterClass("Edit", KSYS_CLASS(KGuiEdit));
    RegisterClass("Static", KSYS_CLASS(KGuiStaticText));
    RegisterClass("Slider", KSYS_CLASS(KGuiSliderCtrl));
    RegisterClass("ListBox", KSYS_CLASS(KGuiListBox));
    RegisterClass("ComboBox", KSYS_CLASS(KGuiComboBox));
    RegisterClass("ListCtrl", KSYS_CLASS(KGuiListCtrl));
    // Elements are registered through KGfxElement, apart from the windows above. Its own classes
    // go in first, then the three kinds that the GUI adds.
    KGfxElement::RegisterElementClasses();
    KGfxElement::RegisterClass("GuiSolidRectangle", KSYS_CLASS(KGuiElementSolidRectangle));
    KGfxElement::RegisterClass("GuiImageFrame", KSYS_CLASS(KGuiElementImageFrame));
    KGfxElement::RegisterClass("CaretSolidRectangle", KSYS_CLASS(KGuiElementCaretSolidRectangle));
}

} // namespace Karvo
