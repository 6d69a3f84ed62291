// LuneskFrame: the developed parts of job items, or of items read from item
// files and collections, written as DXF files into a folder the user picks.

#include "shell/frame/LuneskFrame.h"

#include <windows.h>

#include "app/FolderBrowser.h"
#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "geometry/flat/StoredPart.h"
#include "gui/dialogs/ReportMessage.h"
#include "gui/menus/InformationBarWindow.h"
#include "gui/dialogs/ProgressBar.h"
#include "item/ItemStruct.h"
#include "job/browser/JobKinds.h"
#include "persist/FolderList.h"

namespace {

// The DXF program folder (made when missing), ending in a separator.
VokText DxfFolder()
{
    VokText folder;
    GetProgramPath(folder, 15, nullptr, false, true);
    // An empty path stays empty: a slash added to it would name the root of the current drive.
    if (!folder.IsEmpty() && folder.LastChar() != u'/' && folder.LastChar() != u'\\')
        folder += u'/';
    return folder;
}

// The pieces the item's stored parts ask to be cut: one file each.
int32_t PiecesToWrite(const ItemStruct& item)
{
    // Quantities of 2, 0 and 3 give 5. A null entry, or one without a part, adds nothing. The
    // export compares this sum with the number of files an item reports as written.
    int32_t pieces = 0;
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        const StoredPart* stored = item.storedParts.Items()[i];
        if (stored && stored->part && stored->quantity > 0)
            pieces += stored->quantity;
    }
    return pieces;
}

// Letter case is ignored because Windows does not tell file names apart by it: "Duct" and "DUCT"
// would be the same file. The entries are read without a null test, so the list must hold none.
bool IsUsedName(DynPtrArray<VokText>& used, const VokText& name)
{
    for (int32_t i = 0; i < used.Count(); ++i)
        if (used.Items()[i]->EqualsNoCase(name.CStr()))
            return true;
    return false;
}

void AddLine(VokText& lines, const ItemStruct& item, const char16_t* reason)
{
    VokText line;
    line.Format(u"\"%s\" - %s\n", item.GetDisplayName().CStr(), reason ? reason : u"");
    lines += line;
}

} // namespace

// Weeds out items that cannot be exported, asks for a folder, then writes each remaining item
// under a base name used once in the run. The caller's list itself is shortened. The result is the
// number of files the items report as written, and 0 when no item is left or the user cancels.
int32_t LuneskFrame::ExportItemsToDXF(DynPtrArray<ItemStruct>& items, int32_t option)
{
    // Items that cannot give parts leave the list, each with its reason.
    VokText leftOut;
    // The loop header has no increment: after a removal the next item slides into index i, so i
    // moves on only past an item that is kept.
    for (int32_t i = 0; i < items.Count();) {
        ItemStruct* item = items.Items()[i];
        bool keep = false;
        // The first test that applies gives the reason shown to the user. A null entry passes none
        // of them, leaves keep false and is dropped without a line.
        if (item && !item->CheckSpecification(nullptr))
            AddLine(leftOut, *item, UiText(1723));
        else if (item && item->IsFabricated() && !item->IsCatalogueItem())
            AddLine(leftOut, *item, UiText(1401));
        else if (item && PiecesToWrite(*item) == 0)
            AddLine(leftOut, *item, UiText(9886));
        else
            keep = item != nullptr;
        if (keep) {
            ++i;
            continue;
        }
        // The list's own ownership flag is passed on, so items that are only borrowed are not
        // freed here.
        items.RemoveAt(i, items.Owns());
    }
    if (!leftOut.IsEmpty())
        ReportMessageCall report(this, UiText(2107), leftOut.CStr(), UiText(2106),
                                 MB_ICONINFORMATION | MB_OK);
    if (items.Count() == 0)
        return 0;

    VokText start = DxfFolder();
    ShellBrowser browser(this, UiText(1179), start.CStr(), UiText(1179));
    browser.Run(true);
    if (!browser.IsAccepted() || browser.GetPath().IsEmpty())
        return 0;
    VokText folder = browser.GetPath();
    if (folder.LastChar() != u'/' && folder.LastChar() != u'\\')
        folder += u'/';

    BeginWaitCursor(this);
    if (m_progress)
        m_progress->SetRangePos(items.Count(), 0);
    int32_t written = 0;
    VokText failed;
    DynPtrArray<VokText> usedNames(true);
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        // The file name holds no separator and is never dots alone: every
        // file lands in the chosen folder. An item named like one before it
        // gets a name of its own rather than writing over that one's files.
        const VokText name = ItemFileNameOf(*item);
        VokText unique = name;
        // Each try starts again from the plain name. Items named "Bend", "Bend" and "bend" get
        // "Bend", "Bend_2" and "bend_3", because "bend" and "bend_2" count as used when case is
        // ignored.
        for (int32_t n = 2; IsUsedName(usedNames, unique); ++n)
            unique.Format(u"%s_%i", name.CStr(), n);
        usedNames.InsertAt(new VokText(unique), -1);
        VokText base = folder;
        base.Append(unique);
        if (m_infoBar) {
            VokText status;
            status.Format(u"%s - %s, %s", UiText(1179), UiText(1181), base.CStr());
            m_infoBar->SetText(status, 0);
        }
        const int32_t pieces = PiecesToWrite(*item);
        // A base name that fails the folder test writes nothing and counts as 0. Such an item is
        // then listed as failed, since the items kept above have at least one piece.
        const int32_t done = PathInsideFolder(folder.CStr(), base.CStr())
                                 ? item->WriteDxfFiles(base.CStr(), true, option != 0)
                                 : 0;
        written += done;
        // An item written in part counts in the total and is still reported: 3 files done of 5
        // pieces adds 3 to written and a line to failed.
        if (done < pieces)
            AddLine(failed, *item, UiText(9887));
        if (m_progress)
            m_progress->SetRangePos(items.Count(), i + 1);
    }
    if (m_progress)
        m_progress->SetRangePos(1, 0);
    if (m_infoBar)
        m_infoBar->SetText(VokText(), 0);
    // The wait cursor ends before the closing message, which waits for the user.
    EndWaitCursor(this);

    if (!failed.IsEmpty()) {
        VokText text;
        text.Format(u"%s: %s\n\n%s", UiText(1179), folder.CStr(), failed.CStr());
        UiMessageBox(text.CStr(), UiText(290), MB_ICONWARNING | MB_OK, 0, Handle());
    } else {
        VokText text;
        text.Format(u"%s: %s", UiText(1179), folder.CStr());
        UiMessageBox(text.CStr(), UiText(1180), MB_ICONINFORMATION | MB_OK, 0, Handle());
    }
    return written;
}

// Reads the paths into a list of its own and hands that to ExportItemsToDXF, which may shorten it
// freely. A .COL or .CAL path is taken as a folder and its item files and links are read; other
// paths go straight to ReadItemFile. Entries that cannot be read as items are passed over.
int32_t LuneskFrame::ExportItemFilesToDXF(const DynPtrArray<VokText>& paths, int32_t option)
{
    BeginWaitCursor(this);
    DynPtrArray<ItemStruct> items(true);
    DynPtrArray<VokText>& list = const_cast<DynPtrArray<VokText>&>(paths);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const VokText* entry = list.Items()[i];
        if (!entry || entry->IsEmpty())
            continue;
        const VokText extension = ExtensionOf(entry->CStr());
        if (!extension.EqualsNoCase(u".COL") && !extension.EqualsNoCase(u".CAL")) {
            if (ItemStruct* item = ReadItemFile(entry->CStr(), false))
                items.InsertAt(item, -1);
            continue;
        }
        VokText folder = *entry;
        if (folder.LastChar() != u'/' && folder.LastChar() != u'\\')
            folder += u'/';
        DynPtrArray<WIN32_FIND_DATAW> found(true);
        ListFolder(found, folder.CStr(), u"*.ITM", 0, 0, false, false);
        ListFolder(found, folder.CStr(), u"*.LNK", 0, 0, false, false);
        VokText name = FileNameOf(entry->CStr(), false);
        // Positions count from 1: in "Ducts.COL" the dot is at 6, so Mid(1, 5) keeps "Ducts". A
        // name whose only dot comes first is left whole.
        const int32_t dot = name.FindCharBack(u'.');
        if (dot > 1)
            name = name.Mid(1, dot - 1);
        for (int32_t k = 0; k < found.Count(); ++k) {
            const VokText path =
                folder + reinterpret_cast<const char16_t*>(found.Items()[k]->cFileName);
            ItemStruct* item = ReadItemFile(path.CStr(), false);
            if (!item)
                continue;
            VokText description;
            description.Format(u"[%s] \"%s\"", name.CStr(), item->GetDisplayName().CStr());
            // Changed only in memory, for example to [Ducts] "Bend". ItemFileNameOf falls back to
            // the description when an item has no number, so this text can also end up in the
            // names of the DXF files.
            item->description = description;
            items.InsertAt(item, -1);
        }
        if (found.Count() == 0) {
            VokText text;
            text.Format(u"%s - %s\n", name.CStr(), UiText(1094));
            UiMessageBox(text.CStr(), UiText(290), MB_ICONWARNING | MB_OK, 0, Handle());
        }
    }
    EndWaitCursor(this);
    // The items read never enter the job: the list frees them.
    return ExportItemsToDXF(items, option);
}
