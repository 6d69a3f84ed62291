/*
 * Places one curved vane across a radius bend, cuts its flat piece and transfers its line and
 * fixing holes to the owner's cheeks. The constructor turns the database entry's position into
 * offsets, radius, angles and extensions, then ends in Layout, which derives fixing spacing, hole
 * pitch and arc length from them. Develop, MarkOnCheek and HolesInCheek work from those stored
 * results, so a changed input field needs Layout to run again before them. Develop draws into this
 * element's own parts, while the cheek methods move the owner's pen and draw with it.
 */
#include "patterns/elements/Splitter.h"

#include <cmath>
#include <new>

#include "core/DynArray.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokMath.h"
#include "core/VokText.h"
#include "database/SplitterInfo.h"
#include "geometry/flat/BendingInfo.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"
#include "item/SplitterDef.h"

#include <windows.h>

int32_t Splitter::followSmallerSize = 0;
int32_t Splitter::cornerCode = 32000;
double Splitter::facetLength = 0;

namespace {

// Arc length for a sweep in degrees: radius 200 over 90 degrees gives 314.16. A negative sweep
// gives a negative length.
double SplitterArc(double r, double sweep)
{
    return r * MathPi * sweep / 180.0;
}

} // namespace

double Splitter::ReferenceSize(double a, double b)
{
    return followSmallerSize ? std::fmin(a, b) : std::fmax(a, b);
}

// The order of the steps matters: offsets come first, then the radius, then the extensions, then
// the trimmed angles, and Layout reads all of them last. Without a database entry the folds,
// setback and margin stay 0 and the vane is neither tabbed nor made flat.
Splitter::Splitter(Pattern* ownerPattern, const SplitterArgs& args, int32_t splitterNumber)
    : PatternElement(ownerPattern, 0), singleFixing(0), info(nullptr), holeSize(Pattern::HoleNone),
      startAngle(0), endAngle(0), fixingSpacing(0), holePitch(0), offsetA(0), offsetB(0),
      extensionA(0), extensionB(0), throatRadius(args.throatRadius), radius(0), fixingRadius(0),
      sizeA(args.sizeA), width(args.width), bendAngle(args.bendAngle), foldA(0), foldB(0),
      extraB(args.extraB), extraA(args.extraA), setback(0), arcLength(0), endMargin(0),
      endNumberB(args.endNumberB), endNumberA(args.endNumberA), makeFlat(0),
      number(splitterNumber), segment(args.segment), nameTextId(args.nameTextId),
      prefixTextId(args.prefixTextId), useExtras(0), sloped(args.sloped), developFlag(0)
{
    const double reference = ReferenceSize(args.sizeA, args.sizeB);
    SplitterDef* record = GetItemSplitter(args.defIndex);
    info = record && record->splitter > 0 ? record->GetSplitterInfo() : nullptr;
    DynArray<double> positions;
    if (info) {
        info->SplitterPositions(reference, positions);
        setback = info->splitterOffset;
        holeSize = info->holeSize;
        // Both values are provisional. For a vane that is not sloped, Layout replaces them with
        // the spacing that divides the real length evenly.
        fixingSpacing = holePitch = info->holePitch;
        foldB = info->width2;
        foldA = info->width1;
        makeFlat = info->developSplitter;
        endMargin = info->endDistance;
        useExtras = info->optionA;
    }
    if (GetItemInsulationStatus() == 1)
        width -= GetItemInsulationThickness();
    endAngle = bendAngle;

    // A number outside the entry's positions falls back to 0, which puts the vane at the throat
    // with both offsets 0.
    const double v =
        number >= 0 && number < positions.Count() ? positions.At(number) : 0.0;
    // The position is read across the reference size and scaled to each end. With ends of 400 and
    // 600, the larger as reference and a position of 150, the offsets are 100 and 150.
    offsetA = reference != 0 ? args.sizeA * v / reference : 0;
    offsetB = reference != 0 ? args.sizeB * v / reference : 0;

    // A bend of 0 or 180 degrees has no corner to cut: no shift, no extension.
    const double larger = std::fmax(offsetA, offsetB);
    const double smaller = std::fmin(offsetA, offsetB);
    const double s = SinDeg(bendAngle);
    const double turn = s * TanDeg(bendAngle / 2);
    // One radius has to serve both ends when the offsets differ. Offsets of 100 and 150, a throat
    // radius of 100 and a 90 degree bend give 250 - 50 / 1 = 200.
    radius = larger + throatRadius;
    if (larger != smaller && std::isfinite(turn) && std::fabs(turn) > 1e-12)
        radius -= (larger - smaller) / turn;
    fixingRadius = radius;
    const double t =
        std::fabs(s) > 1e-12 ? (CosDeg(bendAngle) + 1) * std::fabs(offsetB - offsetA) / s : 0;
    // The end with the smaller offset gets the straight piece that makes up the difference. In the
    // 100 and 150 example t is (0 + 1) * 50 / 1 = 50, so end A is extended by 50 and end B by
    // nothing.
    if (offsetB > offsetA) {
        extensionB = 0;
        extensionA = t;
    } else {
        extensionB = t;
        extensionA = 0;
    }
    extensionA = extensionA - setback + (useExtras ? extraA : 0);
    extensionB = extensionB - setback + (useExtras ? extraB : 0);
    // A setback larger than the extension eats into the arc. The shortfall becomes an angle taken
    // off that end and the extension is set to 0, so later code never meets a negative extension.
    // With a setback of 20, extensions of 50 and 0 become 30 and 0, and only the end angle
    // changes.
    if (extensionA < 0) {
        startAngle = ArcSinDeg(std::fabs(extensionA), radius, true, 0.01);
        extensionA = 0;
    }
    if (extensionB < 0) {
        endAngle -= ArcSinDeg(std::fabs(extensionB), radius, true, 0.01);
        extensionB = 0;
    }
    Layout(0);
}

Splitter::~Splitter() = default;

// Tabs need an entry that asks for them and a half fold wider than the fixing hole. The answer
// depends on foldA and holeSize, so both must be set before Layout runs.
bool Splitter::UsesTabs() const
{
    return info && info->optionB != 0 && foldA / 2 > holeSize;
}

double Splitter::TabPitch() const
{
    return info ? info->valueA : 0;
}

double Splitter::MaxFixingSpacing() const
{
    return info ? info->holePitch : 0;
}

// Can be called repeatedly: each result is computed afresh from the radius, angles and extensions,
// not from its own earlier value. The side argument has no effect.
void Splitter::Layout(int32_t side)
{
    (void)side;
    // The sloped development is not made here: a sloped vane keeps no layout.
    if (sloped)
        return;
    // The fixings sit in the middle of a tab that is foldA / 2 wide, hence a quarter of foldA
    // outside the vane's own radius.
    if (UsesTabs())
        fixingRadius = radius + foldA / 4;
    const double sweep = endAngle - startAngle;
    const double length =
        SplitterArc(fixingRadius, sweep) + extensionA + extensionB - 2 * endMargin;
    const double most = MaxFixingSpacing();
    // Takes one more than the whole number of maximum spacings, so the result stays below the
    // maximum. A length of 304 with a maximum of 100 gives n = 4 and a spacing of 76; an exact 300
    // also gives 4, spaced at 75.
    double n = most > 0 ? std::floor(length / most + 1) : 0;
    // Written as a negated test so that a NaN count also ends up at the minimum. singleFixing
    // lowers that minimum from 2 to 1 and does not touch longer vanes.
    if (!(n >= 2))
        n = singleFixing ? 1 : 2;
    if (n > FixingLimit)
        n = FixingLimit;
    fixingSpacing = length / n;
    const double f = GetFixingPitch(fixingSpacing);
    arcLength = foldA > 0 ? SegmentedArcLength(radius, sweep, f, GetUnitScale() / 25)
                          : SplitterArc(radius, sweep);
    // Uses the same n as fixingSpacing but the flat arc length, so the holes in the flat piece and
    // those in the cheek agree in number although their distances differ.
    holePitch = (extensionA + extensionB + arcLength - 2 * endMargin) / n;
}

// Runs the layout again at once, because the spacing, arc length and hole pitch all depend on the
// fixing count.
void Splitter::SetSingleFixing(int32_t value)
{
    singleFixing = value;
    Layout(0);
}

// Adjusts the tab pitch so that a whole number of tabs fills the given length. A length of 125
// with a pitch of 30 rounds 4.17 to 4 tabs and returns 31.25. A length no longer than the pitch is
// returned unchanged, and vanes without tabs get the entry's pitch as it is.
double Splitter::GetFixingPitch(double length)
{
    const double p = TabPitch();
    if (!UsesTabs() || p == 0)
        return p;
    if (p >= length / 10)
        return length <= p ? length : length / std::floor(length / p + 0.5);
    // Reached when the pitch is under a tenth of the length. The user is told and the pitch is
    // widened to give ten tabs. Layout calls this too, so the message can appear while a vane is
    // being constructed.
    VokText message;
    message.Format(u"%s - %s", UiText(1528), UiText(5222));
    UiMessageBox(message.CStr(), UiText(274), MB_ICONINFORMATION);
    return length / 10;
}

// Mirroring reflects the angles about the vertical: 0, 90 and an exit of 180 become 180, 90 and 0.
// Start and end keep the vane's direction, while first and second are swapped when mirrored so
// that they run upwards, here 90 to 180.
void Splitter::GetAngles(int32_t mirror, double* start, double* end, double* exit,
                         double* first, double* second) const
{
    *start = mirror ? 180 - startAngle : startAngle;
    *end = mirror ? 180 - endAngle : endAngle;
    *exit = mirror ? 90 - bendAngle : bendAngle + 90;
    if (first && second) {
        *first = mirror ? *end : *start;
        *second = mirror ? *start : *end;
    }
}

// Draws one step of the outline between a long edge and an end edge. Both branches cover the same
// two legs, so the corner spans the same distance; only their order changes, which moves the step
// from one side to the other. A tab pitch above 0 forces the plain corner whatever the code.
void Splitter::DrawCorner(double angle, int32_t before)
{
    // Before an end edge: foldA/2 along the angle, then foldB/2 across it.
    const double firstLength = before ? foldA / 2 : foldB / 2;
    const double firstAngle = before ? angle : angle - 90;
    const double secondLength = before ? foldB / 2 : foldA / 2;
    const double secondAngle = before ? angle + 90 : angle;
    if (cornerCode == 32000 || cornerCode == 32001 || TabPitch() > 0) {
        StartSection(1, 0);
        DrawLinePolar(firstLength, firstAngle);
        DrawLinePolar(secondLength, secondAngle);
        EndSection();
        return;
    }
    // Notched corner: the pieces the other way round, the notch between.
    StartSection(1, 0);
    DrawLinePolar(secondLength, secondAngle);
    EndSection();
    AddCornerNotch(cornerCode, before);
    StartSection(1, 0);
    DrawLinePolar(firstLength, firstAngle);
    EndSection();
}

// The extensions and the arc go into one section, because CutTabs picks up the island's last
// section and must find the whole edge there. Notches mark where the arc meets an extension. A
// centre notch is drawn only on vanes that are not faceted.
void Splitter::DrawLongEdge(double angle, double firstExtension, double lastExtension,
                            int32_t faceted, int32_t centreNotch)
{
    StartSection(1, 0);
    if (firstExtension > 0) {
        DrawLinePolar(firstExtension, angle);
        AddNotch(0);
    }
    // Rounds down, then shares out the remainder: an arc of 314 with a facet length of 50 gives 6
    // facets of 52.33. Less than one facet falls through to a single line.
    const double facets = faceted && facetLength > 0 ? std::floor(arcLength / facetLength) : 0;
    if (faceted && facets >= 1 && facets <= FixingLimit) {
        // Equal facets with a fold mark between each two.
        const int32_t k = int32_t(facets);
        for (int32_t i = 0; i < k; ++i) {
            if (i > 0)
                AddNotch(0);
            DrawLinePolar(arcLength / k, angle);
        }
    } else if (!faceted && centreNotch) {
        DrawLinePolar(arcLength / 2, angle);
        AddNotch(2);
        DrawLinePolar(arcLength / 2, angle);
    } else {
        DrawLinePolar(arcLength, angle);
    }
    if (lastExtension > 0) {
        AddNotch(0);
        DrawLinePolar(lastExtension, angle);
    }
    EndSection();
}

// Must run straight after DrawLongEdge, before the next corner opens another section. An entry
// with both valueB and valueD set uses its own tab profile, and the pitch is then ignored.
void Splitter::CutTabs(double pitch)
{
    Island* island = GetCurrentIsland();
    Section* section = island && island->sections.Count() > 0
                           ? island->sections.At(island->sections.Count() - 1)
                           : nullptr;
    if (!section || !info)
        return;
    if (info->valueB > 0 && info->valueD > 0) {
        CutTabProfile(island, section, info);
        return;
    }
    if (!(pitch > 0))
        return;
    double u = 0;
    if (UsesTabs()) {
        // Places the first tab half a pitch before the end margin, or half a pitch after it when
        // that would be too near the edge's start. With a pitch of 30, a margin of 40 gives 25 and
        // a margin of 20 gives 35.
        u = endMargin - pitch / 2;
        if (!(u > pitch / 2))
            u = endMargin + pitch / 2;
    } else {
        const double length = section->GetCutLength();
        const double whole = std::floor(length / pitch);
        // Centres the whole pitches on the edge: length 500 and pitch 30 leave 20, so 10 at each
        // end. As 10 is less than half a pitch, the start moves on to 25.
        u = (length - whole * pitch) / 2;
        if (u < pitch / 2)
            u += pitch / 2;
    }
    CutTabsAlongSection(island, section, pitch, info->valueC, foldA / 2, u);
}

// Each path moves the pen by the full length in total, whether or not holes fit. Length 100,
// margin 20 and pitch 30 give holes at 20, 50 and 80 and a last move of 20.
void Splitter::PlaceFixings(double length, double angle, double pitch)
{
    if (endMargin > length + GetUnitScale() / 25 || !(pitch > 0)) {
        MovePolar(length, angle);
        return;
    }
    MovePolar(endMargin, angle);
    AddSizedHole(holeSize, 1, 0);
    double rest = length - endMargin;
    // Stops before a hole could come nearer to the far end than the rest of the margin allows, and
    // never steps past the end.
    const double keep = std::fmax(pitch, endMargin);
    for (int32_t k = 0; rest >= keep && k < FixingLimit; ++k) {
        MovePolar(pitch, angle);
        AddSizedHole(holeSize, 1, 0);
        rest -= pitch;
    }
    MovePolar(rest, angle);
}

// Draws the outline clockwise from the top left: end B to the right, the long edge down, end A to
// the left, the long edge up. Both long edges list their extensions in drawing order, B then A
// going down and A then B coming back. An entry that does not ask for a flat piece leaves the
// parts untouched.
void Splitter::Develop(int32_t faceted, int32_t centreNotch, int32_t flag, int32_t tag)
{
    developFlag = flag;
    const double f = GetFixingPitch(holePitch);
    double m = faceted ? 0 : GetMaterialThickness();
    if (foldA < 0)
        m += std::fabs(foldA);
    const double r = foldA / 2;
    if (!makeFlat)
        return;
    ResetParts(1, 1);
    VokText name;
    if (prefixTextId == -1)
        name.Format(u"%s %i", UiText(nameTextId), number + 1);
    else
        name.Format(u"%s %s %i", UiText(prefixTextId), UiText(nameTextId), number + 1);
    SetPieceNameText(name);
    if (sloped) {
        DevelopSloped(0, tag);
        MarkLastPart();
        return;
    }

    StartPart();
    if (currentPart) {
        if (!currentPart->bendingInfo)
            currentPart->bendingInfo = new (std::nothrow) BendingInfo();
        // Records the radius and the swept angle with the part, since the flat outline alone does
        // not carry the curve.
        if (currentPart->bendingInfo)
            currentPart->bendingInfo->AddSecondKind(radius, endAngle - startAngle, 1);
    }
    StartIsland(2, 1);
    const double q = foldB / 2;
    DrawCorner(0, 1);
    // With useExtras the extra length is already in the extensions, so it is left out of the edge
    // offset to avoid counting it twice. The previous offset is kept and put back after the second
    // end edge.
    const double previousOffset = SetEdgeOffset((useExtras ? setback : extraB + setback) - q);
    DrawConnectorEdgeSimple(width - m, 0, endNumberB, 0, 0, 0, 1, 0, 0);
    DrawCorner(0, 0);
    DrawLongEdge(270, extensionB, extensionA, faceted, centreNotch);
    if (TabPitch() > 0)
        CutTabs(f);
    DrawCorner(180, 1);
    SetEdgeOffset((useExtras ? setback : extraA + setback) - q);
    DrawConnectorEdgeSimple(width - m, 180, endNumberA, 0, 0, 0, 1, 0, 0);
    SetEdgeOffset(previousOffset);
    DrawCorner(180, 0);
    DrawLongEdge(90, extensionA, extensionB, faceted, centreNotch);
    if (TabPitch() > 0)
        CutTabs(f);
    EndIsland(1, 0, 0);
    if (UsesTabs()) {
        const double whole = arcLength + extensionA + extensionB;
        // The two rows run down the middle of each tab. With foldA at 40, r is 20, and the rows
        // lie at 10 and at 30 beyond width - m, on a piece that is width - m + 40 wide.
        MoveTo(r / 2, 0);
        PlaceFixings(whole, 270, holePitch);
        MoveTo(width - m + 3 * r / 2, 0);
        PlaceFixings(whole, 270, holePitch);
    }
    EndPart();
    owner->TagPartAsBendSegment(this, segment, tag);
    MarkLastPart();
}

void Splitter::MarkLastPart()
{
    Part* last = parts && parts->Count() > 0 ? parts->At(parts->Count() - 1) : nullptr;
    if (!last)
        return;
    last->partInPartPass = 1;
    last->CheckInnerIslands(nullptr);
}

uint32_t Splitter::SegmentTag(int32_t sub, int32_t tagPart)
{
    Pattern* main = owner->GetMainElement();
    if (!main)
        return 0;
    if (!tagPart)
        return main->BendSegmentTag(segment, sub);
    owner->TagPartAsBendSegment(main, segment, sub);
    return 0;
}

// Works as polar coordinates about the bend centre: out to the vane at its start angle, then back
// by the throat radius because the pen began at the throat. With a throat radius of 100, a
// distance of 200 and a start angle of 0, the pen ends 100 from the throat.
void Splitter::MoveToVaneStart(double distance, int32_t mirror)
{
    double start = 0, end = 0, exit = 0;
    GetAngles(mirror, &start, &end, &exit);
    owner->MovePolar(distance, start);
    owner->MovePolar(throatRadius, mirror ? 0 : 180);
}

// A vane whose angles have been trimmed to nothing leaves no mark. The owner's pen is moved and
// not put back, so the caller must position it before each call.
void Splitter::MarkOnCheek(int32_t mirror)
{
    if (!(startAngle < endAngle))
        return;
    double start = 0, end = 0, exit = 0;
    GetAngles(mirror, &start, &end, &exit);
    if (useExtras)
        owner->MovePolar(extraA, 270);
    MoveToVaneStart(offsetA + throatRadius, mirror);
    owner->StartIsland(0, 1);
    owner->StartNT0Section();
    owner->MovePolar(setback, 90);
    owner->DrawLinePolar(extensionA, 90);
    owner->DrawArc(radius, start, end, mirror);
    owner->DrawLinePolar(extensionB, exit);
    owner->EndSection();
    // Without an open Part the island is not taken: it is not kept either.
    Island* line = owner->EndIsland(1, 0, 0);
    if (line && !owner->currentPart)
        delete line;
}

void Splitter::HolesInCheek(int32_t mirror)
{
    if (!HasLayout() || !(startAngle < endAngle))
        return;
    double start = 0, end = 0, exit = 0;
    GetAngles(mirror, &start, &end, &exit);
    if (!mirror && endMargin > extensionB && fixingRadius > 0)
        end -= ArcSinDeg(endMargin - extensionB, fixingRadius, true, 0.01);
    if (useExtras)
        owner->MovePolar(extraA, 270);
    // Adds the difference between fixing radius and vane radius, so tabbed vanes get their holes
    // on the tab's middle line rather than on the vane itself.
    MoveToVaneStart(offsetA + throatRadius + fixingRadius - radius, mirror);
    owner->MovePolar(setback, 90);
    // The carry links the three stretches. The inlet extension begins with the end margin, and
    // each result tells the next stretch where to resume, so the spacing runs on across the joins.
    double carry = owner->AddHolesAlongEdge(extensionA, 90, holeSize, fixingSpacing, endMargin,
                                            1, 0);
    carry = owner->AddHolesAlongArc(fixingRadius, start, end, mirror, holeSize, fixingSpacing,
                                    carry, 1, 0);
    owner->AddHolesAlongEdge(extensionB, exit, holeSize, fixingSpacing, carry, 1, 0);
}
