// Clipboard: a scoped holder of the Windows clipboard with Unicode text,
// metafile pictures and tables in the program's own "Csv" format.
#ifndef VOK_APP_CLIPBOARD_H
#define VOK_APP_CLIPBOARD_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"

// The clipboard's metafile picture record (mapping mode, extents, handle).
struct ClipboardPicture
{
    int32_t mappingMode;
    int32_t xExtent;
    int32_t yExtent;
    void* metafile;     // HMETAFILE, owned by the clipboard
};

class Clipboard
{
public:
    // Opens the clipboard for the window (a HWND), when one is given.
    explicit Clipboard(void* window = nullptr);
    ~Clipboard();

    void Open(void* window);
    bool IsOpen() const { return m_owner != nullptr; }
    void Close();

    bool HasText() const;
    bool HasPicture() const;
    bool HasTable() const;
    bool IsEmpty() const;
    bool GetPicture(ClipboardPicture& picture) const;

    bool SetText(const VokText& text, bool emptyFirst);
    VokText GetText() const;
    bool SetTable(const VokText& text, bool emptyFirst);
    VokText GetTable() const;
    // Appends the names of the registered formats present; returns the count.
    int32_t ListFormats(DynPtrArray<VokText>& names) const;

    // The field separator: ',' or, with the "RegionalCSV" setting, the user
    // locale's list separator.
    static char16_t Separator();
    // Separators outside quoted fields replaced.
    static VokText ReplaceOutsideQuotes(const VokText& text, char16_t from, char16_t to);
    // The table text in the 8-bit "Csv" form (no terminator).
    static VokText CsvLines(const VokText& text, char16_t separator);
    static uint32_t CsvFormat();

    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

private:
    bool Prepare(bool emptyFirst);
    bool PutBlock(uint32_t format, const void* data, uint64_t size);

    void* m_owner;
};

#endif
