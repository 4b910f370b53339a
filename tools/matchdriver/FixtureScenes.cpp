#include "FixtureScenes.h"

#include "characters/Action.h"

namespace MatchDriver
{

MatchOptions ObjectsScene()
{
    MatchOptions options;
    options.level = "Backlot_AB1";
    // The first character on the belt's western end; the third out of the pop-up turret's
    // reach, so that it waits for the first.
    options.placements = {{0, 0, 392, 496}, {0, 2, 160, 280}};
    options.scripts = {{
        // Carried to the belt's eastern end, then east onto the pad.
        {{81, Action::None}, {18, Action::StepEast}},
        {},
        {},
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
    // The first character on the raft as it leaves the western bank.
    options.placements = {{0, 0, 1064, 592}};
    options.scripts = {{
        // Off the raft at the eastern bank and north along it; a shot at the target by the
        // drawbridge from below it, and north again and over the bridge once it is down.
        {{85, Action::None},
         {20, Action::StepEast},
         {53, Action::StepNorth},
         {14, Action::StepWest},
         {1, Action::FireAtWorld, 1248, 276},
         {40, Action::None},
         {14, Action::StepEast},
         {47, Action::StepNorth},
         {76, Action::StepWest}},
        {},
        {},
        {},
        {},
        {},
    }};
    return options;
}

} // namespace MatchDriver
