/*
 * Fills the system's find-data record from a path or a folder search, reads and compares its
 * fields, and turns its sizes and times into display text. Records come from GetFileInfo, which
 * fills the caller's own, or from ListFindData, which adds heap copies to a list. The functions
 * that take a list and an index share one bounds check, then read the field or hand over to the
 * single-record version. The order functions share one process-wide direction flag, so set it
 * before a sort and leave it alone until the sort ends.
 */
#include "app/FindData.h"

#include <cstring>

#include <windows.h>

#include "core/DynPtrArray.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "core/wSystemTime.h"
#include "persist/VokFile.h"

// 44 bytes of attributes, times, sizes and reserved fields, 260 name units (520 bytes) and 14
// short-name units (28 bytes) make 592.
static_assert(sizeof(WIN32_FIND_DATAW) == 592, "find data has the system's layout");

namespace {

const int32_t FindDataTextTooLarge = 251;
const int32_t FindDataTextBytes = 257;
const int32_t FindDataTextKilobytes = 258;
const int32_t FindDataTextMegabytes = 259;

bool findDataDescending = false;

wFileTime FindDataTime(const FILETIME& time)
{
    wFileTime result;
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    result.Set((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return result;
}

VokText FindDataTimeText(const FILETIME& time, bool local)
{
    // Starts out as the unconverted time, so a failed local conversion still shows the time, in
    // UTC.
    FILETIME shown = time;
    if (local) {
        FILETIME converted;
        if (FileTimeToLocalFileTime(&time, &converted))
            shown = converted;
    }
    wSystemTime system;
    // A time the system cannot break into date fields gives an empty text, not an error.
    if (!FileTimeToSystemTime(&shown, system.Raw()))
        return VokText();
    return system.DateTimeText(false);
}

// A name upper-cased in ASCII letters only.
VokText FindDataUpperName(const WIN32_FIND_DATAW* record)
{
    VokText name(record->cFileName);
    name.MakeUpper();
    return name;
}

int FindDataCompareUnits(const char16_t* a, const char16_t* b)
{
    // Compares raw UTF-16 units, without locale rules. The loop also stops at the end of b,
    // because its 0 differs from the unit in a. A prefix sorts first: for "ab" and "abc" the last
    // test is 0 against 'c', giving -1.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int FindDataOrdered(int comparison)
{
    // Turns a three-way result into "a goes before b". -1 gives 1 ascending and 0 descending; a
    // tie gives 0 both ways, so equal records never claim to precede each other.
    return findDataDescending ? comparison > 0 : comparison < 0;
}

WIN32_FIND_DATAW* FindDataEntry(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    // The record returned still belongs to the list; callers must handle nullptr for a bad index.
    if (n < 0 || n >= list.Count())
        return nullptr;
    return list.At(n);
}

} // namespace

void ClearFileInfo(WIN32_FIND_DATAW& record)
{
    memset(&record, 0, sizeof record);
}

void CopyFileInfo(WIN32_FIND_DATAW& destination, const WIN32_FIND_DATAW& source)
{
    memcpy(&destination, &source, sizeof destination);
}

bool GetFileInfo(WIN32_FIND_DATAW& record, const char16_t* path)
{
    ClearFileInfo(record);
    if (!path || !*path)
        return false;
    // Works on a copy, and converts slashes first because only a trailing backslash is dropped:
    // "C:/work/" becomes "C:\work\" and then "C:\work". Paths of up to three units are left whole,
    // as "C:\" without its separator would mean the drive's current folder.
    VokText name(path);
    name.ReplaceChar(u'/', u'\\');
    // A trailing separator would list the folder's contents, not the folder.
    if (name.Length() > 3)
        name.DropLastIf(u'\\');
    HANDLE find = FindFirstFileW(name.CStr(), &record);
    if (find == INVALID_HANDLE_VALUE) {
        // Cleared again because a failed search leaves the record's contents undefined.
        ClearFileInfo(record);
        return false;
    }
    FindClose(find);
    return true;
}

uint32_t FindDataAttributes(const WIN32_FIND_DATAW& record)
{
    return record.dwFileAttributes;
}

bool FindDataIsFolder(const WIN32_FIND_DATAW& record)
{
    return (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

uint32_t FindDataSizeLow(const WIN32_FIND_DATAW& record)
{
    return record.nFileSizeLow;
}

wFileTime FindDataCreationTime(const WIN32_FIND_DATAW& record)
{
    return FindDataTime(record.ftCreationTime);
}

wFileTime FindDataAccessTime(const WIN32_FIND_DATAW& record)
{
    return FindDataTime(record.ftLastAccessTime);
}

wFileTime FindDataWriteTime(const WIN32_FIND_DATAW& record)
{
    return FindDataTime(record.ftLastWriteTime);
}

VokText FindDataName(const WIN32_FIND_DATAW& record)
{
    // The record may come from anywhere: never read past its array.
    char16_t name[MAX_PATH + 1];
    memcpy(name, record.cFileName, sizeof record.cFileName);
    name[MAX_PATH] = 0;
    return VokText(name);
}

VokText FindDataShortName(const WIN32_FIND_DATAW& record)
{
    // One unit more than the field's 14, so there is room for the terminator even when the field
    // is full.
    char16_t name[15];
    memcpy(name, record.cAlternateFileName, sizeof record.cAlternateFileName);
    name[14] = 0;
    return VokText(name);
}

bool CompareFindData(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b, uint32_t flags)
{
    // Each flag set adds one test and the first difference ends the comparison; with no flags set,
    // any two records count as equal.
    if ((flags & FindDataCompareName) &&
        FindDataCompareUnits(FindDataName(a).CStr(), FindDataName(b).CStr()) != 0)
        return false;
    if ((flags & FindDataCompareSize) &&
        (a.nFileSizeHigh != b.nFileSizeHigh || a.nFileSizeLow != b.nFileSizeLow))
        return false;
    if ((flags & FindDataCompareAttributes) && a.dwFileAttributes != b.dwFileAttributes)
        return false;
    // CompareFileTime returns 0 for equal times, so any other value is a mismatch.
    if ((flags & FindDataCompareCreation) && CompareFileTime(&a.ftCreationTime, &b.ftCreationTime))
        return false;
    if ((flags & FindDataCompareAccess) &&
        CompareFileTime(&a.ftLastAccessTime, &b.ftLastAccessTime))
        return false;
    if ((flags & FindDataCompareWrite) && CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime))
        return false;
    if ((flags & FindDataCompareShortName) &&
        FindDataCompareUnits(FindDataShortName(a).CStr(), FindDataShortName(b).CStr()) != 0)
        return false;
    return true;
}

int CompareWriteTime(const WIN32_FIND_DATAW* const* a, const WIN32_FIND_DATAW* const* b)
{
    // Takes pointers to the array's elements, which are themselves pointers, hence the double
    // dereference. Unlike FindDataOrderByWriteTime, this ignores the descending flag.
    return CompareFileTime(&(*a)->ftLastWriteTime, &(*b)->ftLastWriteTime);
}

VokText FindDataSizeText(const WIN32_FIND_DATAW& record)
{
    VokText text;
    if (FindDataIsFolder(record))
        return text;
    // Tested before the low word is used: a file of 4 GiB plus 10 bytes has a low word of 10 and
    // would otherwise show as 10 bytes.
    if (record.nFileSizeHigh != 0)
        return VokText(UiText(FindDataTextTooLarge));
    uint32_t size = record.nFileSizeLow;
    int32_t unit;
    // 1000 stays in bytes, 1536 becomes 1536 / 1024.0 = 1.5 kilobytes, 1048575 is the last size
    // shown in kilobytes and 1048576 becomes 1.0 megabytes. The divisors are floating-point so
    // that the fraction survives.
    if (size < 1024) {
        text.SetInteger(size, true);
        unit = FindDataTextBytes;
    } else if (size > 0xFFFFF) {
        text.SetReal(size / 1048576.0, 1, 1, true);
        unit = FindDataTextMegabytes;
    } else {
        text.SetReal(size / 1024.0, 1, 1, true);
        unit = FindDataTextKilobytes;
    }
    text.AppendChar(u' ');
    text.AppendStr(UiText(unit));
    return text;
}

VokText FindDataCreationTimeText(const WIN32_FIND_DATAW& record, bool local)
{
    return FindDataTimeText(record.ftCreationTime, local);
}

VokText FindDataWriteTimeText(const WIN32_FIND_DATAW& record, bool local)
{
    return FindDataTimeText(record.ftLastWriteTime, local);
}

VokText FindDataAccessTimeText(const WIN32_FIND_DATAW& record, bool local)
{
    return FindDataTimeText(record.ftLastAccessTime, local);
}

void SetFindDataSortDescending(bool descending)
{
    findDataDescending = descending;
}

bool IsFindDataSortDescending()
{
    return findDataDescending;
}

int FindDataOrderByName(const WIN32_FIND_DATAW* a, const WIN32_FIND_DATAW* b)
{
    // Both temporary names live until the whole expression ends, so the pointers stay valid during
    // the comparison. Names differing only in ASCII case tie.
    return FindDataOrdered(FindDataCompareUnits(FindDataUpperName(a).CStr(),
                                                FindDataUpperName(b).CStr()));
}

int FindDataOrderByWriteTime(const WIN32_FIND_DATAW* a, const WIN32_FIND_DATAW* b)
{
    return FindDataOrdered(CompareFileTime(&a->ftLastWriteTime, &b->ftLastWriteTime));
}

int FindDataOrderBySize(const WIN32_FIND_DATAW* a, const WIN32_FIND_DATAW* b)
{
    int comparison = a->nFileSizeLow < b->nFileSizeLow ? -1 : (a->nFileSizeLow > b->nFileSizeLow);
    return FindDataOrdered(comparison);
}

uint32_t FindDataAttributesAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    WIN32_FIND_DATAW* record = FindDataEntry(list, n);
    return record ? record->dwFileAttributes : 0;
}

uint32_t FindDataSizeLowAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    WIN32_FIND_DATAW* record = FindDataEntry(list, n);
    // An empty file also gives 0, so a caller that must tell it from a bad index has to check the
    // index itself.
    return record ? record->nFileSizeLow : 0;
}

VokText FindDataSizeTextAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    WIN32_FIND_DATAW* record = FindDataEntry(list, n);
    return record ? FindDataSizeText(*record) : VokText(UiText(FindDataTextTooLarge));
}

VokText FindDataCreationTimeTextAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    WIN32_FIND_DATAW* record = FindDataEntry(list, n);
    return record ? FindDataCreationTimeText(*record, true) : VokText(UiText(FindDataTextTooLarge));
}

VokText FindDataWriteTimeTextAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    WIN32_FIND_DATAW* record = FindDataEntry(list, n);
    return record ? FindDataWriteTimeText(*record, true) : VokText(UiText(FindDataTextTooLarge));
}

VokText FindDataAccessTimeTextAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    WIN32_FIND_DATAW* record = FindDataEntry(list, n);
    return record ? FindDataAccessTimeText(*record, true) : VokText(UiText(FindDataTextTooLarge));
}

VokText FindDataNameAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    WIN32_FIND_DATAW* record = FindDataEntry(list, n);
    return record ? FindDataName(*record) : VokText(UiText(FindDataTextTooLarge));
}

VokText FindDataShortNameAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n)
{
    WIN32_FIND_DATAW* record = FindDataEntry(list, n);
    return record ? FindDataShortName(*record) : VokText(UiText(FindDataTextTooLarge));
}

int32_t ListFindData(DynPtrArray<WIN32_FIND_DATAW>& list, const char16_t* folder,
                     const char16_t* pattern, int32_t maxCount, uint32_t attributeFilter,
                     bool includeEmpty)
{
    VokFile place(folder);
    place.AsFolder();
    VokText search = place.Path();
    // The pattern is joined on directly, so this relies on AsFolder having ended the path with a
    // separator. A null or empty pattern lists everything.
    search.AppendStr(pattern && *pattern ? pattern : u"*.*");
    search.ReplaceChar(u'/', u'\\');
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(search.CStr(), &data);
    // A missing folder and a pattern without matches look the same to the caller: 0, with the list
    // unchanged.
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int32_t count = 0;
    do {
        // Counts entries taken, not entries seen. Leaving by break still reaches FindClose.
        if (maxCount > 0 && count >= maxCount)
            break;
        uint32_t attributes = data.dwFileAttributes;
        // An exact match, not a mask: filter 32 (archive) rejects a file with attributes 33
        // (archive and read-only).
        bool taken = attributeFilter == 0 || attributes == attributeFilter ||
                     (attributeFilter == FILE_ATTRIBUTE_NORMAL && attributes == 0);
        // In a do-while, continue jumps to the condition, so FindNextFileW still moves on to the
        // next entry. "." and ".." get no special treatment.
        if (!taken || (!includeEmpty && data.nFileSizeLow == 0))
            continue;
        // Each entry needs its own copy, because the next search step overwrites data.
        list.InsertAt(new WIN32_FIND_DATAW(data), -1);
        ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}
