// The round reducer body in flat parts: radial sectors (gores of a pointed
// cone, pieces round the girth and rings along the slant) for a coaxial
// cone, triangulation between the end profiles for any other body.
#include "patterns/elements/round/CircReducerElement.h"

#include <cmath>
#include <new>

#include "core/VokMath.h"
#include "app/TextHolder.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"

namespace {

constexpr int32_t kCrReducerText = 7267;
constexpr int32_t kCrCollarAText = 1715;
constexpr int32_t kCrCollarBText = 1714;

// The island's V-notches go where it crosses a seam edge.
void CrRemoveVNotches(Island& island)
{
    for (int32_t i = 0; i < island.Count(); ++i) {
        Section* section = island.SectionAt(i);
        if (!section)
            continue;
        // Walked from the back, so that taking an element out does not shift those still to be
        // looked at.
        for (int32_t j = section->elements.Count() - 1; j >= 0; --j) {
            Def* element = section->elements.Items()[j];
            if (element && element->kind == Def::KindVNotch) {
                section->elements.RemoveAt(j, false);
                delete element;
            }
        }
    }
    island.ClearBoxCache(1);
}

} // namespace

// The passer is borrowed: the helpers read it through the member, which is cleared again before
// returning. The parts are emptied first and the collars go in last, also when the chosen
// development returned early without a piece.
void CircReducerElement::Develop(const DevelopPasser* given, int32_t nsc, const Def* notch,
                                 int32_t notchStyle, int32_t rebuild)
{
    ResetParts(1, 0);
    passer = given;
    thirdEnd = given && given->endNumbers.Count() >= 3 ? given->GetEndNumber(2) : 0;
    SetPieceName(kCrReducerText);
    if (coaxial) {
        // DevelopRadial measures the girth from the first split angle and cuts no piece from an
        // empty list, so a seam at 0 is put in when none was set.
        if (splitAngles.Count() == 0)
            splitAngles.InsertAt(0, -1);
        DevelopRadial();
    } else {
        if (splitIndexes.Count() == 0)
            splitIndexes.InsertAt(0, -1);
        DevelopTriangulated(nsc, notch, notchStyle, rebuild);
    }
    AddEndCollars(given ? given->GetEndNumber(0) : 0, given ? given->GetEndNumber(1) : 0);
    passer = nullptr;
}

void CircReducerElement::AddEndCollars(int32_t endNumberA, int32_t endNumberB)
{
    AddRoundCollar(d1, collar1, endNumberA, TextHolder::GetText(kCrCollarAText), 0, 2);
    AddRoundCollar(d2, collar2, endNumberB, TextHolder::GetText(kCrCollarBText), 0, 2);
}

// Relies on the sector fields that DevelopRadial sets, so a coaxial body must be developed first.
// All turning is done on a clone, which is deleted on each path.
void CircReducerElement::AddIsland(const Island& island, double x, int32_t alreadyPlaced)
{
    Island* copy = Island::Clone(island);
    if (!copy)
        return;
    if (!coaxial || !(sectorAngle > 0)) {
        AddIslandToPart(copy, 0, 0, 0);
        delete copy;
        return;
    }
    const Point2D apex(0, 0);
    const double e = r2 > r1 ? -1 : 1;
    if (!alreadyPlaced)
        copy->Rotate(apex, sectorAngle / 4 * e);
    // The girth angle from the hole to the side opposite the seam, brought into -180 to 180 and
    // then shrunk to the sector. With the seam at 0, x 90 and a sector of 120 degrees, g is -270,
    // then 90, and the turn is 30 degrees, its sign set by e.
    double g = (splitAngles.Count() > 0 ? splitAngles.At(0) : 0) - 180 - NormaliseAngle(x);
    while (g > 180)
        g -= 360;
    while (g < -180)
        g += 360;
    copy->Rotate(apex, g / 360 * sectorAngle * e);
    // The two straight edges of the sector. For a sector of 120 degrees they lie at 120 and 240,
    // so a turn by sectorAngle carries the first onto the second, and a turn by -sectorAngle the
    // second onto the first.
    LineDef first(smallSlant * CosDeg(endAngle), smallSlant * SinDeg(endAngle),
                  largeSlant * CosDeg(endAngle), largeSlant * SinDeg(endAngle), 0);
    LineDef second(smallSlant * CosDeg(startAngle), smallSlant * SinDeg(startAngle),
                   largeSlant * CosDeg(startAngle), largeSlant * SinDeg(startAngle), 0);
    const bool crossesFirst = copy->IntersectsElement(first, 0, nullptr, nullptr, nullptr, 1);
    const bool crossesSecond = copy->IntersectsElement(second, 0, nullptr, nullptr, nullptr, 1);
    if (crossesFirst || crossesSecond)
        CrRemoveVNotches(*copy);
    AddIslandToPart(copy, 0, 0, 0);
    // The part of the hole beyond a seam edge comes in at the other edge.
    if (crossesFirst) {
        copy->Rotate(apex, sectorAngle);
        AddIslandToPart(copy, 0, 0, 0);
    } else if (crossesSecond) {
        copy->Rotate(apex, -sectorAngle);
        AddIslandToPart(copy, 0, 0, 0);
    }
    delete copy;
}

// Works with the current sectorAngle, which DevelopSectorPiece sets to the piece's own span
// beforehand. A 0 tells that caller to draw a true arc. With a unit scale of 1 the limit is
// 0.0004: for rho 100, a span of 1 degree is off by 0.000007 and gives the chord 1.7453, a span of
// 10 degrees is off by 0.007 and gives 0.
double CircReducerElement::ChordForArc(double rho) const
{
    if (rho <= 0)
        return 0;
    const double chord = 2 * rho * SinDeg(sectorAngle / 2);
    const double arc = rho * sectorAngle * MathPi / 180.0;
    if (std::fabs(chord - arc) / MathPi < GetUnitScale() / 2500)
        return chord;
    return 0;
}

// Draws one closed outline: from the outer corner at "to" along the outer arc, in along the edge
// at "from", back along the inner arc and out along the edge at "to". With an inner radius of 0
// the two edges meet at the apex and the inner section is left out.
void CircReducerElement::DevelopSectorPiece(double from, double to, double inner, double outer,
                                            int32_t outerEnd, int32_t innerEnd,
                                            int32_t outerSeam, int32_t innerSeam, int32_t seam)
{
    const double span = outer - inner;
    StartPart();
    SetPartDirection(partDirectionAngle);
    MovePolar(outer, to);
    StartIsland(2, 1);
    // The outer arc, clockwise; a connector edge on the rim, a seam at a
    // ring cut.
    if (outerSeam) {
        UseSeam(outerSeam, 1, 1, 0);
        StartSeamSection(1, 0, -1);
    } else {
        UseConnector(outerEnd, secondSkinConnectors, 1, 0);
        StartConnectorSection(1, 0);
    }
    // ChordForArc reads the member sectorAngle, so it holds the piece's span for a while. It must
    // be put back before returning, since DevelopRadial computes the next span from it.
    const double saved = sectorAngle;
    sectorAngle = to - from;
    const double outerChord = ChordForArc(outer);
    if (outerChord != 0)
        DrawLinePolar(outerChord, (from + to) / 2 - 90);
    else
        DrawArc(outer, to, from, 1);
    EndSection();
    DrawSeamEdge(span, from + 180, seam, 0);
    if (inner > 0) {
        if (innerSeam) {
            UseSeam(innerSeam, 0, 1, 0);
            StartSeamSection(1, 0, -1);
        } else {
            UseConnector(innerEnd, 0, 1, 0);
            StartConnectorSection(1, 0);
        }
        const double innerChord = ChordForArc(inner);
        if (innerChord != 0)
            DrawLinePolar(innerChord, (from + to) / 2 + 90);
        else
            DrawArc(inner, from, to, 0);
        EndSection();
    }
    sectorAngle = saved;
    DrawSeamEdge(span, to, seam, 1);
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
}

void CircReducerElement::DevelopRadial()
{
    const double rmax = std::fmax(r1, r2), rmin = std::fmin(r1, r2);
    ResetParts(1, 0);
    // A cone needs length and a slope; a flat or cylindrical body has no
    // apex to unfold about.
    if (!(length > 0) || !(rmax > 0) || !(rmax > rmin) || !std::isfinite(length + rmax))
        return;
    // Unfolding keeps the slant lengths and turns the large rim into an arc of radius largeSlant.
    // For radii 80 and 50 and length 40 the slant is 50, smallSlant 83.3, largeSlant 133.3 and
    // sectorAngle 80 * 360 / 133.3 = 216, with the edges at 72 and 288.
    const double alpha = AngleOf(rmax - rmin, length, false, 0.01);
    const double slant = length / CosDeg(alpha);
    smallSlant = rmin / SinDeg(alpha);
    largeSlant = smallSlant + slant;
    sectorAngle = rmax * 360 / largeSlant;
    halfAngle = sectorAngle / 2;
    endAngle = 180 - halfAngle;
    startAngle = 180 + halfAngle;

    int32_t large = passer ? passer->GetEndNumber(0) : 0;
    int32_t small = passer ? passer->GetEndNumber(1) : 0;
    // End A's number is first taken for the wide rim; when end B is the wider and both numbers are
    // set, they change places.
    if (large != 0 && small != 0 && r1 < r2) {
        const int32_t t = large;
        large = small;
        small = t;
    }
    const int32_t seam = passer ? passer->GetEdgeCode(0) : 0;
    const int32_t ringSeam = passer ? passer->GetEdgeCode(1) : 0;
    // The pieces round the girth, between the split angles in order; the
    // first split angle is the seam.
    DynArray<double> girth;
    // Splits at 90, 270 and 0 become 0, 180 and 270, closed by 360: pieces of 180, 90 and 90
    // degrees of girth, or 108, 54 and 54 on a sector of 216.
    for (int32_t i = 0; i < splitAngles.Count(); ++i)
        girth.InsertAt(NormaliseAngle(splitAngles.At(i) - splitAngles.At(0)), -1);
    SortAscending(girth);
    girth.InsertAt(360, -1);
    const int32_t rings = ringCount > 1 ? ringCount : 1;
    double flat = startAngle;
    for (int32_t i = 0; i + 1 < girth.Count(); ++i) {
        const double span = (girth.At(i + 1) - girth.At(i)) / 360 * sectorAngle;
        // Two equal split angles leave an empty piece, which is skipped.
        if (!(span > 0))
            continue;
        for (int32_t j = 0; j < rings; ++j) {
            // Slant radii 100 to 200 in two rings give 100 to 150 and 150 to 200. The innermost
            // and outermost borders are the rims; a cut between rings is given the ring seam from
            // both sides.
            const double inner = smallSlant + (largeSlant - smallSlant) * j / rings;
            const double outer = smallSlant + (largeSlant - smallSlant) * (j + 1) / rings;
            DevelopSectorPiece(flat - span, flat, inner, outer, large, small,
                               j + 1 < rings ? ringSeam : 0, j > 0 ? ringSeam : 0, seam);
        }
        flat -= span;
    }
}

void CircReducerElement::DevelopTriangulated(int32_t nsc, const Def* /*notch*/,
                                             int32_t notchStyle, int32_t rebuild)
{
    if (nsc <= 0)
        nsc = GetNSCForDiameter(std::fmax(d1, d2));
    // Ends that exist are reused as they are unless rebuild is set, so after a change of size or
    // segments the caller has to ask for it.
    if (rebuild || !endA || !endB)
        PositionEnds(Point3D(0, 0, 0), nsc, 0, 0, 0, 0);
    ResetParts(1, 0);
    if (!endA || !endB || !(length > 0) || !std::isfinite(length))
        return;
    DevelopPasser empty;
    EndDeveloper* developer = new (std::nothrow)
        EndDeveloper(this, endA, endB, &splitIndexes, passer ? passer : &empty);
    if (!developer)
        return;
    // The girth of each end divided by its segments: d1 200 with 24 segments gives steps of 26.18.
    developer->RowStepA = d1 * MathPi / nsc;
    developer->RowStepB = d2 * MathPi / nsc;
    developer->NotchKind = notchStyle == 2 ? 2 : 0;
    developer->Develop(0, nullptr);
    developer->OutputParts(-1, nullptr, 0, 0);
    delete developer;
}
