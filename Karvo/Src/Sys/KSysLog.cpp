#include "Sys/KSysLog.h"

#include "Sys/KSysCriticalSection.h"
#include "Sys/KSysFile.h"
#include "Sys/KSysList.h"

#include "platform/system/SystemBackend.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Karvo
{

namespace
{

constexpr int kLogBufferSize = 512;

struct LogState
{
    KSysCriticalSection lock;
    KSysListOf<KSysLogSink> sinks;
    KSysFile* file = nullptr;
};

// Made on first use and never destroyed, so that static destructors may still log.
LogState& State()
{
    static LogState* const state = new LogState;
    return *state;
}

class LogLockGuard
{
public:
    explicit LogLockGuard(KSysCriticalSection& lock) : m_lock(lock) { m_lock.Enter(); }
    ~LogLockGuard() { m_lock.Leave(); }
    LogLockGuard(const LogLockGuard&) = delete;
    LogLockGuard& operator=(const LogLockGuard&) = delete;

private:
    KSysCriticalSection& m_lock;
};

// Whether the whole formatted text, of which the buffer holds only the start, ends in a newline.
__attribute__((format(printf, 2, 0))) bool FullTextEndsInNewline(int length, const char* format,
                                                                 va_list args)
{
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    return length > 0 && text[static_cast<size_t>(length) - 1] == '\n';
}

// Formats into buffer; returns the length kept. A text too long for the buffer is cut at its
// last byte, and its final line end, when it has one, is kept.
__attribute__((format(printf, 2, 0))) int FormatLogText(char (&buffer)[kLogBufferSize],
                                                        const char* format, va_list args)
{
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (length < 0)
    {
        buffer[0] = '\0';
        va_end(again);
        return 0;
    }
    if (length < kLogBufferSize)
    {
        va_end(again);
        return length;
    }
    if (FullTextEndsInNewline(length, format, again))
    {
        buffer[kLogBufferSize - 2] = '\n';
    }
    va_end(again);
    return kLogBufferSize - 1;
}

} // namespace

void KSysLog(const char* format, ...)
{
    char buffer[kLogBufferSize];
    va_list args;
    va_start(args, format);
    const int length = FormatLogText(buffer, format, args);
    va_end(args);

    LogState& state = State();
    LogLockGuard guard(state.lock);
    platform::system::Backend().DebugOutput(buffer);
    if (state.file != nullptr)
    {
        state.file->Write(buffer, static_cast<uint32_t>(length));
    }
    for (auto* node = state.sinks.GetHead(); node != nullptr; node = node->next)
    {
        node->value(buffer);
    }
}

void KSysLogAddSink(KSysLogSink sink)
{
    LogState& state = State();
    LogLockGuard guard(state.lock);
    if (state.sinks.Find(sink) == nullptr)
    {
        state.sinks.AddTail(sink);
    }
}

void KSysLogSetFile(KSysFile* file)
{
    LogState& state = State();
    LogLockGuard guard(state.lock);
    state.file = file;
}

} // namespace Karvo
