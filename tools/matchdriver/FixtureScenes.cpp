#include "FixtureScenes.h"

#include "characters/Action.h"

namespace MatchDriver
{

MatchOptions ObjectsScene()
{
    MatchOptions options;
    options.level = "Backlot_AB1";
    options.scripts = {{
        // On the belt's western end, carried to its eastern one, then east onto the pad.
        {{1, Action::Place, 392, 496}, {80, Action::None}, {18, Action::StepEast}},
        {},
        // Out of the pop-up turret's reach, so that it waits for the first character.
        {{1, Action::Place, 160, 280}},
        {},
        {},
        {},
    }};
    return options;
}

MatchOptions CrossingsScene()
{
    MatchOptions options;
    options.level = "Backlot_AB2";
    options.scripts = {{
        // On the raft as it leaves the western bank; off it at the eastern one, north along the
        // bank and west over the lowered bridge.
        {{1, Action::Place, 1064, 592},
         {84, Action::None},
         {20, Action::StepEast},
         {100, Action::StepNorth},
         {16, Action::StepWest},
         {60, Action::StepWest}},
        // Below the target on the causeway: a shot at it.
        {{1, Action::Place, 1040, 400}, {60, Action::None}, {1, Action::FireAtWorld, 1040, 276}},
        {},
        {},
        {},
        {},
    }};
    return options;
}

} // namespace MatchDriver
