// Controllers: the action record pool and the queue, attaching a controller to a character, and
// handing actions to the game events.

#include "CharacterFixture.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/Controller.h"
#include "net/LocalGameEvents.h"

#include "Sys/KSysMemoryPools.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace CharacterTest;

namespace
{

// The local events, recording what is handed on; a character counts as owned here when asked.
class TransmittingEvents : public LocalGameEvents
{
public:
    // Copies the fields by value into a Sent, so the checks at the end of a test don't depend on
    // the record outliving this call. The record's argument field is not kept.
    void TransmitCharacterAction(Character* character, const ActionRecord& action) override
    {
        sent.push_back({character, action.type, action.x, action.y, action.z});
    }
    // Gives the same answer for whichever character is asked about, so a test switches ownership
    // by setting one flag.
    bool IsCharacterOwnedHere(Character*) override { return ownedHere; }

    struct Sent
    {
        Character* character;
        int32_t type;
        int32_t x;
        int32_t y;
        int32_t z;
    };
    std::vector<Sent> sent;
    bool ownedHere = true;
};

// Sixteen records are one more than a block holds, so the last has to come from a second block.
// That is why the address check further down stops at index 14: where the second block lies
// relative to the first is not fixed.
TEST(ActionQueueTest, RecordsComeZeroedAndMarkedFromBlocksOfFifteen)
{
    Controller controller;
    std::vector<Action*> actions;
    for (int index = 0; index < 16; ++index)
    {
        Action* action = controller.NewAction();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(Karvo::KSysRecordPool::HeaderOf(action), Karvo::KSysRecordPool::kSysRecordInUse);
        const ActionRecord* record = Controller::RecordOf(action);
        EXPECT_EQ(record->type, Action::None);
        EXPECT_EQ(record->argument, 0);
        // The three values are or-ed together, so the result is 0 only when each of them is 0.
        EXPECT_EQ(record->x | record->y | record->z, 0);
        actions.push_back(action);
    }
    EXPECT_EQ(controller.GetRecordsInUse(), 16);
    // A block hands out its first record first.
    for (int index = 1; index < 15; ++index)
    {
        // The addresses are compared as integers, since the language leaves the order of pointers
        // to separate objects unspecified.
        EXPECT_GT(reinterpret_cast<uintptr_t>(actions[index]),
                  reinterpret_cast<uintptr_t>(actions[index - 1]));
    }
    // A freed record is the next one handed out, zeroed again.
    Controller::RecordOf(actions[3])->x = 77;
    controller.FreeAction(actions[3]);
    // Reading the header of a freed record relies on its block still being allocated; the other
    // records of that block are in use at this point.
    EXPECT_NE(Karvo::KSysRecordPool::HeaderOf(actions[3]), Karvo::KSysRecordPool::kSysRecordInUse);
    Action* again = controller.NewAction();
    EXPECT_EQ(again, actions[3]);
    // The record held 77 when it was freed, so a 0 here shows that NewAction clears a reused
    // record and not just a fresh one.
    EXPECT_EQ(Controller::RecordOf(again)->x, 0);
    // The record in again is also actions[3], so this loop frees each of the sixteen once; freeing
    // again separately would return one record twice.
    for (Action* action : actions)
    {
        controller.FreeAction(action);
    }
    EXPECT_EQ(controller.GetRecordsInUse(), 0);
}

TEST(ActionQueueTest, TheQueueKeepsItsOrderAndReusesItsRecordsAndNodes)
{
    Controller controller;
    controller.QueueAction(Action::StepEast);
    controller.QueueAction(Action::FireAtWorld, 10, 20, 30);
    controller.QueueAction(Action::Duck);
    ASSERT_EQ(controller.GetQueueCount(), 3);
    const int32_t expected[] = {Action::StepEast, Action::FireAtWorld, Action::Duck};
    for (int32_t type : expected)
    {
        ASSERT_NE(controller.GetHeadAction(), nullptr);
        // The head is read before PopAction, because popping hands the record back to the pool;
        // the count of 0 after the loop is reached without a call to FreeAction.
        EXPECT_EQ(controller.GetHeadAction()->type, type);
        if (type == Action::FireAtWorld)
        {
            EXPECT_EQ(controller.GetHeadAction()->x, 10);
            EXPECT_EQ(controller.GetHeadAction()->y, 20);
            EXPECT_EQ(controller.GetHeadAction()->z, 30);
        }
        controller.PopAction();
    }
    EXPECT_EQ(controller.GetHeadAction(), nullptr);
    EXPECT_EQ(controller.GetRecordsInUse(), 0);
    // An empty queue gives its node blocks back.
    EXPECT_FALSE(controller.HasQueueBlocks());

    // A step every frame takes the same record each time.
    const ActionRecord* first = controller.QueueAction(Action::StepNorth);
    // From here on, first serves only as an address to compare with, as its record is already back
    // in the pool.
    controller.PopAction();
    for (int frame = 0; frame < 20; ++frame)
    {
        // With the queue empty before each pass, the pool should offer the record it got back
        // last, so the address stays the same for all twenty frames.
        EXPECT_EQ(controller.QueueAction(Action::StepNorth), first);
        EXPECT_EQ(controller.GetRecordsInUse(), 1);
        controller.PopAction();
        EXPECT_EQ(controller.GetRecordsInUse(), 0);
    }
}

TEST(ActionQueueTest, AControllerDestroyedWithQueuedRecordsFreesEachOnce)
{
    auto* controller =
        static_cast<Controller*>(KSYS_CLASS(Controller)->create(Karvo::kSysHeapPool));
    ASSERT_NE(controller, nullptr);
    EXPECT_STREQ(controller->GetClassName(), "Controller");
    EXPECT_EQ(controller->GetPoolIndex(), Karvo::kSysHeapPool);
    for (int index = 0; index < 40; ++index)
    {
        // Forty records need three blocks of fifteen (15 + 15 + 10), so the destructor has to deal
        // with more than one block.
        controller->QueueAction(Action::StepSouth, index);
    }
    // One record goes back before the delete, leaving 39 queued; the destructor must free those
    // and not touch the popped one a second time.
    controller->PopAction();
    EXPECT_EQ(controller->GetRecordsInUse(), 39);
    delete controller;
}

class ControllerCharacterTest : public CharacterFixture
{
};

// SetCharacter empties the queue only when the pointer changes. Two actions survive setting first
// again, while going to second, or later to nullptr, drops whatever is queued and returns the
// records.
TEST_F(ControllerCharacterTest, AnotherCharacterStartsWithAnEmptyQueue)
{
    Character* first = AddHero(0, 100, 100);
    Character* second = AddHero(1, 200, 100);
    Controller controller;
    controller.SetCharacter(first);
    controller.QueueAction(Action::FireAtWorld, 500, 500);
    controller.QueueAction(Action::DropWeapon);
    // The same character keeps what was queued for it.
    controller.SetCharacter(first);
    EXPECT_EQ(controller.GetQueueCount(), 2);
    controller.SetCharacter(second);
    EXPECT_EQ(controller.GetCharacter(), second);
    EXPECT_EQ(controller.GetQueueCount(), 0);
    EXPECT_EQ(controller.GetRecordsInUse(), 0);
    controller.QueueAction(Action::StepWest);
    controller.SetCharacter(nullptr);
    EXPECT_EQ(controller.GetQueueCount(), 0);
}

// TransmitAction is called three times: without a character, with one that is owned here, and with
// the same one no longer owned. Only the middle call may reach the events, so exactly one entry is
// expected.
TEST_F(ControllerCharacterTest, ActionsAreHandedOnOnlyForCharactersControlledHere)
{
    TransmittingEvents events;
    // The game holds a plain pointer to an object on this test's stack, so it has to be cleared
    // again before the test returns.
    Game::Get()->m_gameEvents = &events;
    Character* character = AddHero(2, 100, 100);
    Controller controller;
    // This record lives on the stack and not in the controller's pool, so there is nothing to free
    // after handing it on.
    ActionRecord action;
    action.type = Action::FireAtWorld;
    action.x = 1;
    action.y = 2;
    action.z = 3;
    controller.TransmitAction(action); // no character yet
    controller.SetCharacter(character);
    controller.TransmitAction(action);
    events.ownedHere = false;
    controller.TransmitAction(action);
    // An ASSERT and not an EXPECT, because the lines below index sent[0] and must not run on an
    // empty list.
    ASSERT_EQ(events.sent.size(), 1u);
    EXPECT_EQ(events.sent[0].character, character);
    EXPECT_EQ(events.sent[0].type, Action::FireAtWorld);
    EXPECT_EQ(events.sent[0].x, 1);
    EXPECT_EQ(events.sent[0].y, 2);
    EXPECT_EQ(events.sent[0].z, 3);
    Game::Get()->m_gameEvents = nullptr;
}

} // namespace
