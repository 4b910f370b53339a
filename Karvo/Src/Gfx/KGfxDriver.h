#pragma once

#include "Sys/KSysList.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxDevice;

// Driver kinds.
constexpr uint32_t KGfxDriverMemory = 0x100;
constexpr uint32_t KGfxDriverDX6 = 0x600;

// One display driver of a graphics system and the devices it offers.
class KGfxDriver
{
public:
    explicit KGfxDriver(uint32_t kind) : m_kind(kind) {}
    virtual ~KGfxDriver();
    KGfxDriver(const KGfxDriver&) = delete;
    KGfxDriver& operator=(const KGfxDriver&) = delete;

    uint32_t GetKind() const { return m_kind; }
    const KSysString& GetDescription() const { return m_description; }
    const KSysString& GetName() const { return m_name; }
    void SetDescription(const char* description) { m_description = description; }
    void SetName(const char* name) { m_name = name; }

    // Takes the device and makes this its driver.
    void AddDevice(KGfxDevice* device);
    const KSysListOf<KGfxDevice*>& GetDevices() const { return m_devices; }

private:
    uint32_t m_kind;
    KSysString m_description;
    KSysString m_name;
    KSysListOf<KGfxDevice*> m_devices;
};

} // namespace Karvo
