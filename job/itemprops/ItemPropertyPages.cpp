#include "job/itemprops/ItemPropertyPages.h"

#include <windows.h>
#include <prsht.h>

#include <cmath>

#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "geometry/flat/StoredPart.h"
#include "item/InsulationInfo.h"
#include "job/itemprops/ItemDevelopments.h"
#include "job/itemprops/ItemPropertyGeneral.h"
#include "job/itemprops/ItemPropertyInfo.h"
#include "job/itemprops/ItemPropertyOther.h"

namespace {

const int32_t kItemPropsTitle = 855;
const int32_t kItemPropsNoItemCaption = 856;
const int32_t kItemPropsNoItem = 857;
const int32_t kItemPropsSetUpCaption = 1397;
const int32_t kItemPropsRedevelop = 5929;
const int32_t kItemPropsRedevelopAsk = 1492;
const int32_t kItemPropsFailed = 5928;
const int32_t kItemPropsFailedCaption = 290;
// Items of this category keep the parts they were given.
const int32_t kItemPropsKeepsParts = 0x20;

bool ItemPropsInsulationThicknessDiffers(const ItemStruct& a, const ItemStruct& b, double tolerance)
{
    if (a.insulation.gauge < 0)
        return true;
    return std::fabs(a.insulation.Thickness() - b.insulation.Thickness()) > tolerance;
}

} // namespace

ItemPropertyPages::ItemPropertyPages(Window* parent, ItemStruct* item, const char16_t* title,
                                     int32_t flagsWord, const char16_t* itemFilePath,
                                     int32_t entryOption, int32_t startRole, int32_t modeWord)
    : StandardPropertyDialog(parent, title && *title ? title : UiText(kItemPropsTitle),
                             PSH_NOAPPLYNOW, true, true, u"Item Properties"),
      sourceItem(item), mode(modeWord), flags(flagsWord)
{
    (void)entryOption;
    if (!item) {
        ShowMessage(parent, UiText(kItemPropsNoItem), UiText(kItemPropsNoItemCaption),
                    MB_ICONINFORMATION);
        return;
    }
    setUpCase = item->HasPattern() && !item->IsCatalogueItem() ? 1 : 0;
    if (flags == 0)
        flags = DefaultFlagsFor(*item, CurrentUser().HasRights(RightFlag15));
    if (CutPartCount(*item) > 0)
        flags &= ~CutPartsMask;

    // The working item shares the item's parts and never frees them.
    workingItem.Assign(*item, false, false);
    workingItem.storedParts.SetOwns(false);
    workingItem.expandedParts.SetOwns(false);

    AddPages(VokText(itemFilePath ? itemFilePath : u""));

    // The roles name the entry and option pages, which this dialog does not
    // show yet: the first page stays first.
    (void)startRole;
}

ItemPropertyPages::~ItemPropertyPages()
{
    // The pages go with the dialog; the shared parts stay with the item.
    workingItem.storedParts.Clear();
    workingItem.expandedParts.Clear();
}

int32_t ItemPropertyPages::DefaultFlagsFor(const ItemStruct& item, bool hasRight)
{
    int32_t word = item.IsCatalogueItem() ? DefaultCatalogueFlags : DefaultFlags;
    if (!hasRight)
        word &= ~FlagNeedsRight;
    return word;
}

int32_t ItemPropertyPages::CutPartCount(const ItemStruct& item)
{
    int32_t n = 0;
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        const StoredPart* part = item.storedParts.Items()[i];
        if (part)
            n += part->CountCuts();
    }
    return n;
}

void ItemPropertyPages::AddPages(const VokText& itemFilePath)
{
    // The entry, option and flow pages are not part of this dialog yet.
    if (setUpCase) {
        generalPage = new ItemPropertyGeneral(this, &workingItem, true, itemFilePath, mode);
        generalPage->SetCaption(UiText(kItemPropsSetUpCaption));
        AddPage(generalPage, 0);
        return;
    }
    if (ItemPropertyOther::Applies(workingItem)) {
        connectionsPage = new ItemPropertyOther(this, &workingItem);
        AddPage(connectionsPage, GetPageCount());
    }
    generalPage = new ItemPropertyGeneral(this, &workingItem, true, itemFilePath, mode);
    AddPage(generalPage, GetPageCount());
    infoPage = new ItemPropertyInfo(this, &workingItem);
    AddPage(infoPage, GetPageCount());
    if (workingItem.storedParts.Count() > 0) {
        developmentsPage = new ItemDevelopments(this, &workingItem, flags, -1, mode);
        AddPage(developmentsPage, GetPageCount());
    }
}

int32_t ItemPropertyPages::ApplyToItems(Window* parent)
{
    if (!sourceItem || readOnly)
        return 0;
    ItemStruct& source = *sourceItem;
    const ItemStruct& working = workingItem;
    const VokDatabase* db = VokDatabase::Get();
    const double tolerance = db ? db->setup.GetTolerance() : 0.001;

    // What the change does to the developed parts.
    bool mayKeep = true;
    bool differs = false;
    if (working.doubleWall != source.doubleWall) {
        mayKeep = false;
        differs = true;
    } else {
        mayKeep = working.specification == source.specification;
        differs = !mayKeep;
    }
    const bool hasSplitters = source.splitters.Count() > 0;
    const bool insulationDiffers = working.insulation.status != source.insulation.status ||
                                   working.insulation.material != source.insulation.material ||
                                   working.insulation.gauge != source.insulation.gauge;
    if (working.doubleWall) {
        if (working.skinMaterial != source.skinMaterial || working.skinGauge != source.skinGauge)
            differs = true;
        if (working.dimOutside != source.dimOutside || working.skinOutside != source.skinOutside) {
            mayKeep = false;
            differs = true;
        }
        if (hasSplitters && insulationDiffers) {
            mayKeep = false;
            differs = true;
        }
        if (working.insulation.material != source.insulation.material ||
            working.insulation.gauge != source.insulation.gauge) {
            differs = true;
            if (ItemPropsInsulationThicknessDiffers(source, working, tolerance))
                mayKeep = false;
        }
    }
    if (working.dimInsideSingle != 0) {
        if (ItemPropsInsulationThicknessDiffers(source, working, tolerance))
            mayKeep = false;
        if (working.insulation.status != source.insulation.status)
            mayKeep = false;
    }
    if (insulationDiffers) {
        differs = true;
        if (hasSplitters)
            mayKeep = false;
    }
    const bool sameSide = working.dimInsideSingle == source.dimInsideSingle &&
                          working.dimOutside == source.dimOutside;
    bool mustAsk = !sameSide || differs;
    if (working.HasPattern() && working.IsCatalogueItem() &&
        (working.material != source.material || working.gauge != source.gauge ||
         (working.gaugeLock == 0 && source.gaugeLock != 0)))
        mustAsk = true;

    const bool redevelops = source.HasPattern() && source.IsCatalogueItem() &&
                            (source.categoryFlags & kItemPropsKeepsParts) == 0;
    bool keepParts = !mustAsk || !redevelops;
    if (mustAsk && redevelops) {
        const int32_t answer = AskRedevelop(parent, mayKeep && sameSide);
        if (answer == IDNO)
            return 0;
        if (answer == IDCANCEL)
            keepParts = true;
    }

    // The source keeps owning the parts the working item shares.
    source.storedParts.SetOwns(false);
    source.expandedParts.SetOwns(false);
    source.Assign(working, false, false);
    source.storedParts.SetOwns(true);
    source.expandedParts.SetOwns(true);

    if (keepParts)
        return 1;
    if (source.UpdateItem(true, 0))
        return 1;
    ShowMessage(parent, UiText(kItemPropsFailed), UiText(kItemPropsFailedCaption), MB_ICONERROR);
    return 0;
}

int32_t ItemPropertyPages::AskRedevelop(Window* parent, bool offerKeep)
{
    VokText text;
    text.Format(u"%s\n\n%s?", UiText(kItemPropsRedevelop), UiText(kItemPropsRedevelopAsk));
    const uint32_t buttons = offerKeep ? MB_YESNOCANCEL : MB_YESNO;
    return UiMessageBox(text.CStr(), UiText(kItemPropsTitle), buttons | MB_ICONWARNING, 0,
                        parent ? parent->Handle() : nullptr);
}

void ItemPropertyPages::ShowMessage(Window* parent, const char16_t* text, const char16_t* caption,
                                    uint32_t boxFlags)
{
    UiMessageBox(text, caption, boxFlags, 0, parent ? parent->Handle() : nullptr);
}
