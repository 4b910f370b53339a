/*
 * Turns art names into cached images and animations. Each load lower-cases the name first, and
 * that spelling is the cache key, so names differing only in case share one object. A cached
 * object wins over a file passed in; after that come the passed file, the resource for a name with
 * "::", and the plain file. Failed loads are cached too, so a missing file is not searched for
 * again while its empty object stays cached.
 */
#include "world/art/AppKarvo.h"

#include "world/art/IsoAnimation.h"
#include "world/art/IsoImageRef.h"
#include "world/art/ResourceDatabase.h"

#include "Gfx/KGfxImage.h"
#include "Sys/KSysDataFile.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysMemoryPools.h"

#include <cstring>

using namespace Karvo;

KSYS_DEFINE_CLASS(AppKarvo, KGfxDefaultFactory)

namespace
{

bool IsResourceName(const char* name)
{
    return std::strstr(name, "::") != nullptr;
}

} // namespace

AppKarvo::AppKarvo()
{
    SetImageClass(KSYS_CLASS(KGfxImage));
    SetAnimationClass(KSYS_CLASS(IsoAnimation));
    SetTag(0);
}

ResourceDatabase* AppKarvo::GetResourceDatabase()
{
    return ResourceDatabase::GetInstance();
}

bool AppKarvo::LowerName(const char* name, char (&buffer)[kNameBufferSize])
{
    const size_t length = std::strlen(name ? name : "");
    // The terminator needs a place as well: 255 characters fit, 256 are refused.
    if (length >= sizeof buffer)
    {
        KSysLog("Art name too long (%u characters): %.64s...\r\n", static_cast<unsigned>(length),
                name);
        return false;
    }
    // Runs to length inclusive so that the terminator is copied. Only A to Z change: "Art::Tree"
    // becomes "art::tree".
    for (size_t index = 0; index <= length; ++index)
    {
        const char c = name[index];
        buffer[index] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return true;
}

// Art is made in the factory's own pool, or the heap for a factory that is not in one.
uint16_t AppKarvo::ArtPool() const
{
    return GetPoolIndex() >= kSysHeapPool ? GetPoolIndex() : kSysHeapPool;
}

KGfxImage* AppKarvo::NewImage() const
{
    const KSysClassRecord* record = GetImageClass();
    // The class record can be replaced through the factory's setters, so the kind of the made
    // object is checked before the cast. An object of another kind is deleted and a plain
    // KGfxImage takes its place, which lets callers use the result without a null test.
    KSysObject* made = record && record->create ? record->create(ArtPool()) : nullptr;
    if (made && made->IsKindOf(KSYS_CLASS(KGfxImage)))
    {
        return static_cast<KGfxImage*>(made);
    }
    delete made;
    return new (KSysPoolPlacement{ArtPool()}) KGfxImage();
}

KGfxAnimation* AppKarvo::NewAnimation() const
{
    const KSysClassRecord* record = GetAnimationClass();
    KSysObject* made = record && record->create ? record->create(ArtPool()) : nullptr;
    if (made && made->IsKindOf(KSYS_CLASS(KGfxAnimation)))
    {
        return static_cast<KGfxAnimation*>(made);
    }
    delete made;
    return new (KSysPoolPlacement{ArtPool()}) IsoAnimation();
}

KGfxImage* AppKarvo::LoadImage(const char* name, KSysFile* file)
{
    char key[kNameBufferSize];
    if (!LowerName(name, key))
    {
        KGfxImage* empty = NewImage();
        // This image bypasses the cache, so the caller's reference is taken here.
        empty->AddRef();
        return empty;
    }
    if (FindCached(key) || file)
    {
        return KGfxDefaultFactory::LoadImage(key, file);
    }
    if (IsResourceName(key))
    {
        KSysDataFile resource;
        if (resource.Open(key, KSysFile::AccessRead))
        {
            // A resource that opens but gives no image falls through to the BMP attempt below, as
            // does one that does not open.
            if (KGfxImage* image = LoadResourceImage(key, resource))
            {
                return image;
            }
        }
    }
    KGfxImage* image = NewImage();
    if (KGfxImage::LoadBMP(image, key) != KGfxImage::ResultOk)
    {
        KSysLog("Could not load image %s\r\n", key);
    }
    ConvertToDisplayFormat(image);
    CacheObject(key, image);
    return image;
}

KGfxImage* AppKarvo::LoadResourceImage(const char* name, KSysFile& file)
{
    KGfxImage* image = KGfxDefaultFactory::LoadImage(name, &file);
    file.Close();
    return image;
}

KGfxAnimation* AppKarvo::LoadAnimation(const char* name, KSysFile* file)
{
    char key[kNameBufferSize];
    if (!LowerName(name, key))
    {
        KGfxAnimation* empty = NewAnimation();
        empty->AddRef();
        return empty;
    }
    if (FindCached(key))
    {
        // The file is left out on purpose: the key is cached, so nothing has to be read.
        return KGfxDefaultFactory::LoadAnimation(key, nullptr);
    }
    if (file)
    {
        return ReadAnimationFile(key, file);
    }
    if (IsResourceName(key))
    {
        KSysDataFile resource;
        if (resource.Open(key, KSysFile::AccessRead))
        {
            return ReadAnimationFile(key, &resource);
        }
    }
    KSysFile plain;
    if (plain.Open(key, KSysFile::AccessRead))
    {
        return ReadAnimationFile(key, &plain);
    }
    KSysLog("Could not load animation %s\r\n", key);
    // With no file the animation stays empty but is still cached under the key.
    return ReadAnimationFile(key, nullptr);
}

// The animation read from the file (none: left empty), its images attached to the resource
// database's handles, cached under key.
KGfxAnimation* AppKarvo::ReadAnimationFile(const char* key, KSysFile* file)
{
    KGfxAnimation* animation = NewAnimation();
    if (file)
    {
        animation->Read(file);
    }
    ResourceDatabase* database = GetResourceDatabase();
    // Only an IsoAnimation has image references to attach; for another animation class the loop
    // does not run.
    auto* iso = animation->IsKindOf(KSYS_CLASS(IsoAnimation))
                    ? static_cast<IsoAnimation*>(animation)
                    : nullptr;
    for (int32_t index = 0; iso && database && index < iso->GetImageCount(); ++index)
    {
        IsoImageRef* reference = iso->GetIsoImageRef(index);
        ImageHandle* handle = database->FindImage(reference->GetName());
        reference->SetHandle(handle);
        // Gives up the reference that FindImage returned, which must wait until the image
        // reference has been handed the handle.
        KSysObject::Release(handle);
    }
    CacheObject(key, animation);
    return animation;
}
