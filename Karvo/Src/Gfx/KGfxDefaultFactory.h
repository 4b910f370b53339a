#pragma once

#include "Gfx/KGfxFactory.h"
#include "Sys/FactoryCacheEntry.h"
#include "Sys/KSysPtrMap.h"
#include "Sys/KSysStringMap.h"

#include <cstdint>

namespace Karvo
{

// The factory that loads: images (KIMG, BMP, TGA by extension), animations (ANIM in either form,
// with their images loaded by name) and bitmap fonts, each cached under its lower-cased name with
// the current tag. The cache holds one reference on every object it keeps. Images, animations
// and fonts share one name space; a cached name of another kind fails the load.
class KGfxDefaultFactory : public KGfxFactory
{
    KSYS_DECLARE_CLASS(KGfxDefaultFactory)

public:
    // Longer names are refused.
    static constexpr int32_t kMaxNameLength = 259;

    KGfxDefaultFactory();
    // Drops the cache's reference on every cached object.
    ~KGfxDefaultFactory() override;

    KGfxImage* LoadImage(const char* name, KSysFile* file) override;
    KGfxAnimation* LoadAnimation(const char* name, KSysFile* file) override;
    // The glyph strip is the image of that name; the font is cached under the name with ".fnt"
    // appended when it ends in ".bmp". The file is not used.
    KGfxFont* LoadFont(const char* name, KSysFile* file) override;
    unsigned Release(KSysObject* object) override;
    // Removes every entry whose object only the cache holds.
    void Purge() override;
    // The first format set converts the images cached before it.
    void SetDisplayFormat(uint32_t pixelFormat) override;

    // Removes every entry made under tag, whoever else still holds its object. True.
    bool RemoveByTag(uint32_t tag);
    // One animation in either form from the file's position, with its images; empty when neither
    // form reads.
    KGfxAnimation* ReadAnimation(KSysFile* file);

    uint32_t GetTag() const { return m_tag; }
    void SetTag(uint32_t tag) { m_tag = tag; }
    const KSysClassRecord* GetFileClass() const { return m_fileClass; }
    void SetFileClass(const KSysClassRecord* record) { m_fileClass = record; }
    int32_t GetCacheCount() const { return m_objects.GetCount(); }
    // The object cached under name (any case), without a new reference; null when none.
    KSysObject* FindCached(const char* name) const;

protected:
    // The name with ASCII capitals lower-cased; false for a name that is too long.
    static bool MakeKey(const char* name, KSysString& key);
    // For a cached key: hit is set, and the object comes back with one more reference when it is
    // of kind, else null.
    KSysObject* TakeCached(const KSysString& key, const KSysClassRecord* kind, bool& hit);
    // Caches a new object under key the way every load does: two more references (the caller's
    // and the cache's) and an entry with the current tag in both maps.
    void CacheObject(const KSysString& key, KSysObject* object);
    // A file of the file class, else a plain file, open for reading; null when neither opens.
    KSysFile* OpenByName(const char* name);
    // Converts to the display format once there is one.
    void ConvertToDisplayFormat(KGfxImage* image) const;

private:
    KGfxImage* ReadImageFile(const char* name, const KSysString& key);
    KGfxImage* NewImageOfClass() const;
    KGfxAnimation* NewAnimationOfClass() const;
    void LoadAnimationImages(KGfxAnimation* animation);
    // Unlinks the entry from both maps, drops the cache's reference and frees it.
    void RemoveEntry(FactoryCacheEntry* entry);
    template <class Test> void RemoveWhere(Test test);

    uint32_t m_tag = 0;
    const KSysClassRecord* m_fileClass;
    KSysPtrMapOf<KSysObject*, FactoryCacheEntry*> m_objects;
    KSysStringMapOf<FactoryCacheEntry*> m_names;
};

} // namespace Karvo
