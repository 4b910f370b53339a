#pragma once

#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

// The processor, its clock speed and the operating system, identified once at start-up for the
// log. Nothing decides anything on these values.
class KSysSystemInfo
{
public:
    enum Vendor
    {
        VendorIntel = 0,
        VendorAMD = 1,
        VendorCyrix = 2,
        VendorOther = 4,
    };

    explicit KSysSystemInfo(bool detectDirectX);

    // There is no DirectX on this system: always 0.
    uint32_t GetDirectXVersion();
    void Print() const;

    bool HasIdentification() const { return m_hasIdentification; }
    uint16_t GetFamily() const { return m_family; }
    uint8_t GetModel() const { return m_model; }
    uint8_t GetStepping() const { return m_stepping; }
    uint32_t GetFeatures() const { return m_features; }
    const char* GetVendorText() const { return m_vendorText; }
    int GetVendor() const { return m_vendor; }
    bool HasMmx() const { return m_mmx; }
    const KSysString& GetDescription() const { return m_description; }
    unsigned long GetSpeed() const { return m_speed; }
    // 0 for the Windows 95/98 platform, 1 for any other.
    int GetPlatform() const { return m_platform; }
    unsigned GetOsMajor() const { return m_osMajor; }
    unsigned GetOsMinor() const { return m_osMinor; }
    uint32_t GetDirectX() const { return m_directX; }

private:
    void IdentifyProcessor();
    void BuildDescription();
    void MeasureSpeed();
    unsigned long MeasureWithTimestampCounter() const;
    unsigned long EstimateFromCounterReads() const;
    void ReadOsVersion();

    bool m_hasIdentification = false;
    uint16_t m_family = 0xFFFF;
    uint8_t m_stepping = 0;
    uint8_t m_model = 0;
    uint32_t m_features = 0;
    char m_vendorText[13] = {};
    int m_vendor = VendorOther;
    bool m_mmx = false;
    KSysString m_description;
    unsigned long m_speed = 0;
    int m_platform = 1;
    unsigned m_osMajor = 0;
    unsigned m_osMinor = 0;
    uint32_t m_directX = 0;
};

} // namespace Karvo
