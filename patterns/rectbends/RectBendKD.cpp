// The knock-down bends' development: cheeks (or folded cheeks), throat and
// heel (one strip, two pieces or a square panel) as duct-board parts.
#include "patterns/rectbends/RectBendKD.h"

#include <cmath>

#include "core/DynArray.h"
#include "core/Point2D.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/Airturn.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/Splitter.h"
#include "patterns/elements/rect/RectBendElement.h"

namespace {

constexpr double kKdPi = 3.14159265358979323846;

// Piece texts.
constexpr int32_t kKdFirstCheekText = 1110;
constexpr int32_t kKdSecondCheekText = 1111;
constexpr int32_t kKdThroatText = 1109;
constexpr int32_t kKdHeelText = 1108;
constexpr int32_t kKdHeelPanelText = 1499;

// Surface codes of the pieces.
constexpr int32_t kKdCodeThroat = 1;
constexpr int32_t kKdCodeHeel = 3;
constexpr int32_t kKdCodeHeelEnd1 = 10;
constexpr int32_t kKdCodeHeelEnd2 = 13;

// Duct-board work kinds and sides.
constexpr int32_t kKdGroove = 0;
constexpr int32_t kKdBevel = 1;
constexpr int32_t kKdAngledFold = 2;
constexpr int32_t kKdRadialFold = 3;

// Cut-type index of the fold lines of the folded cheeks ("GT").
constexpr int32_t kKdFoldCutType = 7;

double KdCos(double degrees)
{
    return std::cos(degrees * kKdPi / 180.0);
}

double KdSin(double degrees)
{
    return std::sin(degrees * kKdPi / 180.0);
}

double KdTan(double degrees)
{
    return std::tan(degrees * kKdPi / 180.0);
}

} // namespace

int32_t RectBendKD::DevelopedCount() const
{
    return parts ? parts->Count() : 0;
}

// DevelopCheek and DevelopHeel both ask here, so outline and strip agree on facets or an arc. At
// 90 degrees throatExt1 drops out: a heel radius of 400 and a throatExt2 of 50 give 450, faceted
// when option 29 is at least that.
bool RectBendKD::HeelAsFacets() const
{
    if (number == 354 || number == 526)
        return false;
    const double test = KdCos(angle) * throatExt1 + KdSin(angle) * heelRadius + throatExt2;
    return test <= const_cast<RectBendKD*>(this)->GetOptionValue(29);
}

void RectBendKD::StartBoardPanelSection(double allowance)
{
    StartBoardEdgeSection(0, -1);
    SetSectionAllowance(allowance);
}

// Opens and closes its own section, so the caller must have ended the one before. The pen is left
// at the far end of the edge, where the cheek methods read it to place holes.
void RectBendKD::DrawBoardEndEdge(double length, double angle, int32_t end,
                                  int32_t startCornerValue)
{
    StartBoardEdgeSection(1, end);
    ConnectorEdgeArgs args;
    args.length = length;
    args.angle = angle;
    args.end = end;
    args.startCorner = 2;
    args.endCorner = 2;
    args.startCornerValue = startCornerValue;
    args.endCornerValue = 1;
    args.connectorFlag = 0;
    args.allowanceOn = 1;
    args.startCNotchValue = 1;
    args.endCNotchValue = 1;
    DrawConnectorEdge(args);
    EndSection();
}

// dx and dy put the origin of the hole positions on the part being drawn. posX is measured from
// end 2, which is why modes 1 to 3 compare it with heelExt2 to share the heel's holes between two
// pieces. Mode 0 takes the holes of the face as they are.
void RectBendKD::AddFaceHoles(int32_t face, double dx, double dy, int32_t mode)
{
    for (int32_t k = 0; k < branches.Count(); ++k) {
        HoleOnFlat* hole = branches.At(k);
        if (!hole || hole->side != face)
            continue;
        const double x = hole->posX, y = hole->posY;
        // Mode 1: outside the end-2 heel extension; 2: inside it, turned
        // back; 3: inside it, across the folded heel face; 4: along a cheek
        // drawn turned.
        if (mode == 1 && !(std::fabs(x) > heelExt2))
            continue;
        if ((mode == 2 || mode == 3) && !(std::fabs(x) < heelExt2))
            continue;
        Island* island = hole->BuildIsland(0);
        if (!island)
            continue;
        // Modes 0 and 1 just shift the hole. Mode 2 takes the position through half a turn and
        // mode 3 through a quarter, so (-30, 10) lands at (dx + 10, dy + 30). Mode 4 mirrors it in
        // x.
        double hx = x + dx, hy = y + dy;
        if (mode == 2) {
            hx = -x + dx;
            hy = dy - y;
        } else if (mode == 3) {
            hx = dx + y;
            hy = dy - x;
        } else if (mode == 4) {
            hx = dx - x;
        }
        AddIslandToPart(island, hx, hy, 1);
        delete island;
    }
}

// Draws the pieces in a fixed order: cheeks, throat, heel. The SetUpDuctBoardWork methods
// recognise a piece by how many were developed before it, so another order would give the throat's
// folds to a different panel. Calculate comes first because it replaces the element and sets
// foldedHeel and the lengths the pieces are drawn from.
void RectBendKD::Develop()
{
    Calculate(0);
    ResetParts(0, 1);
    if (element) {
        element->RefreshFromOwner();
        while (element->splitters.Count() > 0)
            element->splitters.RemoveAt(element->splitters.Count() - 1, true);
        delete element->airturn;
        element->airturn = nullptr;
        if (!isMitredHeel && throatRadius > 0)
            element->MakeSplitters();
        if (!isMitredHeel && !(throatRadius > 0))
            element->MakeAirturn();
    }
    if (foldedHeel) {
        SetPieceName(kKdFirstCheekText);
        DevelopFoldedCheeks();
        SetPieceName(kKdThroatText);
        DevelopThroat();
        SetPieceName(kKdHeelPanelText);
        DevelopHeelPanel();
    } else {
        SetPieceName(kKdFirstCheekText);
        DevelopCheek(0);
        SetPieceName(kKdSecondCheekText);
        DevelopCheek(1);
        SetPieceName(kKdThroatText);
        DevelopThroat();
        SetPieceName(kKdHeelText);
        DevelopHeel();
    }
    if (element) {
        element->ResetParts(1, 0);
        element->DevelopSplitters();
        element->OutputParts(-1, nullptr, 0, 0);
        element->ResetParts(1, 0);
    }
}

// Traces one closed outline: the heel from end 1 to end 2, across end 2, back along the throat,
// across end 1. The legs start where the pen stopped, so a change to one length moves what
// follows.
void RectBendKD::DevelopCheek(int32_t side)
{
    StartPart();
    const bool facets = HeelAsFacets();
    const double e = GetBoardEdgeAllowance(0);
    ResetPen();
    StartIsland(2, 1);

    // Heel side from end 1.
    StartBoardPanelSection(e);
    DrawLinePolar(endOffset + heelExt1, angle + 270);
    if (heelRadius > 0) {
        // Straight lines touch the arc from outside, with three corners that turn a third of the
        // angle. At 90 degrees and radius 400, m is 107.2 and the lengths are 107.2, 214.4, 214.4
        // and 107.2. The first and last run on in line with the extensions.
        if (facets) {
            const double m = KdTan(angle / 6) * heelRadius;
            DrawLinePolar(m, angle + 270);
            DrawLinePolar(2 * m, 2 * angle / 3 + 270);
            DrawLinePolar(2 * m, angle / 3 + 270);
            DrawLinePolar(m, 270);
        } else {
            DrawArc(heelRadius, angle, 0, 1);
        }
    } else if (number == 354 || number == 526) {
        DrawLineBy(throatRadius + width2 + throatExt1 - heelExt1,
                   -(throatRadius + width1 + throatExt2 - heelExt2));
    }
    DrawLinePolar(heelExt2, 270);
    EndSection();

    // End 2, noting its middle for the branch holes.
    double ax = 0, ay = 0, bx = 0, by = 0;
    GetPen(&ax, &ay);
    DrawBoardEndEdge(width2, 180, end2, 1);
    GetPen(&bx, &by);

    StartBoardPanelSection(e);
    DrawThroatEdge(e, throatExt2, throatRadius, throatExt1, 0, angle, segmentedThroat);

    DrawBoardEndEdge(width1, angle, end1, 1);
    EndIsland(1, 0, 0);

    // Hole positions count from the middle of end 2. The holes go in before the second cheek is
    // mirrored, so that they are mirrored with the outline.
    AddFaceHoles(side == 0 ? 0 : 2, (ax + bx) / 2, (ay + by) / 2, 0);
    if (side == 1)
        MirrorPart(-1, 0, nullptr);
    EndPart(0, 0, 1, -1);
    TagPartSide(side == 0 ? 1 : 0);
}

// Draws extension b, the throat of radius r and extension d, turning from s to f, with a as the
// board allowance. EndSection here closes the section the caller opened, so a caller must start
// one and not end it. As a chord, s = 0, f = 90 and r = 100 give one line of 141.4 at 135 degrees.
void RectBendKD::DrawThroatEdge(double a, double b, double r, double d, double s, double f,
                                int32_t chord)
{
    const VokDatabase* db = VokDatabase::Get();
    const double g = !db || db->setup.IsMetric() ? 0.1 : 0.05;
    DrawLinePolar(b, s + 90);
    if (r > 0) {
        if (chord)
            DrawLinePolar(2 * r * KdSin((f - s) / 2), (f - s) / 2 + s + 90);
        else
            DrawArc(r, s, f, 0);
    } else {
        // A square throat: the board is stepped out by the small step so
        // that the two panels meet over the allowance.
        if (a > b) {
            if (b > g)
                DrawLinePolar(b, s + 90);
            DrawLinePolar(g, s + 270);
        }
        if (d <= g)
            DrawLinePolar(g, f + 270);
    }
    if (d > g || r > 0)
        DrawLinePolar(d, f + 90);
    EndSection();
}

// Draws one blank with the end-2 part of the heel in the middle and a cheek on either side. It
// needs no heel arc, since Calculate sets foldedHeel only at a heel radius of 0. DevelopHeelPanel
// makes the end-1 part.
void RectBendKD::DevelopFoldedCheeks()
{
    StartPart();
    const double e = GetBoardEdgeAllowance(0);
    ResetPen();
    StartIsland(2, 1);
    StartBoardPanelSection(e);
    DrawLinePolar(e + heelExt1, angle + 270);
    Point2D p0, p1, p2, p3;
    GetPen(&p0.X(), &p0.Y());
    DrawLinePolar(2 * e + depth, 0);
    GetPen(&p1.X(), &p1.Y());
    DrawLinePolar(e + heelExt1, 90 - angle);
    EndSection();

    DrawBoardEndEdge(width1, 360 - angle, end1, 1);

    StartBoardPanelSection(e);
    DrawThroatEdge(e, throatExt1, throatRadius, throatExt2, 180 - angle, 180, segmentedThroat);
    Point2D q1, q2, q3, q4;
    GetPen(&q1.X(), &q1.Y());

    // End 2 is drawn in three lengths so that the pen can be noted at both folds. An allowance of
    // 25, width2 of 300 and depth of 400 give 325, 450 and 325.
    DrawBoardEndEdge(e + width2, 180, end2, 1);
    GetPen(&q2.X(), &q2.Y());
    p2 = q2;
    DrawBoardEndEdge(2 * e + depth, 180, end2, 1);
    GetPen(&q3.X(), &q3.Y());
    p3 = q3;
    DrawBoardEndEdge(e + width2, 180, end2, 1);
    GetPen(&q4.X(), &q4.Y());

    StartBoardPanelSection(e);
    DrawThroatEdge(e, throatExt2, throatRadius, throatExt1, 0, angle, segmentedThroat);
    DrawBoardEndEdge(width1, angle, end1, 1);
    EndIsland(1, 0, 0);

    // Mode 3 takes the heel holes nearer to end 2 than heelExt2; DevelopHeelPanel adds those
    // further away in mode 1.
    const double yc = (q4.Y() + q1.Y()) / 2;
    AddFaceHoles(0, (q4.X() + q3.X()) / 2, yc, 0);
    AddFaceHoles(2, (q2.X() + q1.X()) / 2, yc, 4);
    AddFaceHoles(3, (q3.X() + q2.X()) / 2, yc, 3);

    // The two fold lines between the cheeks and the heel face.
    p0.Y() += e;
    p1.Y() += e;
    const Point2D folds[2][2] = {{p0, p3}, {p2, p1}};
    for (const auto& fold : folds) {
        // An open line: a fold is never cut round as a contour.
        StartIsland(0, 1);
        StartSection(1, kKdFoldCutType);
        MoveToPoint(fold[0]);
        DrawLineBetween(fold[0], fold[1]);
        EndSection();
        EndIsland(1, 0, 0);
    }
    EndPart(0, 0, 1, -1);
    TagPartByRoles(this, 0, 0, 2, kKdCodeHeelEnd2);
}

void RectBendKD::DevelopThroat()
{
    DevelopPasser passer;
    passer.AddEndNumber(end1);
    passer.AddEndNumber(end2);
    passer.AddEdgeCode(seamEnd);
    passer.AddNotch(nullptr);
    const int32_t seamOption = int32_t(GetOptionValue(18));
    const int32_t before = DevelopedCount();
    DevelopThroatWrapper(throatRadius, angle, segmentedThroat, throatExt1, throatExt2, depth,
                         &passer, GetOptionValue(5), seamOption > 0 ? seamOption : -1, nullptr,
                         nullptr, 0);
    if (DevelopedCount() == before)
        return;
    TagPartByRoles(this, 0, kKdCodeThroat);
    AddFaceHoles(1, throatLength + throatExt1 + throatExt2, depth / 2, 0);
}

// Makes one strip, or one piece for each end. Option 19 at 1 goes straight to pieces, and at 3
// does so when an extension exceeds the longest heel. From 2 upwards a finished strip is also
// tested for size and replaced by the pieces if it is too large.
void RectBendKD::DevelopHeel()
{
    const double heelAllowanceValue = GetOptionValue(4);
    // A rolled heel is measured at its radius plus material and seam thickness, not at heelRadius
    // itself. A radius of 0 leaves d at 0, and v adds the material thickness to the extensions
    // instead.
    const double c =
        heelRadius > 0 ? GetItemMaterialThickness() + heelRadius + GetSeamThicknessMultiple(1) : 0;
    double d = c * angle * kKdPi / 180.0;
    const double ge = -GetConnectorLength(end2);
    const bool facets = HeelAsFacets();
    const double o = KdTan(angle / 6) * c;
    double h1 = heelExt1, h2 = heelExt2;
    // The allowance goes into the rolled length, or half onto each extension of a square heel; a
    // mitred heel gets it on the diagonal further down.
    if (d > 0) {
        d += heelAllowanceValue;
    } else if (!isMitredHeel) {
        h1 += heelAllowanceValue / 2;
        h2 += heelAllowanceValue / 2;
    }
    const int32_t inPiecesOption = int32_t(GetOptionValue(19));
    bool inPieces = inPiecesOption == 1;
    const double maxHeel = developSwitches.maxHeelLength;
    if (inPiecesOption == 3 && maxHeel > 0 && (h1 > maxHeel || h2 > maxHeel))
        inPieces = true;
    const double v = heelRadius == 0 ? GetItemMaterialThickness() : 0;
    const int32_t rolled = heelRadius != 0 ? 1 : 0;

    if (!inPieces) {
        DynArray<double> widths;
        widths.InsertAt(endOffset + h1 + v, -1);
        if (isMitredHeel) {
            widths.InsertAt(std::hypot(throatRadius + width2 + throatExt1 - h1,
                                       throatRadius + width1 + throatExt2 - h2) +
                                heelAllowanceValue,
                            -1);
            widths.InsertAt(v + h2, -1);
        } else if (facets && heelRadius > 0) {
            // Four widths leave three corners: an o of 100 adds 100, 200, 200 and 100, matching
            // the three bends of a third of the angle made below.
            widths.At(0) += o;
            widths.InsertAt(2 * o, -1);
            widths.InsertAt(2 * o, -1);
            widths.InsertAt(v + h2 + o, -1);
        } else {
            widths.InsertAt(d, -1);
            widths.InsertAt(v + h2, -1);
        }
        DevelopPasser passer;
        passer.AddEndNumber(end1);
        passer.AddEndNumber(end2);
        passer.AddEdgeCode(seamEnd);
        passer.AddSide(1);
        passer.AddSide(1);
        passer.AddNotch(nullptr);
        passer.AddFoldNotchMode(rolled);
        SideDevelopArgs args;
        args.depth = depth;
        args.widths = &widths;
        args.passer = &passer;
        args.seamEntry = -1;
        args.endSeamSide = 2;
        args.startPart = 1;
        args.endPart = 1;
        const int32_t before = DevelopedCount();
        DevelopSide(args);
        if (DevelopedCount() == before)
            return;
        if (facets && heelRadius > 0) {
            for (int32_t k = 0; k < 3; ++k)
                AddBend(0, -angle / 3, 0);
        } else {
            AddBend(heelRadius, -angle, 0);
        }
        AddFaceHoles(3, endOffset + h1 + heelLength + h2 + ge, depth / 2, 0);
        // The strip is the last part made, so its index is the count less one. Another part being
        // oversize does not split the heel, since the test looks for this index.
        const int32_t strip = DevelopedCount() - 1;
        bool oversize = false;
        if (inPiecesOption >= 2) {
            DynArray<int32_t> outside;
            if (FindOversizeParts(outside)) {
                for (int32_t k = 0; k < outside.Count(); ++k)
                    oversize = oversize || outside.At(k) == strip;
            }
        }
        if (!oversize) {
            TagPartByRoles(this, 0, kKdCodeHeel);
            return;
        }
        DeletePart(strip);
    }

    // The heel in two pieces, one at each end.
    for (int32_t piece = 0; piece < 2; ++piece) {
        SetPieceName(piece == 0 ? kKdHeelPanelText : kKdHeelText);
        DynArray<double> widths;
        widths.InsertAt(piece == 0 ? endOffset + h1 + v : v + h2, -1);
        DevelopPasser passer;
        passer.AddEndNumber(piece == 0 ? end1 : end2);
        passer.AddEndNumber(0);
        passer.AddEdgeCode(seamEnd);
        passer.AddEdgeCode(2);
        passer.AddFoldNotchMode(rolled);
        SideDevelopArgs args;
        args.depth = depth;
        args.widths = &widths;
        args.passer = &passer;
        args.seamEntry = -1;
        args.endSeamSide = piece;
        args.startPart = 1;
        args.endPart = 1;
        const int32_t before = DevelopedCount();
        DevelopSide(args);
        if (DevelopedCount() == before)
            continue;
        if (piece == 0) {
            AddFaceHoles(3, heelLength + h1 + h2 + ge, depth / 2, 1);
            TagPartByRoles(this, 0, kKdCodeHeelEnd1);
        } else {
            AddFaceHoles(3, ge, depth / 2, 2);
            TagPartByRoles(this, 0, kKdCodeHeelEnd2);
        }
    }
}

// Three sides share one section and the end-1 edge closes the rectangle, so that edge has to be as
// long as the depth.
void RectBendKD::DevelopHeelPanel()
{
    StartPart();
    const double ge = -GetConnectorLength(end2);
    const double e = GetBoardEdgeAllowance(0);
    ResetPen();
    StartIsland(2, 1);
    StartBoardPanelSection(e);
    DrawLinePolar(endOffset + heelExt1, 0);
    DrawLinePolar(depth, 270);
    DrawLinePolar(endOffset + heelExt1, 180);
    EndSection();
    DrawBoardEndEdge(depth, 90, end1, 0);
    EndIsland(1, 0, 0);
    AddFaceHoles(3, heelExt2 + heelExt1 + ge, depth / 2, 1);
    EndPart(0, 0, 1, -1);
    TagPartByRoles(this, 0, kKdCodeHeelEnd1);
}

// ---- board work before each side ---------------------------------------------------------

void RectBendKD::SetUpDuctBoardWork()
{
    const int32_t n = DevelopedCount();
    if ((n == 3 || n == 4) && GetOptionValue(19) >= 1)
        AddDuctBoardInfo(0, kKdBevel, 0, 0, nullptr);
}

// Grooves the throat at a count of 2 and the heel at 3. A heel radius, a heel split by option 19
// at 1, or folded cheeks rule this out.
void RectBendKD::SetUpDuctBoardWork2()
{
    const int32_t n = DevelopedCount();
    if (heelRadius != 0 || GetOptionValue(19) == 1 || foldedHeel)
        return;
    if (n == 2)
        AddDuctBoardInfo(0, kKdGroove, 1, GetDimValue(1), nullptr);
    else if (n == 3)
        AddDuctBoardInfo(0, kKdGroove, 0, GetDimValue(1), nullptr);
}

// Curved panels get a radial fold: the throat at a count of 2 unless it is a chord, the heel at 3
// or 4.
void RectBendKD::SetUpDuctBoardWork3()
{
    const int32_t n = DevelopedCount();
    if (foldedHeel)
        return;
    if (n == 2 && throatRadius > 0 && !segmentedThroat)
        AddDuctBoardInfo(1, kKdRadialFold, 1, 0, nullptr);
    else if ((n == 3 || n == 4) && heelRadius > 0)
        AddDuctBoardInfo(1, kKdRadialFold, 0, 0, nullptr);
}

// A chord throat has a corner at both ends of the chord, hence two angled folds, 0 and 1, where an
// arc gets one radial fold.
void RectBendKD::SetUpDuctBoardWork4()
{
    if (foldedHeel || DevelopedCount() != 2 || !(throatRadius > 0) || !segmentedThroat)
        return;
    AddDuctBoardInfo(0, kKdAngledFold, 1, 0, nullptr);
    AddDuctBoardInfo(1, kKdAngledFold, 1, 0, nullptr);
}
