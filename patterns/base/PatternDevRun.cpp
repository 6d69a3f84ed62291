// The development run: every flat part of an item in its passes (main
// sheet, second skin, skin pieces), the skin-piece pass itself, and the
// conical, cylindrical and named tapered bands of the round fittings.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/CollarDef.h"
#include "item/ItemStruct.h"
#include "patterns/base/PatternArgs.h"

// Static, so one set of switches applies to the runs of every pattern.
Pattern::DevelopSwitches Pattern::developSwitches;

namespace {

// Takes the pointer by reference and nulls it, so the caller's variable never points at the freed
// list and a repeated call does nothing.
void DevRunDeleteList(DynPtrArray<Part>*& list)
{
    if (!list)
        return;
    list->DeleteAll(true);
    delete list;
    list = nullptr;
}

// Puts a pattern's run flags back however the run ends.
class DevRunFlagsGuard
{
public:
    // The old flags are copied in the initialiser list, before the body clears them.
    explicit DevRunFlagsGuard(Pattern& p) : pattern(p), kept(p.flags)
    {
        pattern.flags = 0;
        pattern.developRunActive = 1;
    }
    // Besides restoring the flags, this resets the pass switches that DevelopAll sets midway, so a
    // run that ends inside pass 2 or 3 does not leave its mode behind.
    ~DevRunFlagsGuard()
    {
        pattern.flags = kept;
        pattern.developRunActive = 0;
        pattern.secondSkinPass = 0;
        pattern.skinPieceMode = 0;
        pattern.forceInsulationThickness = 0;
    }
    // A copy would restore the flags a second time, at the end of its own lifetime.
    DevRunFlagsGuard(const DevRunFlagsGuard&) = delete;
    DevRunFlagsGuard& operator=(const DevRunFlagsGuard&) = delete;

private:
    Pattern& pattern;
    int32_t kept;
};

} // namespace

// Builds each pass into its own part list and joins the lists at the end. The result is false only
// when CheckAfterDevelop asks for the check and CheckDimsAndReport fails.
bool Pattern::DevelopAll(int32_t applySpecification, Window* window)
{
    DevRunFlagsGuard guard(*this);

    ResolveDimValues();
    DeleteCollars();
    RefreshItemEndSizes(applySpecification);
    DevRunDeleteList(parts);

    // Each pass's collars are set aside so that later passes find none.
    DynPtrArray<CollarDef> runCollars;

    const int32_t insulation = GetItemInsulationStatus();
    const bool outsideLagging = insulation == 2 && DevelopsOutsideLagging();
    DynPtrArray<Part>* passParts[3] = {nullptr, nullptr, nullptr};
    for (int32_t pass = 1; pass <= 3; ++pass) {
        if (pass == 2 && !IsItemDoubleWalled())
            continue;
        // Skin pieces need insulation and, besides that, either lagging developed on the outside
        // or splitters.
        if (pass == 3 && !(insulation != 0 && (outsideLagging || HasSplitters())))
            continue;
        // Exactly one of the two skins is adjusted: the main sheet when the dims belong to the
        // second skin, otherwise the second skin. The skin that the dims describe is developed as
        // entered.
        bool adjust = DimsOnSecondSkin() ? pass == 1 : pass == 2;
        if (pass == 2)
            secondSkinPass = 1;
        if (pass == 3) {
            skinPieceMode = 1;
            developPass = 0;
            forceInsulationThickness = outsideLagging ? 1 : 0;
            adjust = true;
        }
        if (skinPieceMode) {
            DevelopSkinPieces(outsideLagging ? 1 : 0);
        } else {
            const int32_t copied = BeginSkinPass(pass == 2, adjust);
            Develop();
            RefreshItemEndSizes(0);
            if (GetItemCollarCount() > 0) {
                // The fitting's open part is closed first, so that collar geometry does not end up
                // in it.
                if (currentPart)
                    EndPart(0, 0, 1, -1);
                item->ApplySpecifications(true);
                for (int32_t i = 0; i < GetItemCollarCount(); ++i)
                    DevelopCollar(i);
            }
            sizesAdjusted = 0;
            // BeginSkinPass reports whether it copied the dims; restoring without a copy would
            // have nothing valid to put back.
            if (copied)
                RestoreDims();
            ClearRunState();
        }
        // A Part left open by the fitting is finished into this pass.
        if (currentPart)
            EndPart(0, 0, 1, -1);
        if (item && item->collars.Count() > 0)
            runCollars.MoveRange(item->collars, 0, item->collars.Count(), true);
        // The finished list is handed over and parts is nulled, so the next pass starts its own
        // list instead of adding to this one.
        passParts[pass - 1] = parts;
        parts = nullptr;
        if (pass == 2)
            secondSkinPass = 0;
        if (pass == 3) {
            skinPieceMode = 0;
            forceInsulationThickness = 0;
        }
    }

    // Makes sure there is a list to join into, since parts is null after the last pass.
    EnsurePartList();
    // Joining by slot fixes the part order: main sheet, second skin, skin pieces. A skipped pass
    // has a null slot, which both steps accept.
    for (int32_t i = 0; i < 3; ++i) {
        if (parts && passParts[i])
            AddParts(passParts[i]);
        DevRunDeleteList(passParts[i]);
    }
    if (item && runCollars.Count() > 0)
        item->collars.MoveRange(runCollars, 0, runCollars.Count(), true);

    if (developSwitches.mirrorParts && parts) {
        for (int32_t i = 0; i < parts->Count(); ++i) {
            Part* part = parts->Items()[i];
            // Insulation parts are left out here; DevelopSkinPieces mirrors its pieces under a
            // switch of its own, mirrorSkinPieces.
            if (part && !(part->skinFlags & Part::SkinInsulation))
                MirrorPart(i, 0, nullptr);
        }
    }

    bool result = true;
    if (CheckAfterDevelop())
        result = CheckDimsAndReport(1, true, window);
    return result;
}

// Develops the fitting once per pass with sizes adjusted for thickness, then treats the parts this
// added. The member developPass is the loop counter, so the called methods can see which pass is
// running.
void Pattern::DevelopSkinPieces(int32_t outsideLagging)
{
    RefreshSkinFlags();
    developPass = 0;
    const int32_t passes = outsideLagging ? 1 : GetDevelopPassCount();
    // Remembers where the new parts begin, so that the loop at the end leaves parts already in the
    // list alone.
    const int32_t first = parts ? parts->Count() : 0;
    while (developPass < passes) {
        // The calculation has to see the unadjusted sizes, so it comes before the adjustment. As
        // sizesAdjusted is cleared after each pass, it can run again in the next one.
        if (!sizesAdjusted && CalculateBeforeAdjust()) {
            inSkinCalculate = 1;
            Calculate(0);
            inSkinCalculate = 0;
        }
        sizesAdjusted = 1;
        // Must come before the adjustment: RestoreDims below returns to this copy, and without it
        // the thickness would be applied again on top of itself in each further pass.
        CopyDimsForSkinPass();
        adjustingThickness = 1;
        AdjustSizesForThickness();
        adjustingThickness = 0;
        if (outsideLagging)
            DevelopAlternative(developSwitches.laggingSetting);
        else
            Develop();
        sizesAdjusted = 0;
        RestoreDims();
        ClearRunState();
        ++developPass;
    }
    if (parts) {
        for (int32_t i = first; i < parts->Count(); ++i) {
            Part* part = parts->Items()[i];
            if (!part)
                continue;
            for (int32_t k = 0; k < part->Count(); ++k)
                ClearEdgeKinds(part->IslandAt(k));
            if (developSwitches.mirrorSkinPieces)
                MirrorPart(i, 0, nullptr);
        }
    }
    developPass = 0;
}

// Draws a ring sector, or a cone unrolled into one, as a closed outline: first end edge inwards,
// inner arc, second end edge outwards, outer arc back to the start.
void Pattern::DevelopConeSector(double outer, double inner, double coneAngle, double sweep,
                                int32_t innerSeam, int32_t secondEnd, int32_t outerSeam,
                                int32_t firstEnd, int32_t mirror)
{
    if (!(outer > inner))
        return;
    double r1 = outer, r0 = inner;
    if (coneAngle > 0) {
        // The cap at 75 degrees keeps the cosine well away from 0, where the unrolled radii would
        // grow without limit.
        const double c = std::cos(DegToRad(std::fmin(coneAngle, 75.0)));
        r1 = outer / c;
        // Shrinks the sweep as the radius grows, so the arc length stays the same. With outer 100,
        // coneAngle 60 and sweep 360, r1 is 200 and the sweep 180; both arcs are about 628.3 long.
        sweep = sweep * outer / r1;
        r0 = inner / c;
    }
    const double edge = r1 - r0;
    StartPart();
    StartIsland(2, 1);
    if (currentIsland)
        currentIsland->SetClosed(1);

    // The connector's four flags are on or off together, depending on whether this end has a
    // connector at all.
    const int32_t f1 = firstEnd > 0 ? 1 : 0;
    DrawConnectorEdgeSimple(edge, 270, firstEnd, f1, f1, 0, 1, f1, f1);
    if (innerSeam > 0) {
        UseSeam(innerSeam, 0, 1, 0);
        StartSeamSection(1, 0, -1);
    } else {
        StartSection(1, 0);
    }
    DrawArc(r0, 90, 90 + sweep, 0);
    EndSection();

    const int32_t f2 = secondEnd > 0 ? 1 : 0;
    DrawConnectorEdgeSimple(edge, 90 + sweep, secondEnd, f2, f2, 0, 1, f2, f2);
    if (outerSeam > 0) {
        UseSeam(outerSeam, 0, 1, 0);
        StartSeamSection(1, 0, -1);
    } else {
        StartSection(1, 0);
    }
    // Runs backwards, from 90 + sweep to 90, because the second edge has just ended at that angle;
    // this brings the outline back to its starting point.
    DrawArc(r1, 90 + sweep, 90, 1);
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
    if (mirror)
        MirrorPart(-1, 0, nullptr);
}

// Unrolls part of a cylinder into a rectangle, drawn left, up, right and down so that the outline
// closes on itself.
void Pattern::DevelopCylinderBand(double radius, double height, double sweep, int32_t firstSeam,
                                  int32_t firstEnd, int32_t secondSeam, int32_t secondEnd,
                                  int32_t mirror)
{
    if (!(radius > 0) || !(height > 0))
        return;
    // Arc length of the sweep: radius 100 and sweep 90 give a band about 157.08 long.
    const double length = radius * 2 * M_PI * sweep / 360.0;
    StartPart();
    StartIsland(2, 1);
    if (currentIsland)
        currentIsland->SetClosed(1);

    // For the first seam 0 is a valid index and a negative value means a plain edge, whereas the
    // second seam below is already plain at 0.
    if (firstSeam < 0) {
        StartSection(1, 0);
    } else {
        UseSeam(firstSeam, 0, 1, 0);
        StartSeamSection(1, 0, -1);
    }
    DrawLinePolar(length, 180);
    EndSection();
    // The connector flags need a connector on this end and a seam on at least one long edge. The
    // tests use the same limits as the seam choices, so firstSeam 0 counts and secondSeam 0 does
    // not.
    const int32_t c1 = (firstEnd > 0 && (firstSeam >= 0 || secondSeam > 0)) ? 1 : 0;
    DrawConnectorEdgeSimple(height, 90, firstEnd, c1, c1, 0, 1, c1, c1);
    if (secondSeam <= 0) {
        StartSection(1, 0);
    } else {
        UseSeam(secondSeam, 0, 1, 0);
        StartSeamSection(1, 0, -1);
    }
    DrawLinePolar(length, 0);
    EndSection();
    const int32_t c2 = (secondEnd > 0 && (firstSeam >= 0 || secondSeam > 0)) ? 1 : 0;
    DrawConnectorEdgeSimple(height, 270, secondEnd, c2, c2, 0, 1, c2, c2);
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
    if (mirror)
        MirrorPart(-1, 0, nullptr);
}

void Pattern::DevelopNamedTaperedPanel(double startHeight, double endHeight, double width,
                                       const VokText& name, double offset,
                                       double startExtension, double endExtension)
{
    if (piecePrefix.IsEmpty()) {
        pieceName = name;
    } else {
        VokText joined(piecePrefix);
        joined += u' ';
        joined += name;
        pieceName = joined;
    }
    pieceTextId = -1;
    // DevelopTaperedSide takes a list of widths; this panel has one. The args hold a pointer to
    // this local list, so it has to live until the call below returns.
    DynArray<double> widths;
    widths.InsertAt(width, -1);
    TaperedSideArgs args;
    args.leftHeight = startHeight;
    args.rightHeight = endHeight;
    args.widths = &widths;
    // Splits the height difference over the top and bottom edges, with offset shifting the share.
    // Heights 100 and 60 with offset 5 give drops of 15 and 25; their sum stays 40 whatever the
    // offset.
    args.topDrop = (startHeight - endHeight) / 2 - offset;
    args.bottomDrop = (startHeight - endHeight) / 2 + offset;
    args.startExtension = startExtension;
    args.endExtension = endExtension;
    args.separateExtensions = 0;
    args.startSeamSide = 2;
    args.foldMarks = 0;
    args.seamRun = nullptr;
    args.skipStartEdge = 0;
    args.startPart = 1;
    args.endPart = 1;
    DevelopTaperedSide(args);
}
