// Side developers: one side of a rectangular fitting as a strip of panels
// with connector or seam edges at its ends, seam Sections along both long
// edges, joint notches and fold marks; and the tapered side with sloping
// long edges. Knock-down patterns hand over to the board developers.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "geometry/elements/Def.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/ductend/DevelopPasser.h"

namespace {

// The cast is there only to call At on a const array; nothing is written. An empty list gives 0.
double SideSum(const DynArray<double>& widths)
{
    double sum = 0;
    for (int32_t i = 0; i < widths.Count(); ++i)
        sum += const_cast<DynArray<double>&>(widths).At(i);
    return sum;
}

// Fills in the values that the end edges have in common. A caller with other needs changes the
// returned record before drawing, as DevelopTaperedSide does with the C notch and corner values.
// The midpoint pointer may be null and has to stay valid until the edge is drawn.
ConnectorEdgeArgs SideEndEdge(double length, double angle, int32_t end, int32_t startCorner,
                              int32_t endCorner, int32_t connectorFlag, Point2D* midpoint)
{
    ConnectorEdgeArgs edge;
    edge.length = length;
    edge.angle = angle;
    edge.end = end;
    edge.startCorner = startCorner;
    edge.endCorner = endCorner;
    edge.connectorFlag = connectorFlag;
    edge.allowanceOn = 1;
    edge.startCNotchValue = 0;
    edge.endCNotchValue = -1;
    edge.allowance = 0;
    edge.startCNotch = 1;
    edge.endCNotch = 1;
    edge.cNotchInteger = 1;
    edge.midpoint = midpoint;
    return edge;
}

bool SideFoldMarksOn(const Pattern& pattern)
{
    return (pattern.markMode ? Pattern::developSwitches.foldMarks
                             : Pattern::developSwitches.foldMarksAlt) != 0;
}

// The long-edge seam Section: a tagged plain edge in skin-piece mode.
void SideOpenLongSeam(Pattern& p)
{
    // Reads seamSide, so each caller selects its seam with UseSeam first. A side other than 0 or 1
    // sets neither of the two flags.
    if (p.skinPieceMode) {
        p.StartTaggedSection(0, p.seamSide == 0, p.seamSide == 1, 1, 0);
        p.inSeamSection = 0;
    } else {
        p.StartSeamSection(1, 0, -1);
    }
}

void SideJointMark(Pattern& p, bool vNotch, Def* notch)
{
    // The V notch takes precedence over a given Def, and with neither the joint stays unmarked.
    if (vNotch)
        p.AddNotch(0, 0);
    else if (notch)
        p.AddDef(notch, 1, VokText(), 0);
}

} // namespace

// Draws one end of the side as a seam in its own Section and then puts the seam state back, so
// that whatever follows continues with the seam that was selected before.
void Pattern::DrawEndSeamEdge(const EndSeamRecord& record, double length, double angle,
                              int32_t end)
{
    // Any end number other than firstEnd takes the second seam.
    const int32_t seam = end == record.firstEnd ? record.firstSeam : record.secondSeam;
    // These six fields have to be saved before UseSeam selects another seam.
    const int32_t keptIndex = seamIndex, keptNumber = seamNumber, keptSide = seamSide;
    const int32_t keptOn = seamAllowanceOn, keptFourth = seamFourth;
    const int32_t keptRestart = restartSeamEntry;
    AddReferencePoint(0);
    UseSeam(seam, record.seamSide, 1, 0);
    SideOpenLongSeam(*this);
    if (record.middleNotch) {
        // Drawn in two halves so that the pen stands at the middle when the notch is added: a
        // length of 400 is notched at 200.
        DrawLinePolar(length / 2, angle);
        AddNotch(2, 0);
        DrawLinePolar(length / 2, angle);
    } else {
        DrawLinePolar(length, angle);
    }
    EndSection();
    AddReferencePoint(0);
    seamIndex = keptIndex;
    seamNumber = keptNumber;
    seamSide = keptSide;
    seamAllowanceOn = keptOn;
    seamFourth = keptFourth;
    restartSeamEntry = keptRestart;
}

void Pattern::DrawEndEdge(const EndSeamRecord* record, double length, double angle, int32_t end,
                          int32_t startCorner, int32_t endCorner, int32_t connectorFlag,
                          Point2D* midpoint)
{
    if (record && end == record->firstEnd) {
        // The pen moves while the seam is drawn, so its start has to be kept for the midpoint. On
        // the connector path the midpoint pointer travels in the edge arguments instead.
        const Point2D start(penX, penY);
        DrawEndSeamEdge(*record, length, angle, end);
        if (midpoint)
            *midpoint = Point2D((start.X() + penX) / 2, (start.Y() + penY) / 2);
        return;
    }
    DrawConnectorEdge(
        SideEndEdge(length, angle, end, startCorner, endCorner, connectorFlag, midpoint));
}

// Draws the outline as one loop: start edge up, top edge to the right, end edge down, bottom edge
// back to the left. Returns the summed panel widths, or 0 when there is nothing to draw; a
// knock-down pattern returns what DevelopStrip gives.
double Pattern::DevelopSide(const SideDevelopArgs& args)
{
    if (IsKD()) {
        StripDevelopArgs strip;
        strip.depth = args.depth;
        strip.widths = args.widths;
        strip.passer = args.passer;
        strip.connectorFlag = args.connectorFlag;
        strip.ignored1 = args.seamEntry;
        strip.ignored2 = args.endSeamSide;
        strip.closing = args.closing;
        return DevelopStrip(strip);
    }
    DynArray<double> widths;
    if (args.widths)
        widths = *args.widths;
    const int32_t n = widths.Count();
    const double depth = args.depth;
    DevelopPasser* passer = args.passer;
    const int32_t e0 = passer ? passer->GetEndNumber(0) : 0;
    const int32_t e1 = passer ? passer->GetEndNumber(1) : 0;
    // Edge code 0 is the seam of both long edges, 1 the end edge and 2 the start edge.
    // DevelopTaperedSide reads code 1 as its start edge, so a passer filled for one does not suit
    // the other.
    const int32_t seam = passer ? passer->GetEdgeCode(0) : 0;
    const int32_t endSeam = passer ? passer->GetEdgeCode(1) : 0;
    const int32_t startSeam = passer ? passer->GetEdgeCode(2) : 0;
    const int32_t v0 = passer ? passer->GetSide(0) : 0;
    const int32_t v1 = passer ? passer->GetSide(1) : 0;
    const int32_t p0 = passer ? passer->GetSeamValue(0) : 0;
    const int32_t p1 = passer ? passer->GetSeamValue(1) : 0;
    // Style 3 marks no joints and is the choice without a passer. Style 1 puts a V notch at every
    // joint. Style 2 does so too, except at the centre joint and after an empty panel, where the
    // passer's notch is used. Any other style uses that notch throughout.
    const int32_t style = passer ? passer->GetFoldNotchMode(0) : 3;
    Def* notch = passer ? passer->GetNotch(0) : nullptr;
    const bool centreJoint = passer && passer->GetReal(0) == 1.0;
    SideDevelopRecord* record = args.side;
    // Bit 1 of the flags starts a new seam Section at each joint, bit 2 does the like in
    // skin-piece mode only, and bit 4, tested further down, supplies a starting point.
    const bool splitJoints = record && (record->flags & 1);
    const bool splitSkinJoints = record && (record->flags & 2) && skinPieceMode;

    const double total = SideSum(widths);
    // Leaves before a Part or Island is opened, so the caller has nothing to close.
    if (!(total > 0))
        return 0;

    if (args.pieceTextId != -1)
        SetPieceName(args.pieceTextId);
    if (args.startPart)
        StartPart();
    Point2D origin(0, 0);
    // The origin is kept because the fold marks are placed from it again after the outline is
    // finished.
    if (record && (record->flags & 4)) {
        origin = Point2D(record->startX, record->startY);
        MoveToPoint(origin);
    }

    const bool closing =
        args.closing && (n == 0 || widths.At(0) == 0 || widths.At(n - 1) == 0);
    StartIsland(2, 1);
    SetPartDirection(0);

    Point2D startMiddle, endMiddle;
    if (startSeam != 0) {
        // The start edge takes the opposite side of the end edge: 0 becomes 1, 1 becomes 0 and
        // anything else becomes 2.
        const int32_t q = args.endSeamSide == 0 ? 1 : args.endSeamSide == 1 ? 0 : 2;
        AddReferencePoint(0);
        UseSeam(startSeam, q, 1, 0);
        SideOpenLongSeam(*this);
        DrawLinePolar(depth, 90);
        EndSection();
        AddReferencePoint(0);
    } else {
        // The start edge runs upwards, so its first corner belongs to the bottom edge's side v1
        // and its second to v0. The end edge runs down and passes them the other way round.
        DrawEndEdge(record ? record->startEndSeam : nullptr, depth, 90, e0, v1, v0,
                    args.connectorFlag, &startMiddle);
    }

    // Top edge, first panel to last.
    UseSeam(seam, v0, 1, p0);
    SideOpenLongSeam(*this);
    if (args.seamEntry >= 0)
        SetSectionEntry(args.seamEntry);
    // Remembers a panel of zero width until the next joint. For widths 100, 0, 200 the joint
    // before the 200 counts as following an empty panel.
    bool afterEmpty = false;
    for (int32_t i = 0; i < n; ++i) {
        const double w = widths.At(i);
        if (w == 0) {
            afterEmpty = true;
            continue;
        }
        // The joint work sits before the line is drawn, while the pen still stands at the panel's
        // start. The first panel has no joint before it, but after a leading empty panel the next
        // one is marked at the corner.
        if (i > 0) {
            if (splitJoints)
                RestartSeamSection();
            if (splitSkinJoints)
                RestartSkinSeamSection();
            // Index n / 2 here and n / 2 - 1 on the way back name the same joint. With four panels
            // it lies between the second and third: i is 2 here and 1 there.
            const bool centre = centreJoint && i == n / 2;
            if (style != 3)
                SideJointMark(*this, style == 1 || (style == 2 && !afterEmpty && !centre), notch);
        }
        afterEmpty = false;
        const double x0 = penX;
        DrawLinePolar(w, 0);
        // The middle is measured from the pen, so it includes the starting point. An empty panel
        // is skipped above and leaves middleX as it was.
        if (record && i == record->panelIndex)
            record->middleX = x0 + (penX - x0) / 2;
    }
    // A trailing empty panel has no later panel to mark its joint, so that is done here. Style 2
    // uses the passer's notch in this place.
    if (style != 3 && afterEmpty)
        SideJointMark(*this, style == 1, notch);
    // Has to come before EndSection, while currentSection is still the long edge.
    if (closing && currentSection)
        currentSection->marks |= Section::MarkMerge;
    EndSection();

    if (endSeam != 0) {
        AddReferencePoint(0);
        UseSeam(endSeam, args.endSeamSide, 1, 0);
        SideOpenLongSeam(*this);
        DrawLinePolar(depth, 270);
        EndSection();
        AddReferencePoint(0);
    } else {
        DrawEndEdge(record ? record->endEndSeam : nullptr, depth, 270, e1, v0, v1,
                    args.connectorFlag, &endMiddle);
    }

    // Bottom edge, last panel to first.
    UseSeam(seam, v1, 1, p1);
    SideOpenLongSeam(*this);
    if (args.seamEntry >= 0)
        SetSectionEntry(args.seamEntry);
    afterEmpty = false;
    // Walks the panels backwards because the pen now moves left. The joint handled is the one
    // between panel i and panel i + 1, so the marks fall opposite those of the top edge.
    for (int32_t i = n - 1; i >= 0; --i) {
        const double w = widths.At(i);
        if (w == 0) {
            afterEmpty = true;
            continue;
        }
        if (i < n - 1) {
            if (splitJoints)
                RestartSeamSection();
            if (splitSkinJoints)
                RestartSkinSeamSection();
            const bool centre = centreJoint && i == n / 2 - 1;
            if (style != 3)
                SideJointMark(*this, style == 1 || (style == 2 && !afterEmpty && !centre), notch);
        }
        afterEmpty = false;
        DrawLinePolar(w, 180);
    }
    if (style != 3 && afterEmpty)
        SideJointMark(*this, style == 1, notch);
    if (closing && currentSection)
        currentSection->marks |= Section::MarkMerge;
    EndSection();
    EndIsland(1, 0);

    // An end drawn through its own edge code sets no midpoint, so its values here are those of a
    // freshly constructed point.
    if (record) {
        record->startMiddleX = startMiddle.X();
        record->startMiddleY = startMiddle.Y();
        record->endMiddleX = endMiddle.X();
        record->endMiddleY = endMiddle.Y();
    }

    // Fold marks go into a separate Island once the outline has been closed.
    if (args.foldMarks && SideFoldMarksOn(*this)) {
        StartIsland(0, 0);
        StartSection(0, 1);
        double x = origin.X();
        // Stops one panel early, since a fold lies between two panels: widths 100, 150 and 200
        // give lines at 100 and 250.
        for (int32_t i = 0; i + 1 < n; ++i) {
            x += widths.At(i);
            // A depth no greater than the shortest line allowed gets no fold lines.
            if (depth > GetShortestLine()) {
                AddElement(new (std::nothrow) LineDef(Point2D(x, origin.Y()),
                                                      Point2D(x, origin.Y() + depth)),
                           0);
                MoveTo(x, origin.Y() + depth);
            }
        }
        EndSection();
        EndIsland(0, 0, 0);
    }

    // The Part ends only after the fold marks, so that they still belong to it.
    if (args.endPart)
        EndPart(0, 0, 1, -1);
    return total;
}

// Draws a side whose top edge falls and whose bottom edge rises towards the right, with a level
// extension at each end. For the outline to close, leftHeight has to equal topDrop plus
// rightHeight plus bottomDrop, as with 500, 100, 350 and 50.
void Pattern::DevelopTaperedSide(const TaperedSideArgs& args)
{
    if (IsKD()) {
        DevelopTaperedStrip(args);
        return;
    }
    DynArray<double> widths;
    if (args.widths)
        widths = *args.widths;
    const int32_t n = widths.Count();
    DevelopPasser* passer = args.passer;
    const int32_t e0 = passer ? passer->GetEndNumber(0) : 0;
    const int32_t e1 = passer ? passer->GetEndNumber(1) : 0;
    const int32_t seam = passer ? passer->GetEdgeCode(0) : 0;
    const int32_t startSeam = passer ? passer->GetEdgeCode(1) : 0;
    // Without a passer both seam values are 1 here, where DevelopSide uses 0.
    const int32_t p0 = passer ? passer->GetSeamValue(0) : 1;
    const int32_t p1 = passer ? passer->GetSeamValue(1) : 1;
    Def* notch = passer ? passer->GetNotch(0) : nullptr;
    const double h0 = args.leftHeight, h1 = args.rightHeight;
    const double dt = args.topDrop, db = args.bottomDrop;
    const double xs = args.startExtension, xe = args.endExtension;
    const bool separate = args.separateExtensions != 0;
    const bool skipStart = args.skipStartEdge != 0;

    const double total = SideSum(widths);
    // The slope is spread over the panels alone; the extensions stay level. A width of 400 with a
    // drop of 300 gives about 36.87 degrees and a cosine of 0.8.
    const double top = RadToDeg(std::atan2(dt, total));
    const double bottom = RadToDeg(std::atan2(db, total));
    const double cosTop = std::cos(DegToRad(top));
    const double cosBottom = std::cos(DegToRad(bottom));

    if (args.startPart) {
        StartPart();
        SetPartDirection(0);
        StartIsland(2, 1);
    }

    // Corners of the sloping part, noted as the pen passes: a and b at the start and end of the
    // top edge, r and e at the end and start of the bottom edge. The fold lines are drawn between
    // them at the end.
    Point2D a(0, 0), b(0, 0), r(0, 0), e(0, 0);
    if (!skipStart) {
        if (startSeam != 0) {
            AddReferencePoint(0);
            UseSeam(startSeam, args.startSeamSide, 1, 0);
            SideOpenLongSeam(*this);
            DrawLinePolar(h0, 90);
            EndSection();
            AddReferencePoint(0);
        } else {
            ConnectorEdgeArgs edge = SideEndEdge(h0, 90, e0, 1, 1, 0, nullptr);
            // A corner value is set when the long edge meeting that corner slopes. This edge runs
            // upwards, so its start meets the bottom edge; the right edge below runs down and has
            // the two swapped.
            edge.startCornerValue = db != 0 ? 1 : 0;
            edge.endCornerValue = dt != 0 ? 1 : 0;
            edge.startCNotchValue = xs;
            edge.endCNotchValue = xs;
            DrawConnectorEdge(edge);
        }
        // Separate extensions become plain Sections of their own. Otherwise they are part of the
        // seam Section, with a joint mark where the slope begins.
        if (separate) {
            AddReferencePoint(0);
            StartSection(1, 0);
            DrawLinePolar(xs, 0);
            a = Point2D(penX, penY);
            EndSection();
            AddReferencePoint(0);
        }
    }

    UseSeam(seam, 1, 1, p0);
    SideOpenLongSeam(*this);
    if (!separate) {
        DrawLinePolar(xs, 0);
        a = Point2D(penX, penY);
        SideJointMark(*this, false, notch);
    }
    for (int32_t i = 0; i < n; ++i) {
        const double w = widths.At(i);
        // Panels without width are left out, and the cosine has to be positive because it divides
        // the width.
        if (!(w > 0) || !(cosTop > 0))
            continue;
        // Panel widths are measured level, so the sloping line is longer: at a cosine of 0.8 a
        // width of 100 is drawn as 125.
        DrawLinePolar(w / cosTop, 360 - top);
        SideJointMark(*this, false, notch);
    }
    b = Point2D(penX, penY);
    DrawLinePolar(xe, 0);
    EndSection();

    ConnectorEdgeArgs edge = SideEndEdge(h1, 270, e1, 1, 1, 0, nullptr);
    edge.startCornerValue = dt != 0 ? 1 : 0;
    edge.endCornerValue = db != 0 ? 1 : 0;
    edge.startCNotchValue = xe;
    edge.endCNotchValue = xe;
    DrawConnectorEdge(edge);
    UseSeam(seam, 1, 1, p1);

    SideOpenLongSeam(*this);
    DrawLinePolar(xe, 180);
    r = Point2D(penX, penY);
    SideJointMark(*this, false, notch);
    for (int32_t i = n - 1; i >= 0; --i) {
        const double w = widths.At(i);
        if (!(w > 0) || !(cosBottom > 0))
            continue;
        DrawLinePolar(w / cosBottom, bottom + 180);
        // After the last panel drawn here the mark is left to the code below, which adds it only
        // when an extension follows in the same Section.
        if (i > 0)
            SideJointMark(*this, false, notch);
    }
    e = Point2D(penX, penY);
    if (!separate && !skipStart) {
        SideJointMark(*this, false, notch);
        DrawLinePolar(xs, 180);
    }
    EndSection();
    if (separate && !skipStart) {
        AddReferencePoint(0);
        StartSection(1, 0);
        DrawLinePolar(xs, 180);
        EndSection();
        AddReferencePoint(0);
    }

    // The Island is opened under startPart and closed under endPart, so a caller can build one
    // outline from several calls.
    if (args.endPart)
        EndIsland(1, 0);

    if (args.foldMarks && SideFoldMarksOn(*this)) {
        // The side's own Island may still be open: draw the marks beside it.
        const bool open = currentIsland != nullptr;
        // The outline is set aside so that the marks get their own Island, and it is resumed
        // afterwards for the caller to continue.
        if (open)
            SuspendIsland();
        StartIsland(0, 0);
        StartSection(0, 1);
        // Each of the two fold lines is tested by its own length, so one may be left out while the
        // other is drawn.
        if (std::hypot(e.X() - a.X(), e.Y() - a.Y()) > GetShortestLine()) {
            AddElement(new (std::nothrow) LineDef(a, e), 0);
            MoveToPoint(e);
        }
        if (std::hypot(b.X() - r.X(), b.Y() - r.Y()) > GetShortestLine()) {
            AddElement(new (std::nothrow) LineDef(r, b), 0);
            MoveToPoint(b);
        }
        EndSection();
        EndIsland(1, 0);
        if (open)
            ResumeIsland();
    }

    // Comes last so that the fold marks are still added to this Part.
    if (args.endPart)
        EndPart(0, 0, 1, -1);
}
