#pragma once

#include "Gui/KGuiMessages.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{
class KGuiEdit;
class KGuiWindow;
} // namespace Karvo

// What the in-game windows ask of the game object, the local squad, the human controller and the
// network session, in one place. Still minimal where the callee is not built yet: the overhead
// view and the portrait step do nothing, there are no panel message lines and no received chat
// lines.
namespace InGameLinks
{

// The pointer over the world.
void SetCrosshairCursor();
// A mouse message of the world window, its position in screen coordinates, for the human
// controller.
void HandMouseToController(Karvo::KGuiWindow* window, uint32_t message, Karvo::KGuiWParam wParam,
                           Karvo::KGuiLParam lParam);
// Shows or hides the map of the whole level.
void ToggleOverheadView();
// The portrait step of the local team's characters; run by each portrait button's tick.
void UpdatePortraitAnimations();
// The oldest chat line received from the other players; false when there is none.
bool PopChatLine(Karvo::KSysString& text);
// True when the panel message lines changed since the panel showed them.
bool MessageLinesChanged();
// The panel message line of that index; false past the last one.
bool GetMessageLine(int32_t index, Karvo::KSysString& text);
// The local squad, when there is one, makes the character of the id its current one.
void SelectLocalCharacter(int32_t id);

// Moves the texts and values of three lines up by one and empties the last text; a missing line
// (null) gives and takes an empty text.
void ScrollChatLines(Karvo::KGuiEdit* const (&lines)[3], uint32_t (&times)[3]);

} // namespace InGameLinks
