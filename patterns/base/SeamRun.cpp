// A long edge drawn plain at both ends and seamed in the middle.
#include "patterns/base/SeamRun.h"

#include <cmath>
#include <utility>

#include "database/CNotchInfo.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "patterns/base/Pattern.h"

namespace {

// Whether the connector of the end names, by selector, a notch entry of
// type 2.
bool SeamRunNotchIsPlain(const Pattern& owner, int32_t end, int32_t selector)
{
    const ConnectorInfo* connector = owner.GetEndConnector(end);
    VokDatabase* db = VokDatabase::Get();
    if (!connector || !db)
        return false;
    // A non-zero selector takes the connector's first notch, zero its second. A missing connector,
    // database or notch counts as not plain.
    const int32_t number = selector ? connector->firstNotch : connector->secondNotch;
    const CNotchInfo* notch = db->notches.GetNotch(number, true);
    return notch && notch->kind == NotchKind::Profile;
}

double SeamRunEndLength(const Pattern& owner, int32_t end, int32_t side)
{
    const ConnectorInfo* connector = owner.GetEndConnector(end);
    return connector ? connector->GetEndLength(side) : 0.0;
}

} // namespace

// A lengthCode of 0, or no owner, leaves both unseamed lengths and both tail flags at 0. The value
// 1000000 takes each end's length from its own connector; any other value is used for both ends.
SeamRun::SeamRun(Pattern* owner, double lengthCode, int32_t endA, int32_t endB, int32_t value,
                 int32_t side, int32_t startSelector, int32_t endSelector)
    : owner(owner), startLength(0), endLength(0), startTailPlain(0), endTailPlain(0),
      endA(endA), endB(endB), value(value), side(side), startSelector(startSelector),
      endSelector(endSelector), remaining(0), phase(0), inSeam(0), split(0), startLeft(0),
      endLeft(0)
{
    if (lengthCode == 0 || !owner)
        return;
    if (lengthCode != 1000000.0) {
        startLength = lengthCode;
        endLength = lengthCode;
    } else {
        startLength = SeamRunEndLength(*owner, endA, side);
        endLength = SeamRunEndLength(*owner, endB, side);
    }
    // A tail is plain when its end has an unseamed length or when its connector's notch is of the
    // Profile kind.
    startTailPlain =
        startLength != 0 || SeamRunNotchIsPlain(*owner, endA, startSelector) ? 1 : 0;
    endTailPlain = endLength != 0 || SeamRunNotchIsPlain(*owner, endB, endSelector) ? 1 : 0;
}

void SeamRun::OpenKind(bool seam)
{
    if (seam)
        owner->StartSeamSection(1, 0, -1);
    else
        owner->StartSection(1, 0);
    inSeam = seam ? 1 : 0;
}

void SeamRun::SwitchKind(bool seam)
{
    // The point has to be added before the section closes; its twin in the new section marks the
    // same spot, so the plain and seamed pieces meet there.
    owner->AddReferencePoint(0);
    owner->EndSection();
    OpenKind(seam);
    owner->AddReferencePoint(0);
}

// Must be called before DrawBy. The total has to be the length of all the DrawBy steps together,
// because the end of the seam is found from what remains of it.
void SeamRun::Begin(double startUnseamed, double endUnseamed, double total)
{
    remaining = total;
    phase = 0;
    startLeft = startUnseamed;
    endLeft = endUnseamed;
    if (!owner)
        return;
    // Without unseamed ends the whole run is seam; if they use up the total it is all plain. Only
    // the third case changes kind on the way, and it opens as seam at once when the start length
    // is 0.
    if (startUnseamed == 0 && endUnseamed == 0) {
        split = 0;
        OpenKind(true);
    } else if (!(total > startUnseamed + endUnseamed)) {
        split = 0;
        OpenKind(false);
    } else {
        split = 1;
        OpenKind(startUnseamed == 0);
    }
}

// Cuts a step wherever the kind changes, even twice in one step. After Begin(20, 30, 100), a
// DrawBy(100, 0) draws 20 plain, 50 seamed and 30 plain. The section is left open for the next
// step.
void SeamRun::DrawBy(double dx, double dy)
{
    if (!owner)
        return;
    const double length = std::hypot(dx, dy);
    if (!split || !(length > 0)) {
        owner->DrawLineBy(dx, dy);
        remaining -= length;
        return;
    }
    double done = 0;
    while (done < length) {
        double piece = length - done;
        bool toSeam = false, toPlain = false;
        if (phase == 0) {
            // With no start length left this gives a piece of 0, which draws nothing and only
            // moves the phase on; the seam is then already open and isn't switched.
            if (!(startLeft > piece)) {
                piece = startLeft > 0 ? startLeft : 0;
                toSeam = true;
            }
        } else if (inSeam) {
            const double seamLeft = remaining - endLeft;
            // Strictly less, so a seam that ends exactly with the step isn't closed yet. This
            // keeps a run with no unseamed end from finishing with an empty plain section.
            if (seamLeft < piece) {
                piece = seamLeft > 0 ? seamLeft : 0;
                toPlain = true;
            }
        }
        if (piece > 0)
            owner->DrawLineBy(dx * piece / length, dy * piece / length);
        remaining -= piece;
        done += piece;
        if (phase == 0)
            startLeft -= piece;
        if (toSeam) {
            phase = 1;
            startLeft = 0;
            if (!inSeam)
                SwitchKind(true);
        }
        if (toPlain)
            SwitchKind(false);
    }
}

// Swaps the lengths and tail flags only; the end numbers and selectors stay, so it must be undone
// by a second call.
void SeamRun::SwapEnds()
{
    std::swap(startLength, endLength);
    std::swap(startTailPlain, endTailPlain);
}

void SeamRun::DrawEdge(double dx, double dy, double startTail, double endTail,
                       double tailAngle, Def* notch, int32_t endSectionArgument,
                       int32_t keepOrder)
{
    (void)endSectionArgument;  // EndSection takes none here
    if (!owner)
        return;
    // Without keepOrder the edge is drawn from its other end. The swap is undone at the end, so
    // the object can be used again.
    if (!keepOrder)
        SwapEnds();
    const double length = std::hypot(dx, dy);
    double first = startLength, last = endLength, middle = 0;
    // With 30 plain at each end, a length of 100 splits into 30, 40 and 30; a length of 50 has no
    // room for a seam and becomes two plain halves of 25.
    if (!(length > startLength + endLength)) {
        first = last = length / 2;
    } else {
        middle = length - startLength - endLength;
    }
    const double ux = length > 0 ? dx / length : 0;
    const double uy = length > 0 ? dy / length : 0;
    Pattern& p = *owner;
    auto plainCut = [&p](double part, double x, double y) {
        // Only an open seam section is closed here. An open plain one is carried on, so a plain
        // tail and the cut after it share a section.
        if (p.currentSection && p.inSeamSection) {
            p.AddReferencePoint(0);
            p.EndSection();
        }
        if (!p.currentSection)
            p.StartSection(1, 0);
        p.DrawLineBy(x * part, y * part);
    };
    if (startTail != 0) {
        p.SwitchSeamSection(startTailPlain ? 0 : 1, nullptr);
        p.DrawLinePolar(startTail, tailAngle);
    }
    if (first > 0)
        plainCut(first, ux, uy);
    if (middle > 0) {
        // The notch is added only if a seamed tail has left its section open; a newly opened seam
        // section gets a reference point instead.
        p.SwitchSeamSection(1, notch);
        p.DrawLineBy(ux * middle, uy * middle);
    }
    if (last > 0)
        plainCut(last, ux, uy);
    if (endTail != 0) {
        p.SwitchSeamSection(endTailPlain ? 0 : 1, notch);
        p.DrawLinePolar(endTail, tailAngle);
    }
    p.EndSection();
    if (!keepOrder)
        SwapEnds();
}

// Makes sure a section of the wanted kind is open, closing one of the other kind first. The
// element is used only when a seam is wanted and already open; otherwise it is ignored.
int32_t Pattern::SwitchSeamSection(int32_t want, Def* element)
{
    if (currentSection) {
        if ((want != 0) != (inSeamSection != 0)) {
            AddReferencePoint(0);
            EndSection();
        } else if (want && element) {
            AddDef(element, 1, VokText(), 0);
        }
    }
    // Tested again rather than as an else, because the block above may just have closed the
    // section.
    if (!currentSection) {
        if (want) {
            StartSeamSection(1, 0, -1);
            AddReferencePoint(0);
        } else {
            StartSection(1, 0);
        }
    }
    return want;
}
