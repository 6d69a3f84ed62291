/*
 * Turns paths into the zero-separated lists that SHFileOperationW reads and runs copy, move,
 * rename and delete through one helper, FileOpsRun. Single paths and path arrays both go through
 * BuildPathList before they reach that helper, and entry n of one list pairs with entry n of the
 * other wherever FOF_MULTIDESTFILES is set. A move or delete is confirmed by looking at the disk
 * afterwards, while copy and rename rely on the shell's result code. PasteItems sits on top: it
 * sorts its sources into parallel lists and starts the copies and moves only after that.
 */
#include "app/ShellFileOps.h"

#include <cstring>

#include <windows.h>
#include <shellapi.h>

#include "app/ShellTools.h"
#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "gui/window/Window.h"
#include "persist/FolderList.h"
#include "persist/VokFile.h"

namespace {

const char16_t FileOpsCopyTitle[] = u"Copy Items and associated data";
const char16_t FileOpsMoveTitle[] = u"Move Items and associated data";
const char16_t FileOpsRenameTitle[] = u"Rename Items and associated data";
const char16_t FileOpsDeleteTitle[] = u"Delete Items and associated data";
// Holds the place of the zero separator while a list is being built; no Windows file name can
// contain character 1, so a path cannot be split by mistake.
const char16_t FileOpsListMark = 1;

// One shell operation; the owner and the confirmation flag follow confirm.
int FileOpsRun(UINT function, Window* window, const VokText& sources,
               const VokText* destinations, FILEOP_FLAGS flags, bool confirm,
               const char16_t* title, bool* aborted)
{
    SHFILEOPSTRUCTW op;
    // Cleared first so that the fields not set below, the abort flag among them, start at zero.
    memset(&op, 0, sizeof op);
    op.hwnd = confirm ? OwnerWindowHandle(window) : nullptr;
    op.wFunc = function;
    // The shell reads entries until it meets two zeros in a row, so both texts must come from
    // BuildPathList; a plain path has just its one terminator.
    op.pFrom = sources.CStr();
    op.pTo = destinations ? destinations->CStr() : nullptr;
    op.fFlags = flags;
    if (!confirm)
        op.fFlags |= FOF_NOCONFIRMATION;
    op.lpszProgressTitle = title;
    int result = SHFileOperationW(&op);
    // The shell can return zero although the user cancelled part of the work, so the abort flag is
    // reported apart from the result.
    if (aborted)
        *aborted = op.fAnyOperationsAborted != FALSE;
    return result;
}

// The path of the first entry of a list.
VokText FileOpsFirstPath(const VokText& list)
{
    // The C string ends at the first separator, so "C:\a", zero, "C:\b", zero gives "C:\a".
    return VokText(list.CStr());
}

// Besides a zero result and no abort, the first source must be gone and its destination present.
// Later pairs of a longer list are not looked up.
bool FileOpsMoveDone(const VokText& sources, const VokText& destinations, int result,
                     bool aborted)
{
    return result == 0 && !aborted && !FileExists(FileOpsFirstPath(sources).CStr()) &&
           FileExists(FileOpsFirstPath(destinations).CStr());
}

// Equal lists are a move onto itself and succeed without a shell call; an empty list on either
// side fails.
bool FileOpsMove(Window* window, const VokText& sources, const VokText& destinations,
                 bool confirm)
{
    if (sources.IsEmpty() || destinations.IsEmpty())
        return false;
    if (sources.Equals(destinations))
        return true;
    bool aborted = false;
    // FOF_MULTIDESTFILES pairs the entries, so each destination is the item's full new path and
    // not a folder to drop it in.
    int result = FileOpsRun(FO_MOVE, window, sources, &destinations,
                            FOF_NOCONFIRMMKDIR | FOF_SIMPLEPROGRESS | FOF_MULTIDESTFILES, confirm,
                            FileOpsMoveTitle, &aborted);
    return FileOpsMoveDone(sources, destinations, result, aborted);
}

// Stores a heap copy, so the list does not depend on the caller's text.
void FileOpsAdd(DynPtrArray<VokText>& list, const VokText& path)
{
    list.InsertAt(new VokText(path), -1);
}

// The path without a trailing '/', for existence checks.
bool FileOpsExists(const VokText& path)
{
    VokText name(path);
    name.ReplaceChar(u'/', u'\\');
    // A drive root keeps its backslash: "C:\" has three characters and stays, while "C:\Data\"
    // becomes "C:\Data".
    if (name.Length() > 3)
        name.DropLastIf(u'\\');
    return GetFileAttributesW(name.CStr()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

// Works in two passes. "C:/a/" and "D:/b" are first joined as "C:\a", mark, "D:\b", mark, ten
// characters in all; the second pass then zeroes positions 4 and 9, counted from 0. With the
// text's own terminator behind it, the list ends in two zeros.
VokText BuildPathList(DynPtrArray<VokText>& paths)
{
    VokText list;
    for (int32_t i = 0; i < paths.Count(); ++i) {
        VokText* path = paths.At(i);
        // A skipped entry shortens this list alone and shifts the later pairs, so lists that
        // belong together must have no null or empty entries.
        if (!path || path->IsEmpty())
            continue;
        list.Append(NormalisedPath(path->CStr()));
        list.AppendChar(FileOpsListMark);
    }
    // The marks become the zero characters that end each entry.
    char16_t* text = list.CStr();
    // The length has to count past the zeros already written, or the loop would stop after the
    // first entry.
    for (int32_t i = 0; i < list.Length(); ++i) {
        if (text[i] == FileOpsListMark)
            text[i] = 0;
    }
    return list;
}

// An empty path gives an empty list, which the operations below refuse with false.
VokText BuildPathList(const char16_t* path)
{
    DynPtrArray<VokText> one(true);
    FileOpsAdd(one, VokText(path));
    return BuildPathList(one);
}

// Without FOF_MULTIDESTFILES the shell takes one destination for all sources: a folder that
// receives them, or the new name of a single item.
bool CopyItems(ShellTools&, Window* window, const VokText& sources, const VokText& destinations,
               bool confirm)
{
    if (sources.IsEmpty() || destinations.IsEmpty())
        return false;
    return FileOpsRun(FO_COPY, window, sources, &destinations,
                      FOF_NOCONFIRMMKDIR | FOF_SIMPLEPROGRESS, confirm, FileOpsCopyTitle,
                      nullptr) == 0;
}

bool MoveItems(ShellTools&, Window* window, const VokText& sources, const VokText& destinations,
               bool confirm)
{
    return FileOpsMove(window, sources, destinations, confirm);
}

// The shell's result alone decides here, without the disk check that a move gets.
bool RenameItems(ShellTools&, Window* window, const VokText& sources,
                 const VokText& destinations, bool confirm)
{
    if (sources.IsEmpty() || destinations.IsEmpty())
        return false;
    return FileOpsRun(FO_RENAME, window, sources, &destinations, FOF_SIMPLEPROGRESS, confirm,
                      FileOpsRenameTitle, nullptr) == 0;
}

bool CopyItem(ShellTools& shell, Window* window, const char16_t* source,
              const char16_t* destination, bool confirm)
{
    return CopyItems(shell, window, BuildPathList(source), BuildPathList(destination), confirm);
}

bool MoveItem(ShellTools& shell, Window* window, const char16_t* source,
              const char16_t* destination, bool confirm)
{
    return MoveItems(shell, window, BuildPathList(source), BuildPathList(destination), confirm);
}

bool RenameItem(ShellTools& shell, Window* window, const char16_t* source,
                const char16_t* destination, bool confirm)
{
    return RenameItems(shell, window, BuildPathList(source), BuildPathList(destination), confirm);
}

bool CopyItemLists(ShellTools&, Window* window, DynPtrArray<VokText>& sources,
                   DynPtrArray<VokText>& destinations, bool confirm, bool detailedProgress)
{
    if (sources.Count() != destinations.Count())
        return false;
    if (sources.Count() == 0)
        return true;
    VokText from = BuildPathList(sources);
    VokText to = BuildPathList(destinations);
    // Equal counts are not enough: a side made up of empty paths builds an empty list, and there
    // is nothing to pair.
    if (from.IsEmpty() || to.IsEmpty())
        return false;
    FILEOP_FLAGS flags = FOF_NOCONFIRMMKDIR | FOF_MULTIDESTFILES;
    // Leaving out FOF_SIMPLEPROGRESS lets the shell's dialog show the file names as it works.
    if (!detailedProgress)
        flags |= FOF_SIMPLEPROGRESS;
    return FileOpsRun(FO_COPY, window, from, &to, flags, confirm, FileOpsCopyTitle, nullptr) == 0;
}

bool MoveItemLists(ShellTools& shell, Window* window, DynPtrArray<VokText>& sources,
                   DynPtrArray<VokText>& destinations, bool confirm)
{
    // The counts are compared here because MoveItems sees just the finished texts and does not
    // know how many entries they hold.
    if (sources.Count() != destinations.Count())
        return false;
    if (sources.Count() == 0)
        return true;
    return MoveItems(shell, window, BuildPathList(sources), BuildPathList(destinations), confirm);
}

bool RenameItemLists(ShellTools& shell, Window* window, DynPtrArray<VokText>& sources,
                     DynPtrArray<VokText>& destinations, bool confirm)
{
    if (sources.Count() != destinations.Count())
        return false;
    if (sources.Count() == 0)
        return true;
    return RenameItems(shell, window, BuildPathList(sources), BuildPathList(destinations),
                       confirm);
}

// Copies both arrays into pointer lists, the form BuildPathList reads; a difference in count is
// left for CopyItemLists to refuse.
bool CopyItemListsFrom(ShellTools& shell, Window* window, DynArray<VokText>& sources,
                       DynArray<VokText>& destinations, bool confirm, bool detailedProgress)
{
    DynPtrArray<VokText> from(true);
    DynPtrArray<VokText> to(true);
    for (int32_t i = 0; i < sources.Count(); ++i)
        FileOpsAdd(from, sources.At(i));
    for (int32_t i = 0; i < destinations.Count(); ++i)
        FileOpsAdd(to, destinations.At(i));
    return CopyItemLists(shell, window, from, to, confirm, detailedProgress);
}

// The shell's result is ignored and the disk decides: a path that was missing from the start
// counts as deleted, and one the user chose to keep gives false.
bool DeleteItems(ShellTools&, Window* window, DynPtrArray<VokText>& paths, bool confirm,
                 bool allowUndo)
{
    VokText list = BuildPathList(paths);
    if (list.IsEmpty())
        return false;
    FILEOP_FLAGS flags = FOF_SIMPLEPROGRESS;
    if (allowUndo)
        flags |= FOF_ALLOWUNDO;
    FileOpsRun(FO_DELETE, window, list, nullptr, flags, confirm, FileOpsDeleteTitle, nullptr);
    for (int32_t i = 0; i < paths.Count(); ++i) {
        VokText* path = paths.At(i);
        if (path && !path->IsEmpty() && FileOpsExists(*path))
            return false;
    }
    return true;
}

bool DeleteItem(ShellTools& shell, Window* window, const char16_t* path, bool confirm,
                bool allowUndo)
{
    DynPtrArray<VokText> one(true);
    FileOpsAdd(one, VokText(path));
    return DeleteItems(shell, window, one, confirm, allowUndo);
}

bool CopyFolderTree(ShellTools& shell, Window* window, const char16_t* sourceFolder,
                    const char16_t* destinationFolder, bool confirm)
{
    VokFile destination(destinationFolder);
    destination.AsFolder();
    HWND handle = window ? window->Handle() : nullptr;
    // A missing destination is created even when the source turns out to hold no files.
    if (!destination.Exists(handle) && !destination.CreateFolder(true, nullptr))
        return false;

    VokFile source(sourceFolder);
    source.AsFolder();
    DynArray<VokText> files;
    // The search can take long in a deep tree, so a wait cursor is shown; without a window the
    // cursor is left alone.
    HCURSOR previous = window ? SetCursor(LoadCursorW(nullptr, IDC_WAIT)) : nullptr;
    FindFiles(files, source.Path().CStr(), u"*.*", true, false, nullptr);
    if (window)
        SetCursor(previous);
    if (files.Count() == 0)
        return true;

    DynPtrArray<VokText> from(true);
    DynPtrArray<VokText> to(true);
    // Positions in VokText count from 1. With the source "C:/src/" skip is 7, so Mid from 8 turns
    // "C:/src/sub/a.txt" into "sub/a.txt", which lands at "D:/dst/sub/a.txt".
    int32_t skip = source.Path().Length();
    for (int32_t i = 0; i < files.Count(); ++i) {
        VokText file = files.At(i);
        file.ReplaceChar(u'\\', u'/');
        FileOpsAdd(from, file);
        FileOpsAdd(to, destination.Path() + file.Mid(skip + 1, file.Length()));
    }
    return CopyItemLists(shell, window, from, to, confirm, false);
}

// The return value counts operations, not items: all plain files together are one, while each
// folder and each new shortcut is one of its own. Five copied files and two copied folders give 3
// at most.
int32_t PasteItems(ShellTools& shell, Window* window, DynPtrArray<VokText>& sources,
                   const char16_t* destinationFolder, bool move, bool shortcutMode,
                   const char16_t* extensions)
{
    DynPtrArray<VokText> associatedExtensions(true);
    VokText rest(extensions);
    // ".wav;.bmp" yields ".wav", then the leading ';' is cut off and ".bmp" follows. A piece that
    // does not start with a dot, such as "*.wav", is dropped.
    while (!rest.IsEmpty()) {
        VokText piece;
        rest.TakeUntil(piece, u';', 0, true);
        if (rest.FirstChar() == u';')
            rest.KeepRange(2, rest.Length());
        if (piece.FirstChar() == u'.')
            FileOpsAdd(associatedExtensions, piece);
    }
    VokFile place(destinationFolder);
    place.AsFolder();
    const VokText destination = place.Path();
    // Shortcut mode wins over a move, so the sources then stay where they are.
    if (shortcutMode)
        move = false;

    DynPtrArray<VokText> copyFrom(true), copyTo(true), moveFrom(true), moveTo(true);
    DynPtrArray<VokText> folderCopyFrom(true), folderCopyTo(true);
    DynPtrArray<VokText> folderMoveFrom(true), folderMoveTo(true);
    int32_t successes = 0;
    int32_t failures = 0;
    bool moved = false;

    for (int32_t i = 0; i < sources.Count(); ++i) {
        VokText* entry = sources.At(i);
        if (!entry || entry->IsEmpty())
            continue;
        VokText name(*entry);
        name.ReplaceChar(u'\\', u'/');
        if (name.Length() > 3)
            name.DropLastIf(u'/');
        // The whole path is kept before TakeFolder cuts the folder out of name; from there on
        // folder + name gives it again.
        VokText sourcePath = name;
        VokText folder = name.TakeFolder(false);
        VokText system(sourcePath);
        system.ReplaceChar(u'/', u'\\');
        DWORD attributes = GetFileAttributesW(system.CStr());
        // A source that has vanished since it was listed is passed over and counts neither as
        // success nor as failure.
        if (attributes == INVALID_FILE_ATTRIBUTES)
            continue;
        bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        bool isLink = ExtensionOf(name.CStr()).EqualsNoCase(u".lnk");
        DynPtrArray<VokText> associated(true);
        if (!isFolder) {
            for (int32_t k = 0; k < associatedExtensions.Count(); ++k) {
                VokText other(name);
                ChangeExtension(associatedExtensions.At(k)->CStr(), other);
                // For "part.itm" and ".wav" this looks for "part.wav" beside the item. The first
                // test keeps an item that already has the extension from being listed twice.
                if (!other.Equals(name) && FileExists((folder + other).CStr()))
                    FileOpsAdd(associated, other);
            }
        }

        if (move) {
            // Moving an item into the folder it is already in needs no work and is not counted.
            if (folder.Equals(destination))
                continue;
            if (isFolder) {
                FileOpsAdd(folderMoveFrom, folder + name);
                FileOpsAdd(folderMoveTo, destination + name);
            } else {
                FileOpsAdd(moveFrom, folder + name);
                FileOpsAdd(moveTo, destination + name);
                for (int32_t k = 0; k < associated.Count(); ++k) {
                    FileOpsAdd(moveFrom, folder + *associated.At(k));
                    FileOpsAdd(moveTo, destination + *associated.At(k));
                }
            }
            continue;
        }

        // In shortcut mode an existing link is copied, which avoids a link to a link. A folder is
        // copied too, after a question if there is a window to ask from.
        bool copy = !shortcutMode || isLink;
        if (!copy && isFolder) {
            copy = true;
            if (window) {
                VokText question;
                question.Format(u"%s \"%s\"\n\n%s?", UiText(1171), name.CStr(), UiText(1172));
                if (UiMessageBox(question.CStr(), UiText(290), MB_YESNO | MB_ICONQUESTION, 0,
                                 window->Handle()) != IDYES) {
                    // Answering no counts as a failure, so the warning at the end appears as well.
                    ++failures;
                    continue;
                }
            }
        }
        if (copy) {
            bool sameFolder = folder.Equals(destination);
            // Into its own folder an item is copied under a new name.
            auto newName = [&](const VokText& old) {
                if (!sameFolder)
                    return old;
                // The prefix goes in front of the whole name, and associated files get the same
                // one, so an item and its files still match by name after the copy.
                VokText renamed(UiText(1136));
                renamed.AppendChar(u' ');
                renamed.Append(old);
                return renamed;
            };
            if (isFolder) {
                // The wildcard copies the folder's contents into a folder that carries the new
                // name. Such a pair needs a single destination, so it stays out of the
                // multi-destination file list.
                FileOpsAdd(folderCopyFrom, folder + name + u"/*.*");
                FileOpsAdd(folderCopyTo, destination + newName(name));
            } else {
                FileOpsAdd(copyFrom, folder + name);
                FileOpsAdd(copyTo, destination + newName(name));
                for (int32_t k = 0; k < associated.Count(); ++k) {
                    FileOpsAdd(copyFrom, folder + *associated.At(k));
                    FileOpsAdd(copyTo, destination + newName(*associated.At(k)));
                }
            }
            continue;
        }

        VokText linkName(UiText(1173));
        VokText bare(name);
        // Takes the extension off, so the link for "part.itm" ends in "part.lnk".
        bare.TakeExtension();
        linkName.Append(bare);
        linkName.AppendStr(u".lnk");
        if (shell.CreateShortcut(window, sourcePath.CStr(), u"V.O.K. Item file Link",
                                 (destination + linkName).CStr()))
            ++successes;
        else
            ++failures;
    }

    // All files go in one shell call, so the user sees one progress window and the result counts
    // once.
    if (copyFrom.Count() > 0) {
        if (copyFrom.Count() == copyTo.Count()) {
            VokText from = BuildPathList(copyFrom);
            VokText to = BuildPathList(copyTo);
            if (FileOpsRun(FO_COPY, window, from, &to,
                           FOF_NOCONFIRMMKDIR | FOF_SIMPLEPROGRESS | FOF_MULTIDESTFILES, true,
                           FileOpsCopyTitle, nullptr) == 0)
                ++successes;
            else
                ++failures;
        } else {
            ++failures;
        }
    }
    for (int32_t i = 0; i < folderCopyFrom.Count(); ++i) {
        if (CopyItem(shell, window, folderCopyFrom.At(i)->CStr(), folderCopyTo.At(i)->CStr(), true))
            ++successes;
        else
            ++failures;
    }
    if (moveFrom.Count() > 0) {
        bool done = false;
        if (moveFrom.Count() == moveTo.Count()) {
            VokText from = BuildPathList(moveFrom);
            VokText to = BuildPathList(moveTo);
            // Identical lists have nothing to move and count as done without a shell call.
            if (!from.IsEmpty() && !to.IsEmpty() && from.Equals(to)) {
                done = true;
            } else if (!from.IsEmpty() && !to.IsEmpty()) {
                bool aborted = false;
                int result = FileOpsRun(FO_MOVE, window, from, &to,
                                        FOF_NOCONFIRMMKDIR | FOF_SIMPLEPROGRESS |
                                            FOF_MULTIDESTFILES,
                                        true, FileOpsMoveTitle, &aborted);
                done = FileOpsMoveDone(from, to, result, aborted);
            }
        }
        if (done) {
            ++successes;
            // Either kind of move sets this, and one success is enough to empty the whole source
            // list below.
            moved = true;
        } else {
            ++failures;
        }
    }
    // Folders are moved one at a time, so each is checked on the disk and counted by itself.
    for (int32_t i = 0; i < folderMoveFrom.Count(); ++i) {
        if (MoveItem(shell, window, folderMoveFrom.At(i)->CStr(), folderMoveTo.At(i)->CStr(),
                     true)) {
            ++successes;
            moved = true;
        } else {
            ++failures;
        }
    }
    // Moved items are no longer where the list says.
    if (moved)
        sources.DeleteAll();
    // One warning stands for any number of failures; without a window only the return value tells
    // the caller.
    if (failures > 0 && window)
        UiMessageBox(UiText(1174), UiText(274), MB_ICONWARNING, 0, window->Handle());
    return successes;
}
