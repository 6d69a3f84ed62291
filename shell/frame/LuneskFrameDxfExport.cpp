// The frame's export of job items' developed parts as DXF files.
#include "shell/frame/LuneskFrame.h"

#include <windows.h>

#include "app/FolderBrowser.h"
#include "app/ProgramPaths.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "geometry/flat/StoredPart.h"
#include "gui/dialogs/ReportMessage.h"
#include "item/ItemStruct.h"

namespace {

// Writes the developed parts of the given items as DXF files into one folder. The items are first
// split by whether they hold at least one stored part with a positive quantity; those without are
// listed in a report and go no further. The user then picks the folder, and each remaining item
// writes its own files there. The caller's list is left as it was, and no item is freed.
bool HasDevelopedParts(const ItemStruct* item)
{
    for (int32_t i = 0; item && i < item->storedParts.Count(); ++i) {
        const StoredPart* stored = item->storedParts.Items()[i];
        if (stored && stored->part && stored->quantity > 0)
            return true;
    }
    return false;
}

} // namespace

int32_t LuneskFrame::ExportItemsToDXF(DynPtrArray<ItemStruct>& items, int32_t option)
{
    // Items with nothing developed are named to the user and left out.
    VokText leftOut;
    // Borrows the items, so they outlive this list.
    DynPtrArray<ItemStruct> exported(false);
    for (int32_t i = 0; i < items.Count(); ++i) {
        ItemStruct* item = items.Items()[i];
        if (!item)
            continue;
        if (HasDevelopedParts(item)) {
            exported.InsertAt(item, -1);
        } else {
            VokText line;
            line.Format(u"\"%s\" - %s\n", item->GetDisplayName().CStr(), UiText(1401));
            leftOut += line;
        }
    }
    if (!leftOut.IsEmpty()) {
        ReportMessage report(this, UiText(2107), leftOut.CStr(), UiText(2106),
                             MB_ICONINFORMATION | MB_OK, true, 0);
        report.Run(true);
    }
    if (exported.Count() == 0)
        return 0;

    VokText start;
    GetProgramPath(start, 15, nullptr, false, true);
    ShellBrowser browser(this, UiText(1179), start.CStr(), UiText(1179));
    browser.Run(true);
    if (!browser.IsAccepted() || browser.GetPath().IsEmpty())
        return 0;
    VokText folder = browser.GetPath();
    // The file name is joined on directly, so "C:/Out" must become "C:/Out/" for "Bend" to land
    // inside it.
    if (folder.LastChar() != u'/' && folder.LastChar() != u'\\')
        folder += u'/';

    BeginWaitCursor(this);
    int32_t written = 0;
    for (int32_t i = 0; i < exported.Count(); ++i) {
        ItemStruct* item = exported.Items()[i];
        // The number names the files; the description stands in when the number is empty.
        const VokText& name = item->number.IsEmpty() ? item->description : item->number;
        const VokText base = folder + MakeFileName(name.CStr(), true).CStr();
        // Adds up what the items report as written; any option other than 0 counts as yes.
        written += item->WriteDxfFiles(base.CStr(), true, option != 0);
    }
    EndWaitCursor(this);

    VokText done;
    done.Format(u"%s: %s", UiText(1179), folder.CStr());
    UiMessageBox(done.CStr(), UiText(1180), MB_ICONINFORMATION | MB_OK, 0, Handle());
    return written;
}
