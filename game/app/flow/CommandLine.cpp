/*
 * Turns the command line into option flags by searching one lower-cased copy for fixed words. Some
 * results go into the caller's options, the others into two globals, and every one is rewritten on
 * each call.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

bool RefreshOption = false;
ForcedPickup ForcedPickupOption;

namespace
{

// The class is stored beside the word because the kind, being the index, does not give it.
struct PickupWord
{
    const char* word;
    int32_t pickupClass;
};

// In kind order: the kind of a word is its index.
constexpr PickupWord kPickupWords[] = {
    {"ammoturpentine", 0},   {"ammosupersplat", 0},    {"ammoglue", 0},
    {"ammofreeze", 0},       {"ammolaughing", 0},      {"ammomine", 0},
    {"ammoitchingcloud", 0}, {"ammogrenade", 0},       {"ammoreversing", 0},
    {"ammosneezing", 0},     {"weaponsplattling", 1},  {"weaponguided", 1},
    {"weapontriple", 1},     {"weapondouble", 1},      {"weaponsuper", 1},
    {"weaponlongrange", 1},  {"weaponvampire", 1},     {"weaponbackandforth", 1},
    {"weaponfastproj", 1},   {"generalspeedup", 2},    {"generalteleporter", 2},
    {"generalsplatter", 2},  {"generalinvisible", 2},  {"generalinvulnerable", 2},
    {"generalghost", 2},     {"generalearthquake", 2}, {"generalshields", 2},
};
constexpr int32_t kPickupWordCount = static_cast<int32_t>(std::size(kPickupWords));

} // namespace

const char* ForcedPickupWord(int32_t kind)
{
    return kind >= 0 && kind < kPickupWordCount ? kPickupWords[kind].word : nullptr;
}

void ReadCommandLine(const char* commandLine, CommandLineOptions& options)
{
    // A copy of the line's own length: no word is lost at the end of a long line.
    std::string line = commandLine != nullptr ? commandLine : "";
    // The lambda takes unsigned char because tolower is undefined for negative char values other
    // than EOF.
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto has = [&line](const char* word) { return line.find(word) != std::string::npos; };

    options.skipIntro = has("skipintro");
    options.noAI = has("noai");
    options.noCD = has("nocd");
    RefreshOption = has("refresh");
    // Cleared first, so a line without a pickup word leaves nothing forced from an earlier call.
    ForcedPickupOption = ForcedPickup{};
    for (int32_t kind = 0; kind < kPickupWordCount; ++kind)
    {
        if (has(kPickupWords[kind].word))
        {
            // For example, "weapontriple" stands at index 12 and gives {true, 1, 12}.
            ForcedPickupOption = {true, kPickupWords[kind].pickupClass, kind};
            break;
        }
    }
    // The one inverted word: an empty or null line means full screen.
    options.fullScreen = !has("windowed");
    options.badGuys = has("badguys");
}
