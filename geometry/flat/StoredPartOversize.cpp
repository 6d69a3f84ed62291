// StoredPart: whether the part fits the stock sheets of its material and gauge.
#include "geometry/flat/StoredPart.h"

#include "core/DynArray.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/profile/oversize/OversizeSplitter.h"

#include <cmath>

namespace {

// Sizes to try: those matching the default first, then the rest; past the
// first, the smaller sheets go first.
void OrderSheetSizes(const GaugeDef& gauge, const Size2D& preferred, DynArray<Size2D>& out)
{
    const double tol = Def::LengthTolerance();
    const int32_t n = gauge.GetSizeCount(0);
    for (int32_t i = 0; i < n; ++i) {
        const Size2D& s = gauge.GetSize(i, 0);
        const bool isDefault = std::fabs(s.Width() - preferred.Width()) <= tol
                               && std::fabs(s.Height() - preferred.Height()) <= tol;
        // A match goes to the front and other sizes to the end. With no match, the first size
        // listed stays at index 0 whatever its area.
        out.InsertAt(s, isDefault ? 0 : -1);
    }
    if (out.Count() <= 2)
        return;
    // Insertion sort by area from index 1: the list is short.
    for (int32_t i = 2; i < out.Count(); ++i) {
        const Size2D moving = out.At(i);
        int32_t j = i;
        // Stopping at 1 keeps slot 0 out of the sort: areas 8, 6, 2, 4 come out as 8, 2, 4, 6. The
        // strict test keeps equal areas in their listed order.
        while (j > 1 && out.At(j - 1).Area() > moving.Area()) {
            out.At(j) = out.At(j - 1);
            --j;
        }
        out.At(j) = moving;
    }
}

} // namespace

// Returns 0 when the part fits or the test does not apply, nonzero when it is too big. A 0 does
// not prove that outSize was written: with no default size or no gauge record it is left as the
// caller had it.
int32_t StoredPart::CheckOversize(bool search, Size2D* outSize, int32_t machineArg)
{
    const MaterialDatabase& materials = VokDatabase::Get()->materials;
    const bool nestingMachine = machineArg != 0;
    if (!IsNestable() || nestedCount > 0) {
        if (outSize)
            *outSize = materials.GetSheetSize(material, gauge, 0, nullptr, nestingMachine, nullptr);
        return 0;
    }
    const GaugeDef* gaugeRecord = materials.GetGauge(material, gauge);
    const Size2D preferred =
        materials.GetSheetSize(material, gauge, 0, nullptr, nestingMachine, nullptr);
    if (preferred.Width() == 0 && preferred.Height() == 0)
        return 0;
    if (!gaugeRecord)
        return 0;

    OversizeSplitter splitter(this, 0, 90);
    // Without a search the default sheet alone is tried, and the caller gets the splitter's own
    // result; a failed search returns a plain 1.
    if (!search) {
        Size2D sheet(preferred);
        const int32_t result = splitter.NeedsSplit(sheet, 0, nullptr);
        if (result == 0 && outSize)
            *outSize = preferred;
        return result;
    }

    DynArray<Size2D> sizes;
    OrderSheetSizes(*gaugeRecord, preferred, sizes);
    for (int32_t i = 0; i < sizes.Count(); ++i) {
        Size2D sheet(sizes.At(i));
        // The first fit ends the search, so the order set by OrderSheetSizes decides which sheet
        // is reported.
        if (splitter.NeedsSplit(sheet, 0, nullptr) == 0) {
            if (outSize)
                *outSize = sizes.At(i);
            return 0;
        }
    }
    return 1;
}

bool StoredPart::IsOversize(bool search, Size2D* outSize, int32_t machineArg)
{
    return CheckOversize(search, outSize, machineArg) != 0;
}
