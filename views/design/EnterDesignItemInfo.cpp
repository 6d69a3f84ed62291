/*
 * Hosts the design record grid on a property page and carries its result back to the records. A
 * single record is written directly by the grid's Save; several are merged into one record that
 * the grid edits, and Accept then spreads it over them. The carry-over, the record pointer and the
 * merge have to change together, and the grid is told last.
 */
#include "views/design/EnterDesignItemInfo.h"

#include <windows.h>

#include "core/UiText.h"
#include "database/services/DesignItemInfo.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/window/StdSize.h"
#include "views/design/EnterDesignInfo.h"

namespace {

// An empty page; the grid fills it.
const DialogTemplate* DesignInfoPageTemplate()
{
    // One template is built on first use and shared by the pages, so it must outlive them.
    static DialogTemplate t;
    static bool made = false;
    if (!made) {
        made = true;
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 211, 190, u"");
    }
    return &t;
}

}  // namespace

EnterDesignItemInfo::EnterDesignItemInfo(Window* owner)
    : PropertyPage(owner, DesignInfoPageTemplate())
{
}

EnterDesignItemInfo::EnterDesignItemInfo(PropertyDialog* dialog, DesignLineCarryOver* carry,
                                         DesignItemInfo* edited)
    : PropertyPage(dialog, DesignInfoPageTemplate(), UiText(6672), nullptr), carryOver(carry),
      record(edited)
{
    // The merge gets the carry-over but no records, so Accept skips ApplyToRecords and the grid's
    // own write to the record is the whole result.
    merge.SetRecords(carry, DynPtrArray<DesignItemInfo>(false));
}

EnterDesignItemInfo::EnterDesignItemInfo(PropertyDialog* dialog, DesignLineCarryOver* carry,
                                         const DynPtrArray<DesignItemInfo>& records)
    : PropertyPage(dialog, DesignInfoPageTemplate(), u"", nullptr), carryOver(carry)
{
    merge.SetRecords(carry, records);
    // The record points into this page's own merge, so the grid's source lives as long as the page
    // does.
    record = &merge.merged;
    SetCountCaption();
}

EnterDesignItemInfo::~EnterDesignItemInfo() = default;

void EnterDesignItemInfo::SetCountCaption()
{
    VokText caption;
    caption.Format(u"%i %s", merge.records.Count(), UiText(6116));
    SetCaption(caption.CStr());
}

LRESULT EnterDesignItemInfo::SetUpControls(const WinMessage&)
{
    RECT area;
    ::GetClientRect(Handle(), &area);
    grid = new EnterDesignInfo(this, new LayoutSizer(EdgeNear, EdgeNear, EdgeFar, EdgeFar),
                               carryOver, record);
    MoveWindow(grid->Handle(), 0, 0, area.right, area.bottom, FALSE);
    grid->Show(SW_SHOW);
    return 1;
}

int32_t EnterDesignItemInfo::Accept()
{
    // A cell that refuses its value keeps the page open, nothing applied.
    if (grid && !grid->Save()) {
        MessageBeep(MB_ICONHAND);
        return 1;
    }
    // The grid has stored into the record by now. For several records that is the merged one, and
    // they are changed only if the base page accepts too, which it reports with 0.
    const int32_t result = PropertyPage::Accept();
    if (result == 0 && merge.records.Count() > 0)
        merge.ApplyToRecords();
    return result;
}

void EnterDesignItemInfo::SetRecords(DesignLineCarryOver* carry,
                                     const DynPtrArray<DesignItemInfo>& records, bool caption)
{
    carryOver = carry;
    merge.SetRecords(carry, records);
    record = &merge.merged;
    if (caption)
        SetCountCaption();
    if (grid) {
        // The source goes in before the rows are rebuilt, because the rows come from the grid's
        // carry-over.
        grid->SetSource(carryOver, record);
        grid->RebuildRows();
    }
}

void EnterDesignItemInfo::Detach()
{
    carryOver = nullptr;
    record = nullptr;
    merge.SetRecords(nullptr, DynPtrArray<DesignItemInfo>(false));
    if (grid) {
        grid->SetSource(nullptr, nullptr);
        grid->RebuildRows();
    }
}
