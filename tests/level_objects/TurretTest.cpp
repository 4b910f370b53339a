// Turrets: their settings, the sweep of each code, the target search by range, team, visibility
// and sweep, a slot turret's cycle, a tracking turret's aim, reload and fire frame, the muzzle,
// and the pop-up turret's rising and sinking.

#include "LevelObjectsFixture.h"

#include "world/World.h"
#include "world/objects/PopupTurret.h"
#include "world/objects/Projectile.h"
#include "world/objects/Turret.h"

#include "app/match/Game.h"
#include "characters/Character.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace LevelObjectsTest;

namespace
{

using Properties = std::vector<std::pair<uint16_t, int32_t>>;

// Builds the three properties of one slot, whose keys lie side by side. The fire flag is stored
// inverted: 0 means that the slot fires, 1 that it only turns. The time is in milliseconds.
Properties Slot(int32_t slot, int32_t facing, bool fire, int32_t time)
{
    // Slots are three keys apart, so slot 2 takes the first slot key plus 6, 7 and 8.
    const auto key = static_cast<uint16_t>(Turret::kFirstSlotProperty + 3 * slot);
    return {{key, facing},
            {static_cast<uint16_t>(key + 1), fire ? 0 : 1},
            {static_cast<uint16_t>(key + 2), time}};
}

// Appends the lists in the order given and drops nothing, so a key named in two parts would be in
// the result twice.
Properties Join(std::initializer_list<Properties> parts)
{
    Properties all;
    for (const Properties& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The presence of the key makes a turret track, not its value, which is 0 here. A plain turret
// made without it runs through slots instead.
const Properties kTracking = {{Turret::kTrackingProperty, 0}};

// Each test places turrets with AddTurret, drives them by hand with Step and then reads two
// separate records: the shots reported to m_events and the pellets that really exist in the world.
class TurretTest : public LevelObjectsFixture
{
protected:
    // A turret that has not fired reports 0 as its last shot time. Starting the clock at 10000
    // puts that far behind every reload time used here, so the first shot is not held back.
    TurretTest() { WorldClock = 10000; }
    // The game object is shared between tests, so the flag that the fire frame test sets must not
    // outlive it.
    ~TurretTest() override { Game::Get()->m_inGame = false; }

    // Makes a turret from a level record and puts it into the world. The kind is checked against
    // what the base object really creates; on a mismatch the test fails and null comes back, which
    // is why callers assert the pointer before using it.
    template <class Kind = Turret>
    Kind* AddTurret(const Properties& properties, const char* base = kTurret, int32_t x = 1000,
                    int32_t y = 1000)
    {
        auto* turret = dynamic_cast<Kind*>(
            Record(base, AnimatedRecord(0, static_cast<int16_t>(x), static_cast<int16_t>(y), 0,
                                        IntKeyList(properties))));
        // An ASSERT cannot be used here, as it returns without a value and this function returns a
        // pointer.
        EXPECT_NE(turret, nullptr);
        if (turret)
        {
            turret->AddToWorld();
        }
        return turret;
    }

    // Runs one frame. The frame time and the clock move together before the update, because the
    // aim and slot timers add up frame times while the reload is measured against the clock. Each
    // update gets a new stamp.
    void Step(Turret* turret, uint32_t frameTime = 20)
    {
        WorldFrameTime = frameTime;
        WorldClock += frameTime;
        turret->Update(++m_stamp);
    }

    // The time that passes is count times frameTime: 15 steps of the default 20 ms make 300 ms,
    // the wait before a first search.
    void Steps(Turret* turret, int count, uint32_t frameTime = 20)
    {
        for (int step = 0; step < count; ++step)
        {
            Step(turret, frameTime);
        }
    }

    // The pellets in the world, the latest first.
    std::vector<Projectile*> Pellets() const
    {
        std::vector<Projectile*> pellets;
        for (Projectile* pellet = m_world->GetProjectileChain(); pellet; pellet = pellet->GetNext())
        {
            pellets.push_back(pellet);
        }
        return pellets;
    }

    // The facings in the order the shots were reported, oldest first, which is the reverse of
    // Pellets(). A reported shot need not have left a pellet, as the turret without a muzzle box
    // shows.
    std::vector<int32_t> ShotFacings() const
    {
        std::vector<int32_t> facings;
        for (const RecordingEvents::Shot& shot : m_events.shots)
        {
            facings.push_back(shot.facing);
        }
        return facings;
    }
};

TEST_F(TurretTest, TheSettingsOfBothModes)
{
    // With no properties at all it is a slot turret without slots, and its facing stays unset.
    Turret* slots = AddTurret({});
    ASSERT_NE(slots, nullptr);
    EXPECT_FALSE(slots->IsTracking());
    EXPECT_EQ(slots->GetTeam(), 0);
    EXPECT_TRUE(slots->FiresAtOnce());
    EXPECT_EQ(slots->GetFacing(), Turret::kNoFacing);

    // Key 26 is the reload time in milliseconds, 29 the team, and a 1 under key 30 makes the shot
    // wait for the animation's fire frame.
    Turret* tracking = AddTurret(Join({kTracking, {{26, 400}, {29, 2}, {30, 1}}}));
    ASSERT_NE(tracking, nullptr);
    EXPECT_TRUE(tracking->IsTracking());
    EXPECT_EQ(tracking->GetTeam(), 2);
    EXPECT_EQ(tracking->GetReloadTime(), 400u);
    EXPECT_FALSE(tracking->FiresAtOnce());
    EXPECT_EQ(tracking->GetSweepEnd(), Turret::kFullCircle);
    EXPECT_TRUE(tracking->IsBlocking());

    Turret* plain = AddTurret(Join({kTracking, {{30, 0}}}));
    ASSERT_NE(plain, nullptr);
    // Without key 26 the reload takes 1000 ms.
    EXPECT_EQ(plain->GetReloadTime(), 1000u);
    EXPECT_TRUE(plain->FiresAtOnce());
    EXPECT_EQ(plain->GetTeam(), 0);

    // The world lists turrets in the order they were added, so index 1 is the tracking one.
    const auto& turrets = m_world->GetTurrets();
    ASSERT_EQ(turrets.GetSize(), 3);
    EXPECT_EQ(turrets[0], slots);
    EXPECT_EQ(turrets[2], plain);
}

// Codes 0 to 3 widen the sweep by 4, 8, 12 and 16 of the sixteen facings, clockwise from the
// start. Codes 4 and 7 give an end of 0, and with neither key the sweep is the full circle.
TEST_F(TurretTest, EachSweepCodeAndTheFacingsItHolds)
{
    struct Case
    {
        int32_t start; // -1: absent
        int32_t code;  // -1: absent
        int32_t end;
        // True when the sweep runs past facing 15 and goes on from 0. Start 14 with code 1 reaches
        // 22, which is 6 after taking off 16; start 11 with code 0 ends at 15 and does not wrap.
        bool wraps;
    };
    const Case cases[] = {
        {0, 0, 4, false}, {0, 1, 8, false},   {0, 2, 12, false},   {0, 3, 16, false},
        {0, 4, 0, false}, {0, 7, 0, false},   {-1, -1, 16, false}, {14, 1, 6, true},
        {12, 0, 0, true}, {11, 0, 15, false}, {-1, 0, 4, false},   {20, 1, 7, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << "start " << test.start << " code " << test.code);
        Properties properties = kTracking;
        // A -1 leaves the key out altogether, so these rows test the defaults and not a stored -1.
        // A missing start counts as 0.
        if (test.start != -1)
        {
            properties.push_back({Turret::kSweepStartProperty, test.start});
        }
        if (test.code != -1)
        {
            properties.push_back({Turret::kSweepCodeProperty, test.code});
        }
        // Emptied before the turret is made, so that the direction line checked below can only
        // come from this row.
        ClearLog();
        Turret* turret = AddTurret(properties);
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(turret->GetSweepEnd(), test.end);
        EXPECT_EQ(turret->DoesSweepWrap(), test.wraps);
        // Checked both ways: the line must appear for start 20 and be absent for every start up to
        // 15.
        EXPECT_EQ(Logged("Invalid direction in GetNextCWDir16"), test.start > 15);
    }

    // Start 14 and code 1 give the wrapping sweep 14, 15, 0 to 6. The loop also tries -1 and 16,
    // which lie outside although they are next to facings that are inside.
    Turret* wrapping = AddTurret(Join({kTracking, {{27, 14}, {28, 1}}}));
    ASSERT_NE(wrapping, nullptr);
    for (int32_t facing = -1; facing <= 16; ++facing)
    {
        const bool inside = facing == 14 || facing == 15 || (facing >= 0 && facing <= 6);
        EXPECT_EQ(wrapping->IsInSweep(facing), inside) << facing;
    }
    // From 4 with code 0 the sweep ends at 8, and both ends belong to it: five facings, not four.
    Turret* straight = AddTurret(Join({kTracking, {{27, 4}, {28, 0}}}));
    ASSERT_NE(straight, nullptr);
    for (int32_t facing = 0; facing < 16; ++facing)
    {
        EXPECT_EQ(straight->IsInSweep(facing), facing >= 4 && facing <= 8) << facing;
    }
}

TEST_F(TurretTest, TheTargetIsTheNearestVisibleEnemyWithinRangeAndSweep)
{
    Turret* turret = AddTurret(Join({kTracking, {{29, 1}}}));
    ASSERT_NE(turret, nullptr);
    // With no characters in the world the search gives null.
    EXPECT_EQ(turret->FindTarget(), nullptr);
    // Ids 0 to 2 are team 1, the turret's own.
    Character* ownTeam = AddHero(0, 1010, 1000);
    // 150 squared plus 200 squared is 62500, the square of 250, so the range includes its own
    // limit. The character at 251 is the first one out.
    Character* atTheEdge = AddHero(3, 1000 + 150, 1000 + 200); // exactly 250 away
    Character* beyond = AddHero(4, 1000 - 251, 1000);
    ASSERT_TRUE(ownTeam && atTheEdge && beyond);
    EXPECT_EQ(turret->FindTarget(), atTheEdge);
    Character* nearer = AddHero(5, 1000, 1100);
    ASSERT_NE(nearer, nullptr);
    // At 100 units this one beats the one at 250; the teammate only 10 units away is never
    // considered.
    EXPECT_EQ(turret->FindTarget(), nearer);
    nearer->SetInvisible(true);
    EXPECT_EQ(turret->FindTarget(), atTheEdge);
    // Of two at the same distance the first of the table wins.
    nearer->SetInvisible(false);
    // Now ids 3 and 5 are both 100 units away, north and south. A later one must be strictly
    // nearer to replace the earlier, so id 3 stays the target, also when id 4 joins at the same
    // distance.
    atTheEdge->SetPosition(1000, 900, 0);
    EXPECT_EQ(turret->FindTarget(), atTheEdge);
    beyond->SetPosition(1100, 1000, 0);
    EXPECT_EQ(turret->FindTarget(), atTheEdge);

    // Only inside the sweep: east (4) to south (8).
    Turret* sweeping = AddTurret(Join({kTracking, {{27, 4}, {28, 0}, {29, 1}}}));
    ASSERT_NE(sweeping, nullptr);
    // Id 3 stands to the north, outside the sweep. Ids 4 and 5 stand on its two ends, east and
    // south, at equal distance, so the lower id wins.
    EXPECT_EQ(sweeping->FindTarget(), beyond);
    EXPECT_EQ(sweeping->GetDirectionTo(*beyond), 4);
    // Moved 400 units north it is out of both range and sweep, which leaves id 5 on the sweep's
    // end.
    beyond->SetPosition(1000, 600, 0);
    EXPECT_EQ(sweeping->FindTarget(), nearer);

    // A pop-up turret has no team: both teams are targets.
    auto* popup = AddTurret<PopupTurret>({}, kPopupTurret, 1000, 1000);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetTeam(), 0);
    // Character 0 is 10 units away and was skipped by the team 1 turret; for a turret of team 0 it
    // is the nearest target.
    EXPECT_EQ(popup->FindTarget(), ownTeam);
    // The empty slots 1 and 2 are passed over.
    EXPECT_EQ(m_world->GetCharacter(1), nullptr);
}

// A frame of 1000 ms covers a slot's 100 ms ten times over, yet each update moves on by one slot.
// The time left over stays in the timer until the cycle returns to slot 0.
TEST_F(TurretTest, ASlotTurretPassesOneSlotAFrameHoweverLongTheFrame)
{
    Turret* turret =
        AddTurret(Join({Slot(0, 4, true, 100), Slot(1, 8, false, 100), Slot(2, 12, true, 100)}));
    ASSERT_NE(turret, nullptr);
    // Slots of the level's record: the facing stays as loaded.
    ASSERT_EQ(turret->GetSlots().GetSize(), 3);
    EXPECT_EQ(turret->GetSlots()[1].facing, 8);
    EXPECT_FALSE(turret->GetSlots()[1].fire);
    EXPECT_EQ(turret->GetFacing(), Turret::kNoFacing);
    EXPECT_EQ(turret->GetChosenAnimation(), 0);

    struct Expected
    {
        int32_t slot;
        uint32_t timer;
        int32_t facing;
        size_t shots;
    };
    // The timer goes 0 + 1000 - 100 = 900, then 900 + 1000 - 100 = 1800, and is set to 0 on
    // reaching slot 0 again. A slot fires when it is entered: slot 1 is silent, slot 2 gives the
    // first shot, and slot 0 gives none before the cycle comes round.
    const Expected steps[] = {
        {1, 900, 8, 0},
        {2, 1800, 12, 1},
        {0, 0, 4, 2},
        {1, 900, 8, 2},
    };
    for (const Expected& expected : steps)
    {
        Step(turret, 1000);
        EXPECT_EQ(turret->GetCurrentSlot(), expected.slot);
        EXPECT_EQ(turret->GetSlotTimer(), expected.timer);
        EXPECT_EQ(turret->GetFacing(), expected.facing);
        EXPECT_EQ(turret->GetChosenAnimation(), 65 + expected.facing);
        EXPECT_EQ(m_events.shots.size(), expected.shots);
    }
    EXPECT_EQ(ShotFacings(), (std::vector<int32_t>{12, 4}));
    // In four frames the cycle has started over once, and only that is reported, not each change
    // of slot.
    EXPECT_EQ(m_events.targetsSelected, std::vector<Turret*>{turret});
    // Pellets of neither team, in the slots' facings.
    ASSERT_EQ(Pellets().size(), 2u);
    // The pellet chain has the latest first, so facing 4 comes before 12 here, the reverse of the
    // shot list above.
    for (const auto& [pellet, facing] : {std::pair{Pellets()[0], 4}, std::pair{Pellets()[1], 12}})
    {
        EXPECT_EQ(pellet->GetTeam(), 0);
        EXPECT_EQ(pellet->GetChosenAnimation(), 204);
        EXPECT_EQ(pellet->GetFlightDirection(), facing);
    }
    // The last shot fell in the third frame, and the fourth moved the clock on by 1000.
    EXPECT_EQ(turret->GetLastShotTime(), WorldClock - 1000);

    // The host's packet restarts the cycle at slot 0.
    turret->SelectTarget(0);
    EXPECT_EQ(turret->GetCurrentSlot(), 0);
    EXPECT_EQ(turret->GetSlotTimer(), 0u);
    EXPECT_EQ(m_events.targetsSelected.size(), 2u);
}

TEST_F(TurretTest, SlotsFromTheBaseObjectAndSlotsThatAreNotThere)
{
    // A missing fire flag fires, a missing time is 500 ms.
    Turret* turret = AddTurret({{1000, 6}, {1003, 10}});
    ASSERT_NE(turret, nullptr);
    ASSERT_EQ(turret->GetSlots().GetSize(), 2);
    EXPECT_TRUE(turret->GetSlots()[0].fire);
    EXPECT_EQ(turret->GetSlots()[0].time, 500);
    // Slot 2 is one past the end. Each of the three must leave the current slot alone and fire
    // nothing.
    for (int32_t slot : {2, -1, 99})
    {
        SCOPED_TRACE(slot);
        ClearLog();
        turret->SelectTarget(slot);
        EXPECT_TRUE(Logged("Turret at 1000,1000 has no target slot " + std::to_string(slot) +
                           "; the slot is left as it is\r\n"));
        EXPECT_EQ(turret->GetCurrentSlot(), 0);
    }
    EXPECT_TRUE(m_events.shots.empty());

    // Without slots it only animates: logged once, never a slot or a shot.
    ClearLog();
    Turret* empty = AddTurret({});
    ASSERT_NE(empty, nullptr);
    const std::string line = "Turret at 1000,1000 has no target slots; it only animates\r\n";
    EXPECT_TRUE(Logged(line));
    // Ten seconds in all, twenty times the default slot time, so a cycle would have shown itself.
    Steps(empty, 20, 500);
    empty->OnFireFrame();
    empty->SelectTarget(0);
    EXPECT_TRUE(Logged("Turret at 1000,1000 has no target slot 0; the slot is left as it is\r\n"));
    const std::vector<std::string> lines = LoggedLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
    EXPECT_TRUE(m_events.shots.empty());
    EXPECT_TRUE(m_events.targetsSelected.empty());
}

TEST_F(TurretTest, ATrackingTurretTurnsWithItsTargetAndFiresWhenReloaded)
{
    Turret* turret = AddTurret(Join({kTracking, {{26, 500}, {29, 1}}}));
    Character* enemy = AddHero(3, 1100, 1000);
    ASSERT_TRUE(turret && enemy);
    // The first search comes after 300 ms.
    Steps(turret, 14);
    EXPECT_EQ(turret->GetTarget(), nullptr);
    EXPECT_EQ(turret->GetAimTimer(), 280u);
    Step(turret);
    EXPECT_EQ(turret->GetTarget(), enemy);
    EXPECT_EQ(turret->GetAimTimer(), 0u);
    EXPECT_EQ(ShotFacings(), std::vector<int32_t>{4});
    EXPECT_EQ(turret->GetChosenAnimation(), 65 + 4);
    EXPECT_EQ(turret->GetLastShotTime(), WorldClock);
    // A pellet of the turret's team leaves the middle of the muzzle box toward the facing.
    ASSERT_EQ(Pellets().size(), 1u);
    Projectile* pellet = Pellets()[0];
    EXPECT_EQ(pellet->GetTeam(), 1);
    EXPECT_EQ(pellet->GetChosenAnimation(), 83);
    EXPECT_EQ(pellet->GetFlightDirection(), 4);
    EXPECT_EQ(pellet->GetShooter(), turret);
    // The pellet starts 2 units from the box's corner on each axis, added to the turret's own
    // position.
    EXPECT_EQ(pellet->GetX(), 1000 + kMuzzleBox.x + 2);
    EXPECT_EQ(pellet->GetY(), 1000 + kMuzzleBox.y + 2);
    EXPECT_EQ(pellet->GetZ(), kMuzzleBox.z + 2);

    // With a target it aims every frame: turns while it reloads, fires again after 500 ms.
    enemy->SetPosition(1000, 1100, 0);
    Step(turret);
    EXPECT_EQ(turret->GetFacing(), 8);
    EXPECT_EQ(m_events.shots.size(), 1u);
    // With the step above, 24 steps or 480 ms have passed since the shot. The next one makes
    // exactly 500 and is enough to fire.
    Steps(turret, 23);
    EXPECT_EQ(m_events.shots.size(), 1u);
    Step(turret);
    EXPECT_EQ(ShotFacings(), (std::vector<int32_t>{4, 8}));

    // Out of range it keeps its facing; not deciding, it only turns.
    enemy->SetPosition(1300, 1000, 0);
    Step(turret);
    EXPECT_EQ(turret->GetTarget(), nullptr);
    EXPECT_EQ(turret->GetFacing(), 8);
    m_events.decides = false;
    enemy->SetPosition(900, 1000, 0);
    // 1200 ms cover both the 300 ms search wait and the 500 ms reload, so the missing shot can
    // only come from not deciding.
    Steps(turret, 60);
    EXPECT_EQ(turret->GetFacing(), 12);
    EXPECT_EQ(m_events.shots.size(), 2u);
}

TEST_F(TurretTest, ATurretThatFiresOnItsFireFrameTurnsFirst)
{
    Game::Get()->m_inGame = true;
    Turret* turret = AddTurret(Join({kTracking, {{29, 1}, {30, 1}}}), kFireFrameTurret);
    Character* enemy = AddHero(3, 1000, 900);
    ASSERT_TRUE(turret && enemy);
    // The search at 300 ms finds the enemy to the north and turns the turret to animation 65 + 0.
    // The shot is only marked as pending.
    Steps(turret, 15);
    EXPECT_EQ(turret->GetTarget(), enemy);
    EXPECT_TRUE(turret->IsFirePending());
    EXPECT_EQ(turret->GetChosenAnimation(), 65);
    EXPECT_TRUE(m_events.shots.empty());
    // The idle animation's second frame carries the fire event, 100 ms on.
    Steps(turret, 3);
    EXPECT_TRUE(m_events.shots.empty());
    Step(turret);
    EXPECT_EQ(ShotFacings(), std::vector<int32_t>{0});
    EXPECT_FALSE(turret->IsFirePending());
    // Reloading: back at rest, no shot on the next fire frames.
    Steps(turret, 20);
    EXPECT_EQ(turret->GetChosenAnimation(), 0);
    EXPECT_EQ(m_events.shots.size(), 1u);
    // Without a target it rests too.
    enemy->SetPosition(2000, 2000, 0);
    // By now 1200 ms have passed since the shot. The reload is over, so only the missing target
    // keeps the turret at rest.
    Steps(turret, 40);
    EXPECT_EQ(turret->GetChosenAnimation(), 0);
    EXPECT_EQ(m_events.shots.size(), 1u);
}

TEST_F(TurretTest, WithoutAMuzzleBoxThereIsNoShot)
{
    Turret* turret = AddTurret(Join({kTracking, {{29, 1}}}), kMuzzlelessTurret);
    Character* enemy = AddHero(3, 1000, 900);
    ASSERT_TRUE(turret && enemy);
    Steps(turret, 15);
    // The turn is reported; nothing leaves the barrel and the reload does not start.
    EXPECT_EQ(ShotFacings(), std::vector<int32_t>{0});
    EXPECT_EQ(turret->GetLastShotTime(), 0u);
    EXPECT_TRUE(Pellets().empty());
    // As the last shot time is still 0, nothing holds the turret back and it reports another shot
    // only 20 ms later.
    Step(turret);
    EXPECT_EQ(m_events.shots.size(), 2u);
}

TEST_F(TurretTest, AnInvalidFacingIsLoggedAndKeepsTheAnimation)
{
    Turret* turret = AddTurret(kTracking);
    ASSERT_NE(turret, nullptr);
    turret->SetIdleAnimation(3);
    EXPECT_EQ(turret->GetChosenAnimation(), 68);
    // The values just past either end of 0 to 15. The facing is stored even so, and only the
    // animation keeps its last valid choice.
    for (int32_t facing : {16, -1})
    {
        ClearLog();
        turret->SetIdleAnimation(facing);
        EXPECT_TRUE(Logged("Invalid stationary facing in Turret::SetIdleAnimation(Direction16)"));
        EXPECT_EQ(turret->GetChosenAnimation(), 68);
        EXPECT_EQ(turret->GetFacing(), facing);
    }
}

TEST_F(TurretTest, APopupTurretRisesForATargetAndSinksWithoutOne)
{
    auto* popup = AddTurret<PopupTurret>({}, kPopupTurret);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsTracking());
    EXPECT_EQ(popup->GetChosenAnimation(), PopupTurret::kRisingAnimation);
    EXPECT_EQ(popup->GetFrame(), 0);
    // Down: no search before 300 ms, and no animation while nobody is near.
    Steps(popup, 30, 50);
    EXPECT_FALSE(popup->IsUp() || popup->IsRising());
    EXPECT_EQ(popup->GetFrame(), 0);

    Character* visitor = AddHero(0, 1000, 1100);
    ASSERT_NE(visitor, nullptr);
    // Rising: the frames step forward until the animation's end stands it up.
    std::vector<int32_t> frames;
    // The bound of ten steps keeps a turret that never stands up from hanging the test. The very
    // first step must already be rising, since the wait before a search was used up above.
    for (int step = 0; step < 10 && !popup->IsUp(); ++step)
    {
        Step(popup, 50);
        EXPECT_TRUE(popup->IsRising() || popup->IsUp());
        frames.push_back(popup->GetFrame());
    }
    ASSERT_TRUE(popup->IsUp());
    EXPECT_FALSE(popup->IsRising());
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_LE(frames.front(), 1);
    EXPECT_EQ(frames.back(), 2);
    // At least 250 ms, so the rise plays at the animation's pace instead of jumping to its last
    // frame.
    EXPECT_GE(frames.size(), 5u);
    // Up: it turns and fires.
    Step(popup, 50);
    EXPECT_EQ(ShotFacings(), std::vector<int32_t>{8});
    EXPECT_EQ(popup->GetChosenAnimation(), 65 + 8);
    ASSERT_EQ(Pellets().size(), 1u);
    EXPECT_EQ(Pellets()[0]->GetTeam(), 0);

    // The visitor leaves: it sinks from the rising animation's last frame.
    visitor->SetPosition(3000, 3000, 0);
    Step(popup, 50);
    EXPECT_TRUE(popup->IsLowering());
    EXPECT_FALSE(popup->IsUp());
    EXPECT_EQ(popup->GetChosenAnimation(), PopupTurret::kRisingAnimation);
    EXPECT_EQ(popup->GetFrame(), 2);
    Steps(popup, 2, 50);
    EXPECT_EQ(popup->GetFrame(), 1);
    // Back in range while sinking: it rises again from where it was.
    visitor->SetPosition(1000, 1100, 0);
    Step(popup, 50);
    EXPECT_TRUE(popup->IsRising());
    EXPECT_FALSE(popup->IsLowering());
    EXPECT_GE(popup->GetFrame(), 1);
    // Up again while it reloads: it turns toward the visitor without a shot.
    Steps(popup, 4, 50);
    EXPECT_TRUE(popup->IsUp());
    EXPECT_EQ(popup->GetChosenAnimation(), 65 + 8);
    // Gone again: down at frame 0.
    visitor->SetPosition(3000, 3000, 0);
    // 500 ms are enough to sink completely. The shot count at the end covers everything since the
    // first shot.
    Steps(popup, 10, 50);
    EXPECT_EQ(popup->GetFrame(), 0);
    EXPECT_FALSE(popup->IsUp() || popup->IsRising());
    EXPECT_EQ(m_events.shots.size(), 1u);
}

// Fire is called directly and no frame is run, so the call itself must skip the rise, stand the
// turret up and turn it.
TEST_F(TurretTest, OnAClientTheHostsShotStandsAPopupTurretUp)
{
    m_events.decides = false;
    auto* popup = AddTurret<PopupTurret>({}, kPopupTurret);
    ASSERT_NE(popup, nullptr);
    popup->Fire(6);
    EXPECT_TRUE(popup->IsUp());
    EXPECT_FALSE(popup->IsRising() || popup->IsLowering());
    EXPECT_EQ(popup->GetChosenAnimation(), 65 + 6);
    EXPECT_EQ(ShotFacings(), std::vector<int32_t>{6});
}

} // namespace
