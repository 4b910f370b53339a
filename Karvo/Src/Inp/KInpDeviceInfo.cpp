/*
 * Turns a device's subtype number into the kind flags of its description; a subtype outside 1 to 7
 * clears all six.
 */
#include "Inp/KInpDeviceInfo.h"

namespace Karvo
{

void KInpDeviceInfo::SetSubtype(uint32_t subtype)
{
    isJoystick = subtype == 1 || subtype == 2;
    isFlightStick = subtype == 3;
    isGamePad = subtype == 4;
    isRudder = subtype == 5;
    isWheel = subtype == 6;
    isHeadTracker = subtype == 7;
}

} // namespace Karvo
