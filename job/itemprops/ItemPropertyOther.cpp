#include "job/itemprops/ItemPropertyOther.h"

#include <windows.h>

#include "core/UiText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"

namespace {

const int32_t kOtherCaption = 145;

const DialogTemplate* ItemPropertyOtherTemplate()
{
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    const uint32_t list = LBS_NOINTEGRALHEIGHT | LBS_NOSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 212, 192, UiText(kOtherCaption));
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 4, 4, 204, 90, 4917, UiText(186));
    t.Item(DialogTemplate::ListBoxClass, list, 10, 16, 192, 72, ItemPropertyOther::IdConnectors,
           u"");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 4, 98, 204, 90, 4918, UiText(187));
    t.Item(DialogTemplate::ListBoxClass, list, 10, 110, 192, 72, ItemPropertyOther::IdSeams, u"");
    return &t;
}

void OtherAddRow(HWND list, const VokText& text)
{
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.CStr()));
}

} // namespace

ItemPropertyOther::ItemPropertyOther(PropertyDialog* dialog, ItemStruct* itemIn)
    : PropertyPage(dialog, ItemPropertyOtherTemplate(), UiText(kOtherCaption), nullptr),
      item(itemIn)
{
}

ItemPropertyOther::~ItemPropertyOther() = default;

bool ItemPropertyOther::Applies(const ItemStruct& item)
{
    return item.connectors.Count() > 0 || item.seams.Count() > 0;
}

LRESULT ItemPropertyOther::SetUpControls(const WinMessage&)
{
    if (!item)
        return 0;
    HWND connectors = GetDlgItem(Handle(), IdConnectors);
    HWND seams = GetDlgItem(Handle(), IdSeams);
    // The skin's ends and seams follow the inner ones on a double-walled item.
    const int32_t passes = item->doubleWall ? 2 : 1;
    for (int32_t pass = 0; pass < passes; ++pass) {
        const DynPtrArray<ConnDef>& ends = pass ? item->skinConnectors : item->connectors;
        for (int32_t i = 0; i < ends.Count(); ++i)
            if (const ConnDef* c = ends.Items()[i])
                OtherAddRow(connectors, c->Label(i));
        const DynPtrArray<SeamDef>& joins = pass ? item->skinSeams : item->seams;
        for (int32_t i = 0; i < joins.Count(); ++i)
            if (const SeamDef* s = joins.Items()[i])
                OtherAddRow(seams, s->Label(i));
    }
    return 0;
}
