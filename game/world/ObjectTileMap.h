#pragma once

#include "Sys/KSysRecordPool.h"

#include <cstdint>

class DaubrixObject;

// Which objects cover each 16-unit cell of the level: 512 x 512 cell lists, x the major index.
// Nodes come from a pool of 128 nodes a block that is kept for the life of the map.
class ObjectTileMap
{
public:
    static constexpr int32_t kCells = 512;
    static constexpr int32_t kCellShift = 4; // 16 units a cell
    static constexpr int32_t kNodesPerBlock = 128;

    struct Node
    {
        DaubrixObject* object;
        Node* next;
    };

    ObjectTileMap();
    ObjectTileMap(const ObjectTileMap&) = delete;
    ObjectTileMap& operator=(const ObjectTileMap&) = delete;

    // Pushes the object on the front of the cell's list. A cell outside the map is logged and
    // skipped: false.
    bool InsertAt(DaubrixObject* object, int32_t cellX, int32_t cellY);
    // Unlinks the first node of the cell that holds the object. A cell outside the map is logged
    // and skipped: false.
    bool RemoveAt(DaubrixObject* object, int32_t cellX, int32_t cellY);
    // Every cell becomes empty and its nodes go back to the pool.
    void Clear();

    // The first node of the cell's list; null when it is empty or outside the map.
    const Node* GetCell(int32_t cellX, int32_t cellY) const;
    int32_t GetNodesInUse() const { return m_nodes.GetInUseCount(); }

    static bool IsInside(int32_t cellX, int32_t cellY)
    {
        return cellX >= 0 && cellX < kCells && cellY >= 0 && cellY < kCells;
    }

private:
    Node*& Head(int32_t cellX, int32_t cellY) { return m_cells[cellX * kCells + cellY]; }

    Node* m_cells[kCells * kCells];
    Karvo::KSysRecordPool m_nodes;
};
