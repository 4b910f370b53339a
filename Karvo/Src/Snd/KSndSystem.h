#pragma once

#include "Sys/KSysList.h"
#include "Sys/KSysObject.h"
#include "Sys/KSysString.h"

namespace Karvo
{

class KSndInterface;

// The sound system: starts the sound library and creates and owns sound interfaces. This base
// starts nothing; a back end fills it.
class KSndSystem : public KSysObject
{
    KSYS_DECLARE_CLASS(KSndSystem)

public:
    KSndSystem() = default;
    // Deletes every interface it made.
    ~KSndSystem() override;

    KSndSystem(const KSndSystem&) = delete;
    KSndSystem& operator=(const KSndSystem&) = delete;

    virtual bool Init();
    // A new interface, closed, owned by the system; the base makes none.
    virtual KSndInterface* CreateInterface(void* window);
    // Removes the interface from the system's list and deletes it; one not in the list is left
    // alone. True.
    virtual bool DestroyInterface(KSndInterface* soundInterface);

    bool IsInitialised() const { return m_initialised; }
    const KSysString& GetDriverName() const { return m_driverName; }
    int GetInterfaceCount() const { return m_interfaces.GetCount(); }

protected:
    bool m_initialised = false;
    KSysListOf<KSndInterface*> m_interfaces{10};
    KSysString m_driverName;
};

} // namespace Karvo
