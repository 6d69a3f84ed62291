/*
 * Turns a list of field ids into a property page whose panel edits the item directly. The
 * constructors build the field list, derive from it which kinds of content the page covers, and
 * record the item's quantity, materials and insulation before the panel can change them.
 * SetUpControls then creates the panel, and Accept saves it into the item. ApplyMaterials belongs
 * after that save: it compares the item with the recorded values and carries the differences into
 * the stored parts.
 */
#include "job/itemprops/ItemEntryPage.h"

#include <windows.h>

#include <new>
#include <vector>

#include "core/RGBColour.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/cad/CatItemEntry.h"
#include "database/cad/CatLibList.h"
#include "geometry/flat/StoredPart.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/window/StdSize.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemInfoPanel.h"
#include "job/itemprops/ItemPropertyPages.h"
#include "reports/designers/CustomOrderList.h"
#include "reports/designers/ReportColumn.h"

namespace {

// An empty page; the panel fills it.
const DialogTemplate* EntryPageTemplate()
{
    // One template is built on first use and shared by every page.
    static DialogTemplate t;
    static bool made = false;
    if (!made) {
        made = true;
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 211, 190, u"");
    }
    return &t;
}

// Default fields of the page kinds, each list ending with 0.
const int32_t kKind0[] = {438, 0};
const int32_t kKind1[] = {20, 29, 5026, 5025, 229, 5110, 5111, 5302, 5112, 5019, 17, 5044, 174,
                          5178, 0};
const int32_t kKind3[] = {481, 236, 43, 30, 218, 328, 220, 329, 219, 322, 5185, 5186, 0};
const int32_t kKind4[] = {5106, 5107, 0};
const int32_t kKind5[] = {19, 5171, 5, 9, 330, 433, 5148, 112, 113, 202, 242, 491, 492, 0};
const int32_t kKind6[] = {5, 9, 492, 17, 5044, 5025, 112, 113, 202, 242, 491, 0};
const int32_t kKind7[] = {5190, 0};

// The list's default table: pairs of field id and a shown flag, ending with 0.
const int32_t* DefaultTableOf(const int32_t* fields, std::vector<int32_t>& table)
{
    // Filled once per vector, so a list of 5190 and 0 becomes 5190, 1, 0, 0. The returned pointer
    // is into the vector, which must therefore outlive its users and not be changed.
    if (table.empty()) {
        for (const int32_t* p = fields; p && *p > 0; ++p) {
            table.push_back(*p);
            table.push_back(1);
        }
        table.push_back(0);
        table.push_back(0);
    }
    return table.data();
}

VokText CaptionOf(const ItemStruct& item)
{
    // The conditional operator binds last, so either the flag or cut type 11 selects the
    // description.
    return (item.categoryFlags & 0x20) || item.cutType == 11 ? item.description : item.fileName;
}

// Every stored part of the skin that had the old material and gauge (or none) takes the new ones.
void MovePartMaterials(ItemStruct& item, int32_t oldMaterial, int32_t oldGauge,
                       int32_t newMaterial, int32_t newGauge, bool skin)
{
    for (int32_t i = 0; i < item.storedParts.Count(); ++i) {
        StoredPart* part = item.storedParts.Items()[i];
        if (!part || part->IsSkinPart() != skin)
            continue;
        // One value below 0 is enough for the part to take both new ones. Moving from material 5,
        // gauge 2 to 6, 0 changes a part with 3, -1 to 6, 0 but leaves one with 3, 1 alone.
        const bool none = part->material < 0 || part->gauge < 0;
        if (none || (part->material == oldMaterial && part->gauge == oldGauge)) {
            part->material = newMaterial;
            part->gauge = newGauge;
        }
    }
}

int32_t Known(int32_t value)
{
    // Only the Unchanged mark is turned into -1; other values pass as they are.
    return value == EnterItem::Unchanged ? -1 : value;
}

} // namespace

int32_t EnterItem::KindCaption(int32_t kind)
{
    static const int32_t captions[] = {4151, 239, 0, 3070, 1416, 1584, 239, 4824};
    // Kind 2 and kinds outside 0 to 7 give 0, for which the constructor uses an empty caption.
    return kind >= 0 && kind < 8 ? captions[kind] : 0;
}

const int32_t* EnterItem::KindFields(int32_t kind)
{
    switch (kind) {
    case 0: return kKind0;
    case 1: return kKind1;
    case 3: return kKind3;
    case 4: return kKind4;
    case 5: return kKind5;
    case 6: return kKind6;
    case 7: return kKind7;
    default: return nullptr;
    }
}

EnterItem::EnterItem(PropertyDialog* dialog, int32_t kindIn, ItemStruct* itemIn,
                     int32_t panelFlagsIn, wBitmap* tabIcon, int32_t entryOptionIn,
                     const DynArray<int32_t>* presets, int32_t modeIn,
                     const DynPtrArray<VokText>* texts)
    : PropertyPage(dialog, EntryPageTemplate(), KindCaption(kindIn) ? UiText(KindCaption(kindIn)) : u"",
                   nullptr),
      kind(kindIn), item(itemIn), panelFlags(panelFlagsIn), mode(modeIn),
      entryOption(entryOptionIn), designReapply(kindIn == 5 ? 1 : 0)
{
    if (const int32_t* fields = KindFields(kind)) {
        // Static, so the default tables remain valid after the constructor returns. The index is
        // in range because KindFields returned a list, which it does only for kinds within 0 to 7.
        static std::vector<int32_t> tables[8];
        fieldList = new (std::nothrow) CustomOrderList();
        if (fieldList) {
            fieldList->SetDefaultTable(DefaultTableOf(fields, tables[kind]), 0);
            fieldList->ResetToDefaults();
        }
    }
    // Once a part of the item is cut, these bits are taken out of the panel flags, before
    // SetUpControls hands them to the panel.
    if (item && ItemPropertyPages::CutPartCount(*item) > 0)
        panelFlags &= ~ItemPropertyPages::CutPartsMask;
    TakeTabIcon(tabIcon);
    CopyLists(presets, texts);
    SetContentFlags(false);
    TakeInitialValues();
}

EnterItem::EnterItem(PropertyDialog* dialog, const int32_t* fieldTable, ItemStruct* itemIn,
                     int32_t panelFlagsIn, wBitmap* tabIcon, bool reapply, int32_t entryOptionIn,
                     const DynArray<int32_t>* presets, int32_t modeIn,
                     const DynPtrArray<VokText>* texts)
    : PropertyPage(dialog, EntryPageTemplate(), u"", nullptr), kind(0), item(itemIn),
      panelFlags(panelFlagsIn), mode(modeIn), entryOption(entryOptionIn),
      designReapply(reapply ? 1 : 0)
{
    fieldList = new (std::nothrow) CustomOrderList();
    // The item's own list wins over the given table, which is read only when that list is empty or
    // there is no item.
    if (fieldList && item && item->customTakeOff.Count() > 0) {
        fieldList->ReadTakeOffInfo(item->customTakeOff);
    } else if (fieldList && fieldTable) {
        for (const int32_t* p = fieldTable; *p > 0; ++p)
            fieldList->columns.InsertAt(new (std::nothrow) ReportColumn(*p, 10, 1, 0, 0, 0), -1);
    }
    // The caption comes from the item, which may be null, so it is set here and the base gets an
    // empty one.
    if (item)
        SetCaption(CaptionOf(*item).CStr());
    TakeTabIcon(tabIcon);
    CopyLists(presets, texts);
    SetContentFlags(true);
    TakeInitialValues();
}

EnterItem::~EnterItem()
{
    delete fieldList;
}

void EnterItem::TakeTabIcon(wBitmap* bitmap)
{
    if (bitmap)
        SetIconFromBitmap(bitmap, true, SIZE{16, 16}, RGBColour(192, 192, 192));
}

void EnterItem::CopyLists(const DynArray<int32_t>* presets, const DynPtrArray<VokText>* texts)
{
    if (presets) {
        presetList = *presets;
        // Kept apart from the list so that an empty list that was given differs from none:
        // SetUpControls then still passes it to the panel.
        hasPresetList = 1;
    }
    // The texts are copied, so the page does not depend on the caller's list. Null texts are
    // skipped.
    for (int32_t i = 0; texts && i < texts->Count(); ++i)
        if (const VokText* text = texts->Items()[i])
            textList.InsertAt(new (std::nothrow) VokText(*text), -1);
}

void EnterItem::SetContentFlags(bool secondForm)
{
    contentFlags = 0;
    for (int32_t i = 0; fieldList && i < fieldList->Count(); ++i) {
        const ReportColumn* column = fieldList->At(i);
        if (!column)
            continue;
        switch (column->FieldId()) {
        // 0x32 is ContentMaterials, ContentInsulation and the bit 0x20 together. A list with
        // fields 5 and 20 thus ends with 0x33.
        case 5: contentFlags |= 0x32; break;
        case 29: contentFlags |= ContentQuantity; break;
        case 9: contentFlags |= ContentInsulation; break;
        // Field 330 counts as insulation only on a page made from a field table or the item's own
        // list, not on a page of a kind.
        case 330: if (secondForm) contentFlags |= ContentInsulation; break;
        case 20: contentFlags |= ContentNumber; break;
        case 28: if (secondForm) contentFlags |= ContentSubAssembly; break;
        default: break;
        }
    }
}

void EnterItem::TakeInitialValues()
{
    if (!item)
        return;
    // Taken in the constructor, before the panel exists. ApplyMaterials measures changes against
    // these values, so taking them after a panel save would hide the edits.
    initialMaterial = item->material;
    initialGauge = item->gauge;
    initialQuantity = item->quantity;
    initialSkinMaterial = item->skinMaterial;
    initialSkinGauge = item->skinGauge;
    initialInsulation = item->insulation;
}

LRESULT EnterItem::SetUpControls(const WinMessage&)
{
    // Without a field list or an item no panel is made, which is why the other methods test panel
    // for null.
    if (!fieldList || !item)
        return 1;
    RECT area;
    ::GetClientRect(Handle(), &area);
    panel = new EnterItemInfo(this, new LayoutSizer(EdgeNear, EdgeNear, EdgeFar, EdgeFar),
                              nullptr, panelFlags, fieldList, designReapply != 0, entryOption,
                              mode, 0);
    MoveWindow(panel->Handle(), 0, 0, area.right, area.bottom, FALSE);
    panel->AddRegenerateHandler(Bind(this, &EnterItem::OnItemChanged));
    if (hasPresetList)
        panel->SetCutTypeChoices(presetList);
    // The product's entry names serve only if the caller gave no texts. Accept later finds the
    // chosen entry by comparing these names with the item's description.
    if (item->product && textList.Count() == 0) {
        for (int32_t i = 0; i < item->product->EntryCount(); ++i)
            if (CatItemEntry* entry = item->product->GetEntry(i))
                textList.InsertAt(new (std::nothrow) VokText(entry->name), -1);
    }
    panel->Show(SW_SHOW);
    panel->SetItem(item, panelFlags, textList.Count() > 0 ? &textList : nullptr, nullptr);
    ::SetFocus(panel->Handle());
    // The cast gives null when the page sits in another kind of dialog, and the panel then stays
    // enabled.
    ItemPropertyPages* pages = dynamic_cast<ItemPropertyPages*>(GetDialog());
    if (pages && pages->IsReadOnly())
        panel->Enable(false);
    return 1;
}

LRESULT EnterItem::OnItemChanged(const WinMessage&)
{
    ItemChanged(false);
    return 1;
}

void EnterItem::ItemChanged(bool storeFirst)
{
    if (!designReapply || !item || !item->HasPattern() || !panel)
        return;
    // The typed values go into the item first so that the rebuild works with them. Specifications
    // are applied only after a successful rebuild, and Load then brings the resulting values back
    // into the panel.
    panel->Save();
    (void)storeFirst;
    if (item->RebuildItem(false, false, false, true, 0))
        item->ApplySpecifications(true);
    panel->Load();
}

int32_t EnterItem::Accept()
{
    // A panel that cannot save ends here with 1, before the product, the rebuild or the base
    // Accept is reached.
    if (panel && !panel->Save()) {
        MessageBeep(MB_ICONHAND);
        return 1;
    }
    if (item && item->product) {
        // The first entry named like the item's description is applied and ends the search;
        // without a match the item keeps what the panel saved.
        for (int32_t i = 0; i < item->product->EntryCount(); ++i) {
            CatItemEntry* entry = item->product->GetEntry(i);
            if (!entry || !entry->name.Equals(item->description))
                continue;
            if (!item->ApplyProductEntry(i, true))
                return 1;
            // The quantity after applying the entry becomes the new starting point. If it was 2
            // and is 5 now, ApplyMaterials sees a difference of 0 instead of 3.
            initialQuantity = item->quantity;
            break;
        }
    }
    if (designReapply)
        ItemChanged(false);
    // An empty number refuses the page only if its list has the number field and the panel flags
    // demand one; kinds 0 and 7 are exempt. The test follows the panel save, so it sees the typed
    // number.
    if (kind != 0 && kind != 7 && (contentFlags & ContentNumber)
        && (panelFlags & ItemPropertyPages::FlagNumberRequired) && item && item->number.IsEmpty())
        return 1;
    return PropertyPage::Accept();
}

int32_t EnterItem::AskPartMaterials(Window* parent)
{
    VokText text(UiText(3116));
    text.Append(VokText(u".\n\n"));
    text.Append(VokText(UiText(3117)));
    text.Append(VokText(u"?"));
    return UiMessageBox(text.CStr(), UiText(3115), MB_YESNO | MB_ICONWARNING, 0,
                        parent ? parent->Handle() : nullptr);
}

int32_t EnterItem::ApplyMaterials(Window* parent)
{
    if (!item)
        return 1;
    int32_t result = 1;
    if (contentFlags & ContentQuantity) {
        // ChangeQuantity takes a difference, so the old quantity is put back before the call: from
        // 3 edited to 5, the item returns to 3 and receives 2. A failure gives result 0, but the
        // materials below are still handled.
        const int32_t edited = item->quantity;
        item->quantity = initialQuantity;
        result = item->ChangeQuantity(edited - initialQuantity, parent) ? 1 : 0;
    }
    if (contentFlags & ContentMaterials) {
        // The Unchanged mark must become -1 before the comparisons below, or it would be written
        // into the parts as a material.
        item->material = Known(item->material);
        item->gauge = Known(item->gauge);
        item->skinMaterial = Known(item->skinMaterial);
        item->skinGauge = Known(item->skinGauge);
        // Parts get the same treatment, so that any value below 0 is -1 when parts and item are
        // compared.
        for (int32_t i = 0; i < item->storedParts.Count(); ++i) {
            StoredPart* part = item->storedParts.Items()[i];
            if (part && part->material < 0)
                part->material = -1;
            if (part && part->gauge < 0)
                part->gauge = -1;
        }
        const int32_t material = item->material;
        const int32_t gauge = item->gauge;
        // The move also fills parts without a material, so it runs only when the item's pair
        // really changed.
        if (material != initialMaterial || gauge != initialGauge)
            MovePartMaterials(*item, initialMaterial, initialGauge, material, gauge, false);
        const int32_t skinMaterial = item->skinMaterial;
        const int32_t skinGauge = item->skinGauge;
        // Skin parts follow the skin's own pair. The two calls never touch the same part, because
        // each skips the other sort.
        if (skinMaterial != initialSkinMaterial || skinGauge != initialSkinGauge)
            MovePartMaterials(*item, initialSkinMaterial, initialSkinGauge, skinMaterial,
                              skinGauge, true);
        // Unlocked parts that agree on another material than the item's.
        int32_t shared = 0;
        int32_t partMaterial = -1;
        int32_t partGauge = -1;
        bool agree = true;
        for (int32_t i = 0; i < item->storedParts.Count() && agree; ++i) {
            StoredPart* part = item->storedParts.Items()[i];
            if (!part || part->IsMaterialLocked() || part->IsSkinPart())
                continue;
            // The first part that counts sets the pair and the later ones are compared with it;
            // the first difference ends the loop.
            if (shared++ == 0) {
                partMaterial = part->material;
                partGauge = part->gauge;
            } else {
                agree = part->material == partMaterial && part->gauge == partGauge;
            }
        }
        // The count guards against an item with no such parts, where agree would still be true.
        // Two parts with 4, 1 on an item with 2, 0 bring up the question, and a yes gives the item
        // 4, 1; parts with 4, 1 and 4, 2 ask nothing.
        if (shared > 0 && agree && (partMaterial != item->material || partGauge != item->gauge)
            && AskPartMaterials(parent) == IDYES) {
            item->material = partMaterial;
            item->gauge = partGauge;
        }
    }
    return result;
}
