/*
 * Builds options that script character 0 alone; its counts, 1 + 30 + 20 + 1 + 24 = 76, end at
 * kCaptureDoneFrame, 75 counted from 0.
 */
#include "BacklotCapture.h"

#include "characters/Action.h"

namespace MatchDriver
{

MatchOptions BacklotCapture()
{
    // The flags stand at (224, 224) and (1312, 1312).
    MatchOptions options;
    options.scripts[0] = {
        {1, Action::Place, 1380, 1312}, {30, Action::StepWest}, {20, Action::StepNorth},
        {1, Action::Place, 290, 224},   {24, Action::StepWest},
    };
    return options;
}

} // namespace MatchDriver
