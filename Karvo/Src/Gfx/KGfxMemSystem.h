#pragma once

#include "Gfx/KGfxSystem.h"

namespace Karvo
{

// The memory back end: one driver with one device and no modes; its interfaces make memory
// surfaces and show nothing.
class KGfxMemSystem : public KGfxSystem
{
    KSYS_DECLARE_CLASS(KGfxMemSystem)

public:
    bool Init() override;
    KGfxInterface* CreateInterface(platform::window::WindowHandle window) override;
};

} // namespace Karvo
