/*
 * Turns a fatal signal into a text report and the end of the process. The constructor works out
 * the report path, publishes the object in g_reporter and installs Filter as the handler. On a
 * fault Filter finds the reporter through that pointer, WriteReport appends the code, the
 * registers and the call stack, and FatalExceptionFilter prints the message and exits. The path
 * needs allocation and folder checks, so it is settled before any fault; afterwards the text is
 * built in stack buffers and sent out with plain system calls.
 */
#include "Sys/CrashReporter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Karvo
{

namespace
{

using platform::system::CrashContext;
using platform::system::ModuleAddress;
using platform::system::StackRange;

// The fourteen general registers, gathered in one line object, take 292 bytes. A stack line takes
// 59 bytes besides its module path, and when a very long path fills the buffer the closing newline
// is cut too.
constexpr size_t kLineBufferSize = 1024;
// Counts the faulting line as well, so at most 255 return addresses follow it.
constexpr int kMaxStackLines = 256;
// ExceptionCode returns one of these seven values. Both name tables list all seven, so a new one
// must be added to both or its fault is reported as unknown.
constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kFloatDivideByZero = 0xC000008E;
constexpr uint32_t kFloatInvalidOperation = 0xC0000090;
constexpr uint32_t kIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kStackOverflow = 0xC00000FD;
constexpr uint32_t kAbort = 0xC0000409;

struct CodeName
{
    uint32_t code;
    const char* name;
};

constexpr CodeName kReportNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
    {0xC0000409, "ABORT"},
};

constexpr CodeName kUserNames[] = {
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In page error"},
    {0xC000001D, "Illegal instruction"},
    {0xC000008E, "Floating point divide by zero"},
    {0xC0000090, "Floating point invalid operation"},
    {0xC0000092, "Floating point stack overflow"},
    {0xC0000094, "Integer divide by zero"},
    {0xC0000096, "Privileged instruction"},
    {0xC00000FD, "Stack overflow"},
    {0xC0000409, "Program abort"},
};

// Null means the code is not listed; the callers put their own text in its place, since Add would
// read through a null pointer.
template <size_t N> const char* FindName(const CodeName (&names)[N], uint32_t code)
{
    for (const CodeName& entry : names)
    {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

// One line of text built without the C library's formatting, which is not safe in a signal
// handler. A line too long for the buffer is cut.
class ReportLine
{
public:
    ReportLine& Add(const char* text)
    {
        while (*text && m_length < kLineBufferSize)
            m_buffer[m_length++] = *text++;
        return *this;
    }
    ReportLine& Hex(uint64_t value, int digits, bool lowerCase = false)
    {
        const char* digitSet = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
        // The width is fixed: value 1 in 4 digits is shifted by 12, 8, 4 and 0 and gives 0001.
        // Digits above the width are dropped, so 0x12345 in 4 digits gives 2345.
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        {
            if (m_length < kLineBufferSize)
                m_buffer[m_length++] = digitSet[(value >> shift) & 0xF];
        }
        return *this;
    }
    // Writes the line (when fd is open) and empties it.
    void WriteTo(int fd)
    {
        // A write may take only part of the line, so the loop goes on from where it stopped. An
        // interrupted call is repeated; any other failure, or a write of nothing, drops the rest
        // rather than spin inside the handler.
        size_t written = 0;
        while (fd >= 0 && written < m_length)
        {
            const ssize_t result = write(fd, m_buffer + written, m_length - written);
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0)
                break;
            written += static_cast<size_t>(result);
        }
        // Emptied even when nothing was written, so the callers can reuse one object for line
        // after line.
        m_length = 0;
    }

private:
    char m_buffer[kLineBufferSize];
    size_t m_length = 0;
};

// Filter is static and gets no object, so it finds the reporter here. An atomic can be read in a
// signal handler, where waiting for a mutex held by the interrupted code would never end.
std::atomic<const CrashReporter*> g_reporter{nullptr};
std::atomic<int> g_logFile{-1};

// "<section>:<offset> <module>" of a code address: the module's only section counts from its load
// base. An address in no module keeps itself as the offset.
void AddLogicalAddress(ReportLine& line, uint64_t address, int sectionDigits)
{
    ModuleAddress module;
    if (platform::system::FindModule(static_cast<uintptr_t>(address), module))
    {
        // With base 0x400000, address 0x401234 and 4 section digits this gives
        // "0001:0000000000001234 " and then the path.
        line.Hex(1, sectionDigits).Add(":").Hex(address - module.base, 16).Add(" ");
        line.Add(module.path);
    }
    else
    {
        line.Hex(0, sectionDigits).Add(":").Hex(address, 16).Add(" (no module)");
    }
}

void WriteRegisters(int fd, const platform::system::CrashRegisters& r)
{
    ReportLine line;
    line.Add("\nRegisters:\n").WriteTo(fd);
    const struct
    {
        const char* label;
        uint64_t value;
    } general[] = {
        {"RAX:", r.rax}, {"RBX:", r.rbx}, {"RCX:", r.rcx}, {"RDX:", r.rdx}, {"RSI:", r.rsi},
        {"RDI:", r.rdi}, {"R8:", r.r8},   {"R9:", r.r9},   {"R10:", r.r10}, {"R11:", r.r11},
        {"R12:", r.r12}, {"R13:", r.r13}, {"R14:", r.r14}, {"R15:", r.r15},
    };
    for (const auto& entry : general)
        line.Add(entry.label).Hex(entry.value, 16).Add("\n");
    line.WriteTo(fd);
    line.Add("CS:RIP:").Hex(r.cs, 4).Add(":").Hex(r.rip, 16).Add("\n").WriteTo(fd);
    line.Add("SS:RSP:").Hex(r.ss, 4).Add(":").Hex(r.rsp, 16);
    line.Add("  RBP:").Hex(r.rbp, 16).Add("\n").WriteTo(fd);
    line.Add("DS:").Hex(r.ds, 4).Add("  ES:").Hex(r.es, 4).Add("  FS:").Hex(r.fs, 4);
    line.Add("  GS:").Hex(r.gs, 4).Add("\n").WriteTo(fd);
    line.Add("Flags:").Hex(r.flags, 16).Add("\n").WriteTo(fd);
}

void WriteStackLine(int fd, uint64_t address, uint64_t frame)
{
    ReportLine line;
    line.Hex(address, 16).Add("  ").Hex(frame, 16).Add("  ");
    AddLogicalAddress(line, address, 4);
    line.Add("\n").WriteTo(fd);
}

bool IsFrameAt(const StackRange& stack, uint64_t frame)
{
    // The 16 bytes are the two words a frame record holds, the caller's frame pointer and the
    // return address. This check must pass before FrameWords is read.
    return frame % 16 == 0 && stack.Holds(static_cast<uintptr_t>(frame), 16);
}

const uint64_t* FrameWords(uint64_t frame)
{
    return reinterpret_cast<const uint64_t*>(static_cast<uintptr_t>(frame));
}

// A frame record: it links to a frame further up and holds a return address into a module.
bool IsFrameRecord(const StackRange& stack, uint64_t frame)
{
    ModuleAddress module;
    // The order matters: the range check stands first because the later terms read the frame's
    // memory.
    return IsFrameAt(stack, frame) && FrameWords(frame)[0] > frame &&
           IsFrameAt(stack, FrameWords(frame)[0]) &&
           platform::system::FindModule(static_cast<uintptr_t>(FrameWords(frame)[1]), module);
}

// Code built without frame pointers (the C library's, where abort faults) leaves anything in the
// frame register: the chain then starts at the first frame record above the stack pointer whose
// caller's frame is a record too (a lone match is more likely saved registers).
uint64_t FirstFrameAbove(const StackRange& stack, uint64_t stackPointer)
{
    // Rounds the stack pointer up to 16, so 0x1008 becomes 0x1010 and 0x1010 stays. The search
    // ends where the stack does.
    for (uint64_t frame = (stackPointer + 15) & ~uint64_t{15}; IsFrameAt(stack, frame); frame += 16)
    {
        if (IsFrameRecord(stack, frame) && IsFrameRecord(stack, FrameWords(frame)[0]))
            return frame;
    }
    // Zero lies in no stack, so the caller's loop does not start.
    return 0;
}

// Walks the frame-pointer chain: each frame holds the caller's frame pointer and, after it, the
// return address. A frame is followed only while the next one is 16-byte aligned, lies further up
// and inside the thread's recorded stack, so no other memory is read. Without a recorded stack
// the walk ends after the faulting frame.
void WriteCallStack(int fd, const CrashContext& crash)
{
    ReportLine line;
    line.Add("\nCall stack:\n");
    line.Add("Address           Frame             Logical addr          Module\n").WriteTo(fd);
    const platform::system::CrashRegisters& registers = crash.registers;
    // Comes from the registers alone and reads no stack memory, so this line is there even when no
    // stack is recorded.
    WriteStackLine(fd, registers.rip, registers.rbp);
    const StackRange& stack = crash.stack;
    if (!crash.hasStack)
        return;
    uint64_t frame = registers.rbp;
    // Memory below the stack pointer belongs to no live frame, so a frame register pointing there
    // is as useless as one outside the stack.
    if (!IsFrameAt(stack, frame) || frame < registers.rsp)
        frame = FirstFrameAbove(stack, registers.rsp);
    for (int lines = 1; lines < kMaxStackLines && IsFrameAt(stack, frame); ++lines)
    {
        const uint64_t next = FrameWords(frame)[0];
        const uint64_t returnAddress = FrameWords(frame)[1];
        // Each step must move up, so a damaged chain cannot loop. The outermost frame, with no
        // valid link, ends the walk here before its return address is printed.
        if (next <= frame || !IsFrameAt(stack, next))
            return;
        // The return address lies in the caller, so it is shown with the caller's frame rather
        // than the one it was read from.
        WriteStackLine(fd, returnAddress, next);
        frame = next;
    }
}

std::string StateFolder()
{
    // A variable that is set but empty counts as unset. With neither variable the result is empty,
    // and ReportPathFor keeps the path beside the program.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state)
        return std::string(state) + "/daubrix";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/state/daubrix";
    return {};
}

// Makes folder and every missing folder above it.
void MakeFolders(const std::string& folder)
{
    // The search starts at 1 to pass over the root: "/home/a/b" makes "/home", "/home/a" and,
    // after the loop, "/home/a/b". A folder that exists makes mkdir fail, which is ignored.
    for (size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
}

} // namespace

CrashReporter::CrashReporter(const std::string& programPath)
    : m_reportPath(ReportPathFor(programPath))
{
    // Published before the handler goes in, so a fault right after the installation already finds
    // its reporter.
    g_reporter.store(this);
    m_installed = platform::system::InstallCrashHandler(&CrashReporter::Filter);
}

CrashReporter::~CrashReporter()
{
    Remove();
}

void CrashReporter::Remove()
{
    // Makes a second call harmless, as when the destructor follows an explicit Remove.
    if (m_installed)
    {
        platform::system::RemoveCrashHandler();
        m_installed = false;
    }
    // Clears the pointer only while it still names this object. A failed exchange overwrites its
    // first argument, hence the local copy.
    const CrashReporter* self = this;
    g_reporter.compare_exchange_strong(self, nullptr);
}

void CrashReporter::SetLogFileHandle(int fd)
{
    // The descriptor is borrowed: whoever closes the file sets -1 first, or the message could land
    // in another file that got the same number.
    g_logFile.store(fd);
}

std::string CrashReporter::ReportPathFor(const std::string& programPath)
{
    // "/opt/g/play.bin" gives "/opt/g/play.ERR". In "/opt/v1.2/play" the last point lies before
    // the file name, so nothing is cut and the result is "/opt/v1.2/play.ERR".
    const size_t slash = programPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t point = programPath.rfind('.');
    // A point that starts the file name marks a hidden file, not an extension.
    const bool hasExtension = point != std::string::npos && point > nameStart;
    const std::string stem = hasExtension ? programPath.substr(0, point) : programPath;
    const std::string path = stem + ".ERR";
    const std::string folder = nameStart == 0 ? std::string(".") : programPath.substr(0, slash);
    if (access(folder.c_str(), W_OK) == 0)
        return path;
    const std::string state = StateFolder();
    if (state.empty())
        return path;
    MakeFolders(state);
    // The path differs from programPath only behind nameStart, so the same index still marks its
    // file name.
    return state + "/" + path.substr(nameStart);
}

uint32_t CrashReporter::ExceptionCode(const CrashContext& crash)
{
    switch (crash.signal)
    {
    case SIGSEGV:
    case SIGBUS:
        // Running off the end of the stack arrives as an ordinary memory fault; only an address
        // inside the guard area of the recorded stack tells it apart.
        return crash.hasStack && crash.stack.GuardHolds(crash.dataAddress) ? kStackOverflow
                                                                           : kAccessViolation;
    case SIGILL:
        return kIllegalInstruction;
    case SIGFPE:
        // Integer division by zero raises SIGFPE as well, so the signal's code must separate it.
        // Floating-point codes other than division by zero share one exception code.
        if (crash.code == FPE_INTDIV)
            return kIntegerDivideByZero;
        return crash.code == FPE_FLTDIV ? kFloatDivideByZero : kFloatInvalidOperation;
    default:
        return kAbort;
    }
}

const char* CrashReporter::ExceptionName(uint32_t code)
{
    const char* name = FindName(kReportNames, code);
    return name ? name : "UNKNOWN_EXCEPTION";
}

const char* CrashReporter::UserExceptionName(uint32_t code)
{
    const char* name = FindName(kUserNames, code);
    return name ? name : "Unknown exception";
}

void CrashReporter::Filter(const CrashContext& crash)
{
    // The report comes before the message because FatalExceptionFilter does not return. With no
    // reporter the process still ends with the message.
    const CrashReporter* reporter = g_reporter.load();
    if (reporter)
        reporter->WriteReport(crash);
    FatalExceptionFilter(ExceptionCode(crash), crash.registers.rip, crash.signal);
}

void CrashReporter::WriteReport(const CrashContext& crash) const
{
    // Appending keeps the reports of earlier faults. If the file cannot be opened the report is
    // given up, and Filter goes on to the message.
    const int fd = open(m_reportPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    const uint32_t code = ExceptionCode(crash);
    ReportLine line;
    // Each part is written as soon as it is built, so a second fault during the stack walk would
    // not take the earlier lines with it.
    line.Add("//=====================================================\n").WriteTo(fd);
    line.Add("Exception code: ").Hex(code, 8).Add(" ").Add(ExceptionName(code)).Add("\n");
    line.WriteTo(fd);
    line.Add("Fault address:  ").Hex(crash.registers.rip, 16).Add(" ");
    AddLogicalAddress(line, crash.registers.rip, 2);
    line.Add("\n").WriteTo(fd);
    WriteRegisters(fd, crash.registers);
    WriteCallStack(fd, crash);
    fsync(fd);
    close(fd);
}

void FatalExceptionFilter(uint32_t code, uint64_t address, int signal)
{
    const auto addMessage = [code, address](ReportLine& line)
    {
        line.Add(CrashReporter::UserExceptionName(code)).Add(" at address 0x");
        line.Hex(address, 16, true).Add(".  Please submit the .err file to tech support.\n");
    };
    ReportLine line;
    line.Add("Fatal Error: ");
    addMessage(line);
    line.WriteTo(STDERR_FILENO);
    const int log = g_logFile.load();
    if (log >= 0)
    {
        line.Add("APP: *** Fatal Error ***\nAPP: ");
        addMessage(line);
        line.WriteTo(log);
    }
    // _exit runs no exit handlers and no static destructors, which could hang or fault again on
    // damaged state. SIGSEGV, signal 11, gives exit code 139.
    _exit(CrashReporter::ExitCodeFor(signal));
}

} // namespace Karvo
