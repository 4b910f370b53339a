// The state behind the side panels: the portrait state machine with its idle variants and its
// repeat rules, the portraits, buttons and icons of each team, the flag indicators' blink, and
// the panels drawn over the picture with the meters cut.

#include "PlayFixture.h"

#include "Sys/KSysException.h"

#include "../sys_files/LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace
{

using PlayTest::FixedRandom;
using PlayTest::NextRandom;
using PlayTest::PlayFixture;
using PlayTest::RandomDraws;

// Pins the exact draw at which one variant gives way to the next, whichever variant came before.
// For example 32746 * 3000 / 32767 is 2998.08, cut to 2998 and so idle, while 32745 gives 2997.99,
// cut to 2997 and so blink.
TEST(PortraitStates, TheIdleVariantsByTheRandomDraw)
{
    struct Case
    {
        int32_t random;
        int32_t state;
    };
    // The draw scaled by 3000 / 32767 and truncated: above 2997 idle, 2994 blink, 2991 look,
    // 2988 peek, else still.
    const Case cases[] = {
        {32767, Game::PortraitIdle},  {32746, Game::PortraitIdle}, {32745, Game::PortraitBlink},
        {32713, Game::PortraitBlink}, {32712, Game::PortraitLook}, {32680, Game::PortraitLook},
        {32679, Game::PortraitPeek},  {32647, Game::PortraitPeek}, {32646, Game::PortraitStill},
        {0, Game::PortraitStill},
    };
    for (const int32_t from : {Game::PortraitStill, Game::PortraitLook, Game::PortraitBlink,
                               Game::PortraitIdle, Game::PortraitPeek})
    {
        for (const Case& c : cases)
        {
            Game::Portrait portrait;
            portrait.state = from;
            NextRandom() = c.random;
            RandomDraws() = 0;
            EXPECT_EQ(Game::NextPortraitState(portrait, &FixedRandom), c.state)
                << "from " << from << " with " << c.random;
            EXPECT_EQ(RandomDraws(), 1);
        }
    }
}

TEST(PortraitStates, HitAndNursePlayOnceDuckStaysAndNoneOfThemDraws)
{
    struct Step
    {
        int32_t state;
        int32_t hitToggle;
        bool nurseToggle;
    };
    // Feeds each result back into the same portrait, so the toggles it keeps carry over from one
    // step to the next. With a new portrait per step a hit would repeat without end.
    const auto run = [](int32_t start, int steps)
    {
        Game::Portrait portrait;
        portrait.state = start;
        std::vector<int32_t> states;
        RandomDraws() = 0;
        for (int step = 0; step < steps; ++step)
        {
            portrait.state = Game::NextPortraitState(portrait, &FixedRandom);
            states.push_back(portrait.state);
        }
        EXPECT_EQ(RandomDraws(), 0) << start;
        return states;
    };
    // A draw of 32767 would come out as idle, so the blink after a hit cannot come from the random
    // source. The nurse ends in idle too, and there only the count of draws tells the fixed rule
    // from a random result.
    NextRandom() = 32767;
    EXPECT_EQ(run(Game::PortraitHit, 2),
              (std::vector<int32_t>{Game::PortraitHit, Game::PortraitBlink}));
    EXPECT_EQ(run(Game::PortraitNurse, 2),
              (std::vector<int32_t>{Game::PortraitNurse, Game::PortraitIdle}));
    EXPECT_EQ(run(Game::PortraitDuck, 3), (std::vector<int32_t>(3, Game::PortraitDuck)));

    // A hit that comes while the first one's repeat plays goes on to the blink at once.
    Game::Portrait portrait;
    portrait.state = Game::PortraitHit;
    portrait.state = Game::NextPortraitState(portrait, &FixedRandom);
    EXPECT_EQ(portrait.hitToggle, 1);
    // Stands for the new hit: the state is hit again but the toggle is still 1 from the first one,
    // so the next step ends the repeat.
    portrait.state = Game::PortraitHit;
    EXPECT_EQ(Game::NextPortraitState(portrait, &FixedRandom), Game::PortraitBlink);
    EXPECT_EQ(portrait.hitToggle, 0);
}

class PanelsTest : public PlayFixture
{
protected:
    // The base constructor has run by now, so the descriptions, the team flags and the random
    // source are in place before the panels are built. The base destructor takes the panels down
    // again.
    PanelsTest() { game->CreateSidePanels(); }

    // The portrait control of the id plays its last frame.
    void PlayOut(int32_t id)
    {
        Karvo::KGfxElementAnimation* element = Element(Left(game->GetPortrait(id).controlId));
        ASSERT_NE(element, nullptr);
        // Frames count from 0, so the last of three is frame 2. The next update then takes the
        // picture as played out and steps the portrait.
        element->SetFrame(PlayTest::kPortraitFrames - 1);
    }
    // The portrait control shows the animation of the character's state.
    std::string Shows(int32_t id)
    {
        const Karvo::KGfxElementAnimation* element = Element(Left(game->GetPortrait(id).controlId));
        const Karvo::KGfxAnimation* animation = element ? element->GetAnimation() : nullptr;
        for (int32_t name = 0; animation && name < 7; ++name)
        {
            for (int32_t state = 0; state < Game::kPortraitStates; ++state)
            {
                // This relies on the factory handing out the same object for the same name: the
                // shown picture is found by comparing its pointer with that of each name and state
                // in turn.
                Karvo::KGfxAnimation* expected =
                    factory.LoadAnimation((std::string(Game::kCharacterNames[name]) +
                                           "_gui::" + Game::kPortraitStateNames[state] + ".anm")
                                              .c_str(),
                                          nullptr);
                factory.Release(expected);
                if (expected == animation)
                {
                    return std::string(Game::kCharacterNames[name]) + " " +
                           Game::kPortraitStateNames[state];
                }
            }
        }
        return "-";
    }
    std::vector<int32_t> Shown(std::initializer_list<int32_t> ids, bool right)
    {
        std::vector<int32_t> shown;
        for (const int32_t id : ids)
        {
            // A control that is not there counts as not shown. The result keeps the order of ids,
            // and the expected lists must follow it.
            Karvo::KGuiWindow* control = right ? Right(id) : Left(id);
            if (control && control->IsVisible())
            {
                shown.push_back(id);
            }
        }
        return shown;
    }
};

TEST_F(PanelsTest, ThePortraitsOfTheLocalTeamStepWhenTheirPictureHasPlayedOut)
{
    NextRandom() = 0;
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(0), "Tibbet still");
    EXPECT_EQ(Shows(1), "Nuggin still");
    EXPECT_EQ(Shows(2), "Zel still");
    EXPECT_EQ(RandomDraws(), 3);
    EXPECT_EQ(Element(Left(16))->GetAnimation()->GetPlayMode(), Karvo::KGfxAnimation::PlayLoop);
    EXPECT_TRUE(Element(Left(16))->IsRunning());

    // Still playing: every portrait button's tick leaves them alone.
    NextRandom() = 32767;
    game->UpdatePortraitAnimations();
    game->UpdatePortraitAnimations();
    EXPECT_EQ(RandomDraws(), 3);
    EXPECT_EQ(Shows(1), "Nuggin still");

    // Nuggin's picture reached its last frame: only Nuggin draws again.
    PlayOut(1);
    game->UpdatePortraitAnimations();
    EXPECT_EQ(RandomDraws(), 4);
    EXPECT_EQ(Shows(0), "Tibbet still");
    EXPECT_EQ(Shows(1), "Nuggin idle");
}

TEST_F(PanelsTest, AHitShowsTheHitPictureOnceMoreAndThenTheBlink)
{
    game->UpdatePortraitAnimations();
    GiveAnimation(Left(38), 10);
    EXPECT_TRUE(game->SetPortraitHits(1, 4));
    EXPECT_EQ(Element(Left(38))->GetFrame(), 4u) << "the hit count";
    // At once, though the still picture has not played out.
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(1), "Nuggin hit");
    PlayOut(1);
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(1), "Nuggin blink");

    // A second hit while the hit picture still plays switches to the blink at once.
    game->SetPortraitHits(1, 5);
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(1), "Nuggin hit");
    game->SetPortraitHits(1, 6);
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(1), "Nuggin blink");
}

TEST_F(PanelsTest, ShoweringShowsTheNurseOnceThenIdlesAndDuckingHoldsTheDuck)
{
    game->UpdatePortraitAnimations();
    game->SetPortraitShowering(2);
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(2), "Zel nurse");
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(2), "Zel nurse");
    PlayOut(2);
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(2), "Zel idle");

    // The character id comes second here, unlike in SetPortraitHits. Even with the duck played out
    // the next update must still show it, since it lasts until the call with false.
    game->SetPortraitDucking(true, 0);
    game->UpdatePortraitAnimations();
    PlayOut(0);
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(0), "Tibbet duck");
    game->SetPortraitDucking(false, 0);
    EXPECT_EQ(game->GetPortrait(0).state, Game::PortraitIdle);
}

TEST_F(PanelsTest, WithoutAnimatedPortraitsEveryPortraitStaysStillAndTheIconsAreStill)
{
    GetProfileSettings().animatedPortraits = false;
    game->m_animatedPortraits = true; // the game object's own copy is not read
    NextRandom() = 32767;
    EXPECT_FALSE(game->SetPortraitHits(0, 1));
    EXPECT_EQ(game->GetPortrait(0).state, Game::PortraitStill);
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shows(0), "Tibbet still");
    EXPECT_EQ(Shows(1), "Nuggin still");
    // Controls 54, 55 and 56 lie on the same rectangles as 51, 52 and 53, so the still set must
    // replace the animated one, not join it.
    EXPECT_EQ(Shown({49, 50, 51, 52, 53, 54, 55, 56}, true), (std::vector<int32_t>{54, 55, 56}));
}

TEST_F(PanelsTest, TheOtherTeamsHitsFillItsMeterWithinItsRange)
{
    // Ids 3 to 5 are the other team's characters and fill meters 0 to 2. A meter runs from 0 to
    // its control's width, 44 - 10 = 34: with one hit allowed, 1 hit fills all 34 and 7 hits are
    // held at 34.
    game->SetPortraitHits(3, 1);
    EXPECT_EQ(game->GetEnemyMeter(0), 34) << "without a world a character takes one hit";
    game->SetPortraitHits(5, 0);
    EXPECT_EQ(game->GetEnemyMeter(2), 0);
    game->SetPortraitHits(4, 7);
    EXPECT_EQ(game->GetEnemyMeter(1), 34);
    EXPECT_EQ(game->GetPortrait(4).state, Game::PortraitIdle) << "no portrait of the other team";

    // The paint meter runs against its argument over the control's height, 491 - 400 = 91: 0 gives
    // 91 and 50 gives 0.
    game->SetPaintMeter(1, 0);
    EXPECT_EQ(game->GetPaintMeter(), 91);
    game->SetPaintMeter(1, 50);
    EXPECT_EQ(game->GetPaintMeter(), 0);
    // For team 1 a 0 would bring the meter back to 91, so staying at 0 shows that the call was
    // ignored.
    game->SetPaintMeter(2, 0);
    EXPECT_EQ(game->GetPaintMeter(), 0) << "only the local team's paint";
}

TEST_F(PanelsTest, OnlyTheSelectedCharactersButtonIsPressedAndItsMarkerShown)
{
    struct Case
    {
        int32_t id;
        int32_t button;
    };
    // The buttons run against the ids, button = 45 - id, and a marker's id is its button's plus 3.
    // Character 0 comes last, which leaves button 45 pressed for the check after the loop.
    const Case cases[] = {{2, 43}, {1, 44}, {0, 45}};
    for (const Case& c : cases)
    {
        game->ShowSelectedCharacter(nullptr, c.id);
        for (int32_t button = 43; button <= 45; ++button)
        {
            EXPECT_EQ(Toggled(button), button == c.button) << c.id << " " << button;
            EXPECT_EQ(Left(button + 3)->IsVisible(), button == c.button) << c.id << " " << button;
        }
    }
    // A character of the other team changes nothing.
    game->ShowSelectedCharacter(nullptr, 3);
    EXPECT_TRUE(Toggled(45));
    EXPECT_TRUE(Left(48)->IsVisible());
}

TEST_F(PanelsTest, EachTeamSeesItsOwnPortraitsFlagAndPaintMeterAndTheOthersIcons)
{
    EXPECT_EQ(Shown({16, 22, 26, 17, 23, 27, 28, 30, 31}, false),
              (std::vector<int32_t>{16, 22, 26, 30}));
    EXPECT_EQ(Shown({71, 72}, true), (std::vector<int32_t>{71}));
    EXPECT_EQ(Shown({49, 51, 52, 53, 60}, true), (std::vector<int32_t>{51, 52, 53}));

    game->DestroySidePanels();
    // The flags change while no panels stand. CreateSidePanels picks the controls to show by them,
    // so they must be set before the call.
    game->m_team2 = true;
    game->m_secondVillain = true;
    game->CreateSidePanels();
    EXPECT_EQ(Shown({16, 22, 26, 17, 23, 27, 28, 30, 31}, false),
              (std::vector<int32_t>{17, 23, 27, 31}));
    EXPECT_EQ(Shows(5), "MrSprocket idle") << "the second villain's portrait plays at once";
    EXPECT_EQ(Shown({71, 72}, true), (std::vector<int32_t>{72}));
    EXPECT_EQ(Shown({49, 60, 61, 62}, true), (std::vector<int32_t>{60, 61, 62}));
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shown({57, 58, 59, 60, 61, 62}, true), (std::vector<int32_t>{60, 61, 62}));

    // Team 1 against the second villain: MrSprocket's icon in Grisby's place.
    game->DestroySidePanels();
    game->m_team2 = false;
    game->CreateSidePanels();
    EXPECT_EQ(Shown({49, 51, 52, 53}, true), (std::vector<int32_t>{49, 52, 53}));
    game->UpdatePortraitAnimations();
    EXPECT_EQ(Shown({49, 50, 51, 52, 53, 54, 55, 56}, true), (std::vector<int32_t>{49, 52, 53}));
}

TEST_F(PanelsTest, ABlinkingFlagShowsItsStatusAndTheNextFrameEveryHalfSecond)
{
    GiveAnimation(Left(30), 6);
    GiveAnimation(Right(75), 6);
    game->SetFlagStatus(1, 2);
    game->SetFlagStatus(2, 4);
    EXPECT_EQ(Element(Left(30))->GetFrame(), 2u);
    EXPECT_EQ(Element(Right(75))->GetFrame(), 4u) << "the other team's flag on the right";
    game->StartFlagBlink(1);
    struct Step
    {
        uint32_t now;
        uint32_t frame;
    };
    // A change needs more than 500 ms since the last one, counted from 0 at first: at 500 nothing
    // happens, at 501 the frame becomes 3, at 1000 only 499 ms have passed, and at 1002, 501 ms
    // on, the status frame 2 returns.
    const Step steps[] = {{500, 2}, {501, 3}, {1000, 3}, {1002, 2}, {1503, 3}};
    for (const Step& step : steps)
    {
        game->UpdateFlagBlink(step.now);
        EXPECT_EQ(Element(Left(30))->GetFrame(), step.frame) << step.now;
    }
    EXPECT_EQ(Element(Right(75))->GetFrame(), 4u) << "team 2 does not blink";
    // The blink stands on frame 3 here, so stopping it must put the status frame back itself,
    // without waiting for an update.
    game->StopFlagBlink(1);
    EXPECT_FALSE(game->IsFlagBlinking(1));
    EXPECT_EQ(Element(Left(30))->GetFrame(), 2u);
    game->UpdateFlagBlink(3000);
    EXPECT_EQ(Element(Left(30))->GetFrame(), 2u);
}

TEST_F(PanelsTest, ThePanelsDrawInTheirPlacesWithTheMetersCut)
{
    std::unique_ptr<Karvo::KGfxMemSurface> screen = GuiTest::MakeScreen(640, 480);
    const uint32_t white = 0xFFFFFF;
    // Solid white makes a drawn pixel non-zero, so that lit can tell a drawn row or column from a
    // cut one.
    for (Karvo::KGuiWindow* control : {Right(40), Right(42), Right(71)})
    {
        control->SetSolidBackground(Karvo::KGuiWindow::kAllStates, white, false, 0);
    }
    game->SetPortraitHits(3, 1); // the first of the other team: control 42, full
    game->SetPortraitHits(5, 0); // the third: control 40, empty
    game->SetPaintMeter(1, 25);  // half the paint used: 45 rows hidden from the top
    screen->Lock();
    const Karvo::KGfxRect before = screen->GetViewport();
    game->DrawSidePanels(screen.get());
    EXPECT_EQ(screen->GetViewport(), before);
    const auto lit = [&](int32_t x, int32_t y) { return ArtTest::Pixel(*screen, x, y) != 0; };
    // Control 42 at (586, 80), 34 wide.
    EXPECT_TRUE(lit(586, 82));
    EXPECT_TRUE(lit(619, 82));
    EXPECT_FALSE(lit(620, 82));
    EXPECT_FALSE(lit(586, 382)) << "control 40 is cut to nothing";
    // The paint meter at (596, 400), 91 high.
    EXPECT_FALSE(lit(600, 444));
    EXPECT_TRUE(lit(600, 445));
    EXPECT_TRUE(lit(600, 479));
    screen->Unlock();
}

// A panel whose entry the descriptions do not hold would leave the level without its controls:
// it is logged and ends the program with the fatal error naming the entry.
using PanelDescriptionsTest = PlayFixture;

// Built on PlayFixture itself, since PanelsTest would create the panels from the full descriptions
// before the test could replace them.
TEST_F(PanelDescriptionsTest, APanelWithoutItsDescriptionIsAFatalErrorNamingTheEntry)
{
    GuiTest::Script cut("LeftDlg = { Attributes = { Rect = {0, 0, 96, 480} } }");
    Karvo::KGuiDialog::SetDescriptionScript(&cut.script);
    LogRecorder::Instance().Clear();
    std::string named;
    try
    {
        game->CreateSidePanels();
    }
    catch (Karvo::KSysException* exception)
    {
        char message[64];
        ASSERT_TRUE(exception->GetErrorMessage(message, sizeof(message)));
        named = message;
        // The exception is thrown as a pointer, so the handler has to free it.
        exception->Delete();
    }
    EXPECT_EQ(named, "RightDlg");
    const std::vector<std::string> lines = LogRecorder::Instance().Texts();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Could not find dialog description RightDlg\r\n"),
        lines.end());
    game->DestroySidePanels();
    manager->DispatchMessages();
}

} // namespace
