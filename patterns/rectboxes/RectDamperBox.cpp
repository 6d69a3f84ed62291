/*
 * Develops and models a rectangular duct with a pocket standing out of one wall. Calculate splits
 * the length into the stretch before the pocket, the pocket and the stretch after it, and the
 * other steps work from these members. Develop then takes the connector lengths off them in place
 * and draws the plain walls and the pocket wall from the same shortened values, so that the edges
 * joined by the seam stay equal. The area and the model use the full lengths and therefore
 * calculate afresh.
 */
#include "patterns/rectboxes/RectDamperBox.h"

#include <cmath>
#include <new>

#include "geometry/elements/VNotchDef.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

// The ten values after length, angle and end of the three kinds of connector
// edge: corners, corner values, edge flag, allowance, C-notches, middle notch
// and flag 8.
const int32_t kDbEdgeSets[3][10] = {
    {0, 0, 1, 1, 0, 1, 1, 1, 0, 0},   // width walls
    {1, 1, 0, 1, 0, 1, 1, 1, 0, 0},   // depth wall in the wrap
    {1, 1, 1, 1, 0, 1, 1, 1, 0, 0},   // depth wall on its own
};
// Row numbers of kDbEdgeSets; the order here must follow the rows of the table.
enum { DbWidthSet = 0, DbDepthSet = 1, DbSeparateDepthSet = 2 };

} // namespace

RectDamperBox::RectDamperBox(int32_t patternNumber)
{
    // Number 0 leaves the object without dims, which is why SetUpParameters tests the dim count.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const int32_t captions[6] = {50, 1, 120, 50, 197, 1048};
    const double defaults[6] = {300, 300, 800, 100, 100, 400};
    for (int32_t i = 0; i < 6; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i], PatternDim::UnitLength),
               0);
}

RectDamperBox::~RectDamperBox() {}

bool RectDamperBox::SetFromValueList(const double*)
{
    // No value list is accepted for this pattern, and the dims stay as they are.
    return false;
}

void RectDamperBox::SetUpParameters()
{
    if (GetDimCount() < 6)
        return;
    static const int32_t middle[] = {837, -1};
    SetDimChoices(DimPocketPosition, middle, false);
    // The option is not added by the constructor but here, once; raising paramVersion keeps a
    // later call from adding it a second time.
    if (paramVersion < 2) {
        paramVersion = 2;
        static const int32_t blanks[] = {65, 66, -1};
        AddOption(new (std::nothrow) PatternSelectOption(OptionThreeBlanks, 0, 67, blanks), 0);
    }
}

void RectDamperBox::SetUpConnectors()
{
    // Both ends have the same section, taken from the same two dims.
    AddConnector(DimWidth, DimDepth, 1, -1, nullptr, 1);
    AddConnector(DimWidth, DimDepth, 1, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
}

double RectDamperBox::GetLength()
{
    // Read from the dim and not from the member, which is shortened by the connectors after a
    // development.
    return GetDimValue(DimLength);
}

int32_t RectDamperBox::GetEndCode(int32_t)
{
    return 2;
}

void RectDamperBox::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    width = GetDimValue(DimWidth);
    depth = GetDimValue(DimDepth);
    length = GetDimValue(DimLength);
    pocketLength = GetDimValue(DimPocketLength);
    pocketHeight = GetDimValue(DimPocketHeight);
    // With the position given as a choice the pocket sits in the middle, and the resulting number
    // is stored as the resolved value of the dim.
    if (GetDimChoice(DimPocketPosition) == 0) {
        pocketCentre = length / 2;
        SetDimResolvedValue(DimPocketPosition, pocketCentre);
    } else {
        pocketCentre = GetDimValue(DimPocketPosition);
    }
    // Defaults: centre 400 and pocket length 100 give 350 before the pocket and 800 - 350 - 100 =
    // 350 after it.
    before = pocketCentre - pocketLength / 2;
    after = length - before - pocketLength;
}

double RectDamperBox::ConnectorLength(int32_t end) const
{
    const double k = GetConnectorLength(end);
    // A connector without a length, or with a value that is no length.
    return std::isfinite(k) && k > 0 ? k : 0.0;
}

int32_t RectDamperBox::CheckDims(int32_t)
{
    EnsureSetUp();
    const double least = GetUnitScale() / 5;
    // Returns the first dim out of range. Calculate follows only when the six dims have passed.
    for (int32_t i = 0; i <= DimPocketPosition; ++i)
        if (!IsDimInRange(i, least, GetMaxDimValue()))
            return i;
    Calculate(0);
    // Some plain wall must remain on both sides of the pocket. The negated tests also refuse
    // values that are not numbers.
    if (!(before >= least) || !(after >= least))
        return DimPocketPosition;
    // The connectors take their lengths off the duct on either side of the
    // pocket; they may not take all of it.
    if (!(before - ConnectorLength(1) > 0) || !(after - ConnectorLength(2) > 0))
        return DimLength;
    return -1;
}

// Shortens the members in place, so it may run once after a Calculate; a second call would take
// the lengths off again. The pocket keeps its size. With connectors of 30 and 20, the defaults
// become 320 before, 330 after and a length of 750, which is still 320 + 100 + 330.
void RectDamperBox::ApplyConnectorLengths()
{
    const double k1 = ConnectorLength(1);
    const double k2 = ConnectorLength(2);
    before -= k1;
    after -= k2;
    length -= k1 + k2;
}

void RectDamperBox::AddFoldVNotch(double notchDepth)
{
    AddVNotch(notchDepth < 0 ? VNotchDef::DepthFromSection : notchDepth, 0, 0);
}

void RectDamperBox::DrawEndEdge(double edgeLength, double angle, int32_t end, int32_t set)
{
    // The set is used as a row index without a test, so it must be one of the three enum values.
    const int32_t* v = kDbEdgeSets[set];
    ConnectorEdgeArgs edge;
    edge.length = edgeLength;
    edge.angle = angle;
    edge.end = end;
    edge.startCorner = v[0];
    edge.endCorner = v[1];
    edge.startCornerValue = v[2];
    edge.endCornerValue = v[3];
    edge.connectorFlag = v[4];
    edge.allowanceOn = v[5];
    edge.startCNotch = v[6];
    edge.endCNotch = v[7];
    edge.middleNotch = v[8];
    edge.flag8 = v[9];
    DrawConnectorEdge(edge);
}

// The long edge of a width wall on the pocket side, drawn from end 1 to end 2 with the pocket
// standing out at 90 degrees. Its five stretches must match the run in DevelopPocketWall, since
// the two edges are joined.
void RectDamperBox::DrawPocketEdge()
{
    UseSeam(1, 0, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(before, 0);
    AddFoldVNotch(-1);
    DrawLinePolar(pocketHeight, 90);
    AddFoldVNotch(180);
    DrawLinePolar(pocketLength, 0);
    AddFoldVNotch(180);
    DrawLinePolar(pocketHeight, 270);
    AddFoldVNotch(-1);
    DrawLinePolar(after, 0);
    EndSection();
}

// The same outline from end 2 back to end 1, for a blank that has its pocket edge at the bottom.
// It therefore starts with the stretch after the pocket, and the pocket stands out at 270 degrees.
void RectDamperBox::DrawPocketEdgeBack()
{
    UseSeam(1, 0, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(after, 180);
    AddFoldVNotch(-1);
    DrawLinePolar(pocketHeight, 270);
    AddFoldVNotch(180);
    DrawLinePolar(pocketLength, 180);
    AddFoldVNotch(180);
    DrawLinePolar(pocketHeight, 90);
    AddFoldVNotch(-1);
    DrawLinePolar(before, 180);
    EndSection();
}

void RectDamperBox::DevelopSides()
{
    if (GetOptionValue(OptionThreeBlanks) != 1) {
        StartPart();
        for (int32_t i = 0; i < 3; ++i)
            AddBend(0, -90, 0);
        StartIsland(2, 1);
        // One blank wraps width, depth and width. Its two long edges are the free edges of the
        // width walls, and both carry the pocket outline.
        DrawEndEdge(width, 90, 1, DbWidthSet);
        DrawEndEdge(depth, 90, 1, DbDepthSet);
        DrawEndEdge(width, 90, 1, DbWidthSet);
        DrawPocketEdge();
        DrawEndEdge(width, 270, 2, DbWidthSet);
        DrawEndEdge(depth, 270, 2, DbDepthSet);
        DrawEndEdge(width, 270, 2, DbWidthSet);
        DrawPocketEdgeBack();
        EndIsland();
        EndPart();
        return;
    }
    StartPart();
    StartIsland(2, 1);
    // With three blanks a width wall has the pocket outline on one long edge and a straight seam
    // to the plain depth wall on the other. This first blank has the pocket edge at the bottom;
    // the third is its mirror image with the pocket edge on top.
    DrawEndEdge(width, 90, 1, DbWidthSet);
    DrawSeamEdge(length, 0, 1, 0);
    DrawEndEdge(width, 270, 2, DbWidthSet);
    DrawPocketEdgeBack();
    EndIsland();
    EndPart();

    StartPart();
    StartIsland(2, 1);
    DrawEndEdge(depth, 90, 1, DbSeparateDepthSet);
    // The depth wall passes 1 as the last seam argument where the width walls pass 0, so the two
    // edges meeting at a seam are told apart.
    DrawSeamEdge(length, 0, 1, 1);
    DrawEndEdge(depth, 270, 2, DbSeparateDepthSet);
    DrawSeamEdge(length, 180, 1, 1);
    EndIsland();
    EndPart();

    StartPart();
    StartIsland(2, 1);
    DrawEndEdge(width, 90, 1, DbWidthSet);
    DrawPocketEdge();
    DrawEndEdge(width, 270, 2, DbWidthSet);
    DrawSeamEdge(length, 180, 1, 0);
    EndIsland();
    EndPart();
}

void RectDamperBox::DevelopPocketWall()
{
    UseSeam(1, 1, 1, 0);
    StartPart();
    for (double angle : {90.0, -90.0, -90.0, 90.0})
        AddBend(0, angle, 0);
    StartIsland(2, 1);
    DrawEndEdge(depth, 90, 1, DbDepthSet);
    // The wall follows the pocket, so its flat length is the duct length plus twice the pocket
    // height: 350 + 100 + 100 + 100 + 350 = 1000 with the defaults and no connectors.
    const double run[5] = {before, pocketHeight, pocketLength, pocketHeight, after};
    UseSeam(1, 1, 1, 0);
    StartSeamSection(1, 0, -1);
    for (int32_t i = 0; i < 5; ++i) {
        DrawLinePolar(run[i], 0);
        // A notch follows each stretch but the last, which puts them at the four folds: 350, 450,
        // 550 and 650 from end 1 in the example above. The way back skips the notch after stretch
        // 0 and so meets the same folds.
        if (i < 4)
            AddFoldVNotch(-1);
    }
    EndSection();
    DrawEndEdge(depth, 270, 2, DbDepthSet);
    UseSeam(1, 1, 1, 0);
    StartSeamSection(1, 0, -1);
    for (int32_t i = 4; i >= 0; --i) {
        DrawLinePolar(run[i], 180);
        if (i > 0)
            AddFoldVNotch(-1);
    }
    EndSection();
    EndIsland();
    EndPart();
}

void RectDamperBox::Develop()
{
    // Calculate must come first, because it restores the full lengths that an earlier development
    // shortened.
    Calculate(0);
    ApplyConnectorLengths();
    ResetParts(1, 0);
    DevelopSides();
    DevelopPocketWall();
}

double RectDamperBox::SurfaceArea()
{
    Calculate(0);
    // The top of the pocket replaces the piece of wall it opens, so two full depth walls already
    // count it. What the pocket adds is two sides on the width walls and two across the depth.
    // Defaults: 480000 + 20000 + 480000 + 60000 = 1040000.
    return 2 * width * length + 2 * pocketLength * pocketHeight + 2 * length * depth +
           2 * pocketHeight * depth;
}

void RectDamperBox::Add3DDimensions(Pattern3D* model)
{
    if (model)
        WantsDimAnnotations();
}

void RectDamperBox::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    // The model has x along the duct, y across the width with the pocket beyond W, and z from 0
    // back to -D. The lengths are the full ones, without connector deductions.
    const double W = width, D = depth, L = length, A = before, B = pocketLength,
                 H = pocketHeight;
    const double AB = A + B, WH = W + H;
    model->AddQuad(Point3D(0, 0, 0), Point3D(L, 0, 0), Point3D(L, W, 0), Point3D(0, W, 0), 11);
    model->AddQuad(Point3D(AB, W, 0), Point3D(AB, WH, 0), Point3D(A, WH, 0), Point3D(A, W, 0), 7);
    model->AddQuad(Point3D(0, W, -D), Point3D(L, W, -D), Point3D(L, 0, -D), Point3D(0, 0, -D), 14);
    model->AddQuad(Point3D(A, W, -D), Point3D(A, WH, -D), Point3D(AB, WH, -D), Point3D(AB, W, -D),
                   7);
    model->AddQuad(Point3D(0, 0, -D), Point3D(L, 0, -D), Point3D(L, 0, 0), Point3D(0, 0, 0), 15);
    model->AddQuad(Point3D(0, W, 0), Point3D(A, W, 0), Point3D(A, W, -D), Point3D(0, W, -D), 15);
    model->AddQuad(Point3D(A, W, 0), Point3D(A, WH, 0), Point3D(A, WH, -D), Point3D(A, W, -D), 15);
    model->AddQuad(Point3D(A, WH, 0), Point3D(AB, WH, 0), Point3D(AB, WH, -D), Point3D(A, WH, -D),
                   15);
    model->AddQuad(Point3D(AB, WH, 0), Point3D(AB, W, 0), Point3D(AB, W, -D), Point3D(AB, WH, -D),
                   15);
    model->AddQuad(Point3D(AB, W, 0), Point3D(L, W, 0), Point3D(L, W, -D), Point3D(AB, W, -D), 15);
    if (WantsDimAnnotations()) {
        struct Span { int32_t dim; Point3D from, to; int32_t colour; };
        // The position is measured from end 1 to the centre of the pocket, and pocketCentre is
        // used so that a position left to the middle is drawn too.
        const Span spans[6] = {
            {DimWidth, Point3D(0, 0, 0), Point3D(0, W, 0), 9},
            {DimDepth, Point3D(0, 0, 0), Point3D(0, 0, -D), 18},
            {DimLength, Point3D(0, 0, 0), Point3D(L, 0, 0), 9},
            {DimPocketLength, Point3D(A, WH, 0), Point3D(AB, WH, 0), 9},
            {DimPocketHeight, Point3D(AB, WH, 0), Point3D(AB, W, 0), 9},
            {DimPocketPosition, Point3D(0, W / 2, 0), Point3D(pocketCentre, W / 2, 0), 9},
        };
        for (const Span& s : spans)
            if (IsDimAnnotated(s.dim, false))
                model->AddDimension(s.dim, s.from, s.to, s.colour);
        model->AddConnectorLabel(Point3D(0, W / 2, 0), 9, 0, 0, 1, 1, 0, 0);
        model->AddConnectorLabel(Point3D(L, W / 2, 0), 9, 0, 0, -1, 2, 0, 0);
        model->AddSeamLabel(Point3D(after / 2, W, 0), 9, 0, 0, 1);
    }
    // End information is added for the ends that endCodes holds, end 1 at x = 0 and end 2 at x =
    // L.
    if (endCodes.Count() > 0)
        model->AddEndInfo(Point3D(0, W / 2, -D / 2), 90, 1);
    if (endCodes.Count() > 1)
        model->AddEndInfo(Point3D(L, W / 2, -D / 2), 270, 2);
}
