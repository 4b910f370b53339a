/*
 * Tracks video-memory copies of pictures and gives up the least recently used ones when a new
 * surface cannot be made. The map and the use list point to the same entries. An entry joins the
 * list at its first Touch, and until then eviction cannot reach it.
 */
#include "world/SpriteCopyCache.h"

#include "Gfx/KGfxImage.h"
#include "Gfx/KGfxInterface.h"
#include "Gfx/KGfxSurface.h"
#include "Gfx/KGfxSurfaceDesc.h"

using Karvo::KGfxImage;
using Karvo::KGfxInterface;
using Karvo::KGfxSurface;

SpriteCopyCache::SpriteCopyCache()
{
    m_copies.InitHashTable(decltype(m_copies)::kDefaultBuckets, false);
}

SpriteCopyCache::~SpriteCopyCache()
{
    for (auto* assoc = m_copies.GetFirstAssoc(); assoc; assoc = m_copies.GetNextAssoc(assoc))
    {
        // Goes through the map because the use list lacks entries that were never touched.
        delete assoc->value;
    }
}

SpriteCopyCache::SpriteCopy* SpriteCopyCache::Find(KGfxImage* picture) const
{
    SpriteCopy* entry = nullptr;
    return m_copies.Lookup(picture, entry) ? entry : nullptr;
}

KGfxSurface* SpriteCopyCache::CreateCopySurface(KGfxInterface* display, const KGfxImage& picture)
{
    if (display == nullptr)
    {
        return nullptr;
    }
    const Karvo::KGfxImageHeader& header = picture.GetHeader();
    Karvo::KGfxSurfaceDesc desc;
    desc.Set(header.width, header.height, header.pixelFormat, 0, nullptr);
    desc.caps = Karvo::KGfxCapsOffscreenPlain | Karvo::KGfxCapsVideoMemory;
    for (;;)
    {
        if (KGfxSurface* copy = display->CreateSurface(desc))
        {
            return copy;
        }
        // Each refusal costs one listed copy, so the loop ends at the latest when the use list is
        // empty. Entries got from Find before this call may be gone after it.
        if (!EvictLeastRecent())
        {
            return nullptr;
        }
    }
}

SpriteCopyCache::SpriteCopy* SpriteCopyCache::Add(KGfxImage* picture, KGfxSurface* copy)
{
    auto* entry = new SpriteCopy{nullptr, picture, copy};
    m_copies.SetAt(picture, entry);
    return entry;
}

void SpriteCopyCache::Touch(SpriteCopy* entry)
{
    if (entry->node != nullptr)
    {
        m_useList.RemoveNode(entry->node);
    }
    // The old node was removed above, so the entry has to remember its new one for the next Touch.
    entry->node = m_useList.AddTail(entry);
}

bool SpriteCopyCache::EvictLeastRecent()
{
    if (m_useList.IsEmpty())
    {
        return false;
    }
    SpriteCopy* entry = m_useList.RemoveHead();
    entry->copy->Destroy();
    // The picture is the map's key and is read from the entry, so the entry is deleted last.
    m_copies.RemoveKey(entry->picture);
    delete entry;
    return true;
}

void SpriteCopyCache::ReleaseAll()
{
    for (auto* assoc = m_copies.GetFirstAssoc(); assoc; assoc = m_copies.GetNextAssoc(assoc))
    {
        assoc->value->copy->Destroy();
        delete assoc->value;
    }
    // Until these two calls the map and the list still hold pointers to the deleted entries.
    m_copies.RemoveAll();
    m_useList.RemoveAll();
}
