/*
 * Makes the page from a dialog template and puts the connector and seam boxes on it once its
 * controls exist. Each black frame in the template carries the id that SetUpControls passes to the
 * matching box, so the two must stay in step. Both boxes read the item the page was given, which
 * the page does not own.
 */
#include "job/itemprops/ItemPropertyOther.h"

#include <windows.h>

#include "core/UiText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ConnDef.h"
#include "job/itemprops/ItemConnectorBox.h"
#include "job/itemprops/ItemSeamBox.h"
#include "item/ItemStruct.h"
#include "item/SeamDef.h"

namespace {

const int32_t kOtherCaption = 145;

const DialogTemplate* ItemPropertyOtherTemplate()
{
    // One template serves every page: the first call fills it with the caption texts of that
    // moment, later calls return it as it is.
    static DialogTemplate t;
    static bool made = false;
    if (made)
        return &t;
    made = true;
    // The frames mark the places of the two boxes.
    t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 212, 192, UiText(kOtherCaption));
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 4, 4, 204, 90, 4917, UiText(186));
    t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 10, 16, 192, 72,
           ItemPropertyOther::IdConnectors, u"");
    t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 4, 98, 204, 90, 4918, UiText(187));
    t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 10, 110, 192, 72, ItemPropertyOther::IdSeams,
           u"");
    return &t;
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
    // Without an item both box pointers stay null, yet set-up still returns 1.
    if (!item)
        return 1;
    // Only shown here: both boxes are read-only, with captions and the
    // alternative names in the labels.
    connectorBox = new ItemConnectorBox(this, IdConnectors, nullptr, item, true, true, false);
    seamBox = new ItemSeamBox(this, IdSeams, nullptr, item, true, true, false);
    return 1;
}
