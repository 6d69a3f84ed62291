// The round design straight's calculation, its coupling development and its
// plain model.
#include "patterns/designitems/CADCStraight.h"

#include <cmath>

#include "core/Size2D.h"
#include "core/VokText.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// Resolves the item's dims and options into plain sizes, then develops or draws from them.
// Calculate fills the shared fields, and Develop, Build3D and AdjustSizesForThickness call it
// first, so they work on current values. Only 1112 and 1113 get a flat sheet; Build3D draws a
// single rod of the main size for whichever number has usable sizes.
constexpr double kCsPi = 3.14159265358979323846;

} // namespace

void CADCStraight::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    const int32_t n = number;
    const bool pipework = n == 2522 || n == 3522;
    ovalEnds = IsDimUsed(6) && GetDimValue(6) < PatternDim::ChoiceBase && !pipework;
    if (!pipework)
        for (int32_t end : {1, 2})
            SetEnd(end, 0, ovalEnds ? 6 : 0, ovalEnds ? 3 : 2, -1, nullptr, 0, 0);
    // Read before the oval branch below, which changes option 1 for a while.
    const int32_t sizeKind = GetOptionValue(1) == 0 ? 1 : 2;
    if (ovalEnds) {
        // This is a reference into the option, raised from 0 or 1 to 1 or 2 for the call and put
        // back afterwards. Leaving between the two writes would keep the raised value in the item.
        double& convention = GetOptionValue(1);
        convention = convention == 0 ? 1 : 2;
        const Size2D pair = AdjustEndSizesForConnector(GetDimValue(0), GetDimValue(6), 0,
                                                       int32_t(convention), 1, 0);
        mainSize = pair.Width();
        depthSize = pair.Height();
        convention = convention == 1 ? 0 : 1;
    } else {
        // Equal width and depth make the flat part of a coupling zero.
        mainSize = depthSize =
            AdjustEndSizesForConnector(GetDimValue(0), GetDimValue(0), 0, sizeKind, 1, 0).Width();
    }
    const bool end2Given = IsDimUsed(5) && GetDimValue(5) != PatternDim::ChoiceBase;
    if (PatternDim* copy = GetDim(7))
        copy->value = end2Given ? GetDimValue(5) : GetDimValue(0);
    if (IsDimUsed(5)) {
        endSize = GetDimValue(5) == PatternDim::ChoiceBase ? GetDimValue(0) : GetDimValue(5);
        // The size before the connector adjustment is what the dim shows; endSize itself is
        // adjusted next.
        SetDimResolvedValue(5, endSize);
        endSize =
            AdjustEndSizesForConnector(endSize, depthSize, 0, sizeKind, 2, 0).Width();
    } else {
        endSize = mainSize;
    }
    startLength = GetDimValue(1) == PatternDim::ChoiceBase
                      ? GetEndSize(1, 1, GetDimChoice(1), 0)
                      : GetDimValue(1);
    SetDimResolvedValue(1, startLength);

    bodyLength = GetDimValue(2);
    bodyIncrease = 0;
    if (IsDimUsed(3)) {
        const bool plain = GetDimValue(3) < PatternDim::ChoiceBase;
        // A choice instead of a number makes the increase equal to the body length.
        bodyIncrease = plain ? GetDimValue(3) : bodyLength;
        if ((n == 522 || n == 1112 || pipework) && GetOptionValue(1) != 0)
            bodyIncrease = -bodyIncrease;
        // For 530 the dim is a full size here, so the main size comes off: 500 on a 300 item gives
        // 200. Without a number the increase is twice the main size, 600.
        if (n == 530 && GetOptionValue(22) > 0)
            bodyIncrease = plain ? GetDimValue(3) - mainSize : 2 * mainSize;
        SetDimResolvedValue(3, bodyIncrease);
    }
    if (IsDimUsed(4) && GetDimValue(4) != PatternDim::ChoiceBase) {
        // ChoiceBase + 1 takes the length from GetEndSize, a plain number is used as it is, and
        // ChoiceBase itself falls to the branch that copies the first spigot.
        endLength = GetDimValue(4) == PatternDim::ChoiceBase + 1
                        ? GetEndSize(4, 2, GetDimChoice(4), 0)
                        : GetDimValue(4);
    } else {
        endLength = startLength;
    }
    if (IsDimUsed(4))
        SetDimResolvedValue(4, endLength);

    sectorLength = bodyLength;
    sectorIncrease = bodyIncrease;
    sectorCount = int32_t(std::trunc(GetOptionValue(4)));
    sectorHeightA = GetOptionValue(5);
    sectorHeightB = GetOptionValue(6);
    hasSectorBody = sectorLength != 0 && sectorIncrease != 0 && sectorCount != 0;
    // Drops the minus sign that option 1 gave the increase above, so -50 becomes 50 for the
    // sectors.
    if (hasSectorBody && GetOptionValue(1) != 0)
        sectorIncrease = std::fabs(sectorIncrease);
    origin = Point3D(0, 0, 0);
}

void CADCStraight::AdjustSizesForThickness()
{
    // The sizes are worked out before the two dims change, so mainSize and depthSize are those of
    // the unadjusted dims.
    Calculate(0);
    AdjustDimByDoubleThicknessIfSet(0, false);
    AdjustDimByDoubleThicknessIfSet(6, false);
}

void CADCStraight::Develop()
{
    // Runs for every number, so an item that doesn't develop is left with no parts from before.
    ResetParts(0, 0);
    if (number != 1112 && number != 1113)
        return;
    Calculate(0);
    DevelopCoupling();
}

void CADCStraight::DevelopCoupling()
{
    // The girth is two flats plus a full circle of the smaller size: 500 by 200 gives 2 x 300 +
    // 628.3 = 1228.3. A round 200 has no flats and gives 628.3.
    const double f = std::fabs(mainSize - depthSize);
    const double r = kCsPi * std::fmin(mainSize, depthSize);
    const double p = 2 * f + r;
    const double length = bodyLength + startLength + endLength;
    // Sizes that make no sheet make no coupling.
    if (!(p > 0 && length > 0 && std::isfinite(p) && std::isfinite(length)))
        return;
    SetPieceNameText(VokText(u"Coupling"));
    StartPart();
    StartIsland(2, 1);
    ResetPen();
    // The pen goes round the sheet: up the first end's edge, along a seam, down the second end's
    // edge and back along the other seam. Each stroke starts where the last one stopped.
    DrawConnectorEdgeSimple(p, 90, 1, 1, 0, 1, 1, 1, 0);
    UseSeam(1, 0, 1, 0);
    StartSeamSection();
    DrawLinePolar(length, 0);
    EndSection();
    DrawConnectorEdgeSimple(p, 270, 2, 0, 1, 1, 1, 1, 0);
    UseSeam(1, 1, 1, 0);
    StartSeamSection();
    DrawLinePolar(length, 180);
    EndSection();
    EndIsland();
    if (f > 0) {
        // Where the flat sides meet the rounded ones.
        StartIsland(0, 1);
        ResetPen();
        // Relative rises from one line to the next. For 500 by 200 the lines lie at 300, 614.2 and
        // 914.2, leaving the second half circle, 314.2, up to the edge.
        const double rises[3] = {f, r / 2, f};
        for (int32_t i = 0; i < 3; ++i) {
            StartSection(1, 1);
            MoveBy(0, rises[i]);
            // The middle line is drawn backwards because the pen is then at the far end.
            DrawLineBy(i == 1 ? -length : length, 0);
            EndSection();
        }
        EndIsland();
    }
    EndPart();
}

void CADCStraight::Build3D(Pattern3D* model)
{
    if (!model)
        return;
    Calculate(0);
    const double length = startLength + bodyLength + endLength;
    // Values from ChoiceBase up are choices, not measurements, and the negated test also turns
    // away NaN.
    if (!(mainSize > 0 && length > 0 && mainSize < PatternDim::ChoiceBase &&
          length < PatternDim::ChoiceBase))
        return;
    model->AddRod(nullptr, origin, mainSize, length, 0, 0, 0, 0, 3, 0, Point3D(0, 0, 0), 0,
                  -1, 0);
    // Markers of the two ends the item has declared.
    if (endCodes.Count() > 0)
        model->AddEndInfo(origin, 90, 0);
    if (endCodes.Count() > 1)
        model->AddEndInfo(Point3D(length, 0, 0), 270, 1);
}
