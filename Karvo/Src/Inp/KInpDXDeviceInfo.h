#pragma once

#include "Inp/KInpDeviceInfo.h"

namespace Karvo
{

// The description of a joystick that the input layer listed.
class KInpDXDeviceInfo : public KInpDeviceInfo
{
public:
    KInpDXDeviceInfo() = default;
    ~KInpDXDeviceInfo() override = default;
};

} // namespace Karvo
