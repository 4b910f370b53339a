#pragma once

#include "Sys/KSysWindowPlacement.h"

#include <cstdint>

namespace Karvo
{

class KSysConsoleControl;
class KSysConsoleOutput;

// The console: every log text the moment it is logged, one line per text line, coloured by the
// word before the line's first colon, under a status line that a program-supplied function
// refreshes twice a second. It is a sink of the log and runs a thread of its own, which does all
// the writing: a logging thread only queues its lines, so nothing waits on the terminal while the
// log lock is held. A process-wide module, not a class.
class KSysConsole
{
public:
    using StatusCallback = const char* (*)();

    static constexpr int kLineBufferSize = 1024;
    static constexpr uint32_t kStatusRefreshMs = 500;
    static constexpr uint32_t kColourBlue = 0xFF0000;
    static constexpr uint32_t kColourRed = 0x0000FF;
    static constexpr uint32_t kColourBlack = 0x000000;

    // Where the console writes; null (the default) is the terminal on standard output. Set it
    // while the console is stopped; the output outlives its use.
    static void SetOutput(KSysConsoleOutput* output);

    // Empties the line buffer, fills the colour map, starts the thread and waits until it has
    // registered the log sink. False when the thread cannot start.
    static bool Start();
    // Writes every line still queued, takes the status line away and ends the thread.
    static void Stop();
    static bool IsRunning();

    // While hidden, lines are not written and there is no status line.
    static bool IsVisible();
    static void Show(bool show);
    // The console has no window of its own: the rectangle is kept as given, so that a placement
    // read from the settings is stored back unchanged. GetRect leaves rect as it is until a
    // rectangle was set.
    static void SetRect(const KSysScreenRect& rect);
    static void GetRect(KSysScreenRect& rect);

    // Appends text while the console runs: each line feed ends a line, which is queued for the
    // thread; text after the last line feed waits for the next call. A line that fills the
    // buffer is queued as it is, and the rest of the text starts the next one.
    static void AddText(const char* text);
    static void SetStatusCallback(StatusCallback callback);
    // The log's sink: texts logged while a display surface is locked do not reach the console.
    static void LogSink(const char* text);

    // The console as the settings code sees it.
    static KSysConsoleControl& Control();
};

} // namespace Karvo
