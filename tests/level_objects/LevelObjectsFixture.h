#pragma once

// Shared by the level-object tests: the art of a group "o" with a region of each kind, a raft, a
// bridge, a paint target and turrets, beside the characters of the character tests; objects
// made from level records with their own properties; and game events that record what the
// fixtures report and can leave the decisions to another machine.

#include "../characters/CharacterFixture.h"

#include "net/LocalGameEvents.h"

#include <cstdint>
#include <vector>

namespace LevelObjectsTest
{

using namespace CharacterTest;

// Base objects of the group "o".
inline constexpr const char* kSidewalk = "o\\sidewalk.bobj";     // region, no properties
inline constexpr const char* kTeleporter = "o\\teleporter.bobj"; // region, no properties
// A raft, 32 x 32 from its position; its base object's path: 64 east, then 64 west waiting 100 ms.
inline constexpr const char* kRaft = "o\\raft.bobj";
inline constexpr BBoxKey kRaftBox = {0, 0, 0, 0, 32, 32, 4};
inline constexpr const char* kBareRaft = "o\\bareraft.bobj"; // the same without a path
// A bridge: upright (animation 0) 32 x 16 from its position; its change (185, once at 10 fps)
// lowers it over three frames to 32 x 32 and then 32 x 64, each a solid box.
inline constexpr const char* kBridge = "o\\bridge.bobj";
inline constexpr BBoxKey kUprightBox = {0, 0, 0, 0, 32, 16, 40};
inline constexpr BBoxKey kLoweredBox = {0, 0, 0, 0, 32, 64, 4};
// A stationary paint target, 16 x 16.
inline constexpr const char* kTarget = "o\\target.bobj";
// Turrets, 16 x 16 from their position, with animation 0 and the idle animations 65 to 80 of one
// frame, each with a muzzle box (kind 2) above the middle.
inline constexpr const char* kTurret = "o\\turret.bobj";
inline constexpr BBoxKey kTurretBox = {0, 0, 0, 0, 16, 16, 24};
inline constexpr BBoxKey kMuzzleBox = {2, 6, 6, 20, 4, 4, 4};
// Its idle animations have two frames at 10 fps, the second with the fire event.
inline constexpr const char* kFireFrameTurret = "o\\fireframe.bobj";
// Without a muzzle box.
inline constexpr const char* kMuzzlelessTurret = "o\\nomuzzle.bobj";
// A pop-up turret (tracking, property 25 = 0) whose rising animation 184 has three frames played
// once at 10 fps.
inline constexpr const char* kPopupTurret = "o\\popup.bobj";
// The pellets the projectile pool makes: the shots of team 1 (83), team 2 (81) and of neither
// (204), 6 x 6 round their position.
inline constexpr const char* kPellet = "o\\pellet.bobj";

// Records the fixtures' reports; the decisions can be given to another machine, where a trigger
// is only asked for.
class RecordingEvents : public LocalGameEvents
{
public:
    bool DecidesTurrets() override { return decides; }
    bool DecidesFloorChanges() override { return decides; }
    void RaftWaypoint(Raft* raft) override { raftWaypoints.push_back(raft); }
    void FloorChangeStarted(FloorChangingObject* object) override
    {
        floorChanges.push_back(object);
    }
    void TurretTargetSelected(Turret* turret) override { targetsSelected.push_back(turret); }
    void TurretFired(Turret* turret, uint8_t facing) override { shots.push_back({turret, facing}); }
    void TriggerObject(DaubrixObject* object) override
    {
        triggers.push_back(object);
        if (decides)
        {
            LocalGameEvents::TriggerObject(object);
        }
    }

    struct Shot
    {
        Turret* turret;
        int32_t facing;
    };

    bool decides = true;
    std::vector<Raft*> raftWaypoints;
    std::vector<FloorChangingObject*> floorChanges;
    std::vector<Turret*> targetsSelected;
    std::vector<Shot> shots;
    std::vector<DaubrixObject*> triggers;
};

class LevelObjectsFixture : public CharacterFixture
{
protected:
    LevelObjectsFixture();
    ~LevelObjectsFixture() override;

    // An object of the base read from a level record (PlainRecord or AnimatedRecord of
    // WorldFixture, whose base index is left out), in the world but not yet entered.
    DaubrixObject* Record(const char* base, const Bytes& record);
    // A region of the base entered into the world, with its own properties.
    DaubrixObject* AddRegion(const char* base, int32_t x, int32_t y, int32_t width, int32_t length,
                             const std::vector<std::pair<uint16_t, int32_t>>& properties);

    // An object of a class of the test's own over the base object, placed at (x, y) in the
    // world but not yet entered.
    template <class Kind> Kind* Make(const char* base, int32_t x, int32_t y)
    {
        auto* object = new Kind();
        Attach(object, base, x, y);
        return object;
    }

    RecordingEvents m_events;

private:
    void Attach(DaubrixObject* object, const char* base, int32_t x, int32_t y);
};

} // namespace LevelObjectsTest
