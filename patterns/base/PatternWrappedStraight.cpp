// Wrapped straight: a polygonal straight folded from one sheet, its sides
// stacked across the piece with end edges per panel and the closing long
// edges as seams or connector edges.
#include "patterns/base/Pattern.h"

#include "database/ConnectorInfo.h"
#include "geometry/flat/Part.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/ductend/DevelopPasser.h"

namespace {

// The long-edge seam Section as the side developer opens it.
void WrapOpenSeamEdge(Pattern& p, int32_t seam, int32_t side)
{
    p.UseSeam(seam, side, 1, 0);
    if (p.skinPieceMode) {
        p.StartTaggedSection(0, p.seamSide == 0, p.seamSide == 1, 1, 0);
        // In skin piece mode the edge is opened as a tagged section, and clearing the flag makes
        // later code that tests inSeamSection treat it as a plain one.
        p.inSeamSection = 0;
    } else {
        p.StartSeamSection(1, 0, -1);
    }
}

// The top and bottom long edges share all these settings and differ only in angle; both ends get
// their corners and C-notches.
ConnectorEdgeArgs WrapLongEdge(double length, double angle, int32_t end, double allowance)
{
    ConnectorEdgeArgs edge;
    edge.length = length;
    edge.angle = angle;
    edge.end = end;
    edge.startCorner = 1;
    edge.endCorner = 1;
    edge.connectorFlag = 1;
    edge.allowanceOn = 1;
    edge.startCNotchValue = 0;
    edge.endCNotchValue = -1;
    edge.allowance = allowance;
    edge.startCNotch = 1;
    edge.endCNotch = 1;
    edge.cNotchInteger = 1;
    return edge;
}

// Whether the end's connector has corner pieces (cut at the panel corners
// instead of notched).
bool WrapHasCornerPieces(const Pattern& p, int32_t end)
{
    const ConnectorInfo* connector = p.GetEndConnector(end);
    return connector && connector->GetCornerCount() != 0;
}

// The values in which the start and end edges differ, so that one lambda can draw both.
struct WrapEdgeSide
{
    int32_t end;
    double allowance;
    Def* notch;
    int32_t cornerRule;
    double angle;
};

} // namespace

// Draws one panel's end edge. Returns 1 when it was drawn as the record's end seam and 0 when it
// was drawn as an ordinary connector edge.
int32_t Pattern::DrawPanelEndEdge(const EndSeamRecord* record, int32_t panel, double length,
                                  double angle, int32_t end, int32_t startCorner,
                                  int32_t endCorner, int32_t connectorFlag, int32_t allowanceOn,
                                  double allowance, int32_t endCNotch, int32_t startCNotch)
{
    // The number of parts so far tells which part is being drawn. The seam replaces the connector
    // edge only when part, panel and one of the record's two ends all match; a null record never
    // does.
    const int32_t developed = parts ? parts->Count() : 0;
    if (record && developed == record->partNumber && panel == record->panel &&
        (end == record->firstEnd || end == record->secondEnd)) {
        DrawEndSeamEdge(*record, length, angle, end);
        return 1;
    }
    ConnectorEdgeArgs edge;
    edge.length = length;
    edge.angle = angle;
    edge.end = end;
    edge.startCorner = startCorner;
    edge.endCorner = endCorner;
    edge.startCornerValue = 0;
    edge.endCornerValue = 0;
    edge.connectorFlag = connectorFlag;
    edge.allowanceOn = allowanceOn;
    edge.startCNotchValue = 0;
    edge.endCNotchValue = -1;
    edge.allowance = allowance;
    edge.startCNotch = startCNotch;
    edge.endCNotch = endCNotch;
    edge.cNotchInteger = 1;
    edge.midpoint = nullptr;
    edge.middleNotch = 0;
    edge.flag8 = 0;
    DrawConnectorEdge(edge);
    return 0;
}

// Draws the outline clockwise: up the start edge at 90, along the top at 0, down the end edge at
// 270 and back along the bottom at 180. The edges must keep this order, since each starts where
// the pen was left.
void Pattern::DevelopWrappedStraight(const WrappedStraightArgs& args)
{
    DevelopPasser* passer = args.passer;
    if (!passer)
        return;
    DynArray<double> widths;
    // Works on a copy of the caller's widths; without a list there are no panels.
    if (args.widths)
        widths = *args.widths;
    const double length = args.length;
    if (IsKD()) {
        DevelopBoardStraight(length, widths, passer, args.connectorParity);
        return;
    }
    const int32_t n = widths.Count();
    const int32_t e0 = passer->GetEndNumber(0);
    const int32_t e1 = passer->GetEndNumber(1);
    const int32_t e2 = passer->GetEndNumber(2);
    const int32_t seam = passer->GetEdgeCode(0);
    const int32_t startSeam = passer->GetEdgeCode(1);
    const int32_t endSeam = passer->GetEdgeCode(2);
    const int32_t v0 = passer->GetSide(0);
    const int32_t v1 = passer->GetSide(1);
    const double r0 = passer->GetReal(0);
    const double r1 = passer->GetReal(1);
    const bool chamfered = passer->GetReal(2) == 1.0;
    // e2 is the connector end of the long edges, and 0 means they are seamed. A single panel has a
    // seamed top in any case, but its bottom is seamed only if closingRule is 0 too: n = 1, e2 = 3
    // and closingRule 1 give a seam on top and a connector edge below.
    const bool topSeam = e2 == 0 || n < 2;
    const bool bottomSeam = e2 == 0 || (n < 2 && args.closingRule == 0);
    const EndSeamRecord* record = args.endSeam;
    // Picks every other panel for the connector: of four panels, 0 and 2 when connectorParity is
    // set, otherwise 1 and 3.
    auto parity = [&args](int32_t i) { return (args.connectorParity ? i % 2 == 0 : i % 2 == 1) ? 1 : 0; };

    StartPart();
    SetPartDirection(90);
    if (args.bends) {
        // n panels have n - 1 folds between them, so four panels record three bends; the last
        // corner is closed by the long edges.
        if (Part* part = GetWorkPart(-1))
            for (int32_t i = 1; i < n; ++i)
                part->AddBend(0, -90, 0, 0, 0);
    }
    StartIsland(2, 1);

    // One end edge, panel by panel; the start edge goes up, the end edge down.
    auto endEdge = [&](const WrapEdgeSide& side, bool start) {
        const bool corners = WrapHasCornerPieces(*this, side.end);
        const bool onePerEdge = corners || side.cornerRule == 0;
        for (int32_t k = 0; k < n; ++k) {
            // k counts in drawing order and i is the panel. The end edge runs downwards, so four
            // panels are taken as 3, 2, 1, 0.
            const int32_t i = start ? k : n - 1 - k;
            const bool last = k == n - 1;
            int32_t startC = 1, endC = 1;
            if (onePerEdge) {
                // The whole edge gets a corner C-notch only at its two extremes: over four panels
                // the start flags are 1, 0, 0, 0 and the end flags 0, 0, 0, 1.
                startC = k == 0 ? 1 : 0;
                endC = last ? 1 : 0;
            } else if (n == 4 && record) {
                // Four panels with an end seam get one C-notch at each inner corner and none at
                // the extremes: the end flags are 1, 1, 1, 0. In the remaining cases each panel
                // keeps both.
                startC = 0;
                endC = last ? 0 : 1;
            }
            const bool odd = i % 2 == 1;
            int32_t firstCorner, secondCorner;
            // Alternating corners give a panel the same value at both its ends, by its parity.
            // Otherwise v0 and v1 change places between the two edges, because the end edge is
            // drawn in the opposite direction.
            if (args.alternateCorners)
                firstCorner = secondCorner = odd ? v0 : v1;
            else if (start)
                firstCorner = v1, secondCorner = v0;
            else
                firstCorner = v0, secondCorner = v1;
            const int32_t asSeam = DrawPanelEndEdge(record, i, widths.At(i), side.angle, side.end,
                                                    firstCorner, secondCorner, parity(i), 1,
                                                    side.allowance, endC, startC);
            // Joint notches are added here only without an end seam record, and only where the
            // panel's edge ended without a C-notch of its own.
            if (!record) {
                if (corners && !last) {
                    // The corner piece takes the corner: no joint notch.
                } else if (!endC) {
                    AddGivenNotch(side.notch, side.end);
                }
            }
            (void)asSeam;
        }
    };

    // Start edge.
    if (startSeam != 0) {
        // A seamed edge is one section across all panels, with a form notch at each of the n - 1
        // folds. Reference points mark an extreme only where the adjoining long edge is a seam
        // too.
        WrapOpenSeamEdge(*this, startSeam, 1);
        if (bottomSeam)
            AddReferencePoint(0);
        for (int32_t i = 0; i < n; ++i) {
            DrawLinePolar(widths.At(i), 90);
            if (i < n - 1)
                AddSeamFormNotch(startSeam, 1, -1);
        }
        if (topSeam)
            AddReferencePoint(0);
        EndSection();
    } else {
        endEdge(WrapEdgeSide{e0, r0, passer->GetNotch(0), args.startCornerRule, 90}, true);
    }

    // Top long edge.
    if (topSeam) {
        WrapOpenSeamEdge(*this, seam, args.alternateCorners ? v1 : v0);
        DrawLinePolar(length, 0);
        EndSection();
    } else {
        // The connector long edges take the start end's allowance, r0, for both top and bottom.
        DrawConnectorEdge(WrapLongEdge(length, 0, e2, r0));
    }

    // End edge.
    if (endSeam != 0 && chamfered) {
        if (topSeam)
            AddReferencePoint(0);
        // Each panel is drawn as a chamfered edge of its own, so no common section is opened and
        // no form notches are added at the folds here.
        for (int32_t i = n - 1; i >= 0; --i)
            DrawChamferedSeamEdge(widths.At(i), 270, endSeam, 1, 0, 0);
        if (bottomSeam)
            AddReferencePoint(0);
    } else if (endSeam != 0) {
        WrapOpenSeamEdge(*this, endSeam, 1);
        if (topSeam)
            AddReferencePoint(0);
        for (int32_t i = n - 1; i >= 0; --i) {
            DrawLinePolar(widths.At(i), 270);
            if (i > 0)
                AddSeamFormNotch(endSeam, 1, -1);
        }
        if (bottomSeam)
            AddReferencePoint(0);
        EndSection();
    } else {
        // An end rule of -1 means use the start edge's rule.
        const int32_t rule = args.endCornerRule == -1 ? args.startCornerRule : args.endCornerRule;
        endEdge(WrapEdgeSide{e1, r1, passer->GetNotch(1), rule, 270}, false);
    }

    // Bottom long edge.
    if (bottomSeam) {
        WrapOpenSeamEdge(*this, seam, v1);
        DrawLinePolar(length, 180);
        EndSection();
    } else {
        DrawConnectorEdge(WrapLongEdge(length, 180, e2, r0));
    }

    EndIsland(1, 0, 0);
    EndPart(0, 0, 1, -1);

    // The part kind is set only for item pattern number 36, and only after the part has been
    // closed.
    Pattern* own = GetItemPattern();
    if (own && own->number == 36)
        if (Part* part = GetWorkPart(-1))
            part->partKind = 6;
}
