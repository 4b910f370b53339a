// Paint and soap refills: walked over and taken, their effects, the spawn point's timer on the
// machine that decides the world, the tutorial's news, and the refills that come back at their
// points.

#include "RulesFixture.h"

#include "world/objects/PaintSoapPickup.h"

#include "app/match/Game.h"
#include "app/match/Tutorial.h"
#include "characters/Character.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RulesTest;

namespace
{

// The vector belongs to the test body, which ends before the fixture's destructor destroys the
// tutorial. Reports are therefore only possible while the body runs, and a destructor added here
// must not touch m_news.
class NewsTutorial : public Tutorial
{
public:
    explicit NewsTutorial(std::vector<std::string>& news) : m_news(news) {}
    void OnPaintPickedUp(Character* character) override
    {
        m_news.push_back("paint " + std::to_string(character->GetId()));
    }
    void OnSoapPickedUp(Character* character) override
    {
        m_news.push_back("soap " + std::to_string(character->GetId()));
    }

private:
    std::vector<std::string>& m_news;
};

// Character 0 stands at (100, 100) facing a refill 30 units east of it; four steps east walk it
// over the refill.
constexpr int32_t kRefillX = 130;
constexpr int32_t kRefillY = 108;
// Each step moves the character 5 units, so it stops at x = 120, still 10 short of the refill's
// own point. The pickup therefore depends on the two touching, not on their positions becoming
// equal.
constexpr int kStepsOver = 4;

class RefillTest : public RulesFixture
{
protected:
    // One boundary covers the whole level. Character 0 stands near the refill and character 3 is
    // far enough away to take no part. Whatever the load reported is dropped, so the journal
    // starts empty for the test.
    void LoadHeroes()
    {
        LoadRulesLevel({{0, 0, 1000, 1000}}, {{HeroBase(0), 100, 100}, {HeroBase(3), 700, 700}});
        m_events.journal.clear();
    }
    // The default spawn point of -1 ties the refill to no point, so taking it restarts no timer.
    // The last argument is the pickup id, which the first test reads back as 7.
    PaintSoapPickup* Refill(int32_t kind, int32_t amount, int32_t x = kRefillX,
                            int32_t y = kRefillY, int32_t spawnPoint = -1)
    {
        return m_world->SpawnPaintSoap(spawnPoint, kind, amount, x, y, 7);
    }
    int32_t RefillCount() const { return m_world->GetPaintSoapPickups().GetSize(); }
    bool MarksPickupValue(int32_t x, int32_t y) const
    {
        // Grid cells are 8 units wide, hence the shift by 3: (130, 108) falls in cell (16, 13).
        // Only the pickup bit is tested, as a cell may carry other marks too.
        return (m_world->GetBlockingMap().GetCell(x >> 3, y >> 3) & BlockingMap::kPickup) != 0;
    }
};

TEST_F(RefillTest, ASpawnedRefillLiesFlatInTheGridWithItsKindsPicture)
{
    LoadHeroes();
    // The picture follows from the kind and from whether the amount is exactly the small one.
    // Paint 10 gives 85 and soap 2 gives 87, while the odd amounts 7 and 3 get the same pictures
    // as 20 and 5.
    const struct
    {
        int32_t kind;
        int32_t amount;
        int32_t animation;
    } cases[] = {{0, 10, 85}, {0, 20, 86}, {0, 7, 86}, {1, 2, 87}, {1, 5, 88}, {1, 3, 88}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.kind * 100 + row.amount);
        // Read afresh for each row because only kind 0 counts as paint: a soap row must leave the
        // number as it was, both on spawning and on removal.
        const int32_t paintBefore = m_world->GetPaintPickupCount();
        PaintSoapPickup* refill = Refill(row.kind, row.amount, 400, 400, 3);
        EXPECT_EQ(refill->GetChosenAnimation(), row.animation);
        EXPECT_TRUE(refill->IsFlat());
        EXPECT_TRUE(refill->IsInGrid());
        EXPECT_TRUE(MarksPickupValue(400, 400));
        EXPECT_EQ(refill->GetSpawnSlot(), 3);
        EXPECT_EQ(refill->GetPickupId(), 7);
        EXPECT_EQ(m_world->GetPaintPickupCount(), paintBefore + (row.kind == 0 ? 1 : 0));
        EXPECT_TRUE(m_events.Has("refill spawned at 400,400"));
        // Removal has to clear the cell's mark as well as the list entry, since the next row
        // spawns its refill in the same cell.
        refill->Remove();
        EXPECT_EQ(m_world->GetPaintPickupCount(), paintBefore);
        EXPECT_FALSE(MarksPickupValue(400, 400));
    }
    EXPECT_EQ(RefillCount(), 0);
}

struct TakeCase
{
    const char* name;
    int32_t kind;
    int32_t amount;
    int32_t paint; // the team's before
    bool frozen;
    int32_t hits; // the character's before (of 3)
    bool taken;   // reported and removed
    int32_t paintAfter;
    int32_t hitsAfter;
    const char* event;
};

// Paint is capped at 50, so 40 + 20 gives 50 and not 60, while 12 + 10 gives 22. Soap takes hits
// away but stops at 0, so 5 on 2 hits leaves 0. A refill that could change nothing stays where it
// is, except for a frozen team: its paint stays at 30, yet the refill is gone.
const TakeCase kTakes[] = {
    {"a full meter walks over paint", 0, 10, 50, false, 0, false, 50, 0, ""},
    {"paint 20 at 40 fills to 50", 0, 20, 40, false, 0, true, 50, 0, "paint taken by 0"},
    {"paint 10 at 12", 0, 10, 12, false, 0, true, 22, 0, "paint taken by 0"},
    {"a frozen team's refill is used up", 0, 20, 30, true, 0, true, 30, 0, "paint taken by 0"},
    {"soap 5 on 2 hits leaves none", 1, 5, 50, false, 2, true, 50, 0, "soap taken by 0"},
    {"soap 2 on 2 hits", 1, 2, 50, false, 2, true, 50, 0, "soap taken by 0"},
    {"soap 2 on 1 hit", 1, 2, 50, false, 1, true, 50, 0, "soap taken by 0"},
    {"no hits walks over soap", 1, 5, 20, false, 0, false, 20, 0, ""},
};

TEST_F(RefillTest, WalkingOverARefillTakesItWhenTheCharacterMay)
{
    for (const TakeCase& take : kTakes)
    {
        SCOPED_TRACE(take.name);
        // Each row needs its own world, or a refill left lying by one row would be counted in the
        // next. The hero and team are looked up after the load because those of the former world
        // are gone.
        NewWorld();
        LoadHeroes();
        Character* hero = Hero(0);
        TeamStatus& team = m_world->GetTeamStatus(1);
        team.SetPaint(take.paint);
        team.SetFrozen(take.frozen);
        hero->SetPaintHits(take.hits);
        Refill(take.kind, take.amount);
        // Spawning the refill is itself reported, so the journal is emptied after it and before
        // the walk. Otherwise the exact comparison below would find one entry too many.
        m_events.journal.clear();
        Walk(hero, Action::StepEast, kStepsOver);

        // The distance is the same in every row: a refill never stops or slows the walker, whether
        // it is taken or left.
        EXPECT_EQ(hero->GetX(), 100 + 5 * kStepsOver);
        EXPECT_EQ(RefillCount(), take.taken ? 0 : 1);
        EXPECT_EQ(MarksPickupValue(kRefillX, kRefillY), !take.taken);
        EXPECT_EQ(team.GetPaint(), take.paintAfter);
        EXPECT_EQ(hero->GetPaintHits(), take.hitsAfter);
        // The whole journal is compared, so an additional report fails the row just as a missing
        // one does. A row without an event expects no report at all.
        const std::vector<std::string> events =
            *take.event ? std::vector<std::string>{take.event} : std::vector<std::string>{};
        EXPECT_EQ(m_events.journal, events);
    }
}

// Two refills met in one step are both taken; the first is gone before the second is asked.
TEST_F(RefillTest, TwoRefillsMetInOneStepAreBothTaken)
{
    LoadHeroes();
    Character* hero = Hero(0);
    // Starting at 20 leaves room for both: 20 + 10 + 10 = 40 stays under the cap of 50, so neither
    // refill can be refused because the meter is full.
    m_world->GetTeamStatus(1).SetPaint(20);
    Refill(0, 10, kRefillX, kRefillY - 2);
    Refill(0, 10, kRefillX, kRefillY + 4);
    Walk(hero, Action::StepEast, kStepsOver);
    EXPECT_EQ(m_events.Count("paint taken by 0"), 2);
    EXPECT_EQ(RefillCount(), 0);
    EXPECT_EQ(m_world->GetTeamStatus(1).GetPaint(), 40);
    EXPECT_EQ(m_world->GetPaintPickupCount(), 0);
}

TEST_F(RefillTest, ACoveredCharacterWalksOverRefills)
{
    LoadHeroes();
    Character* hero = Hero(0);
    // With paint at 10 the meter has plenty of room, so the three hits are the only reason left
    // for the refill to be passed over.
    m_world->GetTeamStatus(1).SetPaint(10);
    hero->SetPaintHits(3);
    Refill(0, 10);
    m_events.journal.clear();
    Walk(hero, Action::StepEast, kStepsOver);
    EXPECT_TRUE(m_events.journal.empty());
    EXPECT_EQ(RefillCount(), 1);
}

// The machine that decides the world starts the spawn point's timer again; another machine
// leaves it alone.
TEST_F(RefillTest, ATakenRefillRestartsItsPointsTimerOnlyWhereTheWorldIsDecided)
{
    for (const bool decides : {true, false})
    {
        SCOPED_TRACE(decides);
        NewWorld();
        LoadRulesLevel({{100, 100, 150, 150}}, {{HeroBase(0), 160, 184}});
        ASSERT_EQ(m_world->GetPaintSoapSpawns().GetSize(), 1);
        WorldClock = 64000;
        m_world->RespawnPickups();
        ASSERT_EQ(RefillCount(), 1);
        // While its refill lies in the world the point's due time is parked at the largest 32-bit
        // value, which keeps it from coming due again. Taking the refill on the deciding machine
        // replaces it with 64000 + 16000 = 80000.
        EXPECT_EQ(m_world->GetPaintSoapSpawns()[0].due, 0xFFFFFFFFu);
        m_world->GetTeamStatus(1).SetPaint(0);
        // Set only after the respawn above, because a machine that does not decide the world
        // spawns nothing and there would be no refill to take.
        m_events.decidesWorld = decides;
        m_world->GetPaintSoapPickups()[0]->PickedUpByCharacter(Hero(0));
        EXPECT_EQ(RefillCount(), 0);
        // Difficulty 2: the point's refill comes 16 s after its last was taken.
        EXPECT_EQ(m_world->GetPaintSoapSpawns()[0].due, decides ? 80000u : 0xFFFFFFFFu);
        m_events.decidesWorld = true;
    }
}

TEST_F(RefillTest, TheTrainingLevelHearsOfPaintAndSoap)
{
    LoadHeroes();
    // The fixture's destructor clears this flag and destroys the adopted tutorial, so neither
    // carries over into another test.
    Game::Get()->m_tutorial = true;
    std::vector<std::string> news;
    Tutorial::Adopt(new NewsTutorial(news));
    // Both refills need something to do: paint below the cap for the first, a hit to wash off for
    // the second. Otherwise they would be left lying.
    m_world->GetTeamStatus(1).SetPaint(10);
    Hero(0)->SetPaintHits(1);
    Refill(0, 10)->HandlePickup(Hero(0));
    Refill(1, 5)->HandlePickup(Hero(0));
    EXPECT_EQ(news, (std::vector<std::string>{"paint 0", "soap 0"}));
}

TEST_F(RefillTest, ARefillOfADispenserMarksItReady)
{
    LoadRulesLevel({{0, 0, 1000, 1000}}, {{HeroBase(0), 100, 100}, {kStepper, 500, 500}});
    DaubrixObject* dispenser = nullptr;
    for (int32_t index = 0; index < m_world->GetObjectCount(); ++index)
    {
        auto* object = dynamic_cast<DaubrixObject*>(m_world->GetObject(index));
        // Characters are daubrix objects too, so they have to be excluded by a second cast. What
        // remains is the stepper placed at (500, 500).
        if (object && !dynamic_cast<Character*>(object))
        {
            dispenser = object;
        }
    }
    ASSERT_NE(dispenser, nullptr);
    WorldClock = 3000;
    PaintSoapPickup* refill = Refill(0, 10);
    refill->SetSourceDispenser(dispenser);
    m_world->GetTeamStatus(1).SetPaint(10);
    refill->HandlePickup(Hero(0));
    EXPECT_TRUE(dispenser->IsDispenserReady());
    // The ready time is the world clock at the moment of the pickup, here 3000.
    EXPECT_EQ(dispenser->GetReadyTime(), 3000u);
}

struct RespawnCase
{
    const char* name;
    int32_t paintRefills; // lying in the world before
    bool atFlag;          // the point is a flag's (no soap), else a grid point's (always soap)
    int32_t kind;
    int32_t amount; // 0: either of the kind's
    bool forced;    // the forcing is logged
};

// With fewer than 5 paint refills in the world a due point gives paint 20 (logged); otherwise the
// point's soap chance decides, and a second draw the amount.
TEST_F(RefillTest, ADuePointGivesPaintWhileFewPaintRefillsLieAbout)
{
    // Four and five refills sit on either side of the limit: 4 is below 5 and forces paint 20, 5
    // leaves the choice to the point. The last row shows that a flag's point gives paint even with
    // the soap chance at 100.
    const RespawnCase cases[] = {
        {"none lies about", 0, false, 0, 20, true},
        {"four lie about", 4, false, 0, 20, true},
        {"five lie about, a point of soap", 5, false, 1, 0, false},
        {"five lie about, a flag's point", 5, true, 0, 0, false},
    };
    Properties alwaysSoap = AllSpawnParameters();
    for (auto& [key, value] : alwaysSoap)
    {
        // Keys 3 to 5 hold the soap chance for the difficulties. At 100 the draw cannot fail,
        // which makes the kind certain whatever the seed.
        value = key >= 3 && key <= 5 ? 100 : value;
    }
    // Must come before the first level load, which would otherwise write the default regions. Once
    // written, they serve every row.
    WriteRegions(alwaysSoap, AllSpawnParameters());
    for (const RespawnCase& respawn : cases)
    {
        SCOPED_TRACE(respawn.name);
        NewWorld();
        if (respawn.atFlag)
        {
            // Either way the level has exactly one spawn point, at (192, 192), so the checks below
            // hold for both sorts of point.
            LoadRulesLevel({}, {{kFlag1, 192, 192}});
        }
        else
        {
            LoadRulesLevel({{100, 100, 150, 150}}, {});
        }
        ASSERT_EQ(m_world->GetPaintSoapSpawns().GetSize(), 1);
        for (int32_t count = 0; count < respawn.paintRefills; ++count)
        {
            Refill(0, 10, 600 + 20 * count, 600);
        }
        ClearLog();
        WorldClock = 1;
        m_world->RespawnPickups();
        ASSERT_EQ(RefillCount(), respawn.paintRefills + 1);
        // A new refill goes to the end of the list, so its index equals the number that lay there
        // before.
        const PaintSoapPickup* made = m_world->GetPaintSoapPickups()[respawn.paintRefills];
        EXPECT_EQ(made->GetKind(), respawn.kind);
        EXPECT_EQ(made->GetSpawnSlot(), 0);
        EXPECT_EQ(made->GetX(), 192);
        EXPECT_EQ(made->GetY(), 192);
        if (respawn.amount != 0)
        {
            EXPECT_EQ(made->GetAmount(), respawn.amount);
        }
        else if (respawn.kind == 0)
        {
            EXPECT_TRUE(made->GetAmount() == 10 || made->GetAmount() == 20);
        }
        else
        {
            EXPECT_TRUE(made->GetAmount() == 2 || made->GetAmount() == 5);
        }
        // The logged number is counted before the new refill is added: with four lying about the
        // line says 4, not 5.
        EXPECT_EQ(Logged("Forcing paint spawn because only " +
                         std::to_string(respawn.paintRefills) + " current paints\r\n"),
                  respawn.forced);
        // One refill at a time: the point waits until its refill is taken.
        m_world->RespawnPickups();
        EXPECT_EQ(RefillCount(), respawn.paintRefills + 1);
    }
}

TEST_F(RefillTest, OnlyTheMachineThatDecidesTheWorldRespawnsAndOnlyWhenDue)
{
    LoadRulesLevel({{100, 100, 150, 150}}, {});
    m_events.decidesWorld = false;
    WorldClock = 1;
    // The refusal must not use up the point: at the same clock value the deciding machine still
    // gets its refill a few lines below.
    m_world->RespawnPickups();
    EXPECT_EQ(RefillCount(), 0);
    m_events.decidesWorld = true;
    m_world->RespawnPickups();
    ASSERT_EQ(RefillCount(), 1);
    m_world->GetPaintSoapPickups()[0]->Remove();
    m_world->RestartSpawnTimer(0);
    // There is only one point, so 1 and -1 are outside the list. Both must be ignored and leave
    // point 0 due at 1 + 16000 = 16001.
    m_world->RestartSpawnTimer(1);
    m_world->RestartSpawnTimer(-1);
    EXPECT_EQ(m_world->GetPaintSoapSpawns()[0].due, 16001u);
    // One millisecond early gives nothing; at exactly 16001 the refill comes, so the due time
    // itself already counts as due.
    WorldClock = 16000;
    m_world->RespawnPickups();
    EXPECT_EQ(RefillCount(), 0);
    WorldClock = 16001;
    m_world->RespawnPickups();
    EXPECT_EQ(RefillCount(), 1);
}

} // namespace
