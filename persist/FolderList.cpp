/*
 * Lists folder entries with the system's file search and filters them by kind, size and
 * attributes. ListFolder runs one search for one pattern and appends heap copies of the accepted
 * entries; ListFolderPatterns repeats it per pattern, and FindFiles builds on it to turn matches
 * into paths and go down the folder tree. Results are added to what the caller's list already
 * holds, and the return value counts just the new ones.
 */
#include "persist/FolderList.h"
#include "persist/VokFile.h"
#include "core/VokText.h"
#include "core/VokPath.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"

#include <windows.h>

namespace {

bool FolderListIsDots(const WIN32_FIND_DATAW& data)
{
    // Compared in full, so a folder such as .git is not taken for a dot entry.
    const char16_t* name = data.cFileName;
    return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}

bool FolderListTakes(const WIN32_FIND_DATAW& data, uint32_t folders, bool includeEmpty,
                     bool includeHidden)
{
    bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (isFolder != (folders != 0))
        return false;
    if (!includeHidden && (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        return false;
    // Both halves of the size are tested, since a file of exactly 4 GiB has a low half of 0 and a
    // high half of 1.
    if (!isFolder && !includeEmpty && data.nFileSizeHigh == 0 && data.nFileSizeLow == 0)
        return false;
    return !(isFolder && FolderListIsDots(data));
}

// The folder in the program's folder form.
VokText FolderListPlace(const char16_t* folder)
{
    VokFile place(folder);
    place.AsFolder();
    return place.Path();
}

int FolderListNameBefore(const WIN32_FIND_DATAW* a, const WIN32_FIND_DATAW* b)
{
    // Non-zero when a belongs before b; in natural order a2 comes before a10.
    return VokText(a->cFileName).CompareNaturalStr(b->cFileName, true, false) < 0;
}

void FolderListSortByName(DynPtrArray<WIN32_FIND_DATAW>& list)
{
    list.SetCondition(FolderListNameBefore);
    list.SortAll();
}

} // namespace

int32_t ListFolder(DynPtrArray<WIN32_FIND_DATAW>& list, const char16_t* folder,
                   const char16_t* pattern, int32_t maxCount, uint32_t folders, bool includeEmpty,
                   bool includeHidden)
{
    VokText search = FolderListPlace(folder);
    search.AppendStr(pattern);
    search.ReplaceChar(u'/', u'\\');
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(search.CStr(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int32_t count = 0;
    do {
        if (maxCount > 0 && count >= maxCount)
            break;
        // The continue goes to the FindNextFileW test below, so a refused entry is passed over and
        // does not count towards maxCount.
        if (!FolderListTakes(data, folders, includeEmpty, includeHidden))
            continue;
        list.InsertAt(new WIN32_FIND_DATAW(data), -1);
        ++count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}

int32_t ListFolderPatterns(DynPtrArray<WIN32_FIND_DATAW>& list, const char16_t* folder,
                           const char16_t* patterns, int32_t maxCount, uint32_t folders,
                           bool includeEmpty)
{
    VokText rest(patterns);
    int32_t count = 0;
    while (!rest.IsEmpty()) {
        VokText part;
        // A file matching two patterns, such as a.txt with *.txt;a*, is appended and counted
        // twice.
        rest.TakeUntil(part, u';', 0, true);
        if (!part.IsEmpty())
            count += ListFolder(list, folder, part.CStr(), maxCount, folders, includeEmpty, false);
    }
    return count;
}

int32_t FindFiles(DynArray<VokText>& paths, const char16_t* folder, const char16_t* patterns,
                  bool recurse, bool sort, const char16_t* filter)
{
    VokText place = FolderListPlace(folder);
    int32_t count = 0;
    {
        DynPtrArray<WIN32_FIND_DATAW> files(true);
        VokText rest(patterns);
        while (!rest.IsEmpty()) {
            VokText part;
            rest.TakeUntil(part, u';', 0, true);
            if (!part.IsEmpty())
                ListFolder(files, place.CStr(), part.CStr(), 0, 0, false, false);
        }
        if (sort)
            FolderListSortByName(files);
        for (int32_t i = 0; i < files.Count(); ++i) {
            VokText name(files.At(i)->cFileName);
            if (!name.ContainsAllWords(filter))
                continue;
            paths.InsertAt(place + name, -1);
            ++count;
        }
    }
    // The file list is out of scope by now, so a deep tree does not keep one for each level while
    // going down.
    if (!recurse)
        return count;

    DynPtrArray<WIN32_FIND_DATAW> folders(true);
    // Folders are searched with * because the patterns apply to file names alone. Hidden and
    // system folders are left out, and with them what lies below.
    ListFolder(folders, place.CStr(), u"*", 0, ListFolderFolders, true, false);
    if (sort)
        FolderListSortByName(folders);
    for (int32_t i = 0; i < folders.Count(); ++i) {
        VokText sub = place + folders.At(i)->cFileName;
        sub.AppendChar(u'/');
        count += FindFiles(paths, sub.CStr(), patterns, true, sort, filter);
    }
    return count;
}

bool FileExists(const VokText& path)
{
    return FileExists(path.CStr());
}
