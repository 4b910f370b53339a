#pragma once

#include "Snd/KSndSystem.h"

namespace Karvo
{

// The sound system on our sound library (platform/audio): starts and shuts it down.
class KSndMilesSystem : public KSndSystem
{
    KSYS_DECLARE_CLASS(KSndMilesSystem)

public:
    KSndMilesSystem() = default;
    // Deletes every interface, then shuts the library down.
    ~KSndMilesSystem() override;

    bool Init() override;
    // A closed KSndMilesInterface; the window is not used.
    KSndInterface* CreateInterface(void* window) override;
};

} // namespace Karvo
