// Child processes that fault: each must leave one report appended to its ".ERR" file, the fatal
// message on standard error and in the log, and a non-zero exit code.

#include "Sys/CrashReporter.h"

#include "../platform/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iomanip>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Outside the anonymous namespace, so that dladdr can name these functions.
namespace crash_test
{

volatile int g_sink = 0;
volatile int g_zero = 0;
int* volatile g_null = nullptr;

__attribute__((noinline, no_sanitize_undefined)) void WriteThroughNull()
{
    *g_null = 1;
    g_sink = 2;
}

__attribute__((noinline, no_sanitize_undefined)) void DivideByZero()
{
    g_sink = g_sink / g_zero;
}

__attribute__((noinline)) int Recurse(int depth)
{
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (g_zero == 1)
        return 0;
    return Recurse(depth + 1) + pad[0];
}

[[noreturn]] __attribute__((noinline)) void CallAbort()
{
    std::abort();
}

enum class Fault
{
    Null,
    Divide,
    Abort,
    StackOverflow,
};

// Keeps its own frame on the stack below the fault (no tail call), so that the walk shows it.
__attribute__((noinline)) void RaiseFault(Fault fault)
{
    switch (fault)
    {
    case Fault::Null:
        WriteThroughNull();
        break;
    case Fault::Divide:
        DivideByZero();
        break;
    case Fault::Abort:
        CallAbort();
    case Fault::StackOverflow:
        g_sink = Recurse(0);
        break;
    }
    g_sink = 3;
}

// In the child: a reporter with a log file, then the fault on this thread or on another one.
__attribute__((noinline)) void CrashChild(const std::string& programPath,
                                          const std::string& logPath, Fault fault, bool onThread,
                                          bool registerThread)
{
    Karvo::CrashReporter reporter(programPath);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Karvo::CrashReporter::SetLogFileHandle(log);
    if (!onThread)
    {
        RaiseFault(fault);
        g_sink = 4;
        return;
    }
    std::thread thread(
        [fault, registerThread]
        {
            if (registerThread)
            {
                platform::system::CrashThreadScope scope;
                RaiseFault(fault);
            }
            else
            {
                RaiseFault(fault);
            }
        });
    thread.join();
}

} // namespace crash_test

namespace
{

using crash_test::Fault;
using crash_test::RaiseFault;
using Karvo::CrashReporter;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The lines of the report's call stack, after its heading.
std::vector<std::string> StackLines(const std::string& report)
{
    std::vector<std::string> lines;
    const size_t heading = report.find("Address           Frame");
    if (heading == std::string::npos)
        return lines;
    std::istringstream in(report.substr(report.find('\n', heading) + 1));
    for (std::string line; std::getline(in, line) && !line.empty() && line[0] != '/';)
        lines.push_back(line);
    return lines;
}

// The name of the function that holds a code address of this program.
std::string FunctionAt(uint64_t address)
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || info.dli_sname == nullptr)
        return {};
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const std::string name = demangled ? demangled : info.dli_sname;
    std::free(demangled);
    return name;
}

// The address of a stack line, read back in this process: a forked child has the same layout.
uint64_t LineAddress(const std::string& line)
{
    return std::stoull(line.substr(0, 16), nullptr, 16);
}

bool EndedWithCode(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    std::string ProgramPath() const { return m_folder.Path("DaubrixApp"); }
    std::string ReportPath() const { return m_folder.Path("DaubrixApp.ERR"); }
    std::string LogPath() const { return m_folder.Path("Daubrix.log"); }

    void CrashChild(Fault fault, bool onThread, bool registerThread = true) const
    {
        crash_test::CrashChild(ProgramPath(), LogPath(), fault, onThread, registerThread);
    }

    TempFolder m_folder;
};

struct FaultCase
{
    const char* name;
    Fault fault;
    bool onThread;
    int signal;
    const char* codeLine;
    const char* message;
};

class CrashReportFaults : public CrashReportTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(CrashReportFaults, LeaveOneReportTheMessageAndANonZeroExitCode)
{
    const FaultCase& param = GetParam();
    EXPECT_EXIT(
        CrashChild(param.fault, param.onThread),
        [&](int status) { return EndedWithCode(status, 128 + param.signal); },
        std::string("Fatal Error: ") + param.message + " at address 0x[0-9a-f]{16}\\.  " +
            "Please submit the \\.err file to tech support\\.");

    const std::string report = ReadAll(ReportPath());
    EXPECT_EQ(CountOf(report, "//=====================================================\n"), 1u);
    EXPECT_NE(report.find(param.codeLine), std::string::npos) << report;
    EXPECT_NE(report.find("\nRegisters:\nRAX:"), std::string::npos);
    EXPECT_NE(report.find("\nR15:"), std::string::npos);
    EXPECT_NE(report.find("\nCS:RIP:"), std::string::npos);
    EXPECT_NE(report.find("\nFlags:"), std::string::npos);
    const std::string log = ReadAll(LogPath());
    EXPECT_EQ(
        log.rfind("APP: *** Fatal Error ***\nAPP: " + std::string(param.message) + " at address 0x",
                  0),
        0u)
        << log;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashReportFaults,
    ::testing::Values(FaultCase{"NullOnMainThread", Fault::Null, false, SIGSEGV,
                                "Exception code: C0000005 ACCESS_VIOLATION\n", "Access Violation"},
                      FaultCase{"DivideOnMainThread", Fault::Divide, false, SIGFPE,
                                "Exception code: C0000094 INT_DIVIDE_BY_ZERO\n",
                                "Integer divide by zero"},
                      FaultCase{"AbortOnMainThread", Fault::Abort, false, SIGABRT,
                                "Exception code: C0000409 ABORT\n", "Program abort"},
                      FaultCase{"NullOnThread", Fault::Null, true, SIGSEGV,
                                "Exception code: C0000005 ACCESS_VIOLATION\n", "Access Violation"},
                      FaultCase{"StackOverflowOnThread", Fault::StackOverflow, true, SIGSEGV,
                                "Exception code: C00000FD STACK_OVERFLOW\n", "Stack overflow"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(CrashReportTest, FaultAddressLineNamesTheProgramAndItsOffset)
{
    EXPECT_EXIT(
        CrashChild(Fault::Null, false), [](int status) { return status != 0; }, "");
    const std::string report = ReadAll(ReportPath());
    const size_t line = report.find("Fault address:  ");
    ASSERT_NE(line, std::string::npos);
    const std::string text = report.substr(line + 16, report.find('\n', line) - line - 16);
    // "<address> 01:<offset> <module>": the address lies in WriteThroughNull, at its offset from
    // the program's load base.
    const uint64_t address = std::stoull(text.substr(0, 16), nullptr, 16);
    EXPECT_EQ(FunctionAt(address), "crash_test::WriteThroughNull()");
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(address), &info), 0);
    const uint64_t offset = address - reinterpret_cast<uint64_t>(info.dli_fbase);
    std::ostringstream expected;
    expected << std::uppercase << std::hex << std::setfill('0') << " 01:" << std::setw(16) << offset
             << " ";
    EXPECT_EQ(text.substr(16, 21), expected.str());
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(text.substr(37), self);
}

// The functions of the report's call stack: the faulting instruction's, then those the return
// addresses lie in (a return address may follow the last call of a function, so one byte before
// it is named).
std::vector<std::string> StackFunctions(const std::string& report)
{
    std::vector<std::string> functions;
    for (const std::string& line : StackLines(report))
    {
        const uint64_t address = LineAddress(line);
        functions.push_back(FunctionAt(functions.empty() ? address : address - 1));
    }
    return functions;
}

TEST_F(CrashReportTest, CallStackWalksFromTheFaultThroughItsCallers)
{
    // A fault in a function that keeps no frame of its own (a leaf, or the C library's abort)
    // names it first and goes on with the frames above it.
    const struct
    {
        Fault fault;
        const char* first;
        std::vector<std::string> callers;
    } cases[] = {
        {Fault::Null, "crash_test::WriteThroughNull()", {"crash_test::CrashChild"}},
        {Fault::Divide, "crash_test::DivideByZero()", {"crash_test::CrashChild"}},
        {Fault::Abort, "", {"crash_test::CallAbort()", "crash_test::CrashChild"}},
    };
    for (const auto& entry : cases)
    {
        std::remove(ReportPath().c_str());
        EXPECT_EXIT(
            CrashChild(entry.fault, false), [](int status) { return status != 0; }, "");
        const std::vector<std::string> functions = StackFunctions(ReadAll(ReportPath()));
        ASSERT_FALSE(functions.empty());

        if (*entry.first)
        {
            EXPECT_EQ(functions[0], entry.first);
        }
        size_t next = 1;
        for (const std::string& caller : entry.callers)
        {
            while (next < functions.size() && functions[next].find(caller) != 0)
                ++next;
            EXPECT_LT(next, functions.size()) << caller << " missing, or out of order";
            ++next;
        }
    }
}

TEST_F(CrashReportTest, AThreadWithoutARecordedStackStopsAfterTheFaultingFrame)
{
    EXPECT_EXIT(
        CrashChild(Fault::Null, true, false), [](int status) { return status != 0; }, "");
    const std::vector<std::string> lines = StackLines(ReadAll(ReportPath()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(FunctionAt(LineAddress(lines[0])), "crash_test::WriteThroughNull()");
}

TEST_F(CrashReportTest, TwoFaultsInTwoRunsAppendTwoReports)
{
    EXPECT_EXIT(
        CrashChild(Fault::Null, false), [](int status) { return status != 0; }, "");
    EXPECT_EXIT(
        CrashChild(Fault::Divide, false), [](int status) { return status != 0; }, "");
    const std::string report = ReadAll(ReportPath());
    EXPECT_EQ(CountOf(report, "//=====================================================\n"), 2u);
    EXPECT_LT(report.find("ACCESS_VIOLATION"), report.find("INT_DIVIDE_BY_ZERO"));
}

} // namespace
