/*
 * Checks two parts of the crash reporter: where the report file goes for a given program path, and
 * how a signal with its code and address turns into an exception code and its two names. The path
 * tests use a temporary folder and environment variables that hold for a scope. The code tests
 * need neither; a helper fills their crash contexts with a fixed stack range, and each row is
 * followed from context to code to names.
 */
#include "Sys/CrashReporter.h"

#include "../platform/ScopedEnvironment.h"
#include "../platform/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace
{

using Karvo::CrashReporter;
using platform::system::CrashContext;

TEST(CrashReporterPath, ReplacesTheExtensionOrAppendsOne)
{
    TempFolder folder;
    // The dotted folder has to exist, because a program folder that cannot be written sends the
    // report to the state folder instead.
    std::filesystem::create_directories(folder.Path("my.folder"));
    // The last dot of the file name starts the extension, so "a.b.c" gives "a.b.ERR". Dots in a
    // folder's name and a leading dot do not count: "my.folder/DaubrixApp" and ".hidden" get
    // ".ERR" appended.
    const struct
    {
        const char* program;
        const char* report;
    } cases[] = {
        {"DaubrixApp.exe", "DaubrixApp.ERR"},
        {"DaubrixApp", "DaubrixApp.ERR"},
        {"my.folder/DaubrixApp", "my.folder/DaubrixApp.ERR"},
        {".hidden", ".hidden.ERR"},
        {"a.b.c", "a.b.ERR"},
        {"x.", "x.ERR"},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(CrashReporter::ReportPathFor(folder.Path(entry.program)),
                  folder.Path(entry.report))
            << entry.program;
    }
}

TEST(CrashReporterPath, AFolderThatCannotBeWrittenFallsBackToTheStateFolder)
{
    TempFolder folder;
    {
        ScopedEnvironment state("XDG_STATE_HOME", folder.Path("state").c_str());
        EXPECT_EQ(CrashReporter::ReportPathFor("/nonexistent-daubrix/bin/DaubrixApp.bin"),
                  folder.Path("state/daubrix/DaubrixApp.ERR"));
        // Nothing in the test makes this folder, so finding the path must also create it.
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path("state/daubrix")));
    }
    ScopedEnvironment state("XDG_STATE_HOME", nullptr);
    ScopedEnvironment home("HOME", folder.Path("home").c_str());
    EXPECT_EQ(CrashReporter::ReportPathFor("/nonexistent-daubrix/DaubrixApp"),
              folder.Path("home/.local/state/daubrix/DaubrixApp.ERR"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("home/.local/state/daubrix")));
}

// The stack runs from 0x100000 to 0x200000 with a guard of 0x1000 bytes below it. The default
// address 0x10 is far from both, so a fault there is a plain bad access.
CrashContext Crash(int signal, int code, uintptr_t dataAddress = 0x10, bool hasStack = true)
{
    CrashContext crash;
    crash.signal = signal;
    crash.code = code;
    crash.dataAddress = dataAddress;
    crash.hasStack = hasStack;
    crash.stack.low = 0x100000;
    crash.stack.high = 0x200000;
    crash.stack.guardSize = 0x1000;
    return crash;
}

TEST(CrashReporterCodes, EachSignalHasItsExceptionCodeAndNames)
{
    // The guard covers 0xFF000 up to, but not including, 0x100000: low - 0x1000 still counts as an
    // overflow, while low - 0x1001 and low itself are access violations.
    const struct
    {
        CrashContext crash;
        uint32_t code;
        const char* name;
        const char* userName;
    } cases[] = {
        {Crash(SIGSEGV, SEGV_MAPERR), 0xC0000005, "ACCESS_VIOLATION", "Access Violation"},
        {Crash(SIGBUS, BUS_ADRERR), 0xC0000005, "ACCESS_VIOLATION", "Access Violation"},
        {Crash(SIGILL, ILL_ILLOPN), 0xC000001D, "ILLEGAL_INSTRUCTION", "Illegal instruction"},
        {Crash(SIGFPE, FPE_INTDIV), 0xC0000094, "INT_DIVIDE_BY_ZERO", "Integer divide by zero"},
        {Crash(SIGFPE, FPE_FLTDIV), 0xC000008E, "FLT_DIVIDE_BY_ZERO",
         "Floating point divide by zero"},
        {Crash(SIGFPE, FPE_FLTINV), 0xC0000090, "FLT_INVALID_OPERATION",
         "Floating point invalid operation"},
        {Crash(SIGFPE, FPE_FLTOVF), 0xC0000090, "FLT_INVALID_OPERATION",
         "Floating point invalid operation"},
        {Crash(SIGABRT, SI_TKILL), 0xC0000409, "ABORT", "Program abort"},
        // Inside the guard below the stack, and just outside it.
        {Crash(SIGSEGV, SEGV_ACCERR, 0x100000 - 8), 0xC00000FD, "STACK_OVERFLOW", "Stack overflow"},
        {Crash(SIGSEGV, SEGV_ACCERR, 0x100000 - 0x1000), 0xC00000FD, "STACK_OVERFLOW",
         "Stack overflow"},
        {Crash(SIGSEGV, SEGV_ACCERR, 0x100000 - 0x1001), 0xC0000005, "ACCESS_VIOLATION",
         "Access Violation"},
        {Crash(SIGSEGV, SEGV_ACCERR, 0x100000), 0xC0000005, "ACCESS_VIOLATION", "Access Violation"},
        // A thread without a recorded stack cannot tell an overflow.
        {Crash(SIGSEGV, SEGV_ACCERR, 0x100000 - 8, false), 0xC0000005, "ACCESS_VIOLATION",
         "Access Violation"},
    };
    for (const auto& entry : cases)
    {
        const uint32_t code = CrashReporter::ExceptionCode(entry.crash);
        EXPECT_EQ(code, entry.code) << entry.name << " " << entry.crash.dataAddress;
        // The names are looked up with the computed code, so the row checks the two steps joined
        // as well as each alone.
        EXPECT_STREQ(CrashReporter::ExceptionName(code), entry.name);
        EXPECT_STREQ(CrashReporter::UserExceptionName(code), entry.userName);
    }
}

// These codes come from no row of the signal table. A code without an entry gives a placeholder
// text, not null.
TEST(CrashReporterCodes, CodesOfTheWholeTableKeepTheirNames)
{
    EXPECT_STREQ(CrashReporter::ExceptionName(0x80000003), "BREAKPOINT");
    EXPECT_STREQ(CrashReporter::ExceptionName(0xC0000096), "PRIV_INSTRUCTION");
    EXPECT_STREQ(CrashReporter::UserExceptionName(0xC0000092), "Floating point stack overflow");
    EXPECT_STREQ(CrashReporter::ExceptionName(0x12345678), "UNKNOWN_EXCEPTION");
    EXPECT_STREQ(CrashReporter::UserExceptionName(0xC0000095), "Unknown exception");
}

} // namespace
