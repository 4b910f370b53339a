// The fixtures' scenes of the match driver played through: on "Backlot_AB1" the belt carries the
// first character to the pad that sends it to team 2's side while the turrets fire, and on
// "Backlot_AB2" the raft ferries it over the water and its shot at the target lowers the
// drawbridge it then crosses.

#include "FixtureScenes.h"
#include "MatchDriver.h"

#include "world/World.h"
#include "world/objects/FloorChangingObject.h"
#include "world/objects/PopupTurret.h"
#include "world/objects/Projectile.h"
#include "world/objects/Raft.h"
#include "world/objects/Teleporter.h"
#include "world/objects/Turret.h"

#include "app/match/Game.h"
#include "characters/Character.h"

#include <gtest/gtest.h>

#include <cstdlib>

using MatchDriver::Match;

namespace
{

class FixtureScenesTest : public ::testing::Test
{
protected:
    FixtureScenesTest() { Game::Get()->m_seeThrough = true; }
};

TEST_F(FixtureScenesTest, TheBeltCarriesTheCharacterToThePadThatSendsItAcross)
{
    Match match(MatchDriver::ObjectsScene());
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    World& world = *match.GetWorld();
    const Karvo::KSysArrayOf<Turret*>& turrets = world.GetTurrets();
    PopupTurret* popup = nullptr;
    Turret* slots = nullptr;
    for (int32_t index = 0; index < turrets.GetSize(); ++index)
    {
        if (auto* found = dynamic_cast<PopupTurret*>(turrets[index]))
        {
            popup = found;
        }
        else if (!turrets[index]->IsTracking())
        {
            slots = turrets[index];
        }
    }
    ASSERT_TRUE(popup && slots);
    Character* hero = match.GetCharacter(0);
    ASSERT_NE(hero, nullptr);

    match.RunTo(1);
    EXPECT_FALSE(popup->IsUp() || popup->IsRising());
    const int32_t start = hero->GetX();
    // Standing still on the belt, it is carried 4 units a frame.
    match.RunTo(61);
    EXPECT_EQ(hero->GetX(), start + 60 * 4);
    EXPECT_TRUE(popup->IsUp());
    EXPECT_NE(popup->GetChosenAnimation(), PopupTurret::kRisingAnimation);
    EXPECT_GT(slots->GetCurrentSlot(), 0);
    EXPECT_GT(slots->GetLastShotTime(), 0u);

    match.RunTo(110);
    const Karvo::KSysListOf<Teleporter*>& pads = world.GetTeleporters();
    ASSERT_EQ(pads.GetCount(), 2);
    Teleporter* destination = pads.GetTail()->value;
    EXPECT_EQ(hero->GetLastTeleporter(), destination);
    EXPECT_TRUE(hero->OverlapsInPlane(*destination));
    // Team 2's guard has fired a pellet of its team at it.
    bool guardShot = false;
    for (Projectile* pellet = world.GetProjectileChain(); pellet; pellet = pellet->GetNext())
    {
        guardShot = guardShot || (pellet->GetTeam() == 2 && pellet->GetShooter() != nullptr &&
                                  pellet->GetShooter()->IsKindOf(KSYS_CLASS(Turret)));
    }
    EXPECT_TRUE(guardShot);
}

TEST_F(FixtureScenesTest, TheRaftFerriesTheCharacterOverTheWater)
{
    Match match(MatchDriver::CrossingsScene());
    ASSERT_TRUE(match.IsLoaded()) << match.GetError();
    World& world = *match.GetWorld();
    Raft* raft = nullptr;
    for (int32_t index = 0; index < world.GetMovingObjects().GetSize(); ++index)
    {
        raft = raft ? raft : dynamic_cast<Raft*>(world.GetMovingObjects()[index]);
    }
    ASSERT_NE(raft, nullptr);
    Character* hero = match.GetCharacter(0);
    ASSERT_NE(hero, nullptr);
    match.RunTo(1);
    const int32_t start = hero->GetX();
    const int32_t raftStart = raft->GetX();
    ASSERT_TRUE(hero->OverlapsInPlane(*raft));
    match.RunTo(84);
    EXPECT_TRUE(raft->IsWaiting());
    EXPECT_EQ(raft->GetX() - raftStart, hero->GetX() - start);
    // At the end of its first leg, from where the level put it.
    EXPECT_EQ(raft->GetX(), 1024 + raft->GetPath()[0].distance);
    // It walks off onto the eastern bank, and its shot at the target lowers the drawbridge.
    const Karvo::KSysArrayOf<FloorChangingObject*>& bridges = world.GetFloorChangers();
    ASSERT_EQ(bridges.GetSize(), 1);
    FloorChangingObject* bridge = bridges[0];
    match.RunTo(176);
    EXPECT_GT(hero->GetX(), 1024 + 96);
    EXPECT_LT(hero->GetY(), 448);
    EXPECT_EQ(bridge->GetState(), FloorChangingObject::Standing);
    match.RunTo(190);
    EXPECT_EQ(bridge->GetState(), FloorChangingObject::Changing);
    // Over it to the western bank.
    match.RunTo(340);
    EXPECT_EQ(bridge->GetState(), FloorChangingObject::Changed);
    EXPECT_LT(hero->GetX(), bridge->GetX());
    EXPECT_LT(std::abs(hero->GetY() - (bridge->GetY() + 32)), 16);
}

} // namespace
