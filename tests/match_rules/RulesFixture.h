#pragma once

// Shared by the match-rule tests: small levels made by hand (module boundaries, flags, walls
// and characters in one module), the spawn regions' parameters, the sample tool's refill and
// powerup art, game events that record what is reported and decide as a test says, a seeded
// random generator and a game flow whose state a capture can end.

#include "../characters/CharacterFixture.h"

#include "net/LocalGameEvents.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Flag;
class GameFlow;

namespace RulesTest
{

using namespace CharacterTest;

// The flags of the test group "r": team 1 and team 2, animations 0 and 203 with a 16 x 16 box
// around the pole, 64 high.
inline constexpr const char* kFlag1 = "r\\flag1.bobj";
inline constexpr const char* kFlag2 = "r\\flag2.bobj";
inline constexpr BBoxKey kFlagBox = {0, -8, -8, 0, 16, 16, 64};

// The region parameters: property key and value.
using Properties = std::vector<std::pair<uint16_t, int32_t>>;
// Every parameter for every difficulty: soap chance 30/25/20, 8/12/16 s, every candidate a point.
Properties AllSpawnParameters();

// Records what the world objects report; applies it locally unless told not to, and decides what
// the test sets.
class RecordingEvents : public LocalGameEvents
{
public:
    void FlagDropped(Character* character, Flag* flag, int32_t x, int32_t y) override;
    void FlagCaptured(Character* character) override;
    bool DecidesWorld() override { return decidesWorld; }
    bool DecidesFlags() override { return decidesFlags; }
    bool DecidesMatchEnd() override { return decidesMatchEnd; }
    void FlagReturned(Flag* flag, Character* character) override;
    void FlagTaken(Flag* flag, Character* character) override;
    void PaintPickupTaken(PaintSoapPickup* pickup, Character* character) override;
    void SoapPickupTaken(PaintSoapPickup* pickup, Character* character) override;
    void PowerupTaken(Powerup* powerup, Character* character) override;
    void PowerupDropped(Powerup* powerup, Character* character, bool applyEffect) override;
    void FlagMoved(Flag* flag, int32_t direction) override;
    void PowerupSpawned(Powerup* powerup, int32_t x, int32_t y) override;
    void PaintSoapSpawned(PaintSoapPickup* pickup, int32_t x, int32_t y) override;
    void FlagReturnedHome(Flag* flag) override;

    // Whether the entry was recorded, and how often.
    bool Has(const std::string& entry) const;
    int Count(const std::string& entry) const;

    std::vector<std::string> journal;
    bool apply = true;
    bool decidesWorld = true;
    bool decidesFlags = true;
    bool decidesMatchEnd = true;

private:
    void Note(const std::string& entry) { journal.push_back(entry); }
};

class RulesFixture : public CharacterFixture
{
protected:
    RulesFixture();
    ~RulesFixture() override;

    struct Boundary
    {
        int16_t x;
        int16_t y;
        int16_t width;
        int16_t length;
    };
    struct Thing
    {
        const char* base;
        int16_t x;
        int16_t y;
    };

    // "triggers\paintsoapregion.bobj" and "triggers\powerupregion.bobj" with these parameters;
    // written once, before the first level load.
    void WriteRegions(const Properties& paintSoap, const Properties& powerups);
    // Only the paint-and-soap region, without the powerup region.
    void WritePaintSoapRegionOnly(const Properties& paintSoap);
    // Loads a level of one module at (0, 0) with the boundaries and things, and finishes the load
    // (every object enters the world and the spawn points are gathered, with the random generator
    // seeded by m_seed just before). The regions are written with every parameter when the test
    // wrote none.
    void LoadRulesLevel(const std::vector<Boundary>& boundaries, const std::vector<Thing>& things);
    Flag* TeamFlag(int32_t team) const;
    Character* Hero(int32_t id) const { return m_world->GetCharacter(id); }
    // Walks the character for the frames by the step action (1 to 8), one step a frame.
    void Walk(Character* character, int32_t stepAction, int frames);
    // A new empty world in place of the fixture's, for the next row of a table.
    void NewWorld();

    RecordingEvents m_events;
    ScriptedController m_walker;
    uint32_t m_seed = 1;
    std::unique_ptr<GameFlow> m_flow;

private:
    struct Frame;
    std::unique_ptr<Frame> m_frame;
    bool m_regionsWritten = false;
};

} // namespace RulesTest
