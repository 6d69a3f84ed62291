/*
 * Drives VokHeap into memory shortages and checks how it gets out of them: the reserve is given
 * up, the main window is told, the request is retried, and a fatal handler is called as the last
 * resort. The heap is one shared instance whose reserve carries over between tests, so a test that
 * depends on the reserve first brings it to a known state. Results are read from ReserveSize and
 * from counters raised by the callbacks.
 */
#include "testing/VokTest.h"
#include "core/VokHeap.h"

#include <windows.h>

#include <new>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

int g_outOfMemoryMessages;
HWND g_heapTestWindow;
uint64_t g_fatalSize;
int g_fatalCalls;

LRESULT CALLBACK HeapTestWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // No test pumps messages, so the expected counts rely on delivery before Alloc or Realloc
    // returns.
    if (msg == VokHeap::OutOfMemoryMessage) {
        ++g_outOfMemoryMessages;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void* HeapTestMainWindow() { return g_heapTestWindow; }

void HeapTestFatal(uint64_t size)
{
    ++g_fatalCalls;
    g_fatalSize = size;
}

class VokHeapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        heap = VokHeap::Instance();
        g_outOfMemoryMessages = 0;
        g_fatalCalls = 0;
        VokHeap::SetFatalHandler(&HeapTestFatal);
    }
    void TearDown() override
    {
        VokHeap::FailNextRequests(0);
        VokHeap::LimitBlockSize(0);
        // The source goes before the window, so that the heap is not left pointing at a destroyed
        // one.
        VokHeap::SetMainWindowSource(nullptr);
        VokHeap::SetFatalHandler(nullptr);
        if (g_heapTestWindow)
            DestroyWindow(g_heapTestWindow);
        g_heapTestWindow = nullptr;
    }
    // Drops the reserve through a failed resize, which never re-establishes it.
    void DropReserve()
    {
        // The block has to exist before the refusals are armed, or this allocation would use them
        // up.
        void* p = heap->Alloc(8);
        VokHeap::FailNextRequests(2); // the resize and its first retry
        p = heap->Realloc(p, 16);
        ASSERT_NE(p, nullptr);
        heap->Free(p);
        ASSERT_EQ(heap->ReserveSize(), 0u);
    }
    void MakeMainWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HeapTestWndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = u"VokHeapTestWindow";
        // A second registration under the same name fails, and CreateWindowW then uses the class
        // from the first, so the result is not looked at.
        RegisterClassW(&wc);
        g_heapTestWindow = CreateWindowW(u"VokHeapTestWindow", u"", 0, 0, 0, 10, 10,
                                         HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(g_heapTestWindow, nullptr);
        VokHeap::SetMainWindowSource(&HeapTestMainWindow);
    }
    VokHeap* heap = nullptr;
};

} // namespace

TEST_F(VokHeapTest, ZeroSizesAndNull)
{
    void* p = heap->Alloc(16);
    uint64_t reserve = heap->ReserveSize();
    EXPECT_EQ(heap->Alloc(0), nullptr);
    EXPECT_EQ(heap->ReserveSize(), reserve);
    EXPECT_EQ(heap->Realloc(p, 0), nullptr); // frees, no message
    heap->Free(nullptr);
    EXPECT_EQ(g_outOfMemoryMessages, 0);
}

TEST_F(VokHeapTest, ReserveSizeFollowsWhatTheSystemGrants)
{
    DropReserve();
    // The reserve shrinks to what is granted, but not without end: a limit of 300000 yields
    // 256000, one of 100000 yields none.
    VokHeap::LimitBlockSize(300000);
    heap->Free(heap->Alloc(16));
    EXPECT_EQ(heap->ReserveSize(), 256000u);

    DropReserve();
    VokHeap::LimitBlockSize(100000);
    heap->Free(heap->Alloc(16));
    EXPECT_EQ(heap->ReserveSize(), 0u);

    VokHeap::LimitBlockSize(0);
    heap->Free(heap->Alloc(16));
    EXPECT_EQ(heap->ReserveSize(), VokHeap::ReserveBlockSize);
}

TEST_F(VokHeapTest, ReallocOfNullTakesNoReserve)
{
    DropReserve();
    void* p = heap->Realloc(nullptr, 32);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap->ReserveSize(), 0u);
    heap->Free(p);
}

TEST_F(VokHeapTest, ShortageFreesReserveTellsMainWindowAndRetries)
{
    MakeMainWindow();
    heap->Free(heap->Alloc(16));
    ASSERT_EQ(heap->ReserveSize(), VokHeap::ReserveBlockSize);

    char* p = static_cast<char*>(heap->Alloc(64));
    memset(p, 'k', 64);
    VokHeap::FailNextRequests(3); // the first resize and two retries are refused
    // Four attempts are made, three refused and the last granted, yet two messages arrive, so at
    // least one retry follows without a message.
    p = static_cast<char*>(heap->Realloc(p, 4096));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[63], 'k');
    EXPECT_EQ(g_outOfMemoryMessages, 2);
    EXPECT_EQ(heap->ReserveSize(), 0u);
    EXPECT_EQ(g_fatalCalls, 0);

    heap->Free(heap->Alloc(16)); // the next allocation takes a reserve again
    EXPECT_EQ(heap->ReserveSize(), VokHeap::ReserveBlockSize);
    heap->Free(p);
}

TEST_F(VokHeapTest, ShortageWithoutMainWindowStillRecovers)
{
    VokHeap::FailNextRequests(4);
    void* p = heap->Alloc(100);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(g_fatalCalls, 0);
    heap->Free(p);
}

TEST_F(VokHeapTest, ImpossibleRequestEndsInsteadOfRetryingForever)
{
    MakeMainWindow();
    // 2^60 bytes is beyond what a process can map, so retries cannot succeed and only a bound on
    // their number ends the call.
    const uint64_t huge = uint64_t(1) << 60;
    EXPECT_EQ(heap->Alloc(huge), nullptr); // only because the test's handler returns
    EXPECT_EQ(g_fatalCalls, 1);
    EXPECT_EQ(g_fatalSize, huge);
    EXPECT_LE(g_outOfMemoryMessages, 3);
}

TEST_F(VokHeapTest, OperatorNewFailsOverToTheReserve)
{
    heap->Free(heap->Alloc(16));
    ASSERT_NE(heap->ReserveSize(), 0u);
    std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);
    // operator new calls this handler when it finds no memory and then tries again; the direct
    // call plays one such round.
    handler();
    EXPECT_EQ(heap->ReserveSize(), 0u);
}

#if defined(__GLIBC__)
// A large block comes from the heap, not straight from the system, and
// blocks freed at the top of the heap stay with the process for the next
// build instead of going back to the system.
TEST_F(VokHeapTest, FreedMemoryStaysForReuse)
{
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* large = heap->Alloc(16 * 1024 * 1024);
    ASSERT_NE(large, nullptr);
    // hblkhd counts bytes mapped straight from the system; a rise below 16 MiB shows that this
    // block was not among them.
    EXPECT_LT(mallinfo2().hblkhd, mappedBefore + 16 * 1024 * 1024);
    heap->Free(large);

    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i)
        blocks.push_back(heap->Alloc(100 * 1024));
    const size_t held = mallinfo2().arena;
    // Freeing in reverse grows the free space at the top of the heap, where it could be handed
    // back; arena may shrink by less than 8 MiB.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        heap->Free(*it);
    EXPECT_GT(mallinfo2().arena + 8 * 1024 * 1024, held);
}
#endif
