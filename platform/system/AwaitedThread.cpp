/*
 * Keeps one flag per thread, which the outermost scope sets and clears, so nested scopes leave it
 * standing.
 */
#include "platform/system/AwaitedThread.h"

namespace platform::system
{

namespace
{

thread_local bool t_awaited = false;

} // namespace

AwaitedThreadScope::AwaitedThreadScope() : m_outer(!t_awaited)
{
    t_awaited = true;
}

AwaitedThreadScope::~AwaitedThreadScope()
{
    if (m_outer)
        t_awaited = false;
}

bool IsAwaitedThread()
{
    return t_awaited;
}

} // namespace platform::system
