#pragma once

// The threads that the program's shut-down waits for: the threads StartThread makes, which their
// owners stop and join, and the sound thread, whose callback a voice's release waits for. Such a
// thread must never block until the process ends, since the shut-down would wait for it.

namespace platform::system
{

// Marks the calling thread as awaited while the scope lives.
class AwaitedThreadScope
{
public:
    AwaitedThreadScope();
    ~AwaitedThreadScope();
    AwaitedThreadScope(const AwaitedThreadScope&) = delete;
    AwaitedThreadScope& operator=(const AwaitedThreadScope&) = delete;

private:
    bool m_outer;
};

// Whether the calling thread is marked.
bool IsAwaitedThread();

} // namespace platform::system
