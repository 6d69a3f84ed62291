// Folder listings: the files or sub-folders of a folder that match a pattern,
// and the paths of matching files collected down a folder tree.
#ifndef VOK_PERSIST_FOLDERLIST_H
#define VOK_PERSIST_FOLDERLIST_H

#include <cstdint>

class VokText;
template <class T> class DynArray;
template <class T> class DynPtrArray;
typedef struct _WIN32_FIND_DATAW WIN32_FIND_DATAW;

// The folders flag of the listings: the system's folder attribute.
const uint32_t ListFolderFolders = 16;

// Appends heap copies of the entries of folder + pattern: folders only when
// folders is non-zero, else files only. Empty files need includeEmpty, hidden
// and system entries includeHidden; "." and ".." never come. maxCount 0 means
// no limit. Returns the number appended; 0 when the search cannot start.
int32_t ListFolder(DynPtrArray<WIN32_FIND_DATAW>& list, const char16_t* folder,
                   const char16_t* pattern, int32_t maxCount, uint32_t folders, bool includeEmpty,
                   bool includeHidden);
// ListFolder for each of the patterns separated by ';', hidden entries left
// out; maxCount applies to each pattern. Returns the total appended.
int32_t ListFolderPatterns(DynPtrArray<WIN32_FIND_DATAW>& list, const char16_t* folder,
                           const char16_t* patterns, int32_t maxCount, uint32_t folders,
                           bool includeEmpty);
// Appends the paths of the visible, non-empty files matching the patterns
// whose names hold every word of the filter (null or empty: all), optionally
// sorted in natural order and followed by those of the sub-folders. Returns
// the number appended.
int32_t FindFiles(DynArray<VokText>& paths, const char16_t* folder, const char16_t* patterns,
                  bool recurse, bool sort, const char16_t* filter);

// True when a file or folder of that name exists.
bool FileExists(const VokText& path);

#endif
