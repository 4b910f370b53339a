/*
 * Carries text from the threads that log it to an output through one queue. AddText cuts the text
 * into lines under the state's mutex, picks each line's colour and sets the wake event, on which
 * the console thread lets ConsoleWriter take and write what is queued. Start builds the colour map
 * and the events before the thread that relies on them, and Stop joins that thread before taking
 * them down. The running flag decides whether AddText and Show queue anything.
 */
#include "Sys/KSysConsole.h"

#include "Gfx/KGfxPixelOps.h"
#include "Sys/KSysConsoleControl.h"
#include "Sys/KSysConsoleTerminal.h"
#include "Sys/KSysLog.h"
#include "Sys/KSysStringMap.h"

#include "platform/system/SystemBackend.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace Karvo
{

namespace
{

using platform::system::Backend;

struct QueuedItem
{
    // While the console runs, visibility changes travel in the same queue as the lines, so each
    // takes effect at its place among them.
    enum class Kind
    {
        Line,
        Show,
        Hide,
    };
    Kind kind;
    std::string text;
    uint32_t colour = 0;
};

struct ConsoleState
{
    // Guards everything below but the atomics.
    std::mutex mutex;
    std::deque<QueuedItem> queue;
    char line[KSysConsole::kLineBufferSize] = {};
    int lineLength = 0;
    // Null while the console is stopped; ColourOfLocked then falls back to black.
    std::unique_ptr<KSysStringMapOf<uint32_t>> colours;
    bool hasRect = false;
    KSysScreenRect rect;
    KSysConsoleOutput* output = nullptr;

    // Atomic so that AddText and LogSink can return without taking the mutex while the console is
    // stopped.
    std::atomic<bool> running{false};
    std::atomic<bool> visible{false};
    std::atomic<KSysConsole::StatusCallback> status{nullptr};

    // Owned by the thread that starts and stops the console.
    std::unique_ptr<KSysConsoleTerminal> terminal;
    std::unique_ptr<platform::system::Thread> thread;
    std::unique_ptr<platform::system::Event> ready;
    std::unique_ptr<platform::system::Event> stop;
    std::unique_ptr<platform::system::Event> wake;
};

// Made on first use and never destroyed: the log may call the sink while statics go.
ConsoleState& State()
{
    static ConsoleState* const state = new ConsoleState;
    return *state;
}

// Forwards to the static functions and holds no state, so one instance serves all callers of
// Control.
class ConsoleControl : public KSysConsoleControl
{
public:
    bool IsVisible() const override { return KSysConsole::IsVisible(); }
    void Show(bool show) override { KSysConsole::Show(show); }
    void SetRect(const KSysScreenRect& rect) override { KSysConsole::SetRect(rect); }
    void GetRect(KSysScreenRect& rect) const override { KSysConsole::GetRect(rect); }
};

// Under the state's mutex.
void QueueLocked(ConsoleState& state, QueuedItem item)
{
    state.queue.push_back(std::move(item));
    if (state.wake)
        state.wake->Set();
}

// The colour map's entry for the text before the line's first colon, else black.
uint32_t ColourOfLocked(const ConsoleState& state, const char* line)
{
    uint32_t colour = KSysConsole::kColourBlack;
    const char* colon = std::strchr(line, ':');
    // "ERROR: no file" looks up "ERROR", which Start maps to red; a line without a colon skips the
    // lookup.
    if (colon && state.colours)
        state.colours->Lookup(std::string(line, static_cast<size_t>(colon - line)).c_str(), colour);
    return colour;
}

void QueueLineLocked(ConsoleState& state)
{
    // There is room for the terminator because AddText keeps lineLength at kLineBufferSize - 1 or
    // less. The item takes its own copy of the text, so the buffer can be reused at once.
    state.line[state.lineLength] = '\0';
    QueueLocked(state, {QueuedItem::Kind::Line, std::string(state.line, state.lineLength),
                        ColourOfLocked(state, state.line)});
    state.lineLength = 0;
}

// The writer: everything the console shows is written here.
class ConsoleWriter
{
public:
    explicit ConsoleWriter(KSysConsoleOutput& output) : m_output(output) {}

    void Deliver(ConsoleState& state)
    {
        // The whole queue is swapped out so that the mutex is free during the writing; other
        // threads can go on queueing behind a slow output.
        std::deque<QueuedItem> items;
        {
            std::lock_guard<std::mutex> lock(state.mutex);
            items.swap(state.queue);
        }
        for (const QueuedItem& item : items)
        {
            switch (item.kind)
            {
            case QueuedItem::Kind::Line:
                // A line met while hidden is dropped, not kept for the next Show.
                if (m_shown)
                    m_output.WriteLine(item.text.c_str(), item.colour);
                break;
            case QueuedItem::Kind::Show:
                m_shown = true;
                RefreshStatus(state);
                break;
            case QueuedItem::Kind::Hide:
                if (m_shown)
                    m_output.ClearStatus();
                m_shown = false;
                break;
            }
        }
    }

    void RefreshStatus(ConsoleState& state)
    {
        // Stamped even while hidden; otherwise RefreshIsDue would stay true and ask for a refresh
        // on every wake.
        m_lastRefresh = Backend().Milliseconds();
        if (!m_shown)
            return;
        const KSysConsole::StatusCallback callback = state.status.load();
        const char* text = callback ? callback() : nullptr;
        m_output.WriteStatus(text ? text : "");
    }

    bool RefreshIsDue() const
    {
        // The unsigned difference survives a wrap of the 32-bit timer: from 0xFFFFFF00 to
        // 0x00000100 it gives 512, which is due.
        return Backend().Milliseconds() - m_lastRefresh >= KSysConsole::kStatusRefreshMs;
    }

    void Finish()
    {
        if (m_shown)
            m_output.ClearStatus();
    }

private:
    KSysConsoleOutput& m_output;
    bool m_shown = false;
    uint32_t m_lastRefresh = 0;
};

void RunConsoleThread(ConsoleState& state, KSysConsoleOutput& output)
{
    ConsoleWriter writer(output);
    // The sink before the ready signal: a text logged as soon as Start returns reaches it.
    KSysLogAddSink(&KSysConsole::LogSink);
    state.ready->Set();
    // The order matters: the loop below takes index 0 as the request to stop.
    platform::system::Event* const events[] = {state.stop.get(), state.wake.get()};
    for (;;)
    {
        const int woken = Backend().WaitForEvents(events, KSysConsole::kStatusRefreshMs);
        writer.Deliver(state);
        if (woken == 0 || woken == platform::system::kWaitFailed)
            break;
        // A steady flow of lines can keep the wait from ever timing out, so the elapsed time is
        // tested as well.
        if (woken == platform::system::kWaitTimedOut || writer.RefreshIsDue())
            writer.RefreshStatus(state);
    }
    // Picks up lines queued while the delivery in the loop was still writing.
    writer.Deliver(state);
    writer.Finish();
}

} // namespace

void KSysConsole::SetOutput(KSysConsoleOutput* output)
{
    ConsoleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.output = output;
}

bool KSysConsole::Start()
{
    ConsoleState& state = State();
    if (state.running.load())
        return true;
    KSysConsoleOutput* output = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.lineLength = 0;
        state.queue.clear();
        state.colours = std::make_unique<KSysStringMapOf<uint32_t>>();
        state.colours->SetAt("KARVO", kColourBlue);
        state.colours->SetAt("ERROR", kColourRed);
        if (!state.output && !state.terminal)
            state.terminal = std::make_unique<KSysConsoleTerminal>();
        output = state.output ? state.output : state.terminal.get();
        // The writer starts hidden and a Show made while stopped only sets the flag, so the flag
        // is turned into the first item of the emptied queue.
        if (state.visible.load())
            state.queue.push_back({QueuedItem::Kind::Show, {}});
    }
    state.ready = Backend().CreateEvent(false, false);
    state.stop = Backend().CreateEvent(false, false);
    state.wake = Backend().CreateEvent(false, false);
    if (state.ready && state.stop && state.wake)
        state.thread =
            Backend().StartThread([&state, output] { RunConsoleThread(state, *output); });
    if (!state.thread)
    {
        // With no thread to join, this only releases the events, the colour map and the queue.
        Stop();
        return false;
    }
    platform::system::Event* const ready[] = {state.ready.get()};
    Backend().WaitForEvents(ready, platform::system::kWaitForever);
    state.running.store(true);
    return true;
}

// Clearing the flag first turns away new text while the thread writes what is queued. The join is
// done without the mutex, because the thread needs it to take the queue. The mutex is then held
// for the resets, since QueueLocked tests and sets the wake event under it.
void KSysConsole::Stop()
{
    ConsoleState& state = State();
    state.running.store(false);
    if (state.thread)
    {
        state.stop->Set();
        state.thread->Join(platform::system::kWaitForever);
        state.thread.reset();
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    state.ready.reset();
    state.stop.reset();
    state.wake.reset();
    state.colours.reset();
    state.queue.clear();
}

bool KSysConsole::IsRunning()
{
    return State().running.load();
}

bool KSysConsole::IsVisible()
{
    return State().visible.load();
}

void KSysConsole::Show(bool show)
{
    ConsoleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A repeated request changes nothing and queues nothing. Flag and queue change under one lock,
    // so the items keep the order of the calls.
    if (state.visible.exchange(show) == show)
        return;
    if (state.running.load())
        QueueLocked(state, {show ? QueuedItem::Kind::Show : QueuedItem::Kind::Hide, {}});
}

void KSysConsole::SetRect(const KSysScreenRect& rect)
{
    ConsoleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.rect = rect;
    state.hasRect = true;
}

void KSysConsole::GetRect(KSysScreenRect& rect)
{
    ConsoleState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.hasRect)
        rect = state.rect;
}

void KSysConsole::AddText(const char* text)
{
    ConsoleState& state = State();
    if (!state.running.load() || !text)
        return;
    // Held for the whole text, so the lines of one call are not mixed with those of another
    // thread.
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const char* c = text; *c; ++c)
    {
        if (*c == '\n')
        {
            QueueLineLocked(state);
            continue;
        }
        // Tested before storing, so a line of exactly 1023 characters and its line feed make one
        // item, with no empty line after it. Of 1030 characters without a line feed, 1023 are
        // queued and 7 stay in the buffer.
        if (state.lineLength == kLineBufferSize - 1)
            QueueLineLocked(state);
        state.line[state.lineLength++] = *c;
    }
}

// The callback runs on the console's thread without the state's mutex held; a null callback or a
// null result gives an empty status.
void KSysConsole::SetStatusCallback(StatusCallback callback)
{
    State().status.store(callback);
}

void KSysConsole::LogSink(const char* text)
{
    // The surface count is looked at here alone; a direct AddText is queued whatever its value.
    if (State().running.load() && KGfxLockedSurfaceCount.load() == 0)
        AddText(text);
}

KSysConsoleControl& KSysConsole::Control()
{
    static ConsoleControl control;
    return control;
}

} // namespace Karvo
