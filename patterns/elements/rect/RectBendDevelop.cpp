// The flat pieces of a rectangular bend element: cheeks or the one-piece
// cheek wrapper, the throat, the heel wrapper or its two halves, and the
// heel plate.
#include "patterns/elements/rect/RectBendElement.h"

#include <cmath>

#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/elements/Airturn.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/Splitter.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/ductend/DevelopPasser.h"

namespace {

// Piece names.
constexpr int32_t kRbHeelText = 1108;
constexpr int32_t kRbThroatText = 1109;
constexpr int32_t kRbFirstCheekText = 1110;
constexpr int32_t kRbSecondCheekText = 1111;
constexpr int32_t kRbHeelPlateText = 1499;

// Points closer than this are one corner.
constexpr double kRbSameCorner = 1e-6;

// Drops z and measures from origin. With A[4] as origin, the heel outlet corner becomes 0,0 of the
// flat cheek.
Point2D RbPlan(const Point3D& p, const Point3D& origin)
{
    return Point2D(p.x - origin.x, p.y - origin.y);
}

// Reflects across the vertical line at mirrorX: with mirrorX 550, x 450 becomes 650 and y stays.
Point2D RbMirror(const Point2D& p, double mirrorX)
{
    return Point2D(2 * mirrorX - p.X(), p.Y());
}

} // namespace

void RectBendElement::TagPart(int32_t mask)
{
    SetPartTag(mask);
}

// Places the holes of one side, each offset from the reference point x, y. alongSign turns the
// direction of posX: from x 100, a posX of 30 lands at 130 with 1 and at 70 with -1. A negative
// index adds to the part being drawn, otherwise to the part at that index.
void RectBendElement::AddSideHoles(int32_t side, double x, double y, double alongSign,
                                   int32_t index)
{
    if (!holes)
        return;
    DynPtrArray<HoleOnFlat>& list = const_cast<DynPtrArray<HoleOnFlat>&>(*holes);
    for (int32_t k = 0; k < list.Count(); ++k) {
        HoleOnFlat* hole = list.At(k);
        if (!hole || hole->side != side)
            continue;
        // The island belongs to this loop and is deleted after it has been added; a hole that
        // builds none is passed over.
        Island* island = hole->BuildIsland(0);
        if (!island)
            continue;
        const double hx = x + alongSign * hole->posX, hy = y + hole->posY;
        if (index < 0)
            AddIslandToPart(island, hx, hy, hasHoles);
        else
            AddIslandToPartAt(index, island, hx, hy, hasHoles);
        delete island;
    }
}

// Draws one duct end edge from the pen. The edge gets a seam if GetSeamEdge has an entry for this
// piece and end, otherwise the end's connector.
void RectBendElement::DrawEndEdge(int32_t pieceCode, double length, double edgeAngle,
                                  int32_t end)
{
    SeamEdgeSpec spec;
    if (GetSeamEdge(pieceCode, end, &spec)) {
        UseSeam(spec.seam, 0, 1, 0);
        StartSeamSection(1, 0, -1);
        // The edge is drawn as two halves to put the notch in the middle: a length of 400 gives
        // 200, the notch, then 200.
        if (spec.centreNotch) {
            DrawLinePolar(length / 2, edgeAngle);
            AddNotch(2, 0);
            DrawLinePolar(length / 2, edgeAngle);
        } else {
            DrawLinePolar(length, edgeAngle);
        }
        EndSection();
        return;
    }
    UseConnector(end, 0, 1, 0);
    StartConnectorSection(1, 0);
    DrawLinePolar(length, edgeAngle);
    EndSection();
}

// The throat side from the pen (the throat inlet corner) to the throat
// outlet corner, notched where the curve meets its extensions.
void RectBendElement::DrawThroatSide(const Point2D& a1, const Point2D& a2, const Point2D& a3)
{
    // a1 and a2 are the inlet and outlet ends of the throat curve, a3 the throat outlet corner.
    // The whole side is one seam section, so the corners on the way do not break the seam.
    UseSeam(seam, 0, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawLineToPoint(a1);
    const bool curved = throatRadius > 0;
    if (curved && throatNotch)
        AddDef(throatNotch, 1, VokText(), 0);
    // With chordThroat no arc is drawn and the pen stays at a1, so the line to a2 below becomes
    // the chord.
    if (curved && !chordThroat)
        DrawArc(throatRadius, 0, angle, 0);
    // After an arc the pen is normally at a2 already, and the test avoids a line of no length
    // there.
    if (std::hypot(penX - a2.X(), penY - a2.Y()) > kRbSameCorner)
        DrawLineToPoint(a2);
    if (curved && throatNotch)
        AddDef(throatNotch, 1, VokText(), 0);
    DrawLineToPoint(a3);
    EndSection();
}

void RectBendElement::MakeSplitters()
{
    SplitterArgs args;
    args.sizeA = inletWidth;
    args.sizeB = outletWidth;
    args.throatRadius = throatRadius;
    args.bendAngle = angle;
    args.width = depth;
    args.nameTextId = 1528;
    args.endNumberA = 1;
    args.endNumberB = 2;
    args.extraA = throatInletExt;
    args.extraB = throatOutletExt;
    BuildSplitters(splitters, args);
}

// The rail gets the inlet extensions as one difference, heel minus throat: 150 and 100 give 50.
void RectBendElement::MakeAirturn()
{
    BuildAirturn(airturn, inletWidth, heelInletExt - throatInletExt, angle, depth, 0);
}

// Draws vane holes, vane marks and the rail on the cheek, and again on the second cheek when
// twoCheeks is set. It runs before the outline, in the same coordinates.
void RectBendElement::DrawSplitterMarks(int32_t twoCheeks)
{
    if (splitters.Count() == 0 && !airturn)
        return;
    // From the cheek's start (its heel outlet corner): the vanes from the
    // throat curve's inlet end, the rail from the throat outlet corner.
    const Point2D throatInlet = RbPlan(A[1], A[4]);
    const Point2D railStart = RbPlan(A[2], A[4]);
    // Distance from the throat inlet corner to its mirror image in the cheek wrapper: two cheek
    // widths and the heel face between them. Width 300 and depth 200 give 800.
    const double across = 2 * inletWidth + depth;
    for (int32_t copy = 0; copy < (twoCheeks ? 2 : 1); ++copy) {
        const double shift = copy ? across : 0;
        for (int32_t k = 0; k < splitters.Count(); ++k) {
            Splitter* vane = splitters.At(k);
            if (!vane)
                continue;
            MoveTo(throatInlet.X() + shift, throatInlet.Y());
            vane->HolesInCheek(copy);
            // The pen is set again so that the marks start from the same point wherever the holes
            // left it.
            MoveTo(throatInlet.X() + shift, throatInlet.Y());
            vane->MarkOnCheek(copy);
        }
        if (airturn) {
            MoveTo(railStart.X() + shift, railStart.Y());
            airturn->DevelopRail(copy, 0);
        }
    }
    // The outline is drawn next and counts from the heel outlet corner, so the pen must not stay
    // at a vane or rail.
    ResetPen();
}

// Each vane develops and outputs its own parts, apart from the element's OutputParts call.
void RectBendElement::DevelopSplitters()
{
    for (int32_t k = 0; k < splitters.Count(); ++k) {
        Splitter* vane = splitters.At(k);
        if (!vane)
            continue;
        vane->Develop(0, 0, 0, 0);
        vane->OutputParts(-1, nullptr, 0, 0);
    }
}

// Draws the closed outline from the heel outlet corner: heel side, inlet edge, throat side, outlet
// edge. Each step starts where the pen was left, so the order cannot be changed.
void RectBendElement::DrawCheekOutline(int32_t pieceCode)
{
    const Point3D& o = A[4];
    const Point2D a5 = RbPlan(A[5], o), a6 = RbPlan(A[6], o), a7 = RbPlan(A[7], o);
    const Point2D a1 = RbPlan(A[1], o), a2 = RbPlan(A[2], o), a3 = RbPlan(A[3], o);

    // Heel side, from the heel outlet corner to the heel inlet corner.
    StartIsland(2, 1);
    UseSeam(seam, 0, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawLineToPoint(a5);
    // The heel is followed from outlet to inlet, so its arc runs from angle down to 0, while the
    // throat arc later runs from 0 up to angle.
    if (heelRadius > 0)
        DrawArc(heelRadius, angle, 0, 1);
    // A square corner has a5 and a6 together and needs no line; a cut corner without an arc gets
    // its straight edge here.
    if (std::hypot(penX - a6.X(), penY - a6.Y()) > kRbSameCorner)
        DrawLineToPoint(a6);
    DrawLineToPoint(a7);
    EndSection();

    DrawEndEdge(pieceCode, inletWidth, 180, inletEnd);

    DrawThroatSide(a1, a2, a3);

    // Outlet edge back to the start.
    const double outlet = std::hypot(a3.X(), a3.Y());
    // Direction from the throat outlet corner back to 0,0. With a3 at 0,-300 the edge is 300 long
    // at 90 degrees.
    const double outletAngle = RadToDeg(std::atan2(-a3.Y(), -a3.X()));
    DrawEndEdge(pieceCode, outlet, outletAngle, outletEnd);
    EndIsland(1, 0, 0);
}

// Both cheeks use the same outline; the second is turned into its opposite hand by mirroring the
// finished drawing.
void RectBendElement::DevelopCheek(int32_t second)
{
    const int32_t pieceCode = second ? PieceSecondCheek : PieceFirstCheek;
    // Start from the plain extensions, since DevelopHeel may have left another value in the heel
    // one.
    workThroatInletExt = throatInletExt;
    workHeelInletExt = heelInletExt;
    StartPart();
    SetPartDirection(90);
    if (!mitredHeel)
        DrawSplitterMarks(0);
    DrawCheekOutline(pieceCode);
    const Point2D heelInlet = RbPlan(A[7], A[4]), throatInlet = RbPlan(A[0], A[4]);
    const Point2D throatOutlet = RbPlan(A[3], A[4]);
    const int32_t n = second ? 1 : 0;
    // The outlet edge ends at 0,0, so its middle is half of a3: 0,-300 gives 0,-150.
    outletMidpoints[n] = Point2D(throatOutlet.X() / 2, throatOutlet.Y() / 2);
    inletMidpoints[n] = Point2D((heelInlet.X() + throatInlet.X()) / 2,
                                (heelInlet.Y() + throatInlet.Y()) / 2);
    // Holes are placed from the middle of the inlet edge. This comes before the mirroring so that
    // the second cheek's holes are mirrored with its outline.
    AddSideHoles(second ? SideSecondCheek : SideFirstCheek, inletMidpoints[n].X(),
                 inletMidpoints[n].Y(), 1, -1);
    if (second)
        MirrorPart(-1, 0, nullptr);
    EndPart(0, 0, 1, -1);
    TagPart(1 << (second ? SideSecondCheek : SideFirstCheek));
}

// Draws both cheeks as one piece, joined by the heel inlet face. The first cheek lies as in
// DrawCheekOutline and the second is its mirror image. Develop calls this only for a square heel
// corner, where a5 and a6 coincide, so a6 is not used.
void RectBendElement::DevelopCheekWrapper()
{
    const Point3D& o = A[4];
    const Point2D a5 = RbPlan(A[5], o), a7 = RbPlan(A[7], o), a0 = RbPlan(A[0], o);
    const Point2D a1 = RbPlan(A[1], o), a2 = RbPlan(A[2], o), a3 = RbPlan(A[3], o);
    // The mirror line is the middle of the heel inlet face. With a7 at x 450 and depth 200 it lies
    // at 550, so the mirrored a7 is at 650, one depth away.
    const double mirrorX = a7.X() + depth / 2;
    const bool curved = throatRadius > 0;

    StartPart();
    SetPartDirection(90);
    DrawSplitterMarks(1);
    StartIsland(2, 1);
    // The heel outlet edges of both cheeks across the top of the heel
    // inlet face: the seam of the heel plate.
    UseSeam(seam, 1, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawLineToPoint(a5);
    // The notches at a5 and at its mirror image mark the two ends of the heel inlet face on this
    // edge.
    if (seamNotch)
        AddDef(seamNotch, 1, VokText(), 0);
    DrawLineToPoint(RbMirror(a5, mirrorX));
    if (seamNotch)
        AddDef(seamNotch, 1, VokText(), 0);
    DrawLineToPoint(RbMirror(Point2D(0, 0), mirrorX));
    EndSection();

    // The second cheek, mirrored: outlet edge, throat side, inlet edge.
    UseConnector(outletEnd, 0, 1, 0);
    StartConnectorSection(1, 0);
    DrawLineToPoint(RbMirror(a3, mirrorX));
    EndSection();
    UseSeam(seam, 0, 1, 0);
    StartSeamSection(1, 0, -1);
    // On the mirrored cheek the throat side runs from outlet to inlet, the reverse of
    // DrawThroatSide, so a2 comes before a1.
    DrawLineToPoint(RbMirror(a2, mirrorX));
    if (curved && throatNotch)
        AddDef(throatNotch, 1, VokText(), 0);
    // Mirroring turns an angle v into 180 - v, so the arc from angle to 0 becomes 180 - angle to
    // 180: for a 60 degree bend, 120 to 180.
    if (curved && !chordThroat)
        DrawArc(throatRadius, 180 - angle, 180, 0);
    const Point2D m1 = RbMirror(a1, mirrorX);
    if (std::hypot(penX - m1.X(), penY - m1.Y()) > kRbSameCorner)
        DrawLineToPoint(m1);
    if (curved && throatNotch)
        AddDef(throatNotch, 1, VokText(), 0);
    DrawLineToPoint(RbMirror(a0, mirrorX));
    EndSection();

    // The inlet edges of both cheeks and of the heel inlet face.
    UseConnector(inletEnd, 0, 1, 0);
    StartConnectorSection(1, 0);
    DrawLineToPoint(RbMirror(a7, mirrorX));
    DrawLineToPoint(a7);
    DrawLineToPoint(a0);
    EndSection();

    // The first cheek's throat side and outlet edge.
    DrawThroatSide(a1, a2, a3);
    UseConnector(outletEnd, 0, 1, 0);
    StartConnectorSection(1, 0);
    // Back to the heel outlet corner, where the outline began.
    DrawLineTo(0, 0);
    EndSection();
    EndIsland(1, 0, 0);
    // The fold lines between the cheeks and the heel inlet face.
    if (Part* part = GetWorkPart(-1)) {
        part->AddBend(0, 90, 0, 0, 0);
        part->AddBend(0, 90, 0, 0, 0);
    }
    EndPart(0, 0, 1, -1);
    // One part stands for three sides, so all three bits are set in its mask.
    TagPart(1 << SideFirstCheek | 1 << SideSecondCheek | 1 << SideHeelInlet);
}

// DevelopThroatWrapper makes the part and fills the midpoints in slot 2; slots 0 and 1 belong to
// the cheeks and 3 to the heel.
void RectBendElement::DevelopThroat(int32_t /*concentric*/)
{
    DevelopPasser passer;
    passer.AddEndNumber(outletEnd);
    passer.AddEndNumber(inletEnd);
    passer.AddEdgeCode(seam);
    passer.AddNotch(seamNotch);
    const int32_t before = GetPartCount();
    const double run =
        DevelopThroatWrapper(throatRadius, angle, chordThroat, throatOutletExt, throatInletExt,
                             depth, &passer, throatAllowance, -1, &outletMidpoints[2],
                             &inletMidpoints[2], 0);
    // If no part was added, the last index would still name an earlier piece, and that piece would
    // get the throat's holes and tag.
    if (GetPartCount() > before) {
        AddSideHoles(SideThroat, run, depth / 2, 1, GetPartCount() - 1);
        TagPart(1 << SideThroat);
    }
}

// Develops the heel as one strip of three panels from outlet to inlet: outlet extension with its
// step, middle, inlet extension. The end numbers are given in the same order. A middle of 0 means
// that the heel has no curve.
void RectBendElement::DevelopHeelWrapper(int32_t /*concentric*/, double middle)
{
    DynArray<double> widths;
    widths.InsertAt(outletStep + heelOutletExt, -1);
    widths.InsertAt(middle, -1);
    widths.InsertAt(workHeelInletExt, -1);
    DevelopPasser passer;
    passer.AddEndNumber(outletEnd);
    passer.AddEndNumber(inletEnd);
    passer.AddEdgeCode(seam);
    passer.AddSide(1);
    passer.AddSide(1);
    passer.AddNotch(seamNotch);
    SideDevelopRecord record;
    record.panelIndex = -1;
    // An end edge marked as a seam on the heel.
    EndSeamRecord outletSeam, inletSeam;
    SeamEdgeSpec spec;
    if (GetSeamEdge(PieceHeel, outletEnd, &spec)) {
        outletSeam.firstEnd = outletEnd;
        outletSeam.firstSeam = spec.seam;
        outletSeam.middleNotch = spec.centreNotch;
        // Only the address is stored, so the seam records must stay in scope until DevelopSide has
        // returned.
        record.startEndSeam = &outletSeam;
    }
    if (GetSeamEdge(PieceHeel, inletEnd, &spec)) {
        inletSeam.firstEnd = inletEnd;
        inletSeam.firstSeam = spec.seam;
        inletSeam.middleNotch = spec.centreNotch;
        record.endEndSeam = &inletSeam;
    }
    SideDevelopArgs args;
    args.depth = depth;
    args.widths = &widths;
    args.passer = &passer;
    args.startPart = 1;
    args.endPart = 1;
    args.closing = middle == 0 ? 1 : 0;
    args.side = &record;
    const int32_t before = GetPartCount();
    const double run = DevelopSide(args);
    // Without a new part there is nothing to take the holes, bend and tag below.
    if (GetPartCount() == before)
        return;
    AddSideHoles(SideHeel, run, depth / 2, 1, GetPartCount() - 1);
    outletMidpoints[3] = Point2D(record.startMiddleX, record.startMiddleY);
    inletMidpoints[3] = Point2D(record.endMiddleX, record.endMiddleY);
    AddBend(heelRadius, -angle, 2);
    TagPart(1 << SideHeel);
}

// Develops the heel as two separate parts, one on each side of the corner, each with a single
// panel. DevelopHeel has already shared out the allowance.
void RectBendElement::DevelopSplitHeel(int32_t /*concentric*/)
{
    struct Half
    {
        int32_t textId;
        double panel;
        int32_t end;
        int32_t side;
        int32_t seamSide;   // of the joint between the halves
    };
    const Half halves[2] = {
        {kRbHeelPlateText, outletStep + heelOutletExt, outletEnd, SideHeelOutlet, 0},
        {kRbHeelText, workHeelInletExt, inletEnd, SideHeelInlet, 1},
    };
    for (const Half& half : halves) {
        DynArray<double> widths;
        widths.InsertAt(half.panel, -1);
        DevelopPasser passer;
        passer.AddEndNumber(half.end);
        // The other edge is the joint between the halves, not a duct end; ends are numbered from
        // 1, so it gets 0.
        passer.AddEndNumber(0);
        passer.AddEdgeCode(seam);
        passer.AddEdgeCode(2);
        passer.AddSide(1);
        passer.AddSide(1);
        passer.AddNotch(seamNotch);
        // Each half sets its own name, replacing the one Develop set for the whole heel.
        SetPieceName(half.textId);
        SideDevelopArgs args;
        args.depth = depth;
        args.widths = &widths;
        args.passer = &passer;
        args.endSeamSide = half.seamSide;
        args.startPart = 1;
        args.endPart = 1;
        const int32_t before = GetPartCount();
        DevelopSide(args);
        if (GetPartCount() > before)
            TagPart(1 << half.side);
    }
}

// Settles the heel's lengths, then develops it whole or in halves. It may change heelOutletExt,
// which the caller has to put back.
void RectBendElement::DevelopHeel(int32_t concentric)
{
    workThroatInletExt = throatInletExt;
    workHeelInletExt = heelInletExt;
    SeamEdgeSpec spec;
    // When the heel's inlet edge is marked as a seam, constructed[5] takes the place of the inlet
    // extension.
    if (GetSeamEdge(PieceHeel, inletEnd, &spec))
        workHeelInletExt = constructed[5];
    double curve = HeelCurveLength();
    double middle = 0;
    // A curve takes the whole allowance. Without one it is shared between the two extensions, so
    // 10 adds 5 to each and the total length is the same.
    if (curve > 0) {
        middle = curve + heelAllowance;
    } else {
        workHeelInletExt += heelAllowance / 2;
        heelOutletExt += heelAllowance / 2;
    }
    // Halves have no curve between them: a heel with one stays whole.
    const bool split = (heelSplit || heelSplitMode == 1) && curve == 0;
    if (!split) {
        DevelopHeelWrapper(concentric, middle);
        return;
    }
    DevelopSplitHeel(concentric);
}

// The rectangle that completes the heel beside the cheek wrapper, which already holds the heel
// inlet face. It is drawn as outlet edge, run, far edge and run back.
void RectBendElement::DevelopHeelPlate()
{
    const double run = outletStep + heelOutletExt;
    StartPart();
    SetPartDirection(90);
    StartIsland(2, 1);
    DrawEndEdge(PieceHeel, depth, 90, outletEnd);
    UseSeam(seam, 0, 1, 0);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(run, 0);
    // The seam goes run, notch, depth, notch, run, the same sequence as the top edge of the cheek
    // wrapper.
    if (seamNotch)
        AddDef(seamNotch, 1, VokText(), 0);
    DrawLinePolar(depth, 270);
    if (seamNotch)
        AddDef(seamNotch, 1, VokText(), 0);
    DrawLinePolar(run, 180);
    EndSection();
    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);
    TagPart(1 << SideHeelOutlet);
}

// Develops all pieces in a fixed order. Vanes and rail must exist before the cheeks, which carry
// their marks, and each name is set just before its piece. The notches given are held only during
// this call.
void RectBendElement::Develop(Def* throatNotchGiven, Def* seamNotchGiven,
                              double throatAllowanceGiven, double heelAllowanceGiven,
                              int32_t heelSplitGiven, int32_t onePieceGiven,
                              int32_t heelSplitModeGiven, int32_t fitFirst, int32_t concentric)
{
    throatNotch = throatNotchGiven;
    seamNotch = seamNotchGiven;
    throatAllowance = throatAllowanceGiven;
    heelAllowance = heelAllowanceGiven;
    SetHeelOptions(heelSplitGiven, onePieceGiven, heelSplitModeGiven);
    RefreshFromOwner();
    ResetParts(1, 0);
    // Fitting comes before the choice of wrapper and before any piece is drawn, so they all see
    // the fitted state.
    if (fitFirst)
        FitEndAllowances(0, concentric);
    // The wrapper folds round a square heel corner only.
    const bool wrapped = onePieceCheeks && !(heelRadius > 0) &&
                         std::hypot(A[5].x - A[6].x, A[5].y - A[6].y) < 1e-6;
    // Saved after the fitting, so the value put back at the end is the fitted one.
    const double keptHeelOutlet = heelOutletExt;
    // Vanes and rail of an earlier development are cleared first; otherwise repeated calls would
    // pile up vanes.
    while (splitters.Count() > 0)
        splitters.RemoveAt(splitters.Count() - 1, true);
    delete airturn;
    // DrawSplitterMarks tests this pointer, and MakeAirturn does not run for every bend, so it
    // must not keep the deleted rail.
    airturn = nullptr;
    // Vanes follow a throat curve, a rail turns a square corner.
    if (!mitredHeel && throatRadius > 0)
        MakeSplitters();
    if (!mitredHeel && !(throatRadius > 0))
        MakeAirturn();
    if (wrapped) {
        SetPieceName(kRbFirstCheekText);
        DevelopCheekWrapper();
    } else {
        SetPieceName(kRbFirstCheekText);
        DevelopCheek(0);
        SetPieceName(kRbSecondCheekText);
        DevelopCheek(1);
    }
    SetPieceName(kRbThroatText);
    DevelopThroat(concentric);
    // The wrapper includes the heel inlet face, so only the outlet plate is left to make; separate
    // cheeks need the full heel.
    if (wrapped) {
        SetPieceName(kRbHeelPlateText);
        DevelopHeelPlate();
    } else {
        SetPieceName(kRbHeelText);
        DevelopHeel(concentric);
    }
    DevelopSplitters();
    // The heel allowance went onto the extension for this development only.
    heelOutletExt = keptHeelOutlet;
    OutputParts(-1, nullptr, 0, 0);
    // The notches belong to the caller, so the pointers are dropped once the parts are output.
    throatNotch = nullptr;
    seamNotch = nullptr;
}
