#pragma once

#include "Sys/KSysList.h"
#include "Sys/KSysPtrMap.h"

#include <cstdint>

namespace Karvo
{
class KGfxImage;
class KGfxInterface;
class KGfxSurface;
} // namespace Karvo

// The copies of pictures that the draw list keeps in video memory: a map from each picture to
// its copy and a list of the copies in order of last use, least recent at the head. The cache
// owns the copy surfaces, not the pictures. When video memory runs out, the least recently used
// copy makes room, one at a time.
class SpriteCopyCache
{
public:
    struct SpriteCopy
    {
        Karvo::KSysListOf<SpriteCopy*>::Node* node; // in the use list; null while unlisted
        Karvo::KGfxImage* picture;
        Karvo::KGfxSurface* copy;
    };

    SpriteCopyCache();
    // Frees the cache's own storage only: by the time the process ends, the display that made
    // the copies has already destroyed them.
    ~SpriteCopyCache();
    SpriteCopyCache(const SpriteCopyCache&) = delete;
    SpriteCopyCache& operator=(const SpriteCopyCache&) = delete;

    // The copy of the picture, or null.
    SpriteCopy* Find(Karvo::KGfxImage* picture) const;
    // An off-screen video-memory surface of the picture's size and pixel format on the display.
    // While the display refuses it, the least recently used copy is destroyed and the creation
    // tried again; null when it fails with the cache empty.
    Karvo::KGfxSurface* CreateCopySurface(Karvo::KGfxInterface* display,
                                          const Karvo::KGfxImage& picture);
    // Enters a new copy; it is not in the use list until it is first used.
    SpriteCopy* Add(Karvo::KGfxImage* picture, Karvo::KGfxSurface* copy);
    // The copy was used: it moves to the tail of the use list.
    void Touch(SpriteCopy* entry);
    // Destroys every copy surface through its display, then empties the map and the list and
    // frees their storage.
    void ReleaseAll();

    int32_t GetCount() const { return m_copies.GetCount(); }
    // The use list, least recently used first.
    const Karvo::KSysListOf<SpriteCopy*>& GetUseList() const { return m_useList; }

private:
    // Destroys the head of the use list and forgets its picture; false when the list is empty.
    bool EvictLeastRecent();

    Karvo::KSysPtrMapOf<Karvo::KGfxImage*, SpriteCopy*> m_copies;
    Karvo::KSysListOf<SpriteCopy*> m_useList;
};
