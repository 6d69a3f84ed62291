// Connector and seam edges: the Sections that carry an end's connector or a
// seam, the standard connector edge with its corner C-notches, and the seam
// edges with notches, reference points and chamfered ends. In skin-piece
// mode they become plain tagged edges.
#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "core/Point2D.h"
#include "core/VokMath.h"
#include "database/CNotchInfo.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/CNotchDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Section.h"
#include "item/ConnDef.h"
#include "item/SeamDef.h"
#include "patterns/base/PatternArgs.h"

namespace {

// Draws connector and seam edges by moving the pen and wrapping each stretch in a Section.
// UseConnector and UseSeam store the settings that the next Section start stamps on its Section,
// so they must run first. DrawConnectorEdge and the seam methods then draw the lines and close the
// Section, each going on from where the pen stands. In skin-piece mode the Section starts switch
// to plain tagged Sections. Angles are in degrees, measured from the first point towards the
// second.
double EdgeAngleTo(const Point2D& p, const Point2D& q)
{
    return RadToDeg(std::atan2(q.Y() - p.Y(), q.X() - p.X()));
}

} // namespace

// ---- settings ----------------------------------------------------------------------------

void Pattern::UseConnector(int32_t n, int32_t side, int32_t allowanceOn, int32_t flag)
{
    ConnDef* connector = GetEndConnDef(n, 0);
    // Without a connector the number is -1 and the index 0, but side, allowance and flag are still
    // taken over.
    connectorNumber = connector ? n : -1;
    connectorIndex = connector ? connector->connector : 0;
    connectorSide = side;
    connectorAllowanceOn = allowanceOn;
    connectorFlag = flag;
}

void Pattern::UseSeam(int32_t n, int32_t side, int32_t allowanceOn, int32_t fourth)
{
    SeamDef* seam = GetItemSeam(n);
    if (!seam) {
        seamIndex = 0;
        seamNumber = -1;
        // Side 2 is neither of the sides 0 and 1 that StartTaggedSeamSection tests, so a missing
        // seam tags no side.
        seamSide = 2;
        seamAllowanceOn = 0;
        seamFourth = 0;
        return;
    }
    seamNumber = n;
    seamIndex = seam->seam;
    seamSide = side;
    seamAllowanceOn = allowanceOn;
    seamFourth = fourth;
    // A negative entry makes RestartSeamSection go on with the seam chosen here instead of a
    // specific entry.
    restartSeamEntry = -1;
}

// ---- Section starts ------------------------------------------------------------------------

void Pattern::StartConnectorSection(int32_t defaultKerf, int32_t cutType)
{
    if (skinPieceMode) {
        StartTaggedConnectorSection(defaultKerf, cutType);
        return;
    }
    StartSection(defaultKerf, cutType);
    // StartSection can leave no current Section, so each use of it is guarded.
    if (currentSection) {
        currentSection->SetConnector(connectorIndex, 0, connectorAllowanceOn, connectorFlag,
                                     connectorNumber, 0);
        currentSection->SetJoinSide(connectorSide);
    }
    inSeamSection = 0;
}

void Pattern::StartConnectorSectionNoAllowance(int32_t defaultKerf, int32_t cutType)
{
    StartConnectorSection(defaultKerf, cutType);
    // Changes this Section only; connectorAllowanceOn keeps its value for the ones that follow.
    if (currentSection && !skinPieceMode)
        currentSection->allowanceOn = 0;
}

void Pattern::StartConnectorCornerSection(int32_t defaultKerf, int32_t cutType)
{
    StartConnectorSection(defaultKerf, cutType);
    if (currentSection && !skinPieceMode)
        currentSection->joinKind = Section::NotchConnector;
}

// Carries only the connector number as a mark, with no allowance or join side.
void Pattern::StartTaggedConnectorSection(int32_t defaultKerf, int32_t cutType)
{
    StartSection(defaultKerf, cutType);
    if (Section* section = GetCurrentSection(0))
        section->SetConnectorMark(connectorNumber);
    inSeamSection = 0;
}

void Pattern::StartSeamSection(int32_t defaultKerf, int32_t cutType, int32_t entry)
{
    if (skinPieceMode) {
        StartTaggedSeamSection(defaultKerf, cutType);
        return;
    }
    StartSection(defaultKerf, cutType);
    if (currentSection) {
        // A negative entry takes the seam set by UseSeam. Otherwise the given entry is used, and
        // the number -1 ties it to no seam of the item.
        if (entry < 0)
            currentSection->SetSeam(seamIndex, seamSide, seamAllowanceOn, seamNumber, seamFourth);
        else
            currentSection->SetSeam(entry, seamSide, seamAllowanceOn, -1, seamFourth);
    }
    inSeamSection = 1;
}

void Pattern::StartTaggedSeamSection(int32_t defaultKerf, int32_t cutType)
{
    StartTaggedSection(0, seamSide == 0, seamSide == 1, defaultKerf, cutType);
    inSeamSection = 0;
}

void Pattern::RestartSeamSection()
{
    Section* section = GetCurrentSection(0);
    // An empty Section is kept in use, so a restart at its very beginning leaves no Section
    // without elements behind.
    if (!section || section->Count() == 0)
        return;
    EndSection();
    StartSeamSection(1, 0, restartSeamEntry);
}

void Pattern::RestartSkinSeamSection()
{
    // Outside skin-piece mode this does nothing; RestartSeamSection does the split there.
    if (!skinPieceMode)
        return;
    Section* section = GetCurrentSection(0);
    if (!section || section->Count() == 0)
        return;
    EndSection();
    StartTaggedSeamSection(1, 0);
}

// ---- connector edges -----------------------------------------------------------------------

void Pattern::AddConnectorCNotch(int32_t start, int32_t cornerCode, int32_t cornerFlag,
                                 double value, int32_t integer)
{
    // The notch gets a Section of its own, apart from the edge line, so it can carry the corner
    // join kind.
    if (skinPieceMode)
        StartTaggedConnectorSection(1, 0);
    else
        StartConnectorCornerSection(1, 0);
    // If the notch cannot be allocated the Section is still closed, just without it.
    if (currentSection)
        if (CNotchDef* notch = new (std::nothrow)
                CNotchDef(start ? 1 : 0, cornerCode, cornerFlag, value, integer))
            currentSection->InsertElement(notch, -1);
    EndSection();
}

void Pattern::AddBuiltInCNotch(int32_t number)
{
    VokDatabase* db = VokDatabase::Get();
    StartConnectorSection(1, 0);
    // Without a database the notch is built with a null definition.
    const CNotchInfo* definition =
        db ? db->notches.GetNotch(NotchDatabase::FixedBothSides) : nullptr;
    if (currentSection)
        if (CNotchDef* notch = new (std::nothrow) CNotchDef(number, definition, 2))
            currentSection->InsertElement(notch, -1);
    EndSection();
}

void Pattern::DrawConnectorEdge(const ConnectorEdgeArgs& args)
{
    // Taken before anything moves the pen, because the midpoint is worked out from it at the end.
    const Point2D start(penX, penY);
    if (skinPieceMode) {
        // Forced insulation thickness with end 0 is the special case: the line joins the Section
        // already open.
        if (!forceInsulationThickness || args.end != 0) {
            UseConnector(args.end, 0, 1, 0);
            StartTaggedConnectorSection(1, 0);
            DrawLinePolar(args.length, args.angle);
            EndSection();
        } else if (currentSection) {
            // The open Section belongs to the caller, so it is not ended here.
            DrawLinePolar(args.length, args.angle);
        } else {
            StartSection(1, 0);
            if (currentSection)
                currentSection->SetConnectorMark(0);
            DrawLinePolar(args.length, args.angle);
            EndSection();
        }
    } else {
        Section* kept = nullptr;
        if (IsKD() && currentSection) {
            // Cloned before EndSection closes it, so that its tool names and bevel can be passed
            // on to the edge Section.
            kept = Section::Clone(*currentSection);
            EndSection();
        }
        int32_t startCNotch = args.startCNotch;
        int32_t endCNotch = args.endCNotch;
        VokDatabase* db = VokDatabase::Get();
        // The edgeState bits drop notches one by one: bit 1 the start notch, bit 4 the end notch.
        if (db && db->takeOff.removeConnectorNotches) {
            if (edgeState & 1)
                startCNotch = 0;
            if (edgeState & 4)
                endCNotch = 0;
        }
        // An edge no longer than the shortest line draws nothing here, so the pen stays put and
        // the midpoint equals the start.
        if (args.length > GetShortestLine()) {
            // An end value of -1 means the same as at the start.
            const double endValue =
                args.endCNotchValue == -1 ? args.startCNotchValue : args.endCNotchValue;
            // Called while the pen still stands at the start of the edge.
            AddConnectorEdgeHoles(args.end, args.connectorFlag, args.length, args.angle);
            UseConnector(args.end, 0, args.allowanceOn, args.connectorFlag);
            // Start notch, edge and end notch are made in the order in which the pen passes them.
            if (startCNotch) {
                AddConnectorCNotch(1, args.startCorner, args.startCornerValue != 0,
                                   args.startCNotchValue, args.cNotchInteger);
                if (args.flag8)
                    SetSectionFlag8();
            }
            StartConnectorSection(1, 0);
            if (kept && currentSection) {
                currentSection->CopyToolNames(kept);
                currentSection->SetBevel(kept->GetBevel());
            }
            // Drawn as two halves so that the notch falls in the middle: an edge of 300 gets it
            // after 150.
            if (args.middleNotch) {
                DrawLinePolar(args.length / 2, args.angle);
                AddNotch(2, 0);
                DrawLinePolar(args.length / 2, args.angle);
            } else {
                DrawLinePolar(args.length, args.angle);
            }
            // Zero leaves the allowance of the Section as it was set up.
            if (args.allowance != 0)
                SetSectionAllowance(args.allowance);
            if (args.allowanceOn == 2 && currentSection)
                currentSection->connectorFirstOnly = 1;
            EndSection();
            if (args.flag8)
                SetSectionFlag8();
            if (endCNotch) {
                AddConnectorCNotch(0, args.endCorner, args.endCornerValue != 0, endValue,
                                   args.cNotchInteger);
                if (args.flag8)
                    SetSectionFlag8();
            }
        }
        delete kept;
    }
    // Uses the pen travel, so it also holds in skin-piece mode. From (0, 0) to (100, 40) it gives
    // (50, 20).
    if (args.midpoint)
        *args.midpoint = Point2D((start.X() + penX) / 2, (start.Y() + penY) / 2);
}

void Pattern::DrawConnectorEdgeSimple(double length, double angle, int32_t n,
                                      int32_t startCorner, int32_t endCorner,
                                      int32_t edgeFlag, int32_t allowanceOn,
                                      int32_t startCNotch, int32_t endCNotch)
{
    ConnectorEdgeArgs args;
    args.length = length;
    args.angle = angle;
    // With the allowance off the edge is drawn for end 0, whatever n says.
    args.end = allowanceOn == 0 ? 0 : n;
    args.startCorner = startCorner;
    args.endCorner = endCorner;
    args.connectorFlag = edgeFlag;
    args.allowanceOn = allowanceOn;
    args.startCNotchValue = -2147483647.0;
    // Makes the end notch take over the start value.
    args.endCNotchValue = -1;
    args.startCNotch = startCNotch;
    args.endCNotch = endCNotch;
    args.cNotchInteger = 1;
    DrawConnectorEdge(args);
}

// Only length and direction come from the points; the line starts at the pen, which should already
// stand at p. The args are a copy, so the caller's are not changed.
void Pattern::DrawConnectorEdgeBetween(const Point2D& p, const Point2D& q, ConnectorEdgeArgs args)
{
    const double length = std::hypot(q.X() - p.X(), q.Y() - p.Y());
    const double angle = EdgeAngleTo(p, q);
    // Uses the connector number from the last UseConnector, since args.end is not read on this
    // path.
    if (skinPieceMode) {
        StartTaggedConnectorSection(1, 0);
        DrawLinePolar(length, angle);
        EndSection();
        return;
    }
    args.length = length;
    args.angle = angle;
    // No midpoint is reported and no middle notch or flag is set, whatever the caller filled in.
    args.midpoint = nullptr;
    args.middleNotch = 0;
    args.flag8 = 0;
    DrawConnectorEdge(args);
}

// ---- seam edges ------------------------------------------------------------------------------

void Pattern::DrawSeamEdge(double length, double angle, int32_t n, int32_t side, int32_t fourth,
                           int32_t mark, int32_t notchBefore, int32_t notchAfter,
                           int32_t referenceAfter, int32_t referenceBefore)
{
    UseSeam(n, side, 1, fourth);
    StartSeamSection(1, 0, -1);
    // What belongs to the start is added before the line moves the pen, and what belongs to the
    // end after it.
    if (referenceBefore)
        AddReferencePoint(0, nullptr);
    if (notchBefore)
        AddSeamFormNotchAt(-1, 0);
    DrawLinePolar(length, angle);
    if (notchAfter)
        AddSeamFormNotchAt(-1, 0);
    if (referenceAfter)
        AddReferencePoint(0, nullptr);
    EndSection();
    if (mark)
        MarkCurrentSection();
}

void Pattern::DrawSeamEdgeBy(double dx, double dy, int32_t n, int32_t side, int32_t fourth,
                             int32_t mark)
{
    UseSeam(n, side, 1, fourth);
    StartSeamSection(1, 0, -1);
    DrawLineBy(dx, dy);
    EndSection();
    if (mark)
        MarkCurrentSection();
}

// As with the connector version, the points give only length and angle, and the pen must already
// be at p.
void Pattern::DrawSeamEdgeBetween(const Point2D& p, const Point2D& q, int32_t n, int32_t side,
                                  int32_t fourth, int32_t mark)
{
    DrawSeamEdge(std::hypot(q.X() - p.X(), q.Y() - p.Y()), EdgeAngleTo(p, q), n, side, fourth,
                 mark);
}

void Pattern::DrawChamferedSeamEdge(double length, double angle, int32_t n, int32_t side,
                                    double startTail, double endTail)
{
    // Stays 0 when the seam, the database or its entry is missing, and the edge then has no ramps.
    double g = 0;
    if (SeamDef* seam = GetItemSeam(n)) {
        VokDatabase* db = VokDatabase::Get();
        SeamInfo* info = db && seam->seam > 0
                             ? dynamic_cast<SeamInfo*>(db->seams.GetEntry(seam->seam, true))
                             : nullptr;
        if (info)
            g = info->GetAllowance(side);
    }
    double a = 45.0;
    // A ramp at 45 degrees that rises by g is g times the root of 2 long: 14.14 for 10.
    double r = g * std::sqrt(2.0);
    // Two ramps at 45 degrees would leave less than a third of the length between them, so they
    // are made steeper and each takes one third. For length 24 and g 10 the angle is about 51.3
    // degrees, the ramp 12.8 long and the middle 8. With g at 0 this branch is not reached for a
    // length of 0 or more, so the sine is never 0.
    if (length < 3 * g) {
        a = RadToDeg(std::atan2(g, length / 3));
        r = g / std::sin(DegToRad(a));
    }
    // Without an allowance the ramps have no length and the middle is the edge.
    const double setBack = g > 0 ? 2 * g / std::tan(DegToRad(a)) : 0.0;
    // Without a tail the ramp is a plain Section outside the seam; with one, tail and ramp belong
    // to the seam Section.
    if (startTail == 0) {
        StartSection(1, 0);
        DrawLinePolar(r, angle + a);
        EndSection();
    }
    // The allowance is off because the ramps already carry the middle line out by g.
    UseSeam(n, side, 0, 0);
    StartSeamSection(1, 0, -1);
    if (startTail != 0) {
        DrawLinePolar(startTail, angle);
        DrawLinePolar(r, angle + a);
    }
    // For length 100 and g 10 the ramps take 10 each and 80 remains.
    DrawLinePolar(length - setBack, angle);
    if (endTail != 0) {
        // Turns by the same angle the other way, which brings the pen back to the line it left at
        // the first ramp.
        DrawLinePolar(r, angle - a);
        DrawLinePolar(endTail, angle);
    }
    EndSection();
    if (endTail == 0) {
        StartSection(1, 0);
        DrawLinePolar(r, angle - a);
        EndSection();
    }
}
