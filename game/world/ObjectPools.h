#pragma once

// The three pools of projectiles, refills and powerups and the art every pooled object of a kind
// is given.

#include "Sys/KSysBlockChain.h"

#include <cstddef>
#include <cstdint>

namespace Karvo
{
class KSysObject;
}

class BaseObjectHandle;

// Fixed cells for one kind of world object, made and destroyed many times a match: blocks of 50
// cells on the engine's block chain, a free list through the word before each object, and the
// marker 0x12345678 in that word while the cell is taken. A taken object's bytes are zero before
// its constructor runs. Not locked: the world's thread only.
class ObjectPool
{
public:
    static constexpr int32_t kCellsPerBlock = 50;
    static constexpr uintptr_t kTakenMarker = 0x12345678;
    // Objects keep their own alignment up to this one.
    static constexpr std::size_t kCellAlignment = alignof(Karvo::KSysBlockChain);

    explicit ObjectPool(std::size_t objectSize);
    // Frees the blocks (at the program's end).
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The memory of a free object, zero-filled and marked taken; a new block when none is free.
    void* Take();
    // Gives an object's cell back, its destructor having run.
    void Release(void* object);
    // Whether the object lies in a cell of this pool.
    bool Holds(const void* object) const;
    // Frees every block; every object taken before is gone.
    void FreeBlocks();

    int32_t GetInUseCount() const { return m_inUse; }
    int32_t GetFreeCount() const { return m_free; }
    int32_t GetBlockCount() const { return m_blockCount; }
    // The word before a taken or free object.
    static uintptr_t HeaderOf(const void* object);

private:
    struct Cell
    {
        Cell* next; // while free; the marker while taken
    };

    void AddBlock();
    static Cell* CellOf(void* object) { return static_cast<Cell*>(object) - 1; }
    static void* ObjectOf(Cell* cell) { return cell + 1; }

    std::size_t m_objectSize;
    std::size_t m_cellSize;
    Karvo::KSysBlockChain* m_blocks = nullptr;
    Cell* m_freeList = nullptr;
    int32_t m_inUse = 0;
    int32_t m_free = 0;
    int32_t m_blockCount = 0;
};

// The pools of the three pooled kinds.
ObjectPool& ProjectilePool();
ObjectPool& PaintSoapPool();
ObjectPool& PowerupPool();

// The end of a pooled kind's object: its destructor runs and its cell goes back to the pool.
// An object that came from no cell of the pool (one the level file placed) is deleted the way
// level objects are.
void DeletePooledObject(ObjectPool& pool, Karvo::KSysObject* object);

void SetProjectileArt(BaseObjectHandle* handle);
void SetPaintSoapArt(BaseObjectHandle* handle);
void SetPowerupArt(BaseObjectHandle* handle);
BaseObjectHandle* GetProjectileArt();
BaseObjectHandle* GetPaintSoapArt();
BaseObjectHandle* GetPowerupArt();
// Frees the blocks of the three pools, at the end of every level once the pooled objects have
// been deleted.
void ReleaseObjectPools();
