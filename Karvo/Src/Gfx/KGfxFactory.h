#pragma once

#include "Sys/KSysObject.h"

#include <cstdint>

namespace Karvo
{

class KGfxAnimation;
class KGfxFont;
class KGfxImage;
class KSysFile;

// The one place shared images, animations and fonts come from by name. This base loads nothing;
// KGfxDefaultFactory loads and caches. The factory made last is the process-wide one until it is
// deleted.
class KGfxFactory : public KSysObject
{
    KSYS_DECLARE_CLASS(KGfxFactory)

public:
    KGfxFactory();
    ~KGfxFactory() override;
    KGfxFactory(const KGfxFactory&) = delete;
    KGfxFactory& operator=(const KGfxFactory&) = delete;

    // Each load returns an object with one reference for the caller, given back through Release,
    // or null. A file given belongs to the caller and is read from its position.
    virtual KGfxImage* LoadImage(const char* name, KSysFile* file);
    virtual KGfxAnimation* LoadAnimation(const char* name, KSysFile* file);
    virtual KGfxFont* LoadFont(const char* name, KSysFile* file);
    // The object's remaining reference count (0 when null or deleted).
    virtual unsigned Release(KSysObject* object);
    virtual void Purge();
    // The display's pixel-format id, set by the application after every display-mode change.
    virtual void SetDisplayFormat(uint32_t pixelFormat);

    uint32_t GetDisplayFormat() const { return m_displayFormat; }
    const KSysClassRecord* GetImageClass() const { return m_imageClass; }
    void SetImageClass(const KSysClassRecord* record) { m_imageClass = record; }
    const KSysClassRecord* GetAnimationClass() const { return m_animationClass; }
    void SetAnimationClass(const KSysClassRecord* record) { m_animationClass = record; }
    // Recorded only: fonts are always bitmap fonts.
    const KSysClassRecord* GetFontClass() const { return m_fontClass; }
    void SetFontClass(const KSysClassRecord* record) { m_fontClass = record; }

    // The process-wide factory, or null.
    static KGfxFactory* GetFactory() { return s_factory; }

private:
    static KGfxFactory* s_factory;

    const KSysClassRecord* m_imageClass;
    const KSysClassRecord* m_animationClass;
    const KSysClassRecord* m_fontClass;
    uint32_t m_displayFormat = 0;
};

} // namespace Karvo
