#pragma once

#include <cstdint>

// The options of the command line, read once at start-up. Each word counts wherever it stands in
// the lower-cased command line (the program's path included), also inside a longer word.

// The pickup that every pickup of the world becomes when the command line forces one.
struct ForcedPickup
{
    bool forced = false;
    int32_t pickupClass = 0; // 0 ammunition, 1 weapon, 2 general
    int32_t kind = 0;        // 0 to 26
};

// Program-wide results: the GUI repaints the whole screen every frame ("refresh"), and the forced
// pickup.
extern bool RefreshOption;
extern ForcedPickup ForcedPickupOption;

// Results that the application keeps.
struct CommandLineOptions
{
    bool skipIntro = false;
    bool noAI = false;
    bool noCD = false;
    bool fullScreen = false;
    bool badGuys = false;
};

// Reads every word into options and the program-wide results; the forced-pickup words are tried
// in kind order and the first one found counts.
void ReadCommandLine(const char* commandLine, CommandLineOptions& options);

// The forced-pickup word of a kind (0 to 26), or null.
const char* ForcedPickupWord(int32_t kind);
