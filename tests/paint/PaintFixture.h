#pragma once

// Shared by the paint tests: the pellet, refill and powerup art of a small group "p" set as the
// pools' shared art, beside the character fixture's characters and walls.

#include "../characters/CharacterFixture.h"

#include "../app_frontend/FakeSound.h"

#include "net/LocalGameEvents.h"

#include <cstdint>
#include <string>
#include <vector>

class Projectile;

namespace PaintTest
{

using namespace CharacterTest;

// The pellet's footprint from its position, 6 x 6 and 6 high; a floor splat's, 16 x 8 and 1 high.
inline constexpr BBoxKey kPelletBox = {0, -3, -3, 0, 6, 6, 6};
inline constexpr BBoxKey kFloorSplatBox = {0, -8, -4, 0, 16, 8, 1};
// A crate: a static object of 64 x 48, 48 high, from its position.
inline constexpr const char* kCrate = "p\\crate.bobj";
// A character of id 0 (property 0: 5 paint hits) with the 16 x 16 x 32 box, whose standing
// animations 65 to 80 hold a launch point (a box of time 2) at (4, -2, 20) in frame 0 only, with
// a second frame without it.
inline constexpr const char* kGunner = "p\\gunner.bobj";
// A shower of team 2 (property 9), 64 x 64 and 96 high from its position: animation 0 one frame,
// its washing animations 177 to 183 three frames played once at 10 fps, but 181 (id 4's), which
// loops.
inline constexpr const char* kShower = "p\\shower.bobj";

// The events of a single-machine game, each applied and written into a journal; the decisions
// on projectile hits and on who owns a character can be turned off.
class RecordingEvents : public LocalGameEvents
{
public:
    void ObjectHitByPaint(Projectile* projectile, DaubrixObject* object) override;
    void CharacterShowering(Character* character) override;
    void CharacterShowered(Character* character) override;
    void TransmitCharacterAction(Character* character, const ActionRecord& action) override;
    bool DecidesProjectileHits() override { return decidesHits; }
    void MinePlaced(Projectile* mine) override;
    void MineRetargeted(Projectile* mine) override;
    void ItchingCloud(Projectile* cloud) override;
    bool IsCharacterOwnedHere(Character*) override { return ownsCharacters; }

    // "hit <object index>", "showering <id>", "showered <id>", "action <id> <type> <x> <y>",
    // "mine placed", "mine retargeted", "cloud".
    std::vector<std::string> journal;
    // The objects hit, in order.
    std::vector<DaubrixObject*> hits;
    bool decidesHits = true;
    bool ownsCharacters = true;
};

class PaintFixture : public CharacterFixture
{
protected:
    PaintFixture();
    ~PaintFixture() override;

    // A pellet from the pool, placed at (x, y, z) without a shooter.
    Projectile* NewPellet(int32_t x, int32_t y, int32_t z = 0);
    // A pellet of the team flying in the 16-way direction, launched by the shooter (or none).
    Projectile* Launch(int32_t team, int32_t direction, int32_t x, int32_t y,
                       DaubrixObject* shooter = nullptr);
    // One update of the projectile, a frame of the given length.
    void Fly(Projectile* projectile, uint32_t frameTime = kFrameTime);
    // Whether the projectile is still one of the world's.
    bool InWorld(const Projectile* projectile) const;
    int Count(const std::string& text) const;
    // The files of the sounds played since the last call (their folders left out); every channel
    // is free again.
    std::vector<std::string> PlayedSounds();

    RecordingEvents m_events;
    FakeSoundInterface m_sound;
};

} // namespace PaintTest
