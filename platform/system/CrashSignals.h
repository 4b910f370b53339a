#pragma once

// The faults that end the program (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), caught on an
// alternate signal stack and handed to one handler with what it needs to report them.
//
// Every engine thread registers itself (RegisterCrashThread, or a CrashThreadScope around its
// body): its stack range is recorded, so that the handler can walk that stack without touching
// anything else, and it gets an alternate signal stack of its own, so that the handler still runs
// when the thread's stack has overflowed. Threads that StartThread makes are registered by it.
//
// Everything the handler is given, and everything marked "safe in a signal handler" here, reads
// only memory that was prepared before the fault.

#include <cstddef>
#include <cstdint>

namespace platform::system
{

// The processor's registers at the fault (x86-64; zero elsewhere).
struct CrashRegisters
{
    uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    uint64_t rip = 0, rsp = 0, rbp = 0, flags = 0;
    uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};

// A thread's stack: [low, high), with guardSize bytes of guard below low.
struct StackRange
{
    uintptr_t low = 0;
    uintptr_t high = 0;
    size_t guardSize = 0;

    bool Holds(uintptr_t address, size_t bytes) const
    {
        return address >= low && address <= high && high - address >= bytes;
    }
    bool GuardHolds(uintptr_t address) const { return address < low && low - address <= guardSize; }
};

struct CrashContext
{
    int signal = 0;
    int code = 0;              // the signal's si_code (FPE_INTDIV, SEGV_MAPERR...)
    uintptr_t dataAddress = 0; // the address the faulting access touched (si_addr)
    CrashRegisters registers;
    bool hasStack = false; // false on a thread that did not register
    StackRange stack;
};

// Runs on the faulting thread's alternate stack; must do only what is safe in a signal handler
// and should end the process. When it returns, the signal's default action ends it.
using CrashHandler = void (*)(const CrashContext& context);

// Installs the handler for the five crash signals and registers the calling thread; the actions
// in place before are kept for RemoveCrashHandler. Also prepares the module list. False, with
// errno set, when the system refused.
bool InstallCrashHandler(CrashHandler handler);
// Puts the earlier actions back.
void RemoveCrashHandler();

// Records the calling thread's stack range and gives it an alternate signal stack; a second
// call on the same thread does nothing. False, with errno set, when either failed.
bool RegisterCrashThread();
// Takes the alternate stack back and forgets the range.
void UnregisterCrashThread();

// The calling thread's recorded stack; false on a thread that did not register. Safe in a signal
// handler.
bool CurrentThreadStack(StackRange& range);

// Registers the thread for the life of the object.
class CrashThreadScope
{
public:
    CrashThreadScope() : m_registered(RegisterCrashThread()) {}
    ~CrashThreadScope()
    {
        if (m_registered)
            UnregisterCrashThread();
    }
    CrashThreadScope(const CrashThreadScope&) = delete;
    CrashThreadScope& operator=(const CrashThreadScope&) = delete;

private:
    bool m_registered;
};

// Where a code address lies: the file of its module and the module's load base.
struct ModuleAddress
{
    const char* path = nullptr;
    uintptr_t base = 0;
};

// Reads the loader's list of modules anew; called after every library load and unload.
void RefreshModuleList();
// The module holding address in the list last prepared; false when none does. Safe in a signal
// handler.
bool FindModule(uintptr_t address, ModuleAddress& module);

} // namespace platform::system
