#include "HardwareController.h"

KSYS_DEFINE_CLASS(HardwareController, Controller)

namespace
{

HardwareController* s_controller = nullptr;

} // namespace

HardwareController::HardwareController()
{
    Reset();
}

void HardwareController::Reset() {}

bool HardwareController::HandleKeyMessage(const Karvo::KInpEvent&)
{
    return false;
}

HardwareController* GetHardwareController()
{
    if (s_controller == nullptr)
    {
        s_controller = new (Karvo::KSysPoolPlacement{2}) HardwareController();
    }
    return s_controller;
}

void DestroyHardwareController()
{
    delete s_controller;
    s_controller = nullptr;
}
