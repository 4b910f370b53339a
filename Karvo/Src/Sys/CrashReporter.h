#pragma once

#include "platform/system/CrashSignals.h"

#include <cstdint>
#include <string>

namespace Karvo
{

// Appends a plain-text report of a fault to the program's ".ERR" file, then ends the program
// through FatalExceptionFilter. It runs inside the crash signal handler, so it does only what is
// safe there: everything it needs (the report path, the texts, the module list) is prepared
// before any fault, and it writes with write() alone.
class CrashReporter
{
public:
    // Prepares the report path from the program's full path and installs the handler; the calling
    // thread is registered. One reporter at a time.
    explicit CrashReporter(const std::string& programPath);
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // Puts the signal actions in place before back.
    void Remove();
    const std::string& GetReportPath() const { return m_reportPath; }

    // The open log file the fatal message is also written to (-1: none).
    static void SetLogFileHandle(int fd);

    // The program's path with its extension replaced by "ERR", or with ".ERR" appended when its
    // file name has none; when that folder is not writable, the same name under
    // $XDG_STATE_HOME/daubrix (~/.local/state/daubrix when unset), which is made.
    static std::string ReportPathFor(const std::string& programPath);

    // The exception code a fault stands for, and its names in the report and in the message.
    static uint32_t ExceptionCode(const platform::system::CrashContext& crash);
    static const char* ExceptionName(uint32_t code);
    static const char* UserExceptionName(uint32_t code);

    // The exit code of a process that a fault ended.
    static int ExitCodeFor(int signal) { return 128 + signal; }

    // Writes the report and hands on to FatalExceptionFilter.
    static void Filter(const platform::system::CrashContext& crash);

private:
    void WriteReport(const platform::system::CrashContext& crash) const;

    std::string m_reportPath;
    bool m_installed = false;
};

// Writes "<name> at address 0x<address>.  Please submit the .err file to tech support." to
// standard error and, after "APP: *** Fatal Error ***", to the open log file, then ends the
// process with CrashReporter::ExitCodeFor(signal). Saves no settings and runs no shut-down.
[[noreturn]] void FatalExceptionFilter(uint32_t code, uint64_t address, int signal);

} // namespace Karvo
