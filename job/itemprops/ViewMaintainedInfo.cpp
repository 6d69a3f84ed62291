/*
 * Shows one item in an information panel whose rows are cut down to the fields that the maintained
 * switches pass on. The constructor builds the column list from a default table and the flags,
 * SetUpControls hands that list and the item to the panel, and Accept saves through the panel. The
 * page also changes the item's cid for as long as it exists, so the item must outlive the page.
 */
#include "job/itemprops/ViewMaintainedInfo.h"

#include <windows.h>

#include <new>

#include "core/UiText.h"
#include "database/MaintainedInfo.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/window/StdSize.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemInfoPanel.h"
#include "reports/designers/CustomOrderList.h"

namespace {

const int32_t kViewMaintainedCaption = 2567;

// Pairs of field and shown flag, ending with 0.
const int32_t kMaintainedFields[] = {20,   1, 5,    1, 17,   1, 9,    1, 433,  1, 330,  1, 174, 1,
                                     8,    1, 5026, 1, 229,  1, 5019, 1, 359,  1, 438,  1, 5110, 1,
                                     5111, 1, 5302, 1, 5113, 1, 5112, 1, 5148, 1, 0,    0};
const int32_t kMergeMaintainedFields[] = {20, 1, 5, 1, 17, 1, 9, 1, 8, 1, 5026, 1, 438, 1, 0, 0};

const DialogTemplate* ViewMaintainedTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (!made) {
        made = true;
        // The template has no controls, because the panel that fills the page is made in
        // SetUpControls.
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 211, 190, UiText(kViewMaintainedCaption));
    }
    return &t;
}

} // namespace

ViewMaintainedInfo::ViewMaintainedInfo(PropertyDialog* dialog, ItemStruct* itemIn,
                                       const MaintainedInfo* flagsIn, int32_t modeIn)
    : PropertyPage(dialog, ViewMaintainedTemplate(), UiText(kViewMaintainedCaption), nullptr),
      flags(flagsIn), mode(modeIn), item(itemIn)
{
    SetCaption(UiText(kViewMaintainedCaption));
    // The nothrow form gives null on failure, which is why later code tests columns before using
    // it.
    columns = new (std::nothrow) CustomOrderList();
    if (columns) {
        // The short table needs bit 0x10000 set with both 0x400000 and 0x8000 clear: mode 0x10000
        // selects it, 0x18000 does not.
        const bool merge = (mode & 0x418000) == 0x10000;
        columns->SetDefaultTable(merge ? kMergeMaintainedFields : kMaintainedFields, 0);
        columns->ResetToDefaults();
    }
    if (columns && flags) {
        // Only what a new item takes over shows; number and material always do.
        const struct
        {
            int32_t field;
            int32_t keep;
        } switched[] = {{174, MaintainedInfo::KeepPallet},
                        {8, MaintainedInfo::KeepNotes},
                        {17, MaintainedInfo::KeepOrder},
                        {9, MaintainedInfo::KeepInsulation},
                        {433, MaintainedInfo::KeepFacing},
                        {330, MaintainedInfo::KeepInsulationSetting},
                        {359, MaintainedInfo::KeepField359},
                        {229, MaintainedInfo::KeepSection},
                        {5026, MaintainedInfo::KeepService},
                        {5019, MaintainedInfo::KeepStatus},
                        {5110, MaintainedInfo::KeepDrawing},
                        {5111, MaintainedInfo::KeepZone},
                        {5302, MaintainedInfo::KeepEtag},
                        {5113, MaintainedInfo::KeepSpool},
                        {5112, MaintainedInfo::KeepAlternate},
                        {5148, MaintainedInfo::KeepStructureType}};
        for (const auto& s : switched)
            if (!flags->keep[s.keep])
                columns->RemoveField(s.field);
        // This field depends on a list, not on a single switch: it stays when at least one
        // property is kept.
        if (flags->keptProperties.Count() == 0)
            columns->RemoveField(438);
    }
    // The mark lasts only as long as the page; the destructor sets cid back to 0.
    if (item && flags)
        item->cid = flags->keep[MaintainedInfo::KeepDoubleWall] ? -1 : 0;
}

ViewMaintainedInfo::~ViewMaintainedInfo()
{
    if (item)
        item->cid = 0;
    // The panel was given this same pointer, so it must not use the list after this point.
    delete columns;
}

LRESULT ViewMaintainedInfo::SetUpControls(const WinMessage&)
{
    if (!item || !columns)
        return 1;
    RECT area;
    ::GetClientRect(Handle(), &area);
    panel = new EnterItemInfo(this, new LayoutSizer(EdgeNear, EdgeNear, EdgeFar, EdgeFar), nullptr,
                              0, columns, false, currentRow, mode, 0);
    // A client rectangle starts at 0,0, so right and bottom are the width and height that make the
    // panel fill the page.
    MoveWindow(panel->Handle(), 0, 0, area.right, area.bottom, FALSE);
    panel->Show(SW_SHOW);
    panel->SetItem(item, 0, nullptr, nullptr);
    return 1;
}

int32_t ViewMaintainedInfo::Accept()
{
    // The panel saves before the base class accepts; a failed save beeps and returns 1, as a
    // refusal. A page that was never set up has no panel and goes straight to the base class.
    if (panel && !panel->Save()) {
        MessageBeep(MB_ICONHAND);
        return 1;
    }
    return PropertyPage::Accept();
}
