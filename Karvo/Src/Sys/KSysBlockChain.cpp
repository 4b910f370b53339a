/*
 * Puts a link and its records into one heap allocation, and frees such chains from the newest
 * block to the oldest.
 */
#include "Sys/KSysBlockChain.h"

#include <cstdlib>
#include <new>

namespace Karvo
{

KSysBlockChain* KSysBlockChain::Create(KSysBlockChain*& head, std::size_t count, std::size_t size)
{
    void* memory = std::malloc(sizeof(KSysBlockChain) + count * size);
    if (!memory)
        throw std::bad_alloc();
    KSysBlockChain* block = static_cast<KSysBlockChain*>(memory);
    block->previous = head;
    head = block;
    return block;
}

void KSysBlockChain::FreeChain(KSysBlockChain* newest)
{
    while (newest)
    {
        // Read before the free, since the link lies inside the freed block.
        KSysBlockChain* previous = newest->previous;
        std::free(newest);
        newest = previous;
    }
}

} // namespace Karvo
