/*
 * Hands out zeroed, fixed-size memory cells for projectiles, paint and soap pickups and powerups,
 * and holds one shared art handle for each kind. Cells move between the free list and their users
 * through Take and Release, while whole blocks go back only in FreeBlocks. DeletePooledObject is
 * the way back for an object that may or may not have come from a pool. The blocks may be freed
 * only when no pooled object is left, since freeing them runs no destructors.
 */
#include "world/ObjectPools.h"

#include "world/art/BaseObjectHandle.h"
#include "world/objects/PaintSoapPickup.h"
#include "world/objects/Powerup.h"
#include "world/objects/Projectile.h"

#include <cstring>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define DAUBRIX_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAUBRIX_POOL_POISON 1
#endif
#endif

#if defined(DAUBRIX_POOL_POISON)
#include <sanitizer/asan_interface.h>
#endif

namespace
{

// Under AddressSanitizer a free cell's object may not be touched, so that what reads an object
// after its end is found.
void Poison(void* object, std::size_t size)
{
#if defined(DAUBRIX_POOL_POISON)
    ASAN_POISON_MEMORY_REGION(object, size);
#else
    (void)object, (void)size;
#endif
}

void Unpoison(void* object, std::size_t size)
{
#if defined(DAUBRIX_POOL_POISON)
    ASAN_UNPOISON_MEMORY_REGION(object, size);
#else
    (void)object, (void)size;
#endif
}

std::size_t RoundUp(std::size_t size, std::size_t alignment)
{
    // Rounds up to the next multiple: 108 bytes at an alignment of 16 give 123 / 16 = 7, and 7 *
    // 16 = 112.
    return (size + alignment - 1) / alignment * alignment;
}

} // namespace

// The pool

ObjectPool::ObjectPool(std::size_t objectSize)
    : m_objectSize(objectSize), m_cellSize(RoundUp(sizeof(Cell) + objectSize, kCellAlignment))
{
}

ObjectPool::~ObjectPool()
{
    FreeBlocks();
}

void ObjectPool::AddBlock()
{
    Karvo::KSysBlockChain* block =
        Karvo::KSysBlockChain::Create(m_blocks, kCellsPerBlock, m_cellSize);
    ++m_blockCount;
    auto* cells = static_cast<std::byte*>(block->Records());
    // Runs from the last cell to the first, so that the first cell ends at the head of the list
    // and a new block is handed out in rising address order.
    for (int32_t index = kCellsPerBlock - 1; index >= 0; --index)
    {
        auto* cell = reinterpret_cast<Cell*>(cells + static_cast<std::size_t>(index) * m_cellSize);
        cell->next = m_freeList;
        m_freeList = cell;
        // Only the object part is poisoned; the word before it stays readable because the free
        // list runs through it.
        Poison(ObjectOf(cell), m_cellSize - sizeof(Cell));
    }
    m_free += kCellsPerBlock;
}

void* ObjectPool::Take()
{
    if (m_freeList == nullptr)
    {
        AddBlock();
    }
    Cell* cell = m_freeList;
    // The next pointer has to be read before the marker overwrites it below.
    m_freeList = cell->next;
    --m_free;
    ++m_inUse;
    void* object = ObjectOf(cell);
    // Must come before the memset, which would otherwise be reported as touching a free cell.
    Unpoison(object, m_cellSize - sizeof(Cell));
    std::memset(object, 0, m_objectSize);
    const uintptr_t marker = kTakenMarker;
    std::memcpy(cell, &marker, sizeof(marker));
    return object;
}

// Expects an object that Take of this pool gave out and whose destructor has run. Writing the next
// pointer replaces the taken marker, and the cell becomes the first one to be reused.
void ObjectPool::Release(void* object)
{
    Cell* cell = CellOf(object);
    cell->next = m_freeList;
    m_freeList = cell;
    ++m_free;
    --m_inUse;
    Poison(object, m_cellSize - sizeof(Cell));
}

bool ObjectPool::Holds(const void* object) const
{
    // The library's comparison objects give a total order even for pointers into unrelated blocks,
    // which the built-in operators do not promise.
    const std::less_equal<const void*> notAfter;
    const std::less<const void*> before;
    for (Karvo::KSysBlockChain* block = m_blocks; block; block = block->previous)
    {
        const auto* first = static_cast<const std::byte*>(block->Records());
        const std::byte* end = first + kCellsPerBlock * m_cellSize;
        if (notAfter(first, object) && before(object, end))
        {
            return true;
        }
    }
    return false;
}

void ObjectPool::FreeBlocks()
{
    for (Karvo::KSysBlockChain* block = m_blocks; block; block = block->previous)
    {
        // The poison is lifted before the memory is given back, or a later owner of the same
        // addresses would be reported.
        Unpoison(block->Records(), kCellsPerBlock * m_cellSize);
    }
    Karvo::KSysBlockChain::FreeChain(m_blocks);
    // With everything back at its starting state the pool can be used again; the next Take adds a
    // new block.
    m_blocks = nullptr;
    m_freeList = nullptr;
    m_inUse = 0;
    m_free = 0;
    m_blockCount = 0;
}

uintptr_t ObjectPool::HeaderOf(const void* object)
{
    uintptr_t word;
    // Copied as an integer, since the word holds either a pointer or the marker.
    std::memcpy(&word, static_cast<const Cell*>(object) - 1, sizeof(word));
    return word;
}

ObjectPool& ProjectilePool()
{
    // The cells fit exactly this class, so a larger derived class must not be built in them.
    static ObjectPool s_pool(sizeof(Projectile));
    return s_pool;
}

ObjectPool& PaintSoapPool()
{
    static ObjectPool s_pool(sizeof(PaintSoapPickup));
    return s_pool;
}

ObjectPool& PowerupPool()
{
    static ObjectPool s_pool(sizeof(Powerup));
    return s_pool;
}

void DeletePooledObject(ObjectPool& pool, Karvo::KSysObject* object)
{
    // Gives the address of the complete object, which is the one Take returned, even if its
    // KSysObject base lies further in. It has to be found before the destructor ends the object's
    // dynamic type. Null is in no block and reaches delete, which ignores it.
    void* memory = dynamic_cast<void*>(object);
    if (!pool.Holds(memory))
    {
        delete object;
        return;
    }
    object->~KSysObject();
    pool.Release(memory);
}

void ReleaseObjectPools()
{
    ProjectilePool().FreeBlocks();
    PaintSoapPool().FreeBlocks();
    PowerupPool().FreeBlocks();
}

// The shared art

namespace
{

struct PoolArt
{
    BaseObjectHandle* projectiles = nullptr;
    BaseObjectHandle* paintSoap = nullptr;
    BaseObjectHandle* powerups = nullptr;
};

// Kept until the process ends, like the handles' database.
PoolArt& Art()
{
    static PoolArt* const art = new PoolArt();
    return *art;
}

// Takes over the caller's reference and drops the one held before (the same handle again keeps
// one reference).
void Replace(BaseObjectHandle*& held, BaseObjectHandle* handle)
{
    BaseObjectHandle* old = held;
    held = handle;
    Karvo::KSysObject::Release(old);
}

} // namespace

// The caller gives up its reference here and must not release it again; the same holds for the
// other two setters.
void SetProjectileArt(BaseObjectHandle* handle)
{
    Replace(Art().projectiles, handle);
}

void SetPaintSoapArt(BaseObjectHandle* handle)
{
    Replace(Art().paintSoap, handle);
}

void SetPowerupArt(BaseObjectHandle* handle)
{
    Replace(Art().powerups, handle);
}

// No reference is added for the caller, so the pointer is good only while this handle stays set.
BaseObjectHandle* GetProjectileArt()
{
    return Art().projectiles;
}

BaseObjectHandle* GetPaintSoapArt()
{
    return Art().paintSoap;
}

BaseObjectHandle* GetPowerupArt()
{
    return Art().powerups;
}
