#pragma once

#include <cstdint>

// The application stopwatch in milliseconds (stopped while a single-player game is paused), or 0
// while there is no application.
uint32_t GetAppTime();

// The system timer in milliseconds, which runs on whatever the game does.
uint32_t GetSystemTime();
