// bFile: one file of the XML and STEP toolkit: a plain file, the single
// entry of a zip archive read, or the entries of a new zip archive written.
// Characters are read through a 64 KiB window; a byte-order mark is skipped.
#ifndef VOK_EXCHANGE_TOOLKIT_BFILE_H
#define VOK_EXCHANGE_TOOLKIT_BFILE_H

#include <cstdint>

#include "exchange/toolkit/bBlock.h"
#include "exchange/toolkit/bText.h"

class VokFile;
struct ZipReader;
struct ZipWriter;
struct bZipStream;

class bFile
{
public:
    static constexpr uint32_t Read = 1;
    static constexpr uint32_t Write = 2;
    static constexpr uint32_t Text = 0x10;
    static constexpr uint32_t Wide = 0x20;
    static constexpr uint32_t Zip = 0x40;
    static constexpr uint64_t WindowSize = 65536;

    explicit bFile(const char16_t* path = nullptr, uint32_t flags = 0);
    ~bFile();
    bFile(const bFile&) = delete;
    bFile& operator=(const bFile&) = delete;

    void SetName(const char16_t* path) { name.Assign(path); }
    const bText& Name() const { return name; }
    bool IsOpen() const;
    bool Is16Bit() const { return (mode & (Text | Wide)) == (Text | Wide); }
    int Open(uint32_t flags);
    // 0 when nothing was open or the file could not be completed; a file
    // written is only put in place when every write succeeded.
    int Close();
    int OpenEntry(const char16_t* entryName, int level);
    int CloseEntry();

    uint64_t Transfer(void* buffer, uint64_t count);
    void WriteText(const bText& text);
    void WriteText(const char16_t* text);
    char16_t ReadChar();
    uint64_t ReadBytes(void* buffer, uint64_t count);
    bText ReadLine(char16_t terminator);
    bText ReadChars(int32_t n);
    bool AtEnd();
    uint64_t Size() const { return fileSize; }
    uint64_t Position() const { return windowStart + windowPos; }
    void SeekTo(uint64_t offset);
    // A write failed since the file was opened.
    bool WriteFailed() const { return failed; }

private:
    bool Refill();
    uint64_t RawRead(void* buffer, uint64_t count);
    bool RawWrite(const void* buffer, uint64_t count);

    bBlock window;
    VokFile* handle;
    ZipReader* unzip;
    ZipWriter* zip;
    bZipStream* zipStream;
    uint32_t mode;
    uint64_t filePos;
    uint64_t windowStart;
    uint64_t fileSize;
    uint64_t windowPos;
    bText name;
    bool failed;
    bool entryOpen;
};

#endif
