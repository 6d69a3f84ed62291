// ZipArchive: lists and extracts the members of zip archives and builds new
// ones from queued files, with progress, cancel and an error text per failure.
#ifndef VOK_PERSIST_ZIPARCHIVE_H
#define VOK_PERSIST_ZIPARCHIVE_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/ArchiveMonitor.h"
#include "persist/ZipMinizip.h"

class ByteBuffer;
struct ZipArchiveStream;

// A member found when reading, or a file queued for writing.
class ZipEntry
{
public:
    ZipEntry();

    // Reading: where the member is extracted to (empty when its name was
    // refused); writing: the source file.
    VokText destination;
    // The member's name inside the archive.
    VokText name;
    ZipMemberInfo info;
    ZipMemberPosition position;
    // The full uncompressed size (the record holds 32 bits of it).
    uint64_t size;
};

class ZipArchive
{
public:
    static constexpr uint32_t ModeClosed = 0;
    static constexpr uint32_t ModeWriting = 1;
    static constexpr uint32_t ModeReading = 2;
    static constexpr uint32_t BufferSize = 2048000;

    ZipArchive();
    ~ZipArchive();

    // Mode 2 lists the archive's members, mode 1 starts a new archive that
    // replaces the file at the path only when Close succeeds.
    bool Open(const char16_t* path, uint32_t mode);
    // Ends reading, or finishes and publishes the archive being written. A
    // write that failed or was cancelled is dropped, and Close is false.
    bool Close();
    VokText GetError() const { return m_error; }
    uint32_t Mode() const { return m_mode; }
    const VokText& Path() const { return m_path; }

    // Optional progress display, status line (a static-text window handle)
    // and the caller's cancel flag (non-zero stops the writing).
    void SetProgress(ArchiveProgress* progress) { m_monitor.SetProgress(progress); }
    void SetStatusLine(void* statusLine) { m_monitor.SetStatusLine(statusLine); }
    void SetCancelFlag(int32_t* cancelFlag) { m_monitor.SetCancelFlag(cancelFlag); }

    int32_t EntryCount() const { return m_members.Count(); }
    ZipEntry* GetEntry(int32_t index);
    VokText GetEntryName(int32_t index);
    VokText GetEntryFileName(int32_t index);
    VokText GetEntryFolder(int32_t index);
    // The first member whose name, prepared as below, equals the name (path
    // comparison): with a base folder relative member names are put into it;
    // without one a name without folder is compared with file names only.
    int32_t FindEntry(const char16_t* name, const char16_t* baseFolder);

    // Each returns the number of selected members (0 for a bad index).
    int32_t SelectEntry(int32_t index, const char16_t* destination);
    // The destination is the member's name inside the folder (the program
    // folder when empty). Names that could lead outside it (absolute, with a
    // drive, a colon or a ".." part) are selected with no destination and
    // refused by the extraction.
    int32_t SelectEntryToFolder(int32_t index, const char16_t* folder);
    int32_t SelectAllToFolder(const char16_t* folder);
    int32_t ClearSelection();
    int32_t SelectionCount() const { return m_selection.Count(); }
    // The number of selected members handled (extracted, or skipped because
    // the destination exists and may not be overwritten or is newer).
    int32_t ExtractSelected(bool overwrite, bool onlyIfNewer);
    bool ExtractOne(int32_t index, const char16_t* folder, bool overwrite, bool onlyIfNewer);

    // Queues a file for WriteAll; returns 1.
    int32_t AddFile(const char16_t* source, const char16_t* name);
    // Level 0 stores, any other deflates. False when a read or write error
    // stopped the writing or the cancel flag is set; a file that could not
    // be added leaves its message without making it false.
    bool WriteAll(int32_t level);

private:
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool OpenReading();
    bool OpenWriting();
    bool WriteOne(ZipEntry* entry, int32_t number, int32_t level, bool& stop);
    bool ExtractMember(int32_t index, bool overwrite, bool onlyIfNewer);
    bool CopyMember(int32_t index, ZipEntry* entry, const VokText& tempPath);
    void SetError(const char16_t* format, ...);
    void ShowStatus(int32_t textId, const VokText& path);
    void DropStream();

    ByteBuffer* m_buffer;
    ZipReader* m_reader;
    ZipWriter* m_writer;
    ZipArchiveStream* m_stream;
    VokText m_tempPath;
    VokText m_path;
    uint32_t m_mode;
    uint32_t m_writeFailed;
    ArchiveMonitor m_monitor;
    DynArray<int32_t> m_selection;
    DynPtrArray<ZipEntry> m_members;
    VokText m_error;
};

#endif
