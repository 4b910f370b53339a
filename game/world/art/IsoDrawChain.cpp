// The level container's draw chain: the objects on screen, sorted for drawing back to front.

#include "world/art/IsoObject.h"
#include "world/art/IsoWorld.h"

using namespace Karvo;

namespace
{

// Edges that touch count as meeting.
bool Meet(const KGfxRect& a, const KGfxRect& b)
{
    return a.right >= b.left && a.bottom >= b.top && a.left <= b.right && a.top <= b.bottom;
}

// Whether a goes in front of b in the sorted chain: by y, then x, then z.
bool LiesBefore(const IsoObject& a, const IsoObject& b)
{
    if (a.GetY() != b.GetY())
    {
        return a.GetY() < b.GetY();
    }
    if (a.GetX() != b.GetX())
    {
        return a.GetX() < b.GetX();
    }
    return a.GetZ() < b.GetZ();
}

// The extent of an object's box in world units; false for an object without animations or
// without a box in its frame.
struct Extent
{
    int32_t lowX, lowY, lowZ;
    int32_t farX, farY, farZ;
};

bool ExtentOf(const IsoObject& object, Extent& extent)
{
    const BBoxKey* box = object.HasAnimations() ? object.GetFirstBox() : nullptr;
    if (!box)
    {
        return false;
    }
    extent.lowX = object.GetX() + box->x;
    extent.lowY = object.GetY() + box->y;
    extent.lowZ = object.GetZ() + box->z;
    extent.farX = extent.lowX + box->width - 1;
    extent.farY = extent.lowY + box->length - 1;
    extent.farZ = extent.lowZ + box->height - 1;
    return true;
}

// Whether b, later in the chain, stands behind a and must be drawn first.
bool StandsBehind(const Extent& a, const Extent& b)
{
    if (b.lowZ >= a.farZ || b.lowY >= a.farY)
    {
        return false;
    }
    if (b.farZ > a.lowZ)
    {
        return b.farX < a.farX;
    }
    return b.lowX < a.farX;
}

} // namespace

IsoObject* IsoWorld::GetChainNext(const IsoObject* object)
{
    return object->m_next;
}

void IsoWorld::BuildDrawChain(const KGfxRect& rect, bool sorted)
{
    m_chainHead = m_chainTail = nullptr;
    m_chainCount = 0;
    for (int32_t index = 0; index < m_objects.GetSize(); ++index)
    {
        IsoObject* object = m_objects[index];
        if (Meet(object->GetScreenRect(), rect))
        {
            AddToDrawChain(object, sorted);
            ++m_chainCount;
        }
    }
}

void IsoWorld::AddToDrawChain(IsoObject* object, bool sorted)
{
    object->m_chainMark = -1;
    IsoObject* next = nullptr;
    for (IsoObject* member = sorted ? m_chainHead : nullptr; member; member = member->m_next)
    {
        if (LiesBefore(*object, *member))
        {
            next = member;
            break;
        }
    }
    if (next)
    {
        InsertBefore(object, next);
        return;
    }
    object->m_next = nullptr;
    object->m_previous = m_chainTail;
    if (m_chainTail)
    {
        m_chainTail->m_next = object;
    }
    else
    {
        m_chainHead = object;
    }
    m_chainTail = object;
}

void IsoWorld::InsertBefore(IsoObject* object, IsoObject* next)
{
    object->m_next = next;
    object->m_previous = next->m_previous;
    if (next->m_previous)
    {
        next->m_previous->m_next = object;
    }
    else
    {
        m_chainHead = object;
    }
    next->m_previous = object;
}

void IsoWorld::Unlink(IsoObject* object)
{
    if (object->m_previous)
    {
        object->m_previous->m_next = object->m_next;
    }
    else
    {
        m_chainHead = object->m_next;
    }
    if (object->m_next)
    {
        object->m_next->m_previous = object->m_previous;
    }
    else
    {
        m_chainTail = object->m_previous;
    }
    object->m_next = object->m_previous = nullptr;
}

void IsoWorld::SortDrawChain()
{
    // The marks keep an object from being moved back in front of the one it was just moved
    // behind.
    IsoObject* current = m_chainHead;
    while (current)
    {
        Extent a{};
        IsoObject* moved = nullptr;
        if (ExtentOf(*current, a))
        {
            const intptr_t previous = reinterpret_cast<intptr_t>(current->m_previous);
            for (IsoObject* later = current->m_next; later && !moved; later = later->m_next)
            {
                Extent b{};
                if (ExtentOf(*later, b) && Meet(later->GetScreenRect(), current->GetScreenRect()) &&
                    StandsBehind(a, b) && later->m_chainMark != previous)
                {
                    moved = later;
                }
            }
        }
        if (!moved)
        {
            current = current->m_next;
            continue;
        }
        current->m_chainMark = reinterpret_cast<intptr_t>(current->m_previous);
        moved->m_chainMark = reinterpret_cast<intptr_t>(moved->m_previous);
        Unlink(moved);
        InsertBefore(moved, current);
        current = moved;
    }
}
