/*
 * Builds the property dialog of an item, with the full page set or the flow page alone, and writes
 * the edits back. The constructors assign the item to a working item that shares its parts without
 * owning them, and the pages edit that. Entry and options pages come from a registered source,
 * which must be set before a dialog is constructed because the constructor adds the pages.
 * ApplyToItems then compares working and source item, asks about redevelopment where the change
 * calls for it, and assigns the values back before any parts are rebuilt.
 */
#include "job/itemprops/ItemPropertyPages.h"

#include <windows.h>
#include <prsht.h>

#include <cmath>
#include <initializer_list>

#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "geometry/flat/StoredPart.h"
#include "item/InsulationInfo.h"
#include "gui/draw/wBitmap.h"
#include "job/itemprops/EnterFlowInfo.h"
#include "job/itemprops/ItemDevelopments.h"
#include "job/itemprops/ItemPropertyGeneral.h"
#include "job/itemprops/ItemPropertyInfo.h"
#include "job/itemprops/ItemPropertyOther.h"
#include "patterns/model/PatternCache.h"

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

// The arguments are not interchangeable: only a is tested for a negative gauge, which counts as a
// difference whatever b holds. Callers pass the source item as a.
bool ItemPropsInsulationThicknessDiffers(const ItemStruct& a, const ItemStruct& b, double tolerance)
{
    if (a.insulation.gauge < 0)
        return true;
    return std::fabs(a.insulation.Thickness() - b.insulation.Thickness()) > tolerance;
}

} // namespace

ItemPropertyPages::ItemPropertyPages(Window* parent, ItemStruct* item, const char16_t* title,
                                     int32_t flagsWord, const char16_t* itemFilePath,
                                     int32_t entryOptionIn, int32_t startRole, int32_t modeWord)
    : StandardPropertyDialog(parent, title && *title ? title : UiText(kItemPropsTitle),
                             PSH_NOAPPLYNOW, true, true, u"Item Properties"),
      sourceItem(item), mode(modeWord), flags(flagsWord), entryOption(entryOptionIn)
{
    // With no item the dialog gets no pages, and the null sourceItem makes ApplyToItems return 0.
    // Called from a constructor, ShowMessage runs this class's version even if a derived class
    // overrides it.
    if (!item) {
        ShowMessage(parent, UiText(kItemPropsNoItem), UiText(kItemPropsNoItemCaption),
                    MB_ICONINFORMATION);
        return;
    }
    setUpCase = item->HasPattern() && !item->IsCatalogueItem() ? 1 : 0;
    if (flags == 0)
        flags = DefaultFlagsFor(*item, CurrentUser().HasRights(RightFlag15));
    // Once a piece is cut, these bits go even if the opener asked for them. Both default words end
    // up the same: 0x8006D37E and 0x8006D374 become 0x8006D144, which still holds
    // FlagQuantityPage.
    if (CutPartCount(*item) > 0)
        flags &= ~CutPartsMask;

    // The working item shares the item's parts and never frees them.
    workingItem.Assign(*item, false, false);
    workingItem.storedParts.SetOwns(false);
    workingItem.expandedParts.SetOwns(false);

    AddPages(VokText(itemFilePath ? itemFilePath : u""));

    // These are positions in the order AddPages uses, not page kinds. For an item outside the
    // set-up case with its entry pages made, role 5 opens the design page at 1 and role 3 the
    // extra page at 2. Reordering AddPages means changing these numbers too; -1 leaves the
    // dialog's own choice.
    int32_t first = -1;
    if (startRole == 1)
        first = setUpCase ? 1 : 0;
    else if (startRole == 3)
        first = 2;
    else if (startRole == 5 && !setUpCase)
        first = 1;
    if (first >= 0 && first < GetPageCount())
        SetInitialPage(first);
}

ItemPropertyPages::ItemPropertyPages(Window* parent, const char16_t* title, ItemStruct* item)
    : StandardPropertyDialog(parent, title && *title ? title : UiText(kItemPropsTitle),
                             PSH_NOAPPLYNOW, true, true, u"Design Flow Item Properties"),
      sourceItem(item), mode(0), flags(0)
{
    if (!item) {
        ShowMessage(parent, UiText(kItemPropsNoItem), UiText(kItemPropsNoItemCaption),
                    MB_ICONINFORMATION);
        return;
    }
    // This form takes no flags from the opener and does not clear CutPartsMask for cut pieces.
    flags = DefaultFlagsFor(*item, CurrentUser().HasRights(RightFlag15));
    workingItem.Assign(*item, false, false);
    workingItem.storedParts.SetOwns(false);
    workingItem.expandedParts.SetOwns(false);
    AddFlowPage();
}

// This body runs before workingItem is destroyed, so the lists it clears are already empty by
// then.
ItemPropertyPages::~ItemPropertyPages()
{
    // The pages go with the dialog; shared parts stay with the item, while
    // the deep copy of the one-item multiple form frees its own.
    if (!workingItem.storedParts.Owns())
        workingItem.storedParts.Clear();
    if (!workingItem.expandedParts.Owns())
        workingItem.expandedParts.Clear();
}

namespace {

// Shared by all dialogs and not owned here. It is used while pages are added and again in
// ApplyToItems, so it must outlive an open dialog.
ItemPropertyPageSource* gItemPropsPageSource = nullptr;

const int32_t kEntryFields0[] = {438, 0};
const int32_t kEntryFields1[] = {20, 29, 5026, 5025, 229, 5110, 5111, 5302, 5112, 5019, 17,
                                 5044, 174, 5178, 0};
const int32_t kEntryFields2[] = {0};
const int32_t kEntryFields3[] = {481, 236, 43, 30, 218, 328, 220, 329, 219, 322, 5185, 5186, 0};
const int32_t kEntryFields4[] = {5106, 5107, 0};
const int32_t kEntryFields5[] = {19, 5171, 5, 9, 330, 433, 5148, 112, 113, 202, 242, 491, 492, 0};
const int32_t kEntryFields6[] = {5, 9, 492, 17, 5044, 5025, 112, 113, 202, 242, 491, 0};
const int32_t kEntryFields7[] = {5190, 0};
// Indexed by entry page kind, as is kEntryCaptions; a new kind needs an entry in both and a higher
// bound in EntryCaption and EntryFields. Kind 2 has an empty list, which is not null, and caption
// 0.
const int32_t* const kEntryFields[] = {kEntryFields0, kEntryFields1, kEntryFields2,
                                       kEntryFields3, kEntryFields4, kEntryFields5,
                                       kEntryFields6, kEntryFields7};
const int32_t kEntryCaptions[] = {4151, 239, 0, 3070, 1416, 1584, 239, 4824};

bool ItemPropsFileExists(const VokText& path)
{
    if (path.IsEmpty())
        return false;
    // A directory of that name does not count as a file. The cast holds because wchar_t has 16
    // bits on Windows.
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.CStr()));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

int32_t ItemPropertyPages::EntryCaption(int32_t kind)
{
    return kind >= 0 && kind <= EntryLinks ? kEntryCaptions[kind] : 0;
}

const int32_t* ItemPropertyPages::EntryFields(int32_t kind)
{
    return kind >= 0 && kind <= EntryLinks ? kEntryFields[kind] : nullptr;
}

void ItemPropertyPages::SetPageSource(ItemPropertyPageSource* source)
{
    gItemPropsPageSource = source;
}

ItemPropertyPageSource* ItemPropertyPages::GetPageSource()
{
    return gItemPropsPageSource;
}

// Without the right, only the 0x8000 bit is dropped: 0x8006D37E becomes 0x8006537E.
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
    // The list may hold null slots, which add nothing.
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        const StoredPart* part = item.storedParts.Items()[i];
        if (part)
            n += part->CountCuts();
    }
    return n;
}

// A null result means no tab was added; callers store it as it is, and ApplyToItems skips null
// pages.
PropertyPage* ItemPropertyPages::AddEntryPage(int32_t kind)
{
    if (!gItemPropsPageSource)
        return nullptr;
    PropertyPage* page = gItemPropsPageSource->MakeEntryPage(*this, kind, entryOption);
    if (page)
        AddPage(page, GetPageCount());
    return page;
}

void ItemPropertyPages::AddOptionsPage(const VokText& itemFilePath)
{
    if (!gItemPropsPageSource)
        return;
    optionsPage = gItemPropsPageSource->MakeOptionsPage(*this, itemFilePath);
    if (optionsPage)
        AddPage(optionsPage, GetPageCount());
}

void ItemPropertyPages::AddFlowPage()
{
    flowPage = new EnterFlowInfo(this, &workingItem);
    AddPage(flowPage, GetPageCount());
}

// The picture is optional: a missing page, path, file or valid bitmap leaves the tab without one
// and reports nothing.
void ItemPropertyPages::SetTabPicture(PropertyPage* page, const VokText& itemFilePath)
{
    if (!page || itemFilePath.IsEmpty())
        return;
    const VokText path = workingItem.FindImageFile(itemFilePath);
    if (!ItemPropsFileExists(path))
        return;
    wBitmap* bitmap = wBitmap::LoadFile(path.CStr(), false, false);
    if (!bitmap || !bitmap->IsValid()) {
        // The bitmap belongs to this method, so both ways out delete it; deleting null does
        // nothing.
        delete bitmap;
        return;
    }
    page->SetIconFromBitmap(bitmap, false, SIZE{16, 16}, RGBColour(192, 192, 192));
    delete bitmap;
}

// The order of the calls is the order of the tabs, and the constructor's start positions depend on
// it. The flow page comes last in both cases.
void ItemPropertyPages::AddPages(const VokText& itemFilePath)
{
    const bool customData = workingItem.customData.Count() != 0;
    const bool links = workingItem.links.Count() > 0;
    // The set-up case returns early, so its design, connections, info and developments page
    // pointers stay null.
    if (setUpCase) {
        generalPage = new ItemPropertyGeneral(this, &workingItem, true, itemFilePath, mode);
        generalPage->SetCaption(UiText(kItemPropsSetUpCaption));
        AddPage(generalPage, GetPageCount());
        AddOptionsPage(itemFilePath);
        itemPage = AddEntryPage(EntrySetUp);
        extraPage = AddEntryPage(EntryExtra);
        if (customData)
            AddEntryPage(EntryCustomData);
        if (links)
            AddEntryPage(EntryLinks);
        if (flags & FlagQuantityPage)
            AddEntryPage(EntryQuantity);
        AddFlowPage();
        return;
    }
    itemPage = AddEntryPage(EntryItem);
    SetTabPicture(itemPage, itemFilePath);
    designPage = AddEntryPage(EntryDesign);
    extraPage = AddEntryPage(EntryExtra);
    if (customData)
        AddEntryPage(EntryCustomData);
    if (links)
        AddEntryPage(EntryLinks);
    if (flags & FlagQuantityPage)
        AddEntryPage(EntryQuantity);
    if (ItemPropertyOther::Applies(workingItem)) {
        connectionsPage = new ItemPropertyOther(this, &workingItem);
        AddPage(connectionsPage, GetPageCount());
    }
    generalPage = new ItemPropertyGeneral(this, &workingItem, true, itemFilePath, mode);
    AddPage(generalPage, GetPageCount());
    AddOptionsPage(itemFilePath);
    infoPage = new ItemPropertyInfo(this, &workingItem);
    AddPage(infoPage, GetPageCount());
    // The page gets the flags after the constructor has cleared the bits for cut pieces.
    if (workingItem.storedParts.Count() > 0) {
        developmentsPage = new ItemDevelopments(this, &workingItem, flags, -1, mode);
        AddPage(developmentsPage, GetPageCount());
    }
    AddFlowPage();
}

// Works in three stages: carry over materials, judge the change, then write and perhaps redevelop.
// Returns 1 only when the item was written and any redevelopment succeeded.
int32_t ItemPropertyPages::ApplyToItems(Window* parent)
{
    if (readOnly)
        return 0;
    if (items.Count() > 0)
        return ApplyToSeveral(parent);
    if (!sourceItem)
        return 0;
    // The entry pages carry their materials into the shared parts first.
    if (gItemPropsPageSource) {
        // A refusal by one page ends the write-back before the source item is assigned.
        for (PropertyPage* page : {designPage, itemPage, extraPage})
            if (page && !gItemPropsPageSource->ApplyMaterials(page, parent))
                return 0;
    }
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
            // A new material or gauge with nearly the same thickness still asks but may keep the
            // parts. With no splitters and a tolerance of 0.001, thicknesses 25.0 and 25.0005
            // differ by 0.0005, so this test leaves mayKeep alone.
            if (ItemPropsInsulationThicknessDiffers(source, working, tolerance))
                mayKeep = false;
        }
    }
    // With dimInsideSingle set, a change of insulation thickness or status rules out keeping the
    // parts, for single-wall items as well.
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
    // A change of either dimension side both forces the question and withdraws the offer to keep
    // the parts.
    const bool sameSide = working.dimInsideSingle == source.dimInsideSingle &&
                          working.dimOutside == source.dimOutside;
    bool mustAsk = !sameSide || differs;
    // These changes only force the question; mayKeep is untouched. For gaugeLock only the step
    // from set to 0 counts, not the reverse.
    if (working.HasPattern() && working.IsCatalogueItem() &&
        (working.material != source.material || working.gauge != source.gauge ||
         (working.gaugeLock == 0 && source.gaugeLock != 0)))
        mustAsk = true;

    // Judged on the source item, before the edits reach it. Where this is false nothing is asked,
    // and the new values are written beside the existing parts.
    const bool redevelops = source.HasPattern() && source.IsCatalogueItem() &&
                            (source.categoryFlags & kItemPropsKeepsParts) == 0;
    bool keepParts = !mustAsk || !redevelops;
    if (mustAsk && redevelops) {
        // No leaves the source item unassigned, Cancel writes the values but keeps the parts, and
        // Yes goes on to redevelop.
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
    if (source.pattern)
        PatternCache::Instance()->Release(source.pattern);
    if (source.UpdateItem(true, 0))
        return 1;
    // Unlike the earlier returns of 0, this one comes after Assign, so the source item already
    // carries the new values.
    ShowMessage(parent, UiText(kItemPropsFailed), UiText(kItemPropsFailedCaption), MB_ICONERROR);
    return 0;
}

int32_t ItemPropertyPages::AskRedevelop(Window* parent, bool offerKeep)
{
    VokText text;
    text.Format(u"%s\n\n%s?", UiText(kItemPropsRedevelop), UiText(kItemPropsRedevelopAsk));
    // Cancel stands for keeping the parts, so the button appears only when that is allowed.
    const uint32_t buttons = offerKeep ? MB_YESNOCANCEL : MB_YESNO;
    return UiMessageBox(text.CStr(), UiText(kItemPropsTitle), buttons | MB_ICONWARNING, 0,
                        parent ? parent->Handle() : nullptr);
}

void ItemPropertyPages::ShowMessage(Window* parent, const char16_t* text, const char16_t* caption,
                                    uint32_t boxFlags)
{
    // A null parent gives a message box without an owner window.
    UiMessageBox(text, caption, boxFlags, 0, parent ? parent->Handle() : nullptr);
}
