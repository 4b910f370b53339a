/*
 * Catches the crash signals on an alternate stack, fills a CrashContext and passes it to the
 * installed handler. The work is split in two: registering a thread, installing the handler and
 * refreshing the modules may allocate and lock, while the signal path reads what they left behind
 * through thread-local storage and atomics. A thread must therefore register before it faults if
 * its stack is to be known, and the module list must be refreshed before addresses are looked up.
 * Two mutexes serialise the preparing side; the signal path takes neither, since the thread it
 * interrupted might hold one.
 */
#include "platform/system/CrashSignals.h"

#include "platform/system/ProgramInfo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <link.h>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

namespace platform::system
{

namespace
{

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kSignalCount = sizeof kCrashSignals / sizeof kCrashSignals[0];
// Room for the handler even when the program is built with sanitizers.
constexpr size_t kAlternateStackSize = 256 * 1024;

// Atomic because OnCrashSignal loads it without g_installMutex.
std::atomic<CrashHandler> g_handler{nullptr};
// Filled by InstallCrashHandler at the same index as kCrashSignals; meaningful only once the
// matching sigaction call has succeeded.
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_installed{false};
std::mutex g_installMutex;

// The thread that is reporting a crash (0: none).
std::atomic<long> g_crashingThread{0};

// Belongs to one thread and is read by the handler on that same thread, so it needs no lock; only
// the order of writes matters.
struct ThreadRecord
{
    bool registered = false;
    StackRange range;
    void* alternateStack = nullptr; // the mapping, guard page included
    size_t mappingSize = 0;
};

// Initial-exec, so that the handler reads it without the loader's help.
__attribute__((tls_model("initial-exec"))) thread_local ThreadRecord t_thread;

size_t PageSize()
{
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// Asks the thread library for the stack's bounds while registering, because these calls are not
// among those a signal handler may make.
bool ReadStackRange(StackRange& range)
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return false;
    void* address = nullptr;
    size_t size = 0;
    size_t guard = 0;
    const bool read = pthread_attr_getstack(&attributes, &address, &size) == 0 &&
                      pthread_attr_getguardsize(&attributes, &guard) == 0;
    // pthread_getattr_np may allocate inside the attributes, so they are destroyed before either
    // outcome returns.
    pthread_attr_destroy(&attributes);
    if (!read)
        return false;
    range.low = reinterpret_cast<uintptr_t>(address);
    range.high = range.low + size;
    // The main thread's stack reports no guard: below it lies the system's gap of at least a
    // page.
    range.guardSize = std::max(guard, PageSize());
    return true;
}

// An alternate stack with a page of guard below it, so that a handler that overruns it faults.
bool MapAlternateStack(ThreadRecord& record)
{
    // With 4096-byte pages this maps 262144 + 4096 = 266240 bytes; the stack handed to the system
    // starts 4096 bytes in.
    const size_t size = kAlternateStackSize + PageSize();
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    mprotect(mapping, PageSize(), PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(mapping) + PageSize();
    stack.ss_size = kAlternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0)
    {
        // munmap may overwrite errno, and the caller should see why sigaltstack failed.
        const int error = errno;
        munmap(mapping, size);
        errno = error;
        return false;
    }
    record.alternateStack = mapping;
    record.mappingSize = size;
    return true;
}

void ReadRegisters(const void* context, CrashRegisters& registers)
{
#if defined(__x86_64__)
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
    const auto reg = [machine](int index) { return static_cast<uint64_t>(machine->gregs[index]); };
    registers.rax = reg(REG_RAX);
    registers.rbx = reg(REG_RBX);
    registers.rcx = reg(REG_RCX);
    registers.rdx = reg(REG_RDX);
    registers.rsi = reg(REG_RSI);
    registers.rdi = reg(REG_RDI);
    registers.r8 = reg(REG_R8);
    registers.r9 = reg(REG_R9);
    registers.r10 = reg(REG_R10);
    registers.r11 = reg(REG_R11);
    registers.r12 = reg(REG_R12);
    registers.r13 = reg(REG_R13);
    registers.r14 = reg(REG_R14);
    registers.r15 = reg(REG_R15);
    registers.rip = reg(REG_RIP);
    registers.rsp = reg(REG_RSP);
    registers.rbp = reg(REG_RBP);
    registers.flags = reg(REG_EFL);
    // The saved selectors: cs, gs, fs and ss, 16 bits each from the low end.
    const uint64_t selectors = reg(REG_CSGSFS);
    // For example, 0x002B000000000033 splits into cs 0x33, gs 0, fs 0 and ss 0x2B.
    registers.cs = static_cast<uint16_t>(selectors);
    registers.gs = static_cast<uint16_t>(selectors >> 16);
    registers.fs = static_cast<uint16_t>(selectors >> 32);
    registers.ss = static_cast<uint16_t>(selectors >> 48);
    // ds and es are not saved for a 64-bit process; they do not change while it runs.
    uint16_t selector = 0;
    asm volatile("mov %%ds, %0" : "=r"(selector));
    registers.ds = selector;
    asm volatile("mov %%es, %0" : "=r"(selector));
    registers.es = selector;
    if (registers.ss == 0)
    {
        asm volatile("mov %%ss, %0" : "=r"(selector));
        registers.ss = selector;
    }
#else
    (void)context;
    registers = CrashRegisters{};
#endif
}

void EndWithDefaultAction(int signal)
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void OnCrashSignal(int signal, siginfo_t* info, void* context)
{
    const long self = syscall(SYS_gettid);
    // The exchange succeeds only while the id is 0, so one thread reports. On failure it stores
    // the current holder's id in none, which is how the next test tells a second fault on this
    // thread from one on another.
    long none = 0;
    if (!g_crashingThread.compare_exchange_strong(none, self))
    {
        // A fault inside the report ends at once; another thread's report ends the process.
        if (none == self)
            _exit(128 + signal);
        for (;;)
            pause();
    }
    CrashContext crash;
    crash.signal = signal;
    crash.code = info->si_code;
    crash.dataAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    ReadRegisters(context, crash.registers);
    // Leaves crash.stack at zero on an unregistered thread, so a handler must test hasStack before
    // walking the stack.
    crash.hasStack = CurrentThreadStack(crash.stack);
    const CrashHandler handler = g_handler.load();
    if (handler)
        handler(crash);
    EndWithDefaultAction(signal);
}

// The modules as the handler looks them up. Each list is published whole and never freed, since
// a handler may still read the one it found.
struct ModuleRecord
{
    uintptr_t start;
    uintptr_t end;
    uintptr_t base;
    size_t pathIndex;
};

struct ModuleList
{
    std::vector<std::string> paths;
    std::vector<ModuleRecord> records;
};

std::atomic<const ModuleList*> g_modules{nullptr};
std::mutex g_modulesMutex;
// Never destroyed, like the lists it keeps.
std::vector<const ModuleList*>* const g_allModuleLists = new std::vector<const ModuleList*>;

// Called by dl_iterate_phdr once per loaded object; returning 0 asks it to go on to the next one.
int AddModule(dl_phdr_info* info, size_t, void* data)
{
    auto& list = *static_cast<ModuleList*>(data);
    // Starts as an empty range that any loaded segment widens. With base 0x400000, segments at 0
    // (size 0x1000) and 0x3000 (size 0x500) give 0x400000 to 0x403500, the gap between them
    // included.
    uintptr_t start = UINTPTR_MAX;
    uintptr_t end = 0;
    for (int index = 0; index < info->dlpi_phnum; ++index)
    {
        const auto& header = info->dlpi_phdr[index];
        if (header.p_type != PT_LOAD)
            continue;
        start = std::min<uintptr_t>(start, info->dlpi_addr + header.p_vaddr);
        end = std::max<uintptr_t>(end, info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    // Still true when the object has no PT_LOAD segment, so it gets no record.
    if (start >= end)
        return 0;
    const bool isProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
    // The loader reports the main program under an empty name.
    list.paths.push_back(isProgram ? ProgramPath() : std::string(info->dlpi_name));
    // An index rather than a pointer to the path, since paths may move its strings as it grows.
    list.records.push_back({start, end, info->dlpi_addr, list.paths.size() - 1});
    return 0;
}

} // namespace

bool InstallCrashHandler(CrashHandler handler)
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    // The modules, this thread's stack and the handler pointer are all in place before the first
    // sigaction, so a crash right after it finds them ready.
    RefreshModuleList();
    if (!RegisterCrashThread())
        return false;
    g_handler.store(handler);
    // A later call only swaps the handler. Installing again would save OnCrashSignal itself in
    // g_previous and lose the earlier actions.
    if (g_installed.load())
        return true;
    struct sigaction action
    {
    };
    action.sa_sigaction = OnCrashSignal;
    // SA_ONSTACK makes the system use the thread's alternate stack; SA_SIGINFO supplies the fault
    // address and registers.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t index = 0; index < kSignalCount; ++index)
    {
        if (sigaction(kCrashSignals[index], &action, &g_previous[index]) != 0)
        {
            const int error = errno;
            // Undoes the actions already replaced: a failure at index 2 restores 1, then 0. The
            // failed one was never changed.
            while (index-- > 0)
                sigaction(kCrashSignals[index], &g_previous[index], nullptr);
            errno = error;
            return false;
        }
    }
    g_installed.store(true);
    return true;
}

void RemoveCrashHandler()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (!g_installed.exchange(false))
        return;
    // The earlier actions return before the pointer is cleared, so a crash in between still
    // reaches the handler. The calling thread stays registered.
    for (size_t index = 0; index < kSignalCount; ++index)
        sigaction(kCrashSignals[index], &g_previous[index], nullptr);
    g_handler.store(nullptr);
}

bool RegisterCrashThread()
{
    ThreadRecord& record = t_thread;
    if (record.registered)
        return true;
    StackRange range;
    if (!ReadStackRange(range) || !MapAlternateStack(record))
        return false;
    record.range = range;
    // Set last, because a fault during registration makes the handler read this record, and it
    // must not take a half-filled one for ready.
    record.registered = true;
    return true;
}

void UnregisterCrashThread()
{
    ThreadRecord& record = t_thread;
    if (!record.registered)
        return;
    // Cleared first, so a fault from here on sees an unregistered thread. The alternate stack is
    // then disabled before its memory goes; otherwise the next signal could be delivered onto
    // unmapped pages.
    record.registered = false;
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    sigaltstack(&disable, nullptr);
    munmap(record.alternateStack, record.mappingSize);
    record.alternateStack = nullptr;
}

bool CurrentThreadStack(StackRange& range)
{
    const ThreadRecord& record = t_thread;
    if (!record.registered)
        return false;
    range = record.range;
    return true;
}

void RefreshModuleList()
{
    // Built without the lock, as no other thread can see it yet.
    auto* list = new ModuleList;
    dl_iterate_phdr(AddModule, list);
    std::lock_guard<std::mutex> lock(g_modulesMutex);
    g_allModuleLists->push_back(list);
    // The release store pairs with the acquire load in FindModule, so whoever sees the pointer
    // also sees the filled vectors.
    g_modules.store(list, std::memory_order_release);
}

bool FindModule(uintptr_t address, ModuleAddress& module)
{
    const ModuleList* list = g_modules.load(std::memory_order_acquire);
    if (!list)
        return false;
    for (const ModuleRecord& record : list->records)
    {
        // The end is exclusive: an address equal to it belongs to no module here, or to one that
        // starts there.
        if (address >= record.start && address < record.end)
        {
            // The pointer stays valid after a later refresh, because the lists are kept for good.
            module.path = list->paths[record.pathIndex].c_str();
            module.base = record.base;
            return true;
        }
    }
    return false;
}

} // namespace platform::system
