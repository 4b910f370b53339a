/*
 * Builds options with a script for each of the six characters and leaves the rest at its defaults,
 * the level included; the longest scripts count 120 frames.
 */
#include "BacklotWalk.h"

#include "characters/Action.h"

namespace MatchDriver
{

MatchOptions BacklotWalk()
{
    MatchOptions options;
    options.scripts = {{
        {{60, Action::StepNorthEast}, {60, Action::StepEast}},
        {{40, Action::StepEast}, {30, Action::StepSouthEast}, {50, Action::StepEast}},
        {{30, Action::StepSouth}, {40, Action::StepSouthWest}, {40, Action::StepWest}},
        {{80, Action::StepWest}},
        {{80, Action::StepNorth}},
        {{60, Action::MoveTowardNorth + 3, -2, 0}},
    }};
    return options;
}

} // namespace MatchDriver
