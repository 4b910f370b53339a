/*
 * Supplies the fallbacks that a derived factory overrides, where loads give null and a release
 * reports 0, and keeps the shared factory pointer in step with construction and destruction.
 */
#include "Gfx/KGfxFactory.h"

#include "Gfx/KGfxAnimation.h"
#include "Gfx/KGfxBitmapFont.h"
#include "Gfx/KGfxImage.h"

namespace Karvo
{

KSYS_DEFINE_CLASS(KGfxFactory, KSysObject)

KGfxFactory* KGfxFactory::s_factory = nullptr;

// These three class records hold until a setter replaces them.
KGfxFactory::KGfxFactory()
    : m_imageClass(KSYS_CLASS(KGfxImage)), m_animationClass(KSYS_CLASS(KGfxAnimation)),
      m_fontClass(KSYS_CLASS(KGfxBitmapFont))
{
    s_factory = this;
}

KGfxFactory::~KGfxFactory()
{
    s_factory = nullptr;
}

KGfxImage* KGfxFactory::LoadImage(const char*, KSysFile*)
{
    return nullptr;
}

KGfxAnimation* KGfxFactory::LoadAnimation(const char*, KSysFile*)
{
    return nullptr;
}

KGfxFont* KGfxFactory::LoadFont(const char*, KSysFile*)
{
    return nullptr;
}

unsigned KGfxFactory::Release(KSysObject*)
{
    return 0;
}

void KGfxFactory::Purge() {}

void KGfxFactory::SetDisplayFormat(uint32_t pixelFormat)
{
    m_displayFormat = pixelFormat;
}

} // namespace Karvo
