#pragma once

// A match without a window, for tests and benchmarks: a generated level started through
// Game::LoadLevel, every character driven by a script, the world updated at a fixed frame time
// from a stopwatch of the driver's own and drawn into the back page of an in-memory display;
// any frame can be written as a BMP file.

#include "ScriptedController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Karvo
{
class KGfxSurface;
}

class Character;
class World;

namespace MatchDriver
{

// A character moved by the driver before the update of a frame, as a test or a scene's own
// hand puts it somewhere.
struct Placement
{
    int32_t frame;
    int32_t id;
    int32_t x;
    int32_t y;
};

struct MatchOptions
{
    std::string level = "Backlot_A"; // a level of the sample tree, without ".pbl"
    uint32_t frameTime = 20;         // ms from one update to the next
    uint32_t startTime = 1000;       // the stopwatch at the first update
    uint32_t seed = 1;               // the random generator's seed, set before the level loads
    int32_t league = 0;
    int32_t difficulty = 1;
    bool team2 = false;    // the local player (and the view) plays team 2
    bool hardware = false; // the draw list's hardware mode
    // By character id: each script is its character's own controller, which a shower walker
    // goes over while the character washes; an empty script leaves the character be.
    std::array<Script, 6> scripts;
    std::vector<Placement> placements;
};

// One match. Only one exists at a time: it uses the game object, the draw list and the world's
// stopwatch of the process, and sets $XDG_CONFIG_HOME while it lives, giving all of them back
// at its end. The generated tree (the sample tool's art and levels, without its front end) is
// written once per process into a temporary folder.
class Match
{
public:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    explicit Match(const MatchOptions& options);
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // Whether the level loaded; nothing else works without it.
    bool IsLoaded() const { return m_loaded; }
    // What went wrong while setting up, for a test's message.
    const std::string& GetError() const { return m_error; }

    // One frame: the placements of the frame, the update at the next stopwatch time, then the
    // draw onto a black page.
    void Step();
    // Steps until frame `frame` (counted from 0) has been drawn.
    void RunTo(int32_t frame);
    void Update();
    void Draw();
    // The frames drawn so far; frame n is the picture after the (n + 1)-th step.
    int32_t GetFrameCount() const { return m_frames; }

    World* GetWorld() const;
    Character* GetCharacter(int32_t id) const;
    // Moves a character, with its grid cells and blocking, before or between frames.
    void PlaceCharacter(int32_t id, int32_t x, int32_t y);
    void SetHardwareMode(bool on);

    // The back page as it was last drawn: 5-6-5 pixels, row after row.
    std::vector<uint16_t> GetPixels() const;
    Karvo::KGfxSurface* GetBackPage() const;
    // The last frame as a 16-bit BMP file (5-6-5 bit fields); false when it cannot be written.
    bool WriteBmp(const std::string& path) const;

    // The folder of the generated tree (made on first use).
    static const std::string& TreeFolder();

private:
    struct Display;
    struct Environment;

    bool Load(const MatchOptions& options);
    void GiveScripts(const MatchOptions& options);

    std::unique_ptr<Environment> m_environment;
    std::unique_ptr<Display> m_display;
    uint32_t m_frameTime;
    uint32_t m_nextTime;
    std::vector<Placement> m_placements;
    int32_t m_updates = 0;
    int32_t m_frames = 0;
    bool m_loaded = false;
    std::string m_error;
};

} // namespace MatchDriver
