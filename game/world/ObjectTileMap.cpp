/*
 * Keeps, for every cell of the level, a linked list of the objects covering it. Nodes are taken
 * from a pool on insertion and given back on removal, so the objects themselves are neither owned
 * nor touched.
 */
#include "world/ObjectTileMap.h"

#include "Sys/KSysLog.h"

#include <algorithm>
#include <iterator>
#include <new>

ObjectTileMap::ObjectTileMap() : m_nodes(sizeof(Node), kNodesPerBlock)
{
    std::fill(std::begin(m_cells), std::end(m_cells), nullptr);
}

bool ObjectTileMap::InsertAt(DaubrixObject* object, int32_t cellX, int32_t cellY)
{
    if (!IsInside(cellX, cellY))
    {
        Karvo::KSysLog("Object inserted does not fit in tilemap: %d, %d\r\n", cellX, cellY);
        return false;
    }
    Node*& head = Head(cellX, cellY);
    // The new node takes the old head as its next before the head is replaced. Nothing looks for
    // duplicates: an object inserted twice needs two removals.
    head = new (m_nodes.Take()) Node{object, head};
    return true;
}

bool ObjectTileMap::RemoveAt(DaubrixObject* object, int32_t cellX, int32_t cellY)
{
    if (!IsInside(cellX, cellY))
    {
        Karvo::KSysLog("Object removed does not fit in tilemap: %d, %d\r\n", cellX, cellY);
        return false;
    }
    // Walking the links rather than the nodes lets the head and a middle node be unlinked by the
    // same assignment.
    for (Node** link = &Head(cellX, cellY); *link; link = &(*link)->next)
    {
        if ((*link)->object == object)
        {
            Node* node = *link;
            *link = node->next;
            m_nodes.GiveBack(node);
            break;
        }
    }
    // Also true when the object was not in the cell; false means only that the cell lies outside
    // the map.
    return true;
}

void ObjectTileMap::Clear()
{
    for (Node*& head : m_cells)
    {
        while (head)
        {
            Node* node = head;
            head = node->next;
            m_nodes.GiveBack(node);
        }
    }
}

const ObjectTileMap::Node* ObjectTileMap::GetCell(int32_t cellX, int32_t cellY) const
{
    // The lists lie column after column: cell (3, 5) is at 3 * 512 + 5 = 1541.
    return IsInside(cellX, cellY) ? m_cells[cellX * kCells + cellY] : nullptr;
}
