/*
 * Every step of the bar is an empty function.
 */
#include "LoadBar.h"

void LoadBar::Create() {}

void LoadBar::Progress(int32_t, int32_t) {}

void LoadBar::Free() {}
