#pragma once

#include "Gfx/KGfxDepthFormat.h"
#include "Gfx/KGfxModeRequest.h"
#include "Sys/KSysArray.h"
#include "Sys/KSysString.h"

#include <cstdint>

namespace Karvo
{

class KGfxDriver;

// What a device is and can do.
enum KGfxDeviceFlags : uint8_t
{
    KGfxDevicePrimaryDriver = 0x01,    // belongs to the primary display driver
    KGfxDevice3D = 0x02,               // renders in 3D, with depth buffer and texture formats
    KGfxDeviceHardware = 0x04,         // pages and the depth buffer may be in video memory
    KGfxDevice2D = 0x08,               // the plain two-dimensional device
    KGfxDeviceWindowed = 0x10,         // can render to a window
    KGfxDeviceDepthBits = 0x20,        // has depth-buffer bit depths
    KGfxDeviceNonLocalTextures = 0x40, // textures in non-local video memory
    KGfxDeviceMultiTexture = 0x80,     // two textures and two blend stages at once
};
// Second flags byte.
constexpr uint8_t KGfxDeviceLinearMipLinear = 0x01;

// true keeps a mode in the device's filtered list.
using KGfxModeFilter = bool (*)(const KGfxModeRecord& mode);

// One device of a driver: its modes, depth formats and texture formats.
class KGfxDevice
{
public:
    KGfxDevice();
    virtual ~KGfxDevice();
    KGfxDevice(const KGfxDevice&) = delete;
    KGfxDevice& operator=(const KGfxDevice&) = delete;

    KGfxDriver* GetDriver() const { return m_driver; }
    void SetDriver(KGfxDriver* driver) { m_driver = driver; }
    const KSysString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    uint8_t GetFlags2() const { return m_flags2; }
    void SetFlags2(uint8_t flags) { m_flags2 = flags; }

    // Takes the record.
    void AddMode(KGfxModeRecord* mode) { m_modes.Add(mode); }
    void AddDepthFormat(const KGfxDepthFormat& format)
    {
        m_depthFormats.Add(new KGfxDepthFormat(format));
    }
    const KSysArrayOf<KGfxModeRecord*>& GetModes() const { return m_modes; }
    const KSysArrayOf<KGfxModeRecord*>& GetFilteredModes() const { return m_filtered; }
    const KSysArrayOf<KGfxDepthFormat*>& GetDepthFormats() const { return m_depthFormats; }
    KSysArrayOf<uint32_t>& GetTextureFormats() { return m_textureFormats; }

    // Null installs the filter that keeps everything; then applies it.
    void SetModeFilter(KGfxModeFilter filter);
    void ApplyModeFilter();
    void SortModes();
    // Below 0 when a comes first: more bits per pixel first, then the larger area.
    static int CompareModes(const KGfxModeRecord& a, const KGfxModeRecord& b);
    // The filtered modes that fit the request (null: all), in order. Always true.
    bool FindModes(const KGfxModeRequest* request, KSysArrayOf<KGfxModeRecord*>& out) const;
    KGfxDepthFormat* FindDepthFormat(uint8_t depthBits, uint8_t stencilBits) const;

private:
    KGfxDriver* m_driver = nullptr;
    KSysString m_name;
    uint8_t m_flags = 0;
    uint8_t m_flags2 = 0;
    KSysArrayOf<KGfxModeRecord*> m_modes;
    KSysArrayOf<KGfxDepthFormat*> m_depthFormats;
    KSysArrayOf<uint32_t> m_textureFormats;
    KSysArrayOf<KGfxModeRecord*> m_filtered;
    KGfxModeFilter m_filter = nullptr;
};

} // namespace Karvo
