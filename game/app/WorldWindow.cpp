/*
 * Opening and closing the window are both empty functions.
 */
#include "app/WorldWindow.h"

void OpenWorldWindow() {}

void CloseWorldWindow() {}
