#pragma once

#include <cstddef>

namespace Karvo
{

// A block of records behind a link to the previous block; containers keep only the newest.
struct KSysBlockChain
{
    KSysBlockChain* previous;

    void* Records() { return this + 1; }

    // Allocates a block of count records of size bytes, links it in front of head and returns
    // it. Throws std::bad_alloc when the heap is exhausted.
    static KSysBlockChain* Create(KSysBlockChain*& head, std::size_t count, std::size_t size);
    // Frees newest and every block before it (null: nothing).
    static void FreeChain(KSysBlockChain* newest);
};

} // namespace Karvo
