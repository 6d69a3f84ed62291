// VokHeap: the one process-wide allocator for variable-size blocks (text
// buffers, pointer blocks, byte buffers). It keeps an emergency reserve and
// never hands a failed allocation back to its caller.
#ifndef VOK_CORE_VOKHEAP_H
#define VOK_CORE_VOKHEAP_H

#include <cstdint>

class VokHeap
{
public:
    static VokHeap* Instance();

    void* Alloc(uint64_t size);
    void* Realloc(void* block, uint64_t size);
    void* Realloc(void* block, uint64_t size, uint64_t keep);
    void Free(void* block);
    void* Recover(void* block, uint64_t size);

    // Merges the small blocks freed since the last merge with their free
    // neighbours. The C library keeps freed small blocks on quick lists and
    // merges them all at once when a large block next comes or goes; after
    // freeing a structure larger than the cache that pass reads every block
    // again, long out of it. Long runs of frees call this every so often
    // instead; short ones leave the blocks on the quick lists, from which the
    // next allocations of their sizes are quickest.
    static void MergeFreedBlocks();
    // Lists of at least this many objects merge every MergeRun objects freed.
    static constexpr int32_t MergeListLength = 4096;
    static constexpr int32_t MergeRun = 256;

    // Size of the reserve block held now, 0 when none is held.
    uint64_t ReserveSize() const;

    // The window that is told about a shortage (the main frame). Until the
    // application core registers one, no window is told.
    typedef void* (*MainWindowSource)();
    static void SetMainWindowSource(MainWindowSource source);

    // What happens when a request can never be met; the default shows the
    // out-of-memory message and ends the process.
    typedef void (*FatalHandler)(uint64_t size);
    static void SetFatalHandler(FatalHandler handler);

    // Test hooks: refuse the next n requests to the system allocator, and
    // refuse every request above a block size (0 lifts the limit).
    static void FailNextRequests(int n);
    static void LimitBlockSize(uint64_t maxSize);

    static constexpr uint64_t ReserveBlockSize = 1024000;
    static constexpr uint32_t OutOfMemoryMessage = 0x8067; // WM_APP + 103

private:
    VokHeap();
    VokHeap(const VokHeap&) = delete;
    VokHeap& operator=(const VokHeap&) = delete;

    static VokHeap* Create();
    void EstablishReserve();
    void ReleaseReserve();
    bool TellMainWindow();
    static void AtExit();
    static void NewHandler();

    struct Lock;
    Lock* m_lock;
    void* m_reserve;
    uint64_t m_reserveSize;
};

#endif
