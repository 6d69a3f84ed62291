/*
 * Fills a straight run with catalogue pieces of one profile. LoadCatalogue turns the template's
 * straight entries into sized sample items and records their lengths, PlanLengths splits a
 * distance into such lengths, and FillRun clones the samples and sets them end to end. The
 * catalogue must be loaded before a plan is made, since the plan holds indexes into it; loading
 * another profile makes an earlier plan invalid. The plan is shared state, and FillRun overwrites
 * it.
 */
#include "design/StraightFiller.h"

#include <cmath>
#include <memory>

#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "design/DesignInterface.h"
#include "design/FillGeometry.h"
#include "design/LineNode.h"
#include "design/LineSection.h"
#include "item/ItemStruct.h"
#include "patterns/base/Pattern.h"

namespace {

constexpr int32_t kStraightKind = 1;

bool FillerNearly(double a, double b)
{
    return std::fabs(a - b) < DesignLengthTolerance();
}

double MainEndLength(ItemStruct* item)
{
    int32_t s = 0, f = 1;
    item->GetMainEnds(s, f);
    return item->GetEndPoint(s).DistanceTo(item->GetEndPoint(f));
}

} // namespace

// Both pointers are kept for later loads, so what they point to must still exist whenever
// LoadCatalogue runs.
StraightFiller::StraightFiller(const SystemDef* systemDef, DesignInterface* di)
    : m_systemDef(systemDef), m_designInterface(di)
{
}

// Returns the number of samples for the line's shape and size. A call with the same profile keeps
// the present catalogue, even an empty one; another profile frees the old samples first.
int32_t StraightFiller::LoadCatalogue(const LineSection* line)
{
    double w, d, r;
    int32_t shape;
    LineFillSize(line, w, d, r, shape);
    const double s1 = shape == LineSection::ShapeRound ? r : w;
    const double s2 = shape == LineSection::ShapeRound ? r : d;
    if (shape == m_cachedShape && FillerNearly(s1, m_cachedSize1) && FillerNearly(s2, m_cachedSize2))
        return catalogueStraights.Count();
    catalogueStraights.DeleteAll();
    catalogueStraights.Clear();
    catalogueLengths.RemoveAll();
    // The profile is recorded before the early return below, so a repeated call after a failed
    // load returns 0 at once.
    m_cachedShape = shape;
    m_cachedSize1 = s1;
    m_cachedSize2 = s2;
    m_standardDimValue = -1;
    if (!m_systemDef || !m_designInterface || !line)
        return 0;
    const double shortest = DesignLengthTolerance() * 10000;
    for (int32_t t = 0; t < m_systemDef->tabs.Count(); ++t) {
        const ButtonTab* tab = m_systemDef->tabs.Items()[t];
        if (!tab || tab->excludeFromFill)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.Items()[b];
            if (!button || button->excludeFromFill)
                continue;
            for (int32_t i = 0; i < button->items.Count(); ++i) {
                CacheItem* entry = button->items.Items()[i];
                if (!entry || entry->GetKind() != kStraightKind || entry->GetShape() != shape)
                    continue;
                entry->sourceButton = button;
                std::unique_ptr<ItemStruct> item(
                    m_designInterface->CreateNodeItem(entry, m_systemDef, nullptr));
                // A straight with an outlet in its side is a tee, not a length of the line.
                if (!item || !item->pattern || item->GetEndCount() != 2)
                    continue;
                int32_t s = 0, f = 1;
                item->GetMainEnds(s, f);
                if (!SizeEndToLine(item.get(), s, line) || !SizeEndToLine(item.get(), f, line) ||
                    !RebuildItem(item.get()))
                    continue;
                // Measured after both ends are sized and the item is rebuilt, so it is the length
                // at the line's own size.
                const double length = MainEndLength(item.get());
                if (length <= shortest)
                    continue;
                // Has to come before the new length is inserted, because StandardLength reads the
                // list and would then already include it. Of several equally long straights the
                // first sets the value.
                if (catalogueStraights.Count() == 0 || length > StandardLength()) {
                    const int32_t dim = item->pattern->GetEndCode(0);
                    m_standardDimValue = dim >= 0 ? item->pattern->GetDimValue(dim) : -1;
                }
                // Both lists grow together, so one index gives a sample and its length. The
                // release hands the sample to the catalogue.
                catalogueLengths.InsertAt(length, -1);
                catalogueStraights.InsertAt(item.release(), -1);
            }
        }
    }
    return catalogueStraights.Count();
}

double StraightFiller::StandardLength() const
{
    double best = 0;
    DynArray<double>& lengths = const_cast<DynArray<double>&>(catalogueLengths);
    for (int32_t i = 0; i < lengths.Count(); ++i)
        if (lengths.At(i) > best)
            best = lengths.At(i);
    return best;
}

// Gives the first length within the tolerance, or -1 when there is none.
int32_t StraightFiller::FindCatalogueLength(double length) const
{
    DynArray<double>& lengths = const_cast<DynArray<double>&>(catalogueLengths);
    for (int32_t i = 0; i < lengths.Count(); ++i)
        if (FillerNearly(lengths.At(i), length))
            return i;
    return -1;
}

// Uses as many of the longest pieces as fit, then cuts the remainder from the shortest length that
// exceeds it. With 600 and 1200 in the catalogue, 2800 gives two of 1200 and then 400 cut from the
// 600. A distance below the tolerance or an empty catalogue leaves the plan empty.
void StraightFiller::PlanLengths(double x)
{
    plannedLengths.RemoveAll();
    plannedSources.RemoveAll();
    const double tol = DesignLengthTolerance();
    // Each pass takes at least one full piece or ends the plan.
    for (int32_t guard = 0; x >= tol && catalogueLengths.Count() > 0 && guard < 100000; ++guard) {
        // A length of nothing is no piece.
        int32_t largest = -1, above = -1;
        for (int32_t i = 0; i < catalogueLengths.Count(); ++i) {
            const double l = catalogueLengths.At(i);
            if (l <= tol)
                continue;
            if (largest < 0 || l > catalogueLengths.At(largest))
                largest = i;
            if (l > x && (above < 0 || l < catalogueLengths.At(above)))
                above = i;
        }
        if (largest < 0)
            return;
        // Some length exceeds what is left, so a single cut piece ends the plan. An exact fit does
        // not come here: 1200 left with 1200 as the longest gives one full piece and a rest of 0.
        if (above >= 0) {
            plannedLengths.InsertAt(x, -1);
            plannedSources.InsertAt(above, -1);
            return;
        }
        const double d = catalogueLengths.At(largest);
        const int32_t n = int32_t(std::floor(x / d));
        if (n <= 0)
            return;
        for (int32_t k = 0; k < n; ++k) {
            plannedLengths.InsertAt(d, -1);
            plannedSources.InsertAt(largest, -1);
        }
        x -= n * d;
    }
}

// Returns the number of pieces placed, which can be below the planned count because a piece that
// cannot be cloned, cut or rebuilt is skipped. The point at does not advance then, so the next
// piece starts in its place.
int32_t StraightFiller::FillRun(const Point3D& start, const Point3D& end, const LineSection* line,
                                NodeExpansion& expansion)
{
    const double tol = DesignLengthTolerance();
    const Point3D v = end.Minus(start);
    const double x = v.Length();
    if (x <= tol || LoadCatalogue(line) == 0)
        return 0;
    const Point3D dir = v.Unit();
    // On a steep run the vertical is nearly parallel to the direction and cannot fix the turn of
    // the piece, so a crosswise vector is used.
    const Point3D up = std::fabs(dir.z) < 0.9 ? Point3D(0, 0, 1) : AcrossOf(dir);
    PlanLengths(x);
    Point3D at = start;
    int32_t placed = 0;
    for (int32_t i = 0; i < plannedLengths.Count(); ++i) {
        const double length = plannedLengths.At(i);
        if (length <= tol)
            continue;
        ItemStruct* source = catalogueStraights.Items()[plannedSources.At(i)];
        std::unique_ptr<ItemStruct> piece(ItemStruct::Clone(source, false, true));
        if (!piece || !piece->pattern)
            continue;
        piece->handle = 0;
        const double full = catalogueLengths.At(plannedSources.At(i));
        if (!FillerNearly(length, full)) {
            // The dim differs from the main-end length by the end allowances.
            const int32_t dim = piece->pattern->GetEndCode(0);
            if (dim < 0)
                continue;
            // Only the difference is applied: a sample 600 long with a dim of 590, wanted at 400,
            // gets 590 - 200 = 390.
            const double value = piece->pattern->GetDimValue(dim) + (length - full);
            if (value <= tol || piece->pattern->SetInputDimValue(dim, value) != 1)
                continue;
        }
        if (!RebuildItem(piece.get()))
            continue;
        int32_t s = 0, f = 1;
        piece->GetMainEnds(s, f);
        PlaceAlong(piece.get(), s, f, at, dir, up);
        // The next piece starts at the end actually reached, not at the planned one, so the pieces
        // join.
        at = piece->GetEndPoint(f);
        expansion.AddItem(0, piece.release());
        ++placed;
    }
    return placed;
}
