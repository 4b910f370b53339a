#pragma once

// The in-game world window between the side panels, which hands the mouse to the human
// controller. Still minimal: there is no such window yet, so none is opened or closed.

// At level start.
void OpenWorldWindow();
// At the end of a game.
void CloseWorldWindow();
