// Helpers over the system's find-data record: filling it for a path, reading
// and comparing its fields, display texts, sorting and listing arrays of it.
#ifndef VOK_APP_FINDDATA_H
#define VOK_APP_FINDDATA_H

#include <cstdint>

#include "core/VokText.h"
#include "core/wFileTime.h"

template <class T> class DynPtrArray;
typedef struct _WIN32_FIND_DATAW WIN32_FIND_DATAW;

// CompareFindData flags: the parts that must be equal.
enum : uint32_t {
    FindDataCompareName = 0x01,       // exact, case-sensitive
    FindDataCompareSize = 0x02,
    FindDataCompareAttributes = 0x04,
    FindDataCompareCreation = 0x08,
    FindDataCompareAccess = 0x10,
    FindDataCompareWrite = 0x20,
    FindDataCompareShortName = 0x40,  // exact
};

void ClearFileInfo(WIN32_FIND_DATAW& record);
void CopyFileInfo(WIN32_FIND_DATAW& destination, const WIN32_FIND_DATAW& source);
// The first entry matching the path (a folder path: the folder itself);
// false and a zeroed record for an empty path or no match.
bool GetFileInfo(WIN32_FIND_DATAW& record, const char16_t* path);

uint32_t FindDataAttributes(const WIN32_FIND_DATAW& record);
bool FindDataIsFolder(const WIN32_FIND_DATAW& record);
uint32_t FindDataSizeLow(const WIN32_FIND_DATAW& record);
wFileTime FindDataCreationTime(const WIN32_FIND_DATAW& record);
wFileTime FindDataAccessTime(const WIN32_FIND_DATAW& record);
wFileTime FindDataWriteTime(const WIN32_FIND_DATAW& record);
VokText FindDataName(const WIN32_FIND_DATAW& record);
VokText FindDataShortName(const WIN32_FIND_DATAW& record);

bool CompareFindData(const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b, uint32_t flags);
// -1, 0 or 1 by last-write time; for sorting arrays of record pointers.
int CompareWriteTime(const WIN32_FIND_DATAW* const* a, const WIN32_FIND_DATAW* const* b);

// Empty for a folder; UI text 251 for 4 GiB and more; else the size in
// bytes, kilobytes or megabytes (one decimal) with the unit word.
VokText FindDataSizeText(const WIN32_FIND_DATAW& record);
VokText FindDataCreationTimeText(const WIN32_FIND_DATAW& record, bool local);
VokText FindDataWriteTimeText(const WIN32_FIND_DATAW& record, bool local);
VokText FindDataAccessTimeText(const WIN32_FIND_DATAW& record, bool local);

// Order functions for DynPtrArray<WIN32_FIND_DATAW>::SetCondition; all honour
// one process-wide descending flag.
void SetFindDataSortDescending(bool descending);
bool IsFindDataSortDescending();
int FindDataOrderByName(const WIN32_FIND_DATAW* a, const WIN32_FIND_DATAW* b);
int FindDataOrderByWriteTime(const WIN32_FIND_DATAW* a, const WIN32_FIND_DATAW* b);
int FindDataOrderBySize(const WIN32_FIND_DATAW* a, const WIN32_FIND_DATAW* b);

// Entry n of an array: 0, or UI text 251, for an index outside the array.
// Time texts are in local time.
uint32_t FindDataAttributesAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n);
uint32_t FindDataSizeLowAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n);
VokText FindDataSizeTextAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n);
VokText FindDataCreationTimeTextAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n);
VokText FindDataWriteTimeTextAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n);
VokText FindDataAccessTimeTextAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n);
VokText FindDataNameAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n);
VokText FindDataShortNameAt(DynPtrArray<WIN32_FIND_DATAW>& list, int32_t n);

// Appends heap copies of the entries of folder + pattern whose attributes
// equal the filter exactly (0: any; 128 also takes attributes 0) and, unless
// empty files are included, whose low size word is not 0. maxCount 0 means
// no limit. Returns the number appended.
int32_t ListFindData(DynPtrArray<WIN32_FIND_DATAW>& list, const char16_t* folder,
                     const char16_t* pattern, int32_t maxCount, uint32_t attributeFilter,
                     bool includeEmpty);

#endif
