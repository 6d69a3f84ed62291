// The item's oversize parts: the automatic split of a stored part for the
// sheet of its material and gauge, the parts too large for their sheet, the
// seam edge length over the stored parts, and the splitter's item access.
#include "item/ItemStruct.h"

#include <climits>

#include "core/Size2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemOversizeAccess.h"
#include "patterns/base/Pattern.h"

namespace {

// This is bit 12 of categoryFlags, the one HasCategory(12) tests.
constexpr int32_t kOversizeKnockDown = 0x1000;

// Lathe and rotary parts are not cut from a flat sheet, so sheet sizes do not apply to them. Null
// and empty slots are refused here, which spares callers the test.
bool OversizeCutFromSheet(const StoredPart* stored)
{
    return stored && stored->part && !stored->IsLathePart() && !stored->IsRotaryPart();
}

} // namespace

// ---- item access -------------------------------------------------------------------

int32_t ItemOversizeAccess::GetCategory(const ItemStruct* item)
{
    return item ? item->categoryFlags : 0;
}

bool ItemOversizeAccess::IsKnockDown(const ItemStruct* item)
{
    return item && (item->categoryFlags & kOversizeKnockDown) != 0;
}

bool ItemOversizeAccess::HasPattern(const ItemStruct* item)
{
    return item && item->pattern;
}

double ItemOversizeAccess::GetMaterialThickness(const ItemStruct* item)
{
    return item && item->pattern ? item->pattern->GetItemMaterialThickness() : 0;
}

// Finds the part by pointer, so a copy of a stored part gives -1.
int32_t ItemOversizeAccess::IndexOfPart(const ItemStruct* item, const StoredPart* part)
{
    if (!item || !part)
        return -1;
    for (int32_t i = 0; i < item->storedParts.Count(); ++i)
        if (item->storedParts.Items()[i] == part)
            return i;
    return -1;
}

// The work is done by the item's ExpandStoredPart; without an item nothing is replaced and the
// count is 0.
int32_t ItemOversizeAccess::ReplaceStoredPart(ItemStruct* item, int32_t index,
                                              DynPtrArray<Part>& pieces, DynPtrArray<Def>& lines,
                                              int32_t retest, int32_t partOptions)
{
    if (!item)
        return 0;
    return item->ExpandStoredPart(index, pieces, &lines, retest != 0, partOptions);
}

// Installs its own access only when none is set, so a guard made inside another leaves the outer
// one in place.
ItemOversizeGuard::ItemOversizeGuard() : m_installed(OversizeSplitter::GetItemAccess() == nullptr)
{
    if (m_installed)
        OversizeSplitter::SetItemAccess(&m_access);
}

// Clears the access only if it is still this guard's own. That must happen here, as m_access ends
// with the guard and the splitter would keep a dangling pointer.
ItemOversizeGuard::~ItemOversizeGuard()
{
    if (m_installed && OversizeSplitter::GetItemAccess() == &m_access)
        OversizeSplitter::SetItemAccess(nullptr);
}

// ---- item operations --------------------------------------------------------------

int32_t ItemStruct::AutoSplitStoredPart(int32_t index)
{
    StoredPart* stored =
        index >= 0 && index < storedParts.Count() ? storedParts.Items()[index] : nullptr;
    // The part must also name this item as its owner, since the splitter starts from the part and
    // not from the item.
    if (!OversizeCutFromSheet(stored) || stored->item != this)
        return 0;
    const Size2D sheet = VokDatabase::Get()->materials.GetSheetSize(stored->material, stored->gauge,
                                                                    0, nullptr, false, nullptr);
    // Declared before the splitter, so it is destroyed after it and the item access stays in place
    // for the whole split.
    ItemOversizeGuard guard;
    OversizeSplitter splitter(stored, 0, 90);
    return splitter.SplitOversizePart(sheet, nullptr);
}

// INT_MAX takes every seam on both skins, and skin is then ignored. Otherwise seam counts from 0
// while sections number from 1, so seam 0 matches number 1. Edges of 300 and 200 on a part with
// quantity 2 add 1000.
double ItemStruct::GetSeamEdgeLength(int32_t seam, int32_t skin)
{
    const bool allSeams = seam == INT_MAX;
    double total = 0;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        const StoredPart* stored = storedParts.Items()[i];
        const Part* part = stored ? stored->part : nullptr;
        if (!part)
            continue;
        if (!allSeams && part->IsSkinPart() != (skin ? 1 : 0))
            continue;
        double sum = 0;
        for (int32_t k = 0; k < part->Count(); ++k) {
            const Island* island = part->IslandAt(k);
            for (int32_t s = 0; island && s < island->Count(); ++s) {
                const Section* section = island->SectionAt(s);
                if (!section || !section->HasSeam())
                    continue;
                // The allSeams test comes first, which also keeps seam + 1 from overflowing at
                // INT_MAX.
                if (!allSeams && section->GetSeamNumber() != seam + 1)
                    continue;
                sum += section->GetCutLength();
            }
        }
        total += sum * stored->quantity;
    }
    return total;
}

// The list receives indexes into storedParts, which hold only until those parts are added, removed
// or split. The result is false when no part is cut from sheet, and also when none is oversize.
bool ItemStruct::ChooseOversizeParts(DynArray<int32_t>& list, bool ask, void* window,
                                     int32_t option, int32_t* chosen)
{
    // The choice dialog is not offered: the parts are listed as found and
    // no part is picked.
    (void)ask;
    (void)window;
    (void)option;
    if (chosen)
        *chosen = -1;
    list.RemoveAll();
    bool anySheet = false;
    for (int32_t i = 0; i < storedParts.Count() && !anySheet; ++i)
        anySheet = OversizeCutFromSheet(storedParts.Items()[i]);
    if (!anySheet)
        return false;
    for (int32_t i = 0; i < storedParts.Count(); ++i) {
        StoredPart* stored = storedParts.Items()[i];
        if (stored && stored->part && stored->IsOversize())
            list.InsertAt(i, -1);
    }
    return list.Count() > 0;
}
