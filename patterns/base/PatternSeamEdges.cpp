// Seam edges drawn by the fittings (a whole seam edge, a throat edge, a
// switch between seam and plain Sections), the line chain of a 3D ellipse,
// end collars, and the small utilities on the part list and the options.
#include "patterns/base/Pattern.h"

#include <cmath>

#include "core/VokMath.h"
#include "database/SeamInfo.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Def3D.h"

// Returns 1 when a new Section was started and 0 when the open one is already of the wanted kind,
// so repeated calls do not chop an edge into pieces.
int32_t Pattern::ToggleSeamSection(int32_t seam)
{
    if (currentSection) {
        const bool open = currentSection->HasSeam();
        if (!seam) {
            if (!open)
                return 0;
            EndSection();
            StartSection(1, 0);
            return 1;
        }
        if (open)
            return 0;
        EndSection();
    }
    if (seam)
        StartSeamSection(1, 0, -1);
    else
        StartSection(1, 0);
    return 1;
}

void Pattern::DrawItemSeamEdge(double length, double angle, int32_t n, int32_t side,
                               int32_t setting)
{
    // The seam is chosen before the Section starts, so that the Section opens with this seam in
    // use.
    UseSeam(n, side, setting, 0);
    StartSeamSection(1, 0, -1);
    DrawLinePolar(length, angle);
    EndSection();
}

void Pattern::DrawThroatSeamEdge(double leadIn, double radius, double leadOut, double startAngle,
                                 double endAngle, int32_t chord, Def* reference,
                                 int32_t seamEntry, int32_t restart)
{
    VokDatabase* db = VokDatabase::Get();
    // The shortest line drawn on its own, 0.1 in metric and 0.05 otherwise; without a database
    // metric is assumed.
    const double stub = !db || db->setup.IsMetric() ? 0.1 : 0.05;
    const bool references = reference && !(sizeRules.throatReferenceSwitch && edgeState != 0);
    auto addReference = [&]() {
        if (references)
            AddDef(reference, 1, VokText(), 0);
    };
    auto restartStep = [&]() {
        if (restart)
            RestartSkinSeamSection();
    };
    // Both ways out go through this step, so an edgeState of 4 lasts for one edge and then becomes
    // 1.
    auto finish = [&]() {
        EndSection();
        if (edgeState == 4)
            edgeState = 1;
    };

    StartSeamSection(1, 0, -1);
    // An entry of -1 asks for one to be worked out from the throat's measures; a result that is
    // still negative leaves the seam in use in force.
    if (seamEntry == -1)
        seamEntry = GetThroatSeamEntry(radius, startAngle, endAngle, leadIn, leadOut, chord);
    SetSectionEntry(seamEntry);
    double allowance = 0;
    // The allowance comes from the chosen table entry, or else from the seam in use on its current
    // side. It decides whether the lead-in is long enough to be drawn in front of the throat.
    if (seamEntry >= 0) {
        const SeamInfo* entry = db ? db->seams.GetSeam(seamEntry, true) : nullptr;
        allowance = entry ? entry->GetAllowance(0) : 0;
    } else {
        const SeamInfo* entry = GetSeamInfo(seamNumber);
        allowance = entry ? entry->GetAllowance(seamSide) : 0;
    }

    if (leadIn >= allowance) {
        DrawLinePolar(leadIn, startAngle + 90);
        restartStep();
    }
    if (radius > 0) {
        if (chord) {
            const double sweep = AngleDifference(startAngle, endAngle, false);
            addReference();
            // The chord is 2 * radius * sin(sweep / 2), laid at right angles to the middle of the
            // sweep. Radius 10 from 0 to 90 degrees gives a line of about 14.14 at 135 degrees.
            DrawLinePolar(2 * radius * std::sin(DegToRad(sweep) / 2),
                          (endAngle - startAngle) / 2 + startAngle + 90);
            addReference();
        } else {
            DrawArc(radius, startAngle, endAngle);
        }
        restartStep();
    } else {
        // Without a radius, a lead-in shorter than the allowance is drawn only if it exceeds the
        // stub. A stub in the opposite direction follows, since 270 is 90 turned by half a circle.
        if (leadIn < allowance) {
            if (leadIn > stub) {
                DrawLinePolar(leadIn, startAngle + 90);
                restartStep();
            }
            DrawLinePolar(stub, startAngle + 270);
            restartStep();
        } else if (leadOut > stub) {
            // The lead-in is already drawn, so the lead-out completes the edge and the common
            // ending below must not draw it again.
            addReference();
            DrawLinePolar(leadOut, endAngle + 90);
            finish();
            return;
        }
        // A lead-out too short to draw is replaced by a stub running backward.
        if (leadOut <= stub) {
            DrawLinePolar(stub, endAngle + 270);
            restartStep();
        }
    }
    if (leadOut > stub)
        DrawLinePolar(leadOut, endAngle + 90);
    finish();
}

// Draws the chain in plan, from the x and y of the points alone. The x steps are negated unless
// unmirrored is set.
void Pattern::DrawEllipsePoints(const Ellipse3D& ellipse, int32_t backwards, int32_t unmirrored)
{
    const int32_t segments = ellipse.SegmentCount();
    if (segments < 1)
        return;
    auto step = [&](const Point3D& from, const Point3D& to) {
        const double dx = to.x - from.x, dy = to.y - from.y;
        // Points that differ only in height give no step in plan, so no line of zero length is
        // added.
        if (dx != 0 || dy != 0)
            DrawLineBy(unmirrored ? dx : -dx, dy);
    };
    // Segment i runs from point i to point i + 1.
    if (backwards) {
        // Going backward reverses both the order of the segments and the direction of each one,
        // which keeps the chain connected.
        for (int32_t i = segments - 1; i >= 0; --i)
            step(ellipse.SegmentEnd(i), ellipse.SegmentStart(i));
    } else {
        for (int32_t i = 0; i < segments; ++i)
            step(ellipse.SegmentStart(i), ellipse.SegmentEnd(i));
    }
}

void Pattern::AddEndCollar(double a, double b, double length, int32_t end, const char16_t* name,
                           double extra)
{
    // Written as negated comparisons so that values that are not numbers are rejected along with
    // zero and negative ones.
    if (!(length > 0) || !(a > 0) || !(b > 0))
        return;
    AddCollar(a, b, length, end, name, extra, 0, 0, 0, 0);
}

int32_t Pattern::IsDimensionSidePass()
{
    if (!HasSecondSkin())
        return 0;
    const bool onDimensionSide = DimsOnSecondSkin();
    // The result is 1 when exactly one of secondSkinPass and DimsOnSecondSkin holds, and 0 when
    // they agree.
    return (secondSkinPass ? !onDimensionSide : onDimensionSide) ? 1 : 0;
}

void Pattern::DeleteParts()
{
    if (!parts)
        return;
    // The Parts are freed before the list, and the pointer is cleared because other methods take
    // null to mean that there is no list.
    parts->DeleteAll(true);
    delete parts;
    parts = nullptr;
}

void Pattern::MoveCurrentPartBy(double dx, double dy)
{
    if (dx == 0 && dy == 0)
        return;
    Part* part = GetWorkPart(-1);
    if (part)
        part->Move(Point2D(dx, dy));
}

// Puts the options into the order of the captions and deletes those not named. Nothing is changed
// until every entry has found its option, so a failed match leaves the list as it was. A group of
// -1 accepts an option of any group.
void Pattern::ReorderOptions(DynArray<int32_t>& captions, DynArray<int32_t>& groups,
                             int32_t renumber)
{
    const int32_t n = captions.Count();
    if (n != groups.Count())
        return;
    // Each entry takes an option no earlier entry took.
    DynArray<int32_t> found;
    for (int32_t i = 0; i < n; ++i) {
        int32_t match = -1;
        for (int32_t j = 0; j < options.Count() && match < 0; ++j) {
            const PatternOption* option = options.Items()[j];
            if (!option || option->captionTextId != captions.At(i) ||
                (groups.At(i) != -1 && option->group != groups.At(i)))
                continue;
            bool taken = false;
            // A caption listed twice has to take two different options; sharing one would put the
            // same pointer into the list twice.
            for (int32_t k = 0; k < found.Count() && !taken; ++k)
                taken = found.At(k) == j;
            if (!taken)
                match = j;
        }
        if (match < 0)
            return;
        found.InsertAt(match, -1);
    }
    // Created with false because it only borrows the pointers, which options holds at the same
    // time.
    DynPtrArray<PatternOption> ordered(false);
    for (int32_t k = 0; k < found.Count(); ++k)
        ordered.InsertAt(options.Items()[found.At(k)], -1);
    // The options left out are the array's own: they go with it.
    for (int32_t j = 0; j < options.Count(); ++j) {
        PatternOption* option = options.Items()[j];
        bool kept = false;
        for (int32_t k = 0; k < ordered.Count() && !kept; ++k)
            kept = ordered.Items()[k] == option;
        if (!kept)
            delete option;
    }
    // The kept options live on through the pointers in ordered while the array is emptied and
    // refilled.
    options.SetSize(0);
    for (int32_t k = 0; k < ordered.Count(); ++k) {
        PatternOption* option = ordered.Items()[k];
        // Positions are rewritten only on request, counting from 0 in the new order.
        if (renumber)
            option->position = k;
        options.InsertAt(option, -1);
    }
    ordered.SetSize(0);
}
