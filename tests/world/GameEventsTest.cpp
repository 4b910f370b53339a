// The game events of a single-machine game and the shared apply operations: decisions, paint
// hits and shower orders, flag captures and takings, and the offers to the squads.

#include "WorldFixture.h"

#include "world/art/BaseObjectHandle.h"
#include "world/objects/Flag.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Squad.h"
#include "net/LocalGameEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WorldTest;

namespace
{

// Answers every offer with its own answer and writes each into a shared journal.
class JournalSquad : public Squad
{
public:
    // The journal is held by reference and shared by the squads of a test, so the order of its
    // entries is also the order in which the squads were called.
    JournalSquad(std::vector<std::string>& journal, std::string name, bool answer)
        : m_journal(journal), m_name(std::move(name)), m_answer(answer)
    {
    }

    // The return value is the fixed answer that Note hands back: true takes the offer, false
    // leaves it for the next squad.
    bool SendToShower(int32_t id, bool voluntary) override
    {
        return Note("shower " + std::to_string(id) + (voluntary ? " voluntary" : " covered"));
    }
    bool ReturnFromShower(int32_t id) override { return Note("back " + std::to_string(id)); }
    bool OnFlagCaptured(int32_t id) override { return Note("captured " + std::to_string(id)); }
    // This call has no return value, so the squad's answer is dropped and cannot end the round.
    void OnFlagTaken(int32_t id) override { Note("taken " + std::to_string(id)); }

private:
    // The entry is written before the answer is given, so a squad that refuses leaves one too. The
    // journal therefore shows who was asked, not who accepted.
    bool Note(const std::string& what)
    {
        m_journal.push_back(m_name + ": " + what);
        return m_answer;
    }

    std::vector<std::string>& m_journal;
    std::string m_name;
    bool m_answer;
};

// A character whose paint hits cover it when asked to.
class PaintedCharacter : public Character
{
public:
    // The hit is counted whether or not it covers, and the projectile is not looked at, which is
    // why the tests can pass a null one.
    bool HitByPaint(Projectile*) override
    {
        ++hits;
        return covers;
    }

    bool covers = false;
    int hits = 0;
};

// A flag that counts its takings.
class CountingFlag : public Flag
{
public:
    // Replaces the flag's own handling: the taker is recorded and nothing else happens, so a
    // repeated call would show up as a second entry.
    void HandlePickup(Character* character) override { takers.push_back(character); }

    std::vector<Character*> takers;
};

class GameEventsTest : public WorldFixture
{
protected:
    // The base fixture is constructed first, so m_world already exists when the game singleton is
    // pointed at it.
    GameEventsTest()
    {
        Game::Get()->m_gameEvents = &m_events;
        Game::Get()->m_world = m_world.get();
    }

    // The game's list holds plain pointers to squads owned by m_squads. This body runs before the
    // members are destroyed, so the list is emptied while the squads still exist.
    ~GameEventsTest() override { Game::Get()->m_squads.RemoveAll(); }

    // Makes one squad per answer, numbered from 1 in list order: {false, true} gives a "squad 1"
    // that refuses and a "squad 2" that accepts.
    void AddSquads(std::vector<bool> answers)
    {
        for (size_t index = 0; index < answers.size(); ++index)
        {
            m_squads.push_back(std::make_unique<JournalSquad>(
                m_journal, "squad " + std::to_string(index + 1), answers[index]));
            // Ownership stays with m_squads. When that vector grows it moves the unique_ptrs, not
            // the squads, so the pointers already in the game's list stay valid.
            Game::Get()->m_squads.AddTail(m_squads.back().get());
        }
    }

    // A character of the given type number, in the world.
    template <class Kind> Kind* Make(const char* baseName)
    {
        auto* object = new Kind();
        BaseObjectHandle* handle = m_resources.Database().FindBaseObject(baseName);
        // The handle from the lookup is released by this function, and that has to wait until the
        // object has been attached to it.
        object->AttachBaseObject(handle);
        Karvo::KSysObject::Release(handle);
        m_world->AddObject(object);
        object->AddToWorld();
        return object;
    }

    LocalGameEvents m_events;
    // Declared before m_squads, and so destroyed after it, because each squad refers to this
    // vector.
    std::vector<std::string> m_journal;
    std::vector<std::unique_ptr<JournalSquad>> m_squads;
};

TEST_F(GameEventsTest, ASingleMachineDecidesEverything)
{
    GameEvents& events = m_events;
    EXPECT_TRUE(events.DecidesTurrets());
    EXPECT_TRUE(events.DecidesFloorChanges());
    EXPECT_TRUE(events.DecidesWorld());
    EXPECT_TRUE(events.DecidesFlags());
    EXPECT_TRUE(events.DecidesMatchEnd());
    EXPECT_TRUE(events.DecidesProjectileHits());
    // A null character is enough here, as on a single machine the answer does not depend on which
    // character is asked about.
    EXPECT_TRUE(events.IsCharacterOwnedHere(nullptr));
}

TEST_F(GameEventsTest, ACoveringPaintHitSendsExactlyOneShowerOrder)
{
    // The first squad refuses, the second accepts, and the third is there to show that nobody is
    // asked after an acceptance.
    AddSquads({false, true, false});
    auto* character = Make<PaintedCharacter>(kGrisby);
    // The journal texts below contain this id, so a different one would make them fail for an
    // unrelated reason.
    ASSERT_EQ(character->GetId(), 5);
    m_events.ObjectHitByPaint(nullptr, character);
    EXPECT_EQ(character->hits, 1);
    // A hit that does not cover reaches the character but leads to no offer.
    EXPECT_TRUE(m_journal.empty());

    character->covers = true;
    m_events.ObjectHitByPaint(nullptr, character);
    EXPECT_EQ(character->hits, 2);
    EXPECT_EQ(m_journal,
              (std::vector<std::string>{"squad 1: shower 5 covered", "squad 2: shower 5 covered"}));
}

TEST_F(GameEventsTest, ShowerOffersStopAtTheFirstSquadThatTakesThem)
{
    // The third squad would accept as well, so its absence from the journal shows that the round
    // stops at the first acceptance and not at the last squad.
    AddSquads({false, true, true});
    auto* character = Make<PaintedCharacter>(kGrisby);
    // SendShowerOrder makes a voluntary offer, while BroadcastShower passes on its own flag, here
    // false. Both carry just an id, and no characters 3 and 1 are made in this test.
    m_events.SendShowerOrder(3);
    m_events.CharacterShowered(character);
    m_events.BroadcastShower(1, false);
    EXPECT_EQ(m_journal, (std::vector<std::string>{"squad 1: shower 3 voluntary",
                                                   "squad 2: shower 3 voluntary", "squad 1: back 5",
                                                   "squad 2: back 5", "squad 1: shower 1 covered",
                                                   "squad 2: shower 1 covered"}));
    m_journal.clear();
    m_events.CharacterShowering(character); // no shower in the world: the character alone
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(GameEventsTest, ACaptureCountsForTheCharacterAndItsTeamAndReachesOneSquad)
{
    AddSquads({false, true, false});
    auto* character = Make<PaintedCharacter>(kGrisby); // id 5, team 2
    ASSERT_EQ(character->GetTeam(), 2);
    auto* flag = Make<CountingFlag>(kFlag);
    // Set once for two captures: the second one is counted without the flag being picked up again.
    character->SetCarriedFlag(flag);
    m_events.FlagCaptured(character);
    m_events.FlagCaptured(character);
    EXPECT_EQ(character->GetCaptures(), 2);
    EXPECT_EQ(m_world->GetTeamStatus(2).GetCaptures(), 2);
    // The other team's count must stay at 0, which a capture credited to both teams would break.
    EXPECT_EQ(m_world->GetTeamStatus(1).GetCaptures(), 0);
    // Each capture starts a new round from the first squad, so two captures with two squads asked
    // make four entries.
    EXPECT_EQ(m_journal, (std::vector<std::string>{"squad 1: captured 5", "squad 2: captured 5",
                                                   "squad 1: captured 5", "squad 2: captured 5"}));
}

TEST_F(GameEventsTest, AFlagTakenIsHandledOnceAndToldToEverySquad)
{
    // Two squads answer true, yet the third is still told: unlike an offer, this news does not
    // stop at an acceptance.
    AddSquads({true, true, false});
    auto* character = Make<PaintedCharacter>(kGrisby);
    auto* flag = Make<CountingFlag>(kFlag);
    m_events.FlagTaken(flag, character);
    EXPECT_EQ(flag->takers, std::vector<Character*>{character});
    EXPECT_EQ(m_journal, (std::vector<std::string>{"squad 1: taken 5", "squad 2: taken 5",
                                                   "squad 3: taken 5"}));
}

TEST_F(GameEventsTest, EventsThatOnlyTravelChangeNothingHere)
{
    AddSquads({true});
    auto* flag = Make<CountingFlag>(kFlag);
    // Counted after the flag has joined the world, so that a later difference could come only from
    // the events below.
    const int32_t objects = m_world->GetObjectCount();
    // Most of these calls get a null object, so they must return without touching it. The flag
    // passed to the first and the last would record a pickup.
    m_events.FlagMoved(flag, 3);
    m_events.PowerupSpawned(nullptr, 1, 2);
    m_events.PaintSoapSpawned(nullptr, 1, 2);
    m_events.RaftWaypoint(nullptr);
    m_events.FloorChangeStarted(nullptr);
    m_events.TurretTargetSelected(nullptr);
    m_events.TurretFired(nullptr, 4);
    m_events.MinePlaced(nullptr);
    m_events.MineRetargeted(nullptr);
    m_events.ItchingCloud(nullptr);
    m_events.DispenseRequest(flag);
    EXPECT_TRUE(m_journal.empty());
    EXPECT_TRUE(flag->takers.empty());
    EXPECT_EQ(m_world->GetObjectCount(), objects);
}

} // namespace
