#include "core/VokHeap.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

std::atomic<int> g_failNext{0};
std::atomic<uint64_t> g_blockLimit{0};
std::atomic<VokHeap::MainWindowSource> g_mainWindowSource{nullptr};
std::atomic<VokHeap::FatalHandler> g_fatalHandler{nullptr};
std::atomic<bool> g_boxShowing{false};

const char16_t kOutOfMemoryText[] =
    u"Out of memory\n\nPlease close down some applications before continuing";

// Attempts made without a window to pace them, and for a size the system can
// never grant, before the request is given up.
const int kUnpacedAttempts = 8;
const int kImpossibleAttempts = 3;

bool Refused(uint64_t size)
{
    int n = g_failNext.load();
    while (n > 0) {
        if (g_failNext.compare_exchange_weak(n, n - 1))
            return true;
    }
    uint64_t limit = g_blockLimit.load();
    return limit != 0 && size > limit;
}

void* SystemRealloc(void* block, uint64_t size)
{
    if (size > SIZE_MAX / 2 || Refused(size))
        return nullptr;
    return block ? realloc(block, static_cast<size_t>(size)) : malloc(static_cast<size_t>(size));
}

// A size above what the machine can address or hold at all.
bool NeverGrantable(uint64_t size)
{
    if (size > (uint64_t(1) << 47))
        return true;
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return false;
    return size > status.ullTotalPhys + status.ullTotalPageFile;
}

// The C library's allocator hands the freed top of its heap, and every
// block above a small size, straight back to the system; a large nest built
// and freed again then pays for fresh pages each time. Freed memory is kept
// for reuse instead, as the Windows heap keeps it.
const int kDirectBlockSize = 32 * 1024 * 1024;   // the library's largest
const int kKeptTopSize = 256 * 1024 * 1024;
// Freed blocks up to this size go on the library's quick lists unmerged
// (its own default).
const int kQuickBlockSize = 128;

void KeepFreedMemory()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kDirectBlockSize);
    mallopt(M_TRIM_THRESHOLD, kKeptTopSize);
    mallopt(M_MXFAST, kQuickBlockSize);
#endif
}

void DefaultFatal(uint64_t)
{
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(kOutOfMemoryText), nullptr,
                MB_SYSTEMMODAL | MB_ICONERROR);
    ExitProcess(3);
}

} // namespace

struct VokHeap::Lock
{
    CRITICAL_SECTION cs;
};

VokHeap::VokHeap()
    : m_lock(new Lock), m_reserve(nullptr), m_reserveSize(0)
{
    InitializeCriticalSection(&m_lock->cs);
}

VokHeap* VokHeap::Create()
{
    KeepFreedMemory();
    VokHeap* heap = new VokHeap;
    atexit(&VokHeap::AtExit);
    std::set_new_handler(&VokHeap::NewHandler);
    return heap;
}

VokHeap* VokHeap::Instance()
{
    // Made once, on first use from any thread; later calls only read it.
    static VokHeap* const heap = Create();
    return heap;
}

void VokHeap::AtExit()
{
    Instance()->ReleaseReserve();
}

void* VokHeap::Alloc(uint64_t size)
{
    if (size == 0)
        return nullptr;
    void* block = SystemRealloc(nullptr, size);
    if (!block)
        block = Recover(nullptr, size);
    if (!m_reserve)
        EstablishReserve();
    return block;
}

void* VokHeap::Realloc(void* block, uint64_t size)
{
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    void* result = SystemRealloc(block, size);
    if (!result)
        result = Recover(block, size);
    return result;
}

void* VokHeap::Realloc(void* block, uint64_t size, uint64_t)
{
    return Realloc(block, size);
}

void VokHeap::Free(void* block)
{
    if (block)
        free(block);
}

void VokHeap::MergeFreedBlocks()
{
#if defined(__GLIBC__)
    // Setting the quick lists' size merges what they hold first.
    mallopt(M_MXFAST, kQuickBlockSize);
#endif
}

void* VokHeap::Recover(void* block, uint64_t size)
{
    const bool impossible = NeverGrantable(size);
    int unpaced = 0;
    for (;;) {
        if (size == 0) {
            Free(block);
            return nullptr;
        }
        void* result = SystemRealloc(block, size);
        if (result)
            return result;
        ReleaseReserve();
        bool told = TellMainWindow();
        if (!told || impossible) {
            if (++unpaced >= (impossible ? kImpossibleAttempts : kUnpacedAttempts)) {
                FatalHandler fatal = g_fatalHandler.load();
                (fatal ? fatal : &DefaultFatal)(size);
                return nullptr; // only a test's handler returns
            }
            if (!told)
                Sleep(10u << unpaced);
        }
    }
}

void VokHeap::EstablishReserve()
{
    EnterCriticalSection(&m_lock->cs);
    for (uint64_t size = ReserveBlockSize; !m_reserve && size > 65536; size /= 2) {
        m_reserve = SystemRealloc(nullptr, size);
        if (m_reserve)
            m_reserveSize = size;
    }
    LeaveCriticalSection(&m_lock->cs);
}

void VokHeap::ReleaseReserve()
{
    EnterCriticalSection(&m_lock->cs);
    void* reserve = m_reserve;
    m_reserve = nullptr;
    m_reserveSize = 0;
    LeaveCriticalSection(&m_lock->cs);
    free(reserve);
}

uint64_t VokHeap::ReserveSize() const
{
    EnterCriticalSection(&m_lock->cs);
    uint64_t size = m_reserveSize;
    LeaveCriticalSection(&m_lock->cs);
    return size;
}

// Sends the out-of-memory message to the main window and returns once the
// user has closed the box; false when there is no window to tell. Only one
// box shows at a time: other threads wait for it to close instead.
bool VokHeap::TellMainWindow()
{
    MainWindowSource source = g_mainWindowSource.load();
    HWND window = source ? static_cast<HWND>(source()) : nullptr;
    if (!window || !IsWindow(window))
        return false;
    bool expected = false;
    if (g_boxShowing.compare_exchange_strong(expected, true)) {
        SendMessageW(window, OutOfMemoryMessage, 0, 0);
        g_boxShowing.store(false);
    } else {
        while (g_boxShowing.load())
            Sleep(50);
    }
    return true;
}

// Operator new fails over to the same recovery as the heap.
void VokHeap::NewHandler()
{
    static thread_local int attempts = 0;
    static thread_local DWORD lastCall = 0;
    DWORD now = GetTickCount();
    if (now - lastCall > 1000)
        attempts = 0;
    lastCall = now;

    VokHeap* heap = Instance();
    if (heap->ReserveSize() != 0) {
        heap->ReleaseReserve();
        return;
    }
    if (heap->TellMainWindow())
        return;
    if (++attempts >= kUnpacedAttempts) {
        FatalHandler fatal = g_fatalHandler.load();
        (fatal ? fatal : &DefaultFatal)(0);
        std::set_new_handler(nullptr); // a test's handler returned: let new fail
        return;
    }
    Sleep(10u << attempts);
}

void VokHeap::SetMainWindowSource(MainWindowSource source)
{
    g_mainWindowSource.store(source);
}

void VokHeap::SetFatalHandler(FatalHandler handler)
{
    g_fatalHandler.store(handler);
}

void VokHeap::FailNextRequests(int n)
{
    g_failNext.store(n < 0 ? 0 : n);
}

void VokHeap::LimitBlockSize(uint64_t maxSize)
{
    g_blockLimit.store(maxSize);
}
