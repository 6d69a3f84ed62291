// The multiple-item form of the item property dialog: the properties the
// items share are gathered into the working item, items that disagree leave
// a marker, and the apply step writes back only what the user set.
#include "job/itemprops/ItemPropertyPages.h"

#include <windows.h>
#include <prsht.h>

#include <cmath>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/StoredPart.h"
#include "item/ConnDef.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternCache.h"

namespace {

const int32_t kMultiTitle = 855;
const int32_t kMultiCountText = 808;
const int32_t kMultiRedevelop = 5929;
const int32_t kMultiRedevelopAsk = 1492;
const int32_t kMultiFailed = 5928;
const int32_t kMultiFailedCaption = 290;
// An item with this bit in its categoryFlags still receives the new values, but ApplyToSeveral
// leaves it out of the redevelopment.
const int32_t kMultiKeepsParts = 0x20;
const int32_t kMultiManufacturedMask = 0x1B39E;

// One row of the property table. A negative fieldId ends the table, and enabled 1 puts the
// property in the default set used outside merge mode.
struct MultiTableEntry
{
    int32_t fieldId;
    int32_t enabled;
};

// The properties the form can offer, and which are offered by default.
const MultiTableEntry kMultiTable[] = {
    {29, 1},   {5, 1},    {17, 0},   {386, 1},  {174, 0},  {5178, 0}, {229, 1},  {9, 1},
    {330, 1},  {433, 0},  {8, 1},    {40, 1},   {480, 0},  {5105, 0}, {238, 1},  {282, 1},
    {283, 1},  {236, 1},  {146, 0},  {26, 0},   {27, 0},   {446, 0},  {5019, 0}, {5026, 0},
    {5025, 0}, {5148, 0}, {438, 0},  {5064, 0}, {107, 0},  {5110, 0}, {5111, 0}, {5302, 0},
    {5113, 0}, {5112, 0}, {5128, 0}, {-1, 0}};
// The fallback lists for items with no custom take-off columns: A for items without a product, B
// for items with one. A 0 ends each list, so 0 cannot be used as an id in them.
const int32_t kMultiListA[] = {5310, 28, 151, 20, 29, 19, 5171, 5, 9, 8, 33, 0};
const int32_t kMultiListB[] = {3, 28, 20, 29, 8, 0};
// The order the apply step writes the properties in.
const int32_t kMultiApplyOrder[] = {5,    438,  446,  5064, 17,   107,  5110, 5111, 5302,
                                    5113, 5112, 174,  5178, 229,  26,   27,   146,  40,
                                    5019, 5025, 5148, 5026, 480,  5105, 433,  330,  9,
                                    8,    29,   236,  238,  283,  282,  386,  5128, 0};
const int32_t kMultiCutTypes[] = {1, 2, 3, 5, 6, 7, 8, 9, 10};

// The count includes the closing -1 row, and MultiPropertyTable uses that row's room for its own
// end pair.
const int32_t kMultiTableCount = int32_t(sizeof(kMultiTable) / sizeof(kMultiTable[0]));

bool MultiInTable(int32_t fieldId)
{
    for (const MultiTableEntry* e = kMultiTable; e->fieldId >= 0; ++e)
        if (e->fieldId == fieldId)
            return true;
    return false;
}

// The item integers the table reads and writes as plain values.
int32_t* MultiIntField(ItemStruct& item, int32_t fieldId)
{
    // Gathering and applying both go through this mapping, so a field added here takes part in
    // both. Null means the property is not a plain integer, and the callers use that to pick
    // another branch.
    switch (fieldId) {
    case 5064: return &item.dimInsideSingle;
    case 5178: return &item.box;
    case 229: return &item.section;
    case 40: return &item.cutType;
    case 5019: return &item.status.value;
    case 5025: return &item.serviceType;
    case 5148: return &item.structureType;
    case 5026: return &item.service;
    case 480: return &item.boughtOut;
    case 433: return &item.facing;
    case 330: return &item.insulation.facing;
    case 29: return &item.quantity;
    case 236: return &item.costType;
    case 283: return &item.installTable;
    case 282: return &item.fabTable;
    default: return nullptr;
    }
}

// The marker stands in the working item for "the items disagree", and it must be the same on both
// sides: GatherCommonValues stores it and ApplyProperties compares against it to leave an item's
// own value alone. A field given a different marker here needs its case in ApplyProperties checked
// too.
int32_t MultiIntMarker(int32_t fieldId)
{
    switch (fieldId) {
    case 5064:
    case 480:
        return ItemPropertyPages::KeepSwitch;
    case 5178:
    case 5019:
    case 433:
    case 330:
    case 236:
        return ItemPropertyPages::KeepCode;
    default:
        return ItemPropertyPages::KeepIndex;
    }
}

// Text properties have an empty string as their marker. As a shared text can be empty as well, the
// record's common flag is needed to tell the two apart.
VokText* MultiTextField(ItemStruct& item, int32_t fieldId)
{
    switch (fieldId) {
    case 17: return &item.order;
    case 107: return &item.alias;
    case 5110: return &item.drawing;
    case 5111: return &item.zone;
    case 5302: return &item.eTag;
    case 5113: return &item.spool;
    case 174: return &item.pallet;
    case 8: return &item.notes;
    default: return nullptr;
    }
}

// Main sizes by role: 0 width, 1 depth (of the first end), 2 the angle.
double MultiSize(ItemStruct& item, int32_t role)
{
    // An item without a pattern has no sizes to read, so it reports the marker rather than a
    // number that could pass for a real size.
    if (!item.pattern)
        return ItemPropertyPages::KeepSize;
    if (role == 2)
        return item.pattern->GetAngle();
    double width = 0;
    double depth = 0;
    item.GetEndSize(0, width, depth);
    return role == 0 ? width : depth;
}

// A gauge of the new material as thick as the old material's gauge.
int32_t MultiMatchGauge(int32_t oldMaterial, int32_t oldGauge, int32_t newMaterial)
{
    // Gauge indexes belong to one material's own list, so the match is made by thickness. The old
    // index is returned unchanged when the database, a material or the old gauge is missing, or
    // when no gauge of the new material fits.
    VokDatabase* db = VokDatabase::Get();
    if (!db)
        return oldGauge;
    const MaterialDef* from = db->materials.GetMaterial(oldMaterial, true);
    const MaterialDef* to = db->materials.GetMaterial(newMaterial, true);
    const GaugeDef* gauge = from ? from->GaugeAt(oldGauge) : nullptr;
    if (!to || !gauge)
        return oldGauge;
    const int32_t found = to->FindGaugeIndex(gauge->thickness, true, false);
    return found >= 0 ? found : oldGauge;
}

// Folds one item's value into the working value. For gauges 3, 3 and 5 the working value is 3,
// stays 3, then becomes the marker and common drops to 0. A following 5 differs from the marker
// and so stores the marker again. Common is never raised here, so one disagreement lasts for the
// rest of the run.
template <class T>
void MultiGather(T& working, const T& value, bool first, int32_t& common, const T& marker)
{
    if (first) {
        working = value;
    } else if (!(working == value)) {
        common = 0;
        working = marker;
    }
}

} // namespace

ItemPropertyPages::ItemPropertyPages(Window* parent, const DynPtrArray<ItemStruct>& itemList,
                                     int32_t flagsWord, int32_t entryOptionIn, int32_t modeWord)
    : StandardPropertyDialog(parent, UiText(kMultiTitle), PSH_NOAPPLYNOW, true, true,
                             u"Multiple Item Properties"),
      sourceItem(nullptr), mode(modeWord), flags(flagsWord), entryOption(entryOptionIn)
{
    // Null entries are dropped here, so the later loops can dereference items.At(n) without a
    // test.
    for (int32_t i = 0; i < itemList.Count(); ++i)
        if (ItemStruct* one = itemList.Items()[i])
            items.InsertAt(one, -1);
    if (items.Count() == 0)
        return;
    // A single item is copied whole into the working item, and ApplyToSeveral copies it whole
    // back. The gathering and its markers are for two items or more.
    if (items.Count() == 1)
        workingItem.Assign(*items.At(0), true, false);
    // The properties must be collected before the gathering, which walks that list and may exclude
    // some of its entries.
    CollectProperties();
    for (int32_t cut : kMultiCutTypes)
        allowedCutTypes.InsertAt(cut, -1);
    if (items.Count() >= 2)
        GatherCommonValues();
    // With nothing to offer, the dialog is left without the multiple entry page.
    if (properties.Count() == 0)
        return;
    DynArray<int32_t> presets;
    // The cut types are handed to the page as presets for several items; for a single item the
    // list stays empty.
    if (items.Count() >= 2)
        presets = allowedCutTypes;
    if (ItemPropertyPageSource* source = GetPageSource()) {
        multiPage = source->MakeMultiEntryPage(*this, presets, entryOption);
        if (multiPage)
            AddPage(multiPage, GetPageCount());
    }
}

ItemMultiProperty* ItemPropertyPages::FindProperty(int32_t fieldId)
{
    for (int32_t i = 0; i < properties.Count(); ++i)
        if (properties.At(i).fieldId == fieldId)
            return &properties.At(i);
    return nullptr;
}

// Decides which properties the form offers. In merge mode these are the ids that the items' own
// lists have in common, otherwise the table rows enabled by default. For example, an item using
// list A and one using list B share 28, 20, 29 and 8; the table knows 29 and 8 of these, so those
// two remain.
void ItemPropertyPages::CollectProperties()
{
    DynArray<int32_t> candidates;
    if (IsMergeMode()) {
        for (int32_t n = 0; n < items.Count(); ++n) {
            ItemStruct& one = *items.At(n);
            DynArray<int32_t> own;
            if (one.customTakeOff.Count() > 0) {
                for (int32_t i = 0; i < one.customTakeOff.Count(); ++i)
                    own.InsertAt(one.customTakeOff.At(i).columnId, -1);
            } else {
                for (const int32_t* id = one.product ? kMultiListB : kMultiListA; *id; ++id)
                    own.InsertAt(*id, -1);
            }
            // The first item's list is the starting set, and the items after it can only take ids
            // away.
            if (n == 0) {
                candidates = own;
                continue;
            }
            // Walking backwards keeps the indexes still to be visited valid when RemoveAt closes
            // the gap.
            for (int32_t i = candidates.Count() - 1; i >= 0; --i) {
                bool found = false;
                for (int32_t j = 0; j < own.Count() && !found; ++j)
                    found = own.At(j) == candidates.At(i);
                if (!found)
                    candidates.RemoveAt(i);
            }
        }
        // Several items can be edited only through properties the table knows. A single item is
        // copied back whole, so its list is not cut down here.
        if (items.Count() >= 2) {
            for (int32_t i = candidates.Count() - 1; i >= 0; --i)
                if (!MultiInTable(candidates.At(i)))
                    candidates.RemoveAt(i);
        }
    } else {
        // The database keeps no list of its own: the table's defaults.
        for (const MultiTableEntry* e = kMultiTable; e->fieldId >= 0; ++e)
            if (e->enabled == 1)
                candidates.InsertAt(e->fieldId, -1);
    }
    // The working item's take-off columns are rebuilt to mirror the properties. This also replaces
    // the columns that a single item brought along when it was assigned in the constructor.
    workingItem.customTakeOff.RemoveAll();
    for (int32_t i = 0; i < candidates.Count(); ++i) {
        const int32_t id = candidates.At(i);
        // Custom-data values are not gathered over several items.
        if (id == 438)
            continue;
        // The record starts as common and included; gathering may clear the first, ExcludeProperty
        // the second.
        properties.InsertAt(ItemMultiProperty{id, -1, 1, 1}, -1);
        workingItem.customTakeOff.InsertAt(CustomTakeOffInfo(id, -1), -1);
    }
}

// The record stays in the list with included set to 0, so FindProperty still finds it and
// ApplyProperties must test the flag. The matching column leaves the working item as well, to keep
// both lists in step.
void ItemPropertyPages::ExcludeProperty(int32_t fieldId)
{
    for (int32_t i = 0; i < properties.Count(); ++i)
        if (properties.At(i).fieldId == fieldId)
            properties.At(i).included = 0;
    for (int32_t i = workingItem.customTakeOff.Count() - 1; i >= 0; --i)
        if (workingItem.customTakeOff.At(i).columnId == fieldId)
            workingItem.customTakeOff.RemoveAt(i);
}

// Fills the working item from two or more items. Values that agree are kept and the others become
// markers; afterwards, properties that do not suit the whole selection are excluded and some flags
// cleared. The exclusions come after the loop because they depend on what the items have in
// common, which is not known until the last one has been seen.
void ItemPropertyPages::GatherCommonValues()
{
    ItemStruct& w = workingItem;
    bool allCatalogue = true;
    bool anyCatalogue = false;
    bool anyCut = false;
    bool sameQuantity = true;
    bool allDoubleWall = true;
    bool allPattern = true;
    bool onlyRoundFirst = true;
    bool anyManufactured = false;
    bool anyParts = false;
    bool firstPart = true;
    int32_t partsCommon = 1;
    double direction = 0;
    double spread = 0;
    double sizes[3] = {0, 0, 0};
    int32_t sizesCommon[3] = {1, 1, 1};
    const bool gatherSizes = FindProperty(26) || FindProperty(27) || FindProperty(146);

    // This needs its own pass: the main loop must know from its first item on whether the double
    // wall fields are to be gathered.
    for (int32_t i = 0; i < items.Count(); ++i)
        allDoubleWall = allDoubleWall && items.At(i)->CanDoubleWall();

    for (int32_t n = 0; n < items.Count(); ++n) {
        ItemStruct& one = *items.At(n);
        const bool first = n == 0;
        for (int32_t p = 0; p < properties.Count(); ++p) {
            ItemMultiProperty& record = properties.At(p);
            const int32_t id = record.fieldId;
            if (int32_t* field = MultiIntField(one, id)) {
                // Quantity is left out here and settled after the loop from sameQuantity.
                if (id == 29)
                    continue;
                MultiGather(*MultiIntField(w, id), *field, first, record.common,
                            MultiIntMarker(id));
            } else if (VokText* text = MultiTextField(one, id)) {
                MultiGather(*MultiTextField(w, id), *text, first, record.common, VokText());
            } else if (id == 5112) {
                MultiGather(w.alternate, one.alternate, first, record.common, KeepReal);
            } else if (id == 5) {
                // Several fields share the one property, so a disagreement in any field gathered
                // here clears common for the whole record. The fields keep their own markers, so
                // those that agree can still be applied.
                int32_t c = record.common;
                MultiGather(w.material, one.material, first, c, KeepIndex);
                MultiGather(w.gauge, one.gauge, first, c, KeepIndex);
                MultiGather(w.gaugeLock, one.gaugeLock, first, c, KeepSwitch);
                if (allDoubleWall) {
                    MultiGather(w.doubleWall, one.doubleWall, first, c, KeepSwitch);
                    if (one.doubleWall) {
                        MultiGather(w.skinMaterial, one.skinMaterial, first, c, KeepIndex);
                        MultiGather(w.skinGauge, one.skinGauge, first, c, KeepIndex);
                        MultiGather(w.insulation.material, one.insulation.material, first, c,
                                    KeepIndex);
                        MultiGather(w.insulation.gauge, one.insulation.gauge, first, c,
                                    KeepIndex);
                        MultiGather(w.dimOutside, one.dimOutside, first, c, KeepIndex);
                        MultiGather(w.skinOutside, one.skinOutside, first, c, KeepIndex);
                    }
                }
                record.common = c;
            } else if (id == 9) {
                int32_t c = record.common;
                MultiGather(w.insulation.material, one.insulation.material, first, c, KeepIndex);
                MultiGather(w.insulation.gauge, one.insulation.gauge, first, c, KeepIndex);
                MultiGather(w.insulation.status, one.insulation.status, first, c, KeepIndex);
                record.common = c;
            } else if (id == 238) {
                int32_t c = record.common;
                MultiGather(w.supplierGroup, one.supplierGroup, first, c, KeepIndex);
                MultiGather(w.priceList, one.priceList, first, c, KeepIndex);
                record.common = c;
            }
        }
        if (gatherSizes && one.pattern) {
            for (int32_t role = 0; role < 3; ++role)
                MultiGather(sizes[role], MultiSize(one, role), first, sizesCommon[role], KeepSize);
            // The flag survives when each first connector has shape 2; an item without connectors
            // does not change it.
            const ConnDef* end = one.connectors.Count() > 0 ? one.connectors.At(0) : nullptr;
            if (end && end->shape != 2)
                onlyRoundFirst = false;
        }
        allCatalogue = allCatalogue && one.IsCatalogueItem();
        anyCatalogue = anyCatalogue || one.IsCatalogueItem();
        anyCut = anyCut || CutPartCount(one) > 0;
        sameQuantity = sameQuantity && one.quantity == items.At(0)->quantity;
        allPattern = allPattern && one.HasPattern();
        anyManufactured = anyManufactured || one.IsFabricated();
        for (int32_t s = 0; s < one.storedParts.Count(); ++s) {
            const StoredPart* part = one.storedParts.Items()[s];
            if (!part)
                continue;
            anyParts = true;
            // Parts are compared across the items, not within one. The first item may have no
            // parts, so firstPart marks the start instead of the item index. Both angles share one
            // common flag.
            MultiGather(direction, part->fixedAngle, firstPart, partsCommon, KeepAngle);
            MultiGather(spread, part->angleFreedom, firstPart, partsCommon, KeepAngle);
            firstPart = false;
        }
    }

    if (!allCatalogue || anyCut)
        flags &= ~0x2;
    if (anyCut)
        ExcludeProperty(5);
    if (!allCatalogue) {
        ExcludeProperty(17);
        flags &= ~0x40;
    } else {
        w.SetCatalogue(true);
    }
    if (anyCatalogue)
        flags &= ~0x20000;
    // One item without a pattern is enough to withdraw both main sizes and the angle.
    if (!allPattern) {
        ExcludeProperty(26);
        ExcludeProperty(27);
        ExcludeProperty(146);
    }
    // The depth is withdrawn when no item's first connector has a shape other than 2.
    if (gatherSizes && onlyRoundFirst) {
        ExcludeProperty(27);
        sizes[1] = 2147483647.0;
    }
    if (anyCut) {
        for (int32_t id : {40, 480, 9, 330})
            ExcludeProperty(id);
        flags &= ~(0x200 | 0x10);
    }
    // Differing quantities put the marker in the working item, so ApplyProperties leaves each
    // item's quantity alone until another value is set. An equal quantity is also kept in
    // sharedQuantity.
    if (!sameQuantity) {
        if (ItemMultiProperty* record = FindProperty(29))
            record->common = 0;
        w.quantity = KeepIndex;
        flags &= ~0x4;
    } else {
        sharedQuantity = items.At(0)->quantity;
        w.quantity = sharedQuantity;
    }
    // The -1 works as a signal to ApplyProperties, which writes the double wall fields under
    // property 5 only when it finds this value. Changing the working item's cid in between would
    // switch that part off.
    if (allDoubleWall)
        w.cid = -1;
    if (!anyParts || anyCut) {
        ExcludeProperty(386);
        ExcludeProperty(5128);
        flags &= ~0x4000;
    }
    if (anyManufactured)
        w.categoryFlags = kMultiManufacturedMask;

    // The parts' angles are kept beside the working item.
    multiDirection = anyParts ? direction : KeepAngle;
    // Without parts, direction and spread still hold their starting 0, which would look like a
    // real angle; the marker prevents that.
    multiSpread = anyParts ? spread : KeepAngle;
    if (ItemMultiProperty* record = FindProperty(386))
        record->common = partsCommon;
    // The sizes are stored in role order, width, depth and angle, because ApplyProperties reads
    // them back by role index.
    sharedSizes.RemoveAll();
    for (int32_t role = 0; role < 3; ++role)
        sharedSizes.InsertAt(sizes[role], -1);
    // Two copies are needed: sharedSizes keeps what was gathered, and workingSizes is what gets
    // applied. A size is written only where the two differ.
    workingSizes = sharedSizes;
    // The working item stands for no single file, so its file name holds a caption instead: for
    // three items, "3" followed by the count text.
    w.fileName.Format(u"%i %s", items.Count(), UiText(kMultiCountText));
}

// Writes the working item's values into one item, skipping markers and excluded properties. The
// result tells whether something changed that calls for redevelopment; other writes, such as notes
// or price list, do not count. The caller's required flag is only ever raised here, so it adds up
// over the items and must start as false.
bool ItemPropertyPages::ApplyProperties(ItemStruct& target, Window* parent, bool& required)
{
    const ItemStruct& w = workingItem;
    const VokDatabase* db = VokDatabase::Get();
    // Without a database, fixed tolerances of 0.001 for sizes and 0.01 for angles apply.
    const double tolerance = db ? db->setup.GetTolerance() : 0.001;
    const double angleTolerance = db ? db->setup.GetAngleTolerance() : 0.01;
    bool changed = false;
    bool insulationChanged = false;
    for (const int32_t* order = kMultiApplyOrder; *order; ++order) {
        const int32_t id = *order;
        ItemMultiProperty* record = FindProperty(id);
        if (!record || !record->included)
            continue;
        const bool common = record->common != 0;
        if (id == 5) {
            if (w.gaugeLock != KeepSwitch && w.gaugeLock != target.gaugeLock) {
                target.gaugeLock = w.gaugeLock;
                changed = true;
            }
            if (w.material != KeepIndex &&
                (w.material != target.material || w.gauge != target.gauge)) {
                int32_t gauge = w.gauge;
                // The items had different gauges but one material is now set for them. Each target
                // then gets the gauge closest to its own old one by way of MultiMatchGauge, which
                // must run before target.material is overwritten.
                if (gauge == KeepIndex)
                    gauge = MultiMatchGauge(target.material, target.gauge, w.material);
                target.material = w.material;
                target.gauge = gauge;
                changed = true;
            }
            if (w.cid == -1) {
                if (w.doubleWall != KeepSwitch && w.doubleWall != target.doubleWall) {
                    target.doubleWall = w.doubleWall;
                    changed = required = true;
                }
                if (w.skinMaterial != KeepIndex && w.skinGauge != KeepIndex &&
                    (w.skinMaterial != target.skinMaterial || w.skinGauge != target.skinGauge)) {
                    target.skinMaterial = w.skinMaterial;
                    target.skinGauge = w.skinGauge;
                    changed = true;
                }
                if (w.insulation.material != KeepIndex && w.insulation.gauge != KeepIndex &&
                    (w.insulation.material != target.insulation.material ||
                     w.insulation.gauge != target.insulation.gauge)) {
                    // The old thickness has to be compared before the new material and gauge are
                    // stored. A negative gauge has no thickness to compare, so it makes
                    // redevelopment required straight away.
                    if (target.insulation.gauge < 0 ||
                        std::fabs(target.insulation.Thickness() - w.insulation.Thickness()) >
                            tolerance)
                        required = true;
                    target.insulation.material = w.insulation.material;
                    target.insulation.gauge = w.insulation.gauge;
                    changed = true;
                }
                if (w.dimOutside != KeepIndex && w.dimOutside != target.dimOutside) {
                    target.dimOutside = w.dimOutside;
                    changed = required = true;
                }
                if (w.skinOutside != KeepIndex && w.skinOutside != target.skinOutside) {
                    target.skinOutside = w.skinOutside;
                    changed = required = true;
                }
            }
        } else if (VokText* text = MultiTextField(target, id)) {
            const VokText* value = MultiTextField(const_cast<ItemStruct&>(w), id);
            // An empty text is written when the items shared it, which clears the target. If they
            // disagreed, empty is the marker and the target keeps its own text.
            if (common || !value->IsEmpty())
                *text = *value;
        } else if (id == 5112) {
            if (common || w.alternate != KeepReal)
                target.alternate = w.alternate;
        } else if (id == 26 || id == 27 || id == 146) {
            const int32_t role = id == 26 ? 0 : id == 27 ? 1 : 2;
            const double value = role < workingSizes.Count() ? workingSizes.At(role) : KeepSize;
            const double shared = role < sharedSizes.Count() ? sharedSizes.At(role) : KeepSize;
            const double within = role == 2 ? angleTolerance : tolerance;
            // The comparison is with the gathered size, not with the target's. With a shared width
            // of 300 left at 300 nothing happens; set to 350, the difference of 50 exceeds the
            // tolerance and SetSizeByRole is called. It stands last in the condition because it
            // changes the pattern, and the item counts as changed only if it succeeds.
            if (value != KeepSize && target.pattern && std::fabs(value - shared) > within &&
                target.pattern->SetSizeByRole(role, value, 0, 0))
                changed = required = true;
        } else if (id == 9) {
            if (w.insulation.material != KeepIndex &&
                w.insulation.material != target.insulation.material) {
                target.insulation.material = w.insulation.material;
                insulationChanged = true;
            }
            if (w.insulation.gauge != KeepIndex && w.insulation.gauge != target.insulation.gauge) {
                target.insulation.gauge = w.insulation.gauge;
                insulationChanged = true;
            }
            if (w.insulation.status != KeepIndex &&
                w.insulation.status != target.insulation.status) {
                target.insulation.status = w.insulation.status;
                insulationChanged = true;
            }
            // Insulation affects the development when the inside dimension switch is set or the
            // item has splitters. The apply order matters here: 5064 and 330 come before 9, so
            // this test sees the new switch and also counts a changed insulation facing.
            if (insulationChanged && (target.dimInsideSingle != 0 || target.splitters.Count() > 0))
                changed = required = true;
        } else if (id == 238) {
            // The price list is written together with its supplier group, so a marker in either
            // one leaves both untouched.
            if (w.supplierGroup != KeepIndex && w.priceList != KeepIndex) {
                target.supplierGroup = w.supplierGroup;
                target.priceList = w.priceList;
            }
        } else if (id == 386) {
            for (int32_t s = 0; s < target.storedParts.Count(); ++s) {
                StoredPart* part = target.storedParts.Items()[s];
                if (!part)
                    continue;
                // The two angles are tested one by one, so a direction can be applied while the
                // parts keep their differing spreads.
                if (multiDirection != KeepAngle)
                    part->fixedAngle = multiDirection;
                if (multiSpread != KeepAngle)
                    part->angleFreedom = multiSpread;
            }
        } else if (int32_t* field = MultiIntField(target, id)) {
            const int32_t value = *MultiIntField(const_cast<ItemStruct&>(w), id);
            const int32_t marker = MultiIntMarker(id);
            switch (id) {
            case 5064:
                if (common || value != marker) {
                    if (value != *field)
                        changed = required = true;
                    *field = value;
                }
                break;
            case 5178:
                if (common || value >= 0)
                    *field = value;
                break;
            case 5019:
                // The status goes through SetStatus rather than a plain write to the field, and
                // only when it really changes.
                if (value != marker && value != target.status.value)
                    target.status.SetStatus(value);
                break;
            case 330:
                if (value != marker && value != *field) {
                    *field = value;
                    insulationChanged = true;
                }
                break;
            case 29:
                // ChangeQuantity takes the difference, not the new number: going from 3 to 5
                // passes 2.
                if (value != marker && value != *field)
                    target.ChangeQuantity(value - *field, parent ? parent->Handle() : nullptr);
                break;
            case 236:
                if (value >= 0)
                    *field = value;
                break;
            default:
                if (value != marker)
                    *field = value;
                break;
            }
        }
    }
    return changed || insulationChanged;
}

// Runs the apply step over the items, then redevelops the patterns that need it. It returns 0 on
// each path; an item that fails to update is reported by a message, and the loop goes on with the
// next.
int32_t ItemPropertyPages::ApplyToSeveral(Window* parent)
{
    HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    if (items.Count() == 1) {
        items.At(0)->Assign(workingItem, true, false);
        ::SetCursor(previous);
        return 0;
    }
    DynPtrArray<ItemStruct> redevelop(false);
    bool required = false;
    for (int32_t n = 0; n < items.Count(); ++n) {
        ItemStruct& one = *items.At(n);
        // ApplyProperties must stay first in this condition, since it does the writing. Behind one
        // of the other tests it would be skipped for items that are not redeveloped, and their new
        // values would be lost.
        if (ApplyProperties(one, parent, required) && one.HasPattern() && one.IsCatalogueItem() &&
            (one.categoryFlags & kMultiKeepsParts) == 0)
            redevelop.InsertAt(&one, -1);
    }
    // In merge mode the values are written but nothing is redeveloped here.
    if (!IsMergeMode() && redevelop.Count() > 0) {
        int32_t answer = IDOK;
        // If no change makes redevelopment compulsory, the user may decline it. The new property
        // values are already in the items by then, and answering No does not take them back. A
        // required redevelopment is only announced, and answer keeps its IDOK.
        if (!required) {
            VokText text;
            text.Format(u"%s\n\n%s?", UiText(kMultiRedevelop), UiText(kMultiRedevelopAsk));
            answer = UiMessageBox(text.CStr(), UiText(kMultiTitle), MB_YESNO | MB_ICONWARNING, 0,
                                  parent ? parent->Handle() : nullptr);
        } else {
            UiMessageBox(UiText(kMultiRedevelop), UiText(kMultiTitle), MB_OK | MB_ICONWARNING, 0,
                         parent ? parent->Handle() : nullptr);
        }
        if (answer != IDNO) {
            for (int32_t i = 0; i < redevelop.Count(); ++i) {
                ItemStruct* one = redevelop.At(i);
                // The pattern is released from the cache before UpdateItem runs, so the order of
                // these two steps matters.
                if (one->pattern)
                    PatternCache::Instance()->Release(one->pattern);
                if (!one->UpdateItem(true, 0)) {
                    VokText text;
                    text.Format(u"%s: %s", one->GetDisplayName().CStr(), UiText(kMultiFailed));
                    ShowMessage(parent, text.CStr(), UiText(kMultiFailedCaption), MB_ICONERROR);
                }
            }
        }
    }
    ::SetCursor(previous);
    return 0;
}

// Gives the table as a flat list of id and enabled pairs, beginning 29, 1 and closed by 0, 0. The
// 35 properties take 70 integers and the end pair the last 2 of 72. It is filled on the first
// call, and later calls return the same static array, which the caller must not free.
const int32_t* ItemPropertyPages::MultiPropertyTable()
{
    static int32_t table[2 * kMultiTableCount];
    static bool made = false;
    if (!made) {
        made = true;
        int32_t n = 0;
        for (const MultiTableEntry* e = kMultiTable; e->fieldId >= 0; ++e) {
            table[n++] = e->fieldId;
            table[n++] = e->enabled;
        }
        table[n++] = 0;
        table[n] = 0;
    }
    return table;
}
