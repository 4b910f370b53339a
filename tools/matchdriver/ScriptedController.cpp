/*
 * Adds up leg lengths to find the leg holding the current frame, queues that leg's action, then
 * advances the frame counter by one.
 */
#include "ScriptedController.h"

namespace MatchDriver
{

bool ScriptedController::Update()
{
    int32_t start = 0;
    for (const Leg& leg : m_script)
    {
        if (m_frame < start + leg.frames)
        {
            if (leg.action != Action::None)
            {
                QueueAction(leg.action, leg.x, leg.y, leg.z);
            }
            break;
        }
        start += leg.frames;
    }
    ++m_frame;
    return false;
}

} // namespace MatchDriver
