// File operations through the Windows shell (copy, move, rename, delete with
// the system's progress, confirmations and recycle bin), and the paste of
// items together with their associated files.
#ifndef VOK_APP_SHELLFILEOPS_H
#define VOK_APP_SHELLFILEOPS_H

#include <cstdint>

#include "core/VokText.h"

class ShellTools;
class Window;
template <class T> class DynPtrArray;
template <class T> class DynArray;

// A shell path list: each non-empty path (backslashes, no trailing one)
// followed by a zero character; the text's own terminator ends the list.
VokText BuildPathList(DynPtrArray<VokText>& paths);
VokText BuildPathList(const char16_t* path);

// Without confirm the shell asks nothing and has no owner.
bool CopyItems(ShellTools& shell, Window* window, const VokText& sources,
               const VokText& destinations, bool confirm);
bool MoveItems(ShellTools& shell, Window* window, const VokText& sources,
               const VokText& destinations, bool confirm);
bool RenameItems(ShellTools& shell, Window* window, const VokText& sources,
                 const VokText& destinations, bool confirm);
bool CopyItem(ShellTools& shell, Window* window, const char16_t* source,
              const char16_t* destination, bool confirm);
bool MoveItem(ShellTools& shell, Window* window, const char16_t* source,
              const char16_t* destination, bool confirm);
bool RenameItem(ShellTools& shell, Window* window, const char16_t* source,
                const char16_t* destination, bool confirm);

// Entry n of the sources goes to entry n of the destinations; false when
// the counts differ, true when both are empty.
bool CopyItemLists(ShellTools& shell, Window* window, DynPtrArray<VokText>& sources,
                   DynPtrArray<VokText>& destinations, bool confirm, bool detailedProgress);
bool MoveItemLists(ShellTools& shell, Window* window, DynPtrArray<VokText>& sources,
                   DynPtrArray<VokText>& destinations, bool confirm);
bool RenameItemLists(ShellTools& shell, Window* window, DynPtrArray<VokText>& sources,
                     DynPtrArray<VokText>& destinations, bool confirm);
bool CopyItemListsFrom(ShellTools& shell, Window* window, DynArray<VokText>& sources,
                       DynArray<VokText>& destinations, bool confirm, bool detailedProgress);

// True unless one of the paths still exists afterwards.
bool DeleteItems(ShellTools& shell, Window* window, DynPtrArray<VokText>& paths, bool confirm,
                 bool allowUndo);
bool DeleteItem(ShellTools& shell, Window* window, const char16_t* path, bool confirm,
                bool allowUndo);

// Copies every file below the source folder into the same place below the
// destination folder, which is created when missing.
bool CopyFolderTree(ShellTools& shell, Window* window, const char16_t* sourceFolder,
                    const char16_t* destinationFolder, bool confirm);

// Copies, moves or links the items into the folder, each with its files of
// the same name and one of the extensions (";"-separated, e.g. ".wav;.bmp").
// Returns the number of successful operations; a move that succeeded empties
// the source list.
int32_t PasteItems(ShellTools& shell, Window* window, DynPtrArray<VokText>& sources,
                   const char16_t* destinationFolder, bool move, bool shortcutMode,
                   const char16_t* extensions);

#endif
