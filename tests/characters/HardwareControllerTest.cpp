// Human control: direction keys in the three control systems, the steps queued every update and
// sent when the keys change, the mouse's turn, fire and second button, and the key map's part.

#include "CharacterFixture.h"
#include "ControlSupport.h"

#include "app/match/Game.h"
#include "characters/Character.h"
#include "characters/HardwareController.h"
#include "net/LocalGameEvents.h"
#include "world/objects/Shower.h"

#include "Inp/KInpMouse.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace CharacterTest;

namespace
{

// The local events, recording the action types handed on.
class SendingEvents : public LocalGameEvents
{
public:
    // Records the type and does not call the base class, so a test sees what the controller hands
    // on and nothing further happens to it.
    void TransmitCharacterAction(Character*, const ActionRecord& action) override
    {
        sent.push_back(action.type);
    }

    std::vector<int32_t> sent;
};

// A shower whose screen rectangle the test sets.
class PlacedShower : public Shower
{
public:
    // The rectangle is a member inherited from Shower, so a derived class is needed to set it
    // without placing a real shower in a level.
    void SetScreenRect(const Karvo::KGfxRect& rect) { m_screenRect = rect; }
};

// Physical and action keys.
constexpr int32_t kUp = 200;
// These numbers serve as physical keys and as action codes alike, because TestControlSettings maps
// each of them to itself. A key missing from that map would have no effect when pressed.
constexpr int32_t kDown = 208;
constexpr int32_t kLeft = 203;
constexpr int32_t kRight = 205;
constexpr int32_t kPageUp = 201;   // north-east
constexpr int32_t kPageDown = 209; // south-east
constexpr int32_t kEnd = 207;      // south-west
constexpr int32_t kHome = 199;     // north-west
constexpr int32_t kSpace = 57;

// The middle of the view rectangle set in the fixture: (96 + 576) / 2 = 336 and (0 + 480) / 2 =
// 240. The view and these two constants have to change together.
constexpr int32_t kCentreX = 336;
constexpr int32_t kCentreY = 240;

// Packs y above the low 16 bits and x into them, as mouse messages carry a position: (420, 100)
// becomes 100 * 65536 + 420 = 6554020. The x must lie between 0 and 65535, since a negative one
// would overwrite the bits of y.
Karvo::KGuiLParam Point(int32_t x, int32_t y)
{
    return static_cast<Karvo::KGuiLParam>(y) << 16 | x;
}

// Feeds key and mouse messages to a real controller and watches two outlets: the queue of actions,
// emptied by Update and Queued, and the actions handed to the game events, emptied by Sent. Keys
// take effect in the next Update, while buttons and drops queue their action on the message
// itself. Both outlets keep their contents until read, so a test must empty them before it looks
// at a later step.
class HardwareControllerTest : public CharacterFixture
{
protected:
    HardwareControllerTest()
    {
        Game* game = Game::Get();
        // The shared game only borrows the fixture's world and events, which is how the
        // controller's transmissions reach m_events.
        game->m_world = m_world.get();
        game->m_gameEvents = &m_events;
        m_world->SetViewRect({96, 0, 576, 480});
        m_mouse.SetClipRect({0, 0, 640, 480});
        m_mouse.SetPosition(kCentreX, kCentreY);
        m_controller.SetControlSettings(&m_settings);
        m_controller.SetMouse(&m_mouse);
        // Comes last, because Drive links the character to the controller and the world prepared
        // above.
        m_hero = Drive(0);
    }

    // Detaches the controller first, so it does not refer to a character while the fixture and its
    // world are torn down.
    ~HardwareControllerTest() override { m_controller.SetCharacter(nullptr); }

    // A character of the id at (400, 400) driven by the controller and followed by the view.
    Character* Drive(int32_t id)
    {
        Character* character = AddHero(id, 400, 400);
        // Both sides of the link are needed: the character must know its controller and the
        // controller must know whose actions it sends.
        character->SetOwnController(&m_controller);
        m_controller.SetCharacter(character);
        m_world->SetCurrentCharacter(character);
        return character;
    }

    // The result tells whether the controller took the record. A message of 0 picks key-down or
    // key-up from the flag; another value replaces the kind but leaves the flag, which lets a test
    // send a record of the wrong kind.
    bool Key(int32_t key, bool down, uint32_t message = 0)
    {
        const uint32_t kind = message ? message : down ? Karvo::kInpKeyDown : Karvo::kInpKeyUp;
        return m_controller.HandleKeyMessage(
            {0, kind, static_cast<uint32_t>(key), 0, static_cast<uint32_t>(key), down});
    }
    // No update runs between the keys, so the controller sees the whole chord as one change and
    // the step of the first key alone is never queued or sent.
    void Press(std::initializer_list<int32_t> keys)
    {
        for (int32_t key : keys)
        {
            Key(key, true);
        }
    }
    void Release(std::initializer_list<int32_t> keys)
    {
        for (int32_t key : keys)
        {
            Key(key, false);
        }
    }
    // Every mouse message is expected to be taken, even one whose button is bound to nothing.
    void Mouse(uint32_t message, int32_t x = kCentreX, int32_t y = kCentreY)
    {
        EXPECT_TRUE(m_controller.HandleMouseMessage(nullptr, message, 0, Point(x, y)));
    }
    // One update; the types it queued and the types sent since the last call.
    std::vector<int32_t> Update()
    {
        // The update must return false here, and its actions are taken from the queue straight
        // away so that the next call sees only its own.
        EXPECT_FALSE(m_controller.Update());
        return Queued();
    }
    // Keeps the types and drops the coordinates. Reading empties the queue, so a second call in a
    // row gives an empty list.
    std::vector<int32_t> Queued()
    {
        std::vector<int32_t> types;
        for (const QueuedAction& action : Drain(m_controller))
        {
            types.push_back(action.type);
        }
        return types;
    }
    // Hands out the record and clears it, so each check covers only what was sent since the
    // previous one.
    std::vector<int32_t> Sent()
    {
        std::vector<int32_t> sent = m_events.sent;
        m_events.sent.clear();
        return sent;
    }
    // Zero stands for "no action" in the tables and becomes an empty list, which lets one
    // comparison serve both outcomes.
    static std::vector<int32_t> Types(int32_t type)
    {
        return type ? std::vector<int32_t>{type} : std::vector<int32_t>{};
    }

    SendingEvents m_events;
    TestControlSettings m_settings;
    Karvo::KInpMouse m_mouse;
    HardwareController m_controller;
    Character* m_hero = nullptr;
};

TEST_F(HardwareControllerTest, HeldKeysGiveTheStepOfTheirSummedDirections)
{
    // The default key map has no entries for these keys, so they are bound to themselves before
    // the cases press them.
    for (int32_t key : {72, 73, 77, 81, 80, 79, 75, 71})
    {
        m_settings.keys[key] = key;
    }
    struct Case
    {
        std::initializer_list<int32_t> keys;
        int32_t step; // 0: none
    };
    // Each key adds its direction and only the signs of the sum count. With north as -1, Up and
    // Page Up give (0, -1) + (1, -1) = (1, -2), still north-east. Opposite keys such as Page Up
    // and End add up to zero and give no step.
    const Case cases[] = {
        {{kUp, kRight}, Action::StepNorthEast},
        {{kUp, kDown}, 0},
        {{kUp}, Action::StepNorth},
        {{kDown}, Action::StepSouth},
        {{kRight}, Action::StepEast},
        {{kLeft}, Action::StepWest},
        {{kPageUp}, Action::StepNorthEast},
        {{kPageDown}, Action::StepSouthEast},
        {{kHome}, Action::StepNorthWest},
        {{kEnd}, Action::StepSouthWest},
        {{kUp, kPageUp}, Action::StepNorthEast},
        {{kUp, kLeft}, Action::StepNorthWest},
        {{kDown, kRight}, Action::StepSouthEast},
        {{kPageUp, kEnd}, 0},
        {{kUp, kDown, kLeft, kRight}, 0},
        {{72, 77}, Action::StepNorthEast}, // the keypad's keys, bound in the key map
        {{80, 75}, Action::StepSouthWest},
        {{73}, Action::StepNorthEast},
        {{71, 81}, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::vector<int32_t>(test.keys)));
        m_controller.Reset();
        Press(test.keys);
        // Queued in every update while held, sent when the keys changed: no step sends a stop.
        EXPECT_EQ(Update(), Types(test.step));
        // A chord that cancels out still counts as a change of keys, so it sends a stop although
        // the character was not walking.
        EXPECT_EQ(Sent(), Types(test.step ? test.step : Action::Stop));
        // With the keys unchanged, the step is queued again but not sent again: the character
        // needs it in every update, the other side only when it changes.
        EXPECT_EQ(Update(), Types(test.step));
        EXPECT_TRUE(Sent().empty());
        Release(test.keys);
        EXPECT_TRUE(Update().empty());
        EXPECT_EQ(Sent(), Types(Action::Stop));
    }
}

TEST_F(HardwareControllerTest, ReleasingEveryKeySendsOneStop)
{
    Press({kUp, kRight});
    EXPECT_EQ(Update(), Types(Action::StepNorthEast));
    Release({kUp});
    EXPECT_EQ(Update(), Types(Action::StepEast));
    // Sent was not called after the first update, so both steps are here in order. Letting go of
    // Up alone changes the step and sends the new one, without a stop in between.
    EXPECT_EQ(Sent(), (std::vector<int32_t>{Action::StepNorthEast, Action::StepEast}));
    Release({kRight});
    EXPECT_TRUE(Update().empty());
    EXPECT_EQ(Sent(), Types(Action::Stop));
    EXPECT_TRUE(Update().empty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HardwareControllerTest, TheMouseSystemsTurnTheKeysTowardTheCursor)
{
    struct Case
    {
        int32_t system;
        int32_t cursorX, cursorY;
        std::initializer_list<int32_t> keys;
        int32_t step;
    };
    // The cursor is moved 100 units along one axis, which gives an exact quarter turn with no
    // rounding between neighbouring directions.
    const int32_t east = kCentreX + 100;
    const int32_t south = kCentreY + 100;
    // The keys are read relative to the cursor. With the cursor in the east everything turns a
    // quarter clockwise: Up becomes east, Left becomes north, and Page Up, north-east by itself,
    // becomes south-east. In system 2 Space with Up still gives plain east, because Up adds
    // nothing there.
    const Case cases[] = {
        // The cursor straight east of the centre: Up walks east, Left north.
        {1, east, kCentreY, {kUp}, Action::StepEast},
        {1, east, kCentreY, {kLeft}, Action::StepNorth},
        {1, east, kCentreY, {kRight}, Action::StepSouth},
        {1, east, kCentreY, {kDown}, Action::StepWest},
        {1, east, kCentreY, {kPageUp}, Action::StepSouthEast},
        {1, east, kCentreY, {kUp, kLeft}, Action::StepNorthEast},
        {1, kCentreX, south, {kUp}, Action::StepSouth},
        {1, kCentreX, kCentreY - 100, {kUp}, Action::StepNorth},
        {1, east, kCentreY, {kSpace}, 0},
        // System 2: the main arrows are off, Space walks toward the cursor, diagonals turn.
        {2, east, kCentreY, {kUp}, 0},
        {2, east, kCentreY, {kDown}, 0},
        {2, east, kCentreY, {kLeft}, 0},
        {2, east, kCentreY, {kRight}, 0},
        {2, east, kCentreY, {72, 80, 75, 77}, 0},
        {2, east, kCentreY, {kSpace}, Action::StepEast},
        {2, kCentreX, south, {kSpace}, Action::StepSouth},
        {2, east, kCentreY, {kPageUp}, Action::StepSouthEast},
        {2, east, kCentreY, {kHome}, Action::StepNorthEast},
        {2, east, kCentreY, {kSpace, kUp}, Action::StepEast},
        // The keyboard system ignores the cursor and Space.
        {0, east, kCentreY, {kUp}, Action::StepNorth},
        {0, east, kCentreY, {kSpace}, 0},
    };
    for (int32_t key : {72, 80, 75, 77})
    {
        m_settings.keys[key] = key;
    }
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "system " << test.system << " cursor " << test.cursorX << ","
                     << test.cursorY << " keys " << testing::PrintToString(std::vector(test.keys)));
        m_settings.system = test.system;
        m_controller.Reset();
        // Only the mouse object is moved and no message is sent, so the turn must come from the
        // mouse's current position. It also means that no turn toward the cursor is queued beside
        // the step.
        m_mouse.SetPosition(test.cursorX, test.cursorY);
        Press(test.keys);
        EXPECT_EQ(Update(), Types(test.step));
        Release(test.keys);
        // Takes in the release and then discards the stop it sends, so the next case starts with
        // both lists empty.
        Update();
        Sent();
    }
}

TEST_F(HardwareControllerTest, KeysOffInTheSystemAreNotHeld)
{
    m_settings.system = 2;
    Press({kUp, kDown, kLeft, kRight});
    // Directions count clockwise in eighths of a turn, so the even numbers picked here are the
    // four that the main arrows stand for.
    for (int32_t direction : {0, 2, 4, 6})
    {
        EXPECT_FALSE(m_controller.IsDirectionHeld(direction)) << direction;
    }
    // Ignored keys do not even mark a change. This differs from keys that cancel out, which send a
    // stop in the update.
    EXPECT_FALSE(m_controller.HaveKeysChanged());
    EXPECT_TRUE(Update().empty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HardwareControllerTest, AnInvalidControlSystemIsLoggedEveryUpdateAndReadsNoKeys)
{
    m_settings.system = 3;
    Press({kUp});
    // Cleared after the key press, so the two lines counted below come from the two updates alone.
    ClearLog();
    EXPECT_TRUE(Update().empty());
    EXPECT_TRUE(Update().empty());
    EXPECT_EQ(LoggedLines(),
              (std::vector<std::string>(2, "Invalid control system found in HardwareController")));
    // The key was down, yet neither a step nor a stop goes out, because the update does not get as
    // far as reading the keys.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HardwareControllerTest, TheKeyMapChoosesWhatAKeyDoes)
{
    // Space bound to Up walks north; Up itself is unbound.
    m_settings.keys = {{kSpace, kUp}};
    // The lookup fails for an unbound key, so it is neither held nor counted as a change, and no
    // stop is sent either.
    Press({kUp});
    EXPECT_TRUE(Update().empty());
    EXPECT_TRUE(Sent().empty());
    Press({kSpace});
    EXPECT_EQ(Update(), Types(Action::StepNorth));

    // Only key-down and key-up records are taken.
    EXPECT_TRUE(Key(kSpace, false));
    // The kind of the record decides, not its down flag, which is true here. A character record is
    // refused, so the caller can pass it on.
    EXPECT_FALSE(Key(kRight, true, Karvo::kInpChar));
    EXPECT_TRUE(Key(kRight, true)); // unbound: taken, no effect
    EXPECT_FALSE(m_controller.IsDirectionHeld(2));
}

TEST_F(HardwareControllerTest, DropKeysQueueTheirDropsWithoutSendingThem)
{
    m_settings.keys[44] = 17;
    m_settings.keys[45] = 30;
    m_settings.keys[46] = 34;
    Press({44, 45, 46});
    Release({44, 45, 46});
    // Read without an update: the drops are queued by the key press itself, in the order of the
    // presses. Three entries for six records show that the releases add nothing.
    EXPECT_EQ(Queued(), (std::vector<int32_t>{Action::DropWeapon, Action::DropSpecialAmmo,
                                              Action::DropGeneral}));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HardwareControllerTest, MovingTheMouseTurnsTowardTheCursorWithoutMoving)
{
    Mouse(Karvo::kInpMouseMove, 300, 200);
    EXPECT_EQ(m_controller.GetCursorX(), 300);
    EXPECT_EQ(m_controller.GetCursorY(), 200);
    m_controller.Update();
    // The turn waits for the update and carries the cursor as screen coordinates. The pending move
    // is used up by it, so the next update queues nothing.
    EXPECT_EQ(Drain(m_controller), (std::vector<QueuedAction>{{Action::FacePoint, 300, 200}}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Update().empty());
}

TEST_F(HardwareControllerTest, TheFireButtonShootsAtTheCursorAtOnce)
{
    Mouse(Karvo::kInpMouseMove, 420, 100);
    Mouse(Karvo::kInpLeftButtonDown, 420, 100);
    Mouse(Karvo::kInpLeftButtonUp, 420, 100);
    // No update has run, so the turn from the mouse move is still pending and only the shot is in
    // the queue. The button's release adds no second one.
    EXPECT_EQ(Drain(m_controller), (std::vector<QueuedAction>{{Action::FireAtScreen, 420, 100}}));
    EXPECT_EQ(Sent(), Types(Action::FireAtScreen));

    // A key bound to fire does the same.
    m_settings.keys[29] = HardwareController::kFireKey;
    // The fire code is reached through the key map, so a key and the mouse button share one path.
    Press({29});
    EXPECT_EQ(Queued(), Types(Action::FireAtScreen));
}

TEST_F(HardwareControllerTest, AnUnboundMouseButtonDoesNothing)
{
    m_settings.keys.erase(HardwareController::kLeftButtonKey);
    m_settings.keys.erase(HardwareController::kRightButtonKey);
    for (uint32_t message :
         {Karvo::kInpLeftButtonDown, Karvo::kInpLeftButtonUp, Karvo::kInpRightButtonDown,
          Karvo::kInpRightButtonUp, Karvo::kInpMiddleButtonDown})
    {
        // The helper checks that each message is taken, so an unbound button is swallowed rather
        // than refused.
        Mouse(message);
    }
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(Update().empty());
    EXPECT_TRUE(Sent().empty());

    // A button bound to a direction key walks while it is held.
    m_settings.keys[HardwareController::kRightButtonKey] = kUp;
    // Buttons pass through the same key map as keys, so a button bound to a direction is held and
    // released like one and takes effect in the update.
    Mouse(Karvo::kInpRightButtonDown);
    EXPECT_EQ(Update(), Types(Action::StepNorth));
    Mouse(Karvo::kInpRightButtonUp);
    EXPECT_TRUE(Update().empty());
}

TEST_F(HardwareControllerTest, TheSecondButtonWalksToTheOwnShowerOrDucks)
{
    // The hero's box centre is at the view's centre: cursor (x, y) is the world point
    // (x + 72, y + 152). Team 1's shower rectangle is narrowed to (340, 340) - (460, 430).
    PlacedShower showers[2];
    // Both teams get the same rectangle, so any difference between their cases comes from the
    // narrowing for team 1.
    showers[0].SetScreenRect({300, 300, 500, 500});
    showers[1].SetScreenRect({300, 300, 500, 500});
    Character* teamTwo = AddHero(3, 400, 400);
    struct Case
    {
        const char* name;
        Character* character;
        int32_t x, y;
        bool tutorial;
        bool shower;
        bool followed;
        int32_t expected;
    };
    // The left and top edges are inside, the right and bottom ones outside: 268 + 72 = 340 is a
    // hit and 267 gives 339, while 387 gives 459 and 388 gives 460, a miss. For team 2, 229 + 72 =
    // 301 is a hit that team 1's narrower rectangle would not allow.
    const Case cases[] = {
        {"the centre", m_hero, kCentreX, kCentreY, false, true, true, Action::GoToShower},
        {"the left edge", m_hero, 268, kCentreY, false, true, true, Action::GoToShower},
        {"left of it", m_hero, 267, kCentreY, false, true, true, Action::Duck},
        {"the last column", m_hero, 387, kCentreY, false, true, true, Action::GoToShower},
        {"the right edge", m_hero, 388, kCentreY, false, true, true, Action::Duck},
        {"the top edge", m_hero, kCentreX, 188, false, true, true, Action::GoToShower},
        {"above it", m_hero, kCentreX, 187, false, true, true, Action::Duck},
        {"the last row", m_hero, kCentreX, 277, false, true, true, Action::GoToShower},
        {"the bottom edge", m_hero, kCentreX, 278, false, true, true, Action::Duck},
        {"in the tutorial", m_hero, kCentreX, kCentreY, true, true, true, Action::Duck},
        {"without a shower", m_hero, kCentreX, kCentreY, false, false, true, Action::Duck},
        {"team 2 unnarrowed, left", teamTwo, 229, kCentreY, false, true, true, Action::GoToShower},
        {"team 2 unnarrowed, bottom", teamTwo, kCentreX, 347, false, true, true,
         Action::GoToShower},
        {"team 2's right edge", teamTwo, 428, kCentreY, false, true, true, Action::Duck},
        // Without a followed object the cursor is taken as it is.
        {"not followed, inside", m_hero, 400, 350, false, true, false, Action::GoToShower},
        {"not followed, outside", m_hero, kCentreX, kCentreY, false, true, false, Action::Duck},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Game::Get()->m_tutorial = test.tutorial;
        m_world->SetTeamShower(test.shower ? &showers[0] : nullptr, 1);
        m_world->SetTeamShower(test.shower ? &showers[1] : nullptr, 2);
        m_controller.SetCharacter(test.character);
        // The followed object decides how the cursor becomes a world point. With null there is no
        // offset, so (400, 350) hits as it stands and the view's centre (336, 240) misses.
        m_world->SetCurrentCharacter(test.followed ? test.character : nullptr);
        Mouse(Karvo::kInpMouseMove, test.x, test.y);
        Mouse(Karvo::kInpRightButtonDown, test.x, test.y);
        Mouse(Karvo::kInpRightButtonUp, test.x, test.y);
        // Read before an update, so the turn from the mouse move is not in the queue. A single
        // entry also shows that the button's release does nothing.
        EXPECT_EQ(Queued(), Types(test.expected));
        // The duck is sent; the shower order is sent when the character carries it out.
        EXPECT_EQ(Sent(), Types(test.expected == Action::Duck ? Action::Duck : 0));
    }
    // The world keeps pointers to the showers, which are local to this test and gone before the
    // fixture takes the world down.
    m_world->SetTeamShower(nullptr, 1);
    m_world->SetTeamShower(nullptr, 2);
}

TEST_F(HardwareControllerTest, WithoutACharacterActionsAreQueuedButNothingIsSent)
{
    // Queueing needs only the controller, but handing an action to the game events needs the
    // character that performs it, so the sent list must stay empty throughout.
    m_controller.SetCharacter(nullptr);
    Press({kUp});
    EXPECT_EQ(Update(), Types(Action::StepNorth));
    Mouse(Karvo::kInpLeftButtonDown);
    EXPECT_EQ(Queued(), Types(Action::FireAtScreen));
    // The second button needs a character.
    Mouse(Karvo::kInpRightButtonDown);
    // Choosing between shower and duck depends on the character's team and position, so without
    // one neither is queued.
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HardwareControllerTest, ResetForgetsHeldKeysAndTheMouseMove)
{
    Press({kUp, kHome});
    Mouse(Karvo::kInpMouseMove, 10, 20);
    m_controller.Reset();
    // Nothing is queued for the held keys or for the pending mouse move, and no stop is sent, so
    // Reset also clears the mark that the keys changed.
    EXPECT_TRUE(Update().empty());
    EXPECT_TRUE(Sent().empty());
    // The cursor is kept for the next shot.
    Mouse(Karvo::kInpLeftButtonDown, 10, 20);
    EXPECT_EQ(Drain(m_controller), (std::vector<QueuedAction>{{Action::FireAtScreen, 10, 20}}));
}

// Uses no fixture, because it deals with the shared controller and not with one owned by a test.
// The accessor must give the same object each time, and the class record must name Controller as a
// base. The pointer is not to be used after the destroy call at the end.
TEST(HardwareControllerClassTest, TheOneControllerIsARegisteredController)
{
    HardwareController* controller = GetHardwareController();
    EXPECT_EQ(GetHardwareController(), controller);
    EXPECT_STREQ(controller->GetClassName(), "HardwareController");
    EXPECT_TRUE(controller->IsKindOf(KSYS_CLASS(Controller)));
    DestroyHardwareController();
}

} // namespace
