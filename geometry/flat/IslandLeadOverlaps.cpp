// Removal of the stretches where a lead-in and a lead-out run over each
// other, with the repair of the gaps this leaves in the contour.
#include "geometry/flat/Island.h"

#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/ElementCursor.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/ProfileMeasure.h"

namespace {

// Contour elements only: no lead, overburn or corner Sections, no marks.
const int32_t ContourOnly = 0x0343;
// A damaged contour must not keep the pass going for ever.
const int32_t MaxPasses = 10000;

// Replaces element e of the Section by its pieces before one end of the
// overlap and after the other, the end nearer the element's start first.
void CutOut(Section& section, int32_t e, const Point2D& first, const Point2D& second)
{
    Def* d = section.ElementAt(e);
    Point2D a(first), b(second);
    const Point2D start = d->StartPoint();
    if (start.DistanceTo(b) < start.DistanceTo(a)) {
        a = second;
        b = first;
    }
    Def* before = d->PieceAt(a, true);
    Def* after = d->PieceAt(b, false);
    Def* old = section.elements.RemoveAt(e, false);
    delete old;
    int32_t at = e;
    if (before)
        section.InsertElement(before, at++);
    if (after)
        section.InsertElement(after, at);
}

bool IsLine(const Def* d)
{
    return d && d->kind == Def::KindLine;
}

// Finds the first overlap of a lead-out line with a lead-in line and cuts
// it out of both; false when there is none.
bool CutFirstOverlap(Island& island, DynArray<int32_t>& leadIns,
                     DynArray<int32_t>& leadOuts, double size)
{
    for (int32_t o = 0; o < leadOuts.Count(); ++o) {
        Section* out = island.SectionAt(leadOuts.At(o));
        for (int32_t oe = 0; out && oe < out->Count(); ++oe) {
            Def* outLine = out->ElementAt(oe);
            if (!IsLine(outLine))
                continue;
            for (int32_t i = 0; i < leadIns.Count(); ++i) {
                Section* in = island.SectionAt(leadIns.At(i));
                for (int32_t ie = 0; in && ie < in->Count(); ++ie) {
                    Def* inLine = in->ElementAt(ie);
                    if (!IsLine(inLine))
                        continue;
                    Def* overlap = inLine->CommonPart(*outLine, size);
                    if (!overlap)
                        continue;
                    Point2D p = overlap->StartPoint(), q = overlap->EndPoint();
                    delete overlap;
                    if (ProfileDistanceTo(&island, &q, 0xAC) < ProfileDistanceTo(&island, &p, 0xAC)) {
                        const Point2D t(p);
                        p = q;
                        q = t;
                    }
                    CutOut(*in, ie, p, q);
                    CutOut(*out, oe, p, q);
                    return true;
                }
            }
        }
    }
    return false;
}

void RemoveShortContourElements(Island& island, double size)
{
    for (int32_t s = 0; s < island.Count(); ++s) {
        for (int32_t e = 0; e < (island.SectionAt(s) ? island.SectionAt(s)->Count() : 0); ++e) {
            if (!island.Passes(s, e, ContourOnly))
                continue;
            Section* section = island.SectionAt(s);
            Def* d = section->ElementAt(e);
            if (d->PathLength() > size)
                continue;
            section->elements.RemoveAt(e, false);
            delete d;
            --e;
        }
    }
}

void RemoveEmptySections(Island& island)
{
    for (int32_t s = island.sections.Count() - 1; s >= 0; --s) {
        Section* section = island.sections.Items()[s];
        if (section && section->Count() == 0)
            island.sections.RemoveAt(s, island.sections.Owns());
    }
}

// Bridges every gap between consecutive contour elements that is wider
// than the coarse tolerance and no wider than size.
void BridgeGaps(Island& island, double size)
{
    const double slack = Def::CoarseLengthTolerance();
    const VokText tool = VokDatabase::Get()->takeOff.GetMachineText(1);
    ElementCursor walk(ContourOnly, &island, 0);
    if (!walk.IsValid())
        return;
    const bool closed = island.cutSide != Island::Central;
    for (int32_t guard = 0; guard < MaxPasses; ++guard) {
        ElementCursor next(walk);
        const bool wrapped = next.Next();
        if (wrapped && !closed)
            return;
        const Point2D end = walk.Current()->EndPoint();
        const Point2D start = next.Current()->StartPoint();
        const double gap = end.DistanceTo(start);
        if (gap > slack && gap <= size) {
            Section* bridge = new (std::nothrow) Section(tool.CStr(), 0);
            if (!bridge)
                return;
            bridge->InsertElement(new (std::nothrow) LineDef(end, start));
            if (!walk.InsertSection(bridge, 1)) {
                delete bridge;
                return;
            }
        }
        if (walk.Next())
            return;
    }
}

} // namespace

bool Island::RemoveLeadOverlaps(double size)
{
    bool changed = false;
    for (int32_t pass = 0; pass < MaxPasses; ++pass) {
        DynArray<int32_t> leadIns, leadOuts;
        CollectLeadSections(leadIns, leadOuts);
        if (leadIns.Count() == 0 || leadOuts.Count() == 0)
            break;
        if (!CutFirstOverlap(*this, leadIns, leadOuts, size))
            break;
        RemoveShortContourElements(*this, size);
        changed = true;
    }
    if (changed) {
        RemoveEmptySections(*this);
        BridgeGaps(*this, size);
        ClearBoxCache(1);
    }
    return changed;
}
