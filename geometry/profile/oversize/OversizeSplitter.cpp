// OversizeSplitter: construction, settings, the fit test and the orientation search.
#include "geometry/profile/oversize/OversizeSplitter.h"

#include <cmath>

#include "core/Box2D.h"
#include "core/Size2D.h"
#include "core/VokMath.h"
#include "database/TakeOffInfo.h"
#include "database/VokDatabase.h"
#include "geometry/elements/Def.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "manufacture/nesting/NestingOptions.h"

namespace {

// One pointer shared by all splitters and not deleted here. It is null until SetItemAccess is
// called, so callers test what GetItemAccess returns.
OversizeItemAccess* g_oversizeItemAccess = nullptr;

// Selects the cases in NeedsSplit: as it lies, least area, long side, short side. The -1 ends the
// list, and an order passed in by a caller needs it too.
const int32_t DefaultOrder[] = {0, 1, 2, 3, -1};

Box2D BoundsOf(Part& part, int32_t filter)
{
    Box2D box;
    part.GetBounds(box, filter);
    return box;
}

// Turns the Part about the point to the given rotation.
void TurnTo(Part& part, const Point2D& about, double rotation)
{
    // The target is an absolute rotation: from 30 to 45 the part turns by 15.
    const double by = rotation - part.rotation;
    if (by != 0)
        part.Rotate(about, by, true);
}

} // namespace

OversizeItemAccess::~OversizeItemAccess() {}

// ---- settings ------------------------------------------------------------------------

OversizeSettings OversizeSettings::Read()
{
    OversizeSettings s;
    VokDatabase* db = VokDatabase::Get();
    if (!db)
        return s;
    if (const NestingOptions* nesting = db->nesting) {
        s.partSpacing = nesting->PartSpacing;
        s.sheetMargin = nesting->EdgeClearance;
        // MakeSplitLines divides by spacingFactor, so a zero or negative divisor must not replace
        // the default.
        if (nesting->AutoOptions.GridDivisor > 0)
            s.spacingFactor = nesting->AutoOptions.GridDivisor;
        s.nearFill = nesting->AutoOptions.NearFill;
    }
    const TakeOffInfo& takeOff = db->takeOff;
    s.equalPieces = takeOff.autoOversizeMode;
    s.orientationMode = takeOff.autoOversizeChoice;
    s.minimumPiece = takeOff.autoOversizeValue;
    s.orientationChoice = takeOff.autoOversizeCombo;
    return s;
}

bool OversizeSettings::FromHighSide() const
{
    return orientationChoice == 0 ? startSide0 == 0 : startSide1 == 1;
}

// ---- construction ----------------------------------------------------------------------

OversizeSplitter::OversizeSplitter(StoredPart* stored, double minimum, double maximum)
    : mode(0), part(nullptr), storedPart(stored), ownsPart(0), centre(0, 0), fitAngle(0),
      minAngle(minimum), maxAngle(maximum)
{
}

// The given part stays the caller's. With storedPart null, no rotation limit applies and no angle
// is stored.
OversizeSplitter::OversizeSplitter(Part* given, double minimum, double maximum)
    : mode(0), part(given), storedPart(nullptr), ownsPart(0), centre(0, 0), fitAngle(0),
      minAngle(minimum), maxAngle(maximum)
{
}

OversizeSplitter::~OversizeSplitter()
{
    if (ownsPart)
        delete part;
}

void OversizeSplitter::SetItemAccess(OversizeItemAccess* access)
{
    g_oversizeItemAccess = access;
}

OversizeItemAccess* OversizeSplitter::GetItemAccess()
{
    return g_oversizeItemAccess;
}

// ---- fit test -------------------------------------------------------------------------

int32_t OversizeSplitter::Prepare()
{
    // A part that is already there is turned back to rotation 0; otherwise one is made from the
    // stored part and owned here. Both ways centre is then taken afresh from the contour bounds.
    if (part) {
        if (part->rotation != 0)
            part->Rotate(centre, -part->rotation, true);
    } else {
        if (!storedPart || !storedPart->part)
            return 0;
        part = storedPart->MakePart(2);
        if (!part)
            return 0;
        ownsPart = 1;
    }
    centre = BoundsOf(*part, ContourFilter).Centre();
    return 1;
}

// Tries the box as it lies, then turned by a quarter, adding 90 to angle in that case. A
// nearFillLength above t also demands that the box nearly fills the sheet's height: with a height
// of 500 and a length of 20, leaving t aside, at least 480.
int32_t OversizeSplitter::FitsSheet(const Box2D& box, const Size2D& sheet, double& angle,
                                    double nearFillLength)
{
    const double t = Def::LengthTolerance();
    const double W = sheet.Width() + t;
    const double H = sheet.Height() + t;
    const double w = box.Width();
    const double h = box.Height();
    const double L = nearFillLength;
    if (W >= w && H >= h) {
        if (L <= t || h >= H - L)
            return 1;
    }
    if (storedPart && storedPart->GetAllowedRotation() < 90)
        return 0;
    if (W >= h && H >= w && (L <= t || w >= H - L)) {
        angle += 90;
        return 1;
    }
    return 0;
}

// ---- orientation search ---------------------------------------------------------------

double OversizeSplitter::OrientationScore(Part& target, double angle, double goal)
{
    // Turns, measures and turns back, so target ends as it began. A lower score is better. The
    // mode member must be set first, which OptimiseOrientation does.
    const double by = angle - target.rotation;
    target.Rotate(centre, by, true);
    const Box2D box = BoundsOf(target, ContourFilter);
    target.Rotate(centre, -by, true);
    switch (mode) {
    case ModeMinimumArea:
        return box.Area();
    case ModeShortSide:
        return std::fabs(std::fmin(box.Width(), box.Height()) - goal);
    case ModeLongSide:
        return std::fabs(std::fmax(box.Width(), box.Height()) - goal);
    default:
        return 2147483647.0;
    }
}

// Searches with halving steps: from 45 down to about 0.18, nine steps in all, it scores c plus and
// minus the step and moves when either beats the best so far. Returns 1 when target has been
// turned.
int32_t OversizeSplitter::OptimiseOrientation(Part& target, int32_t searchMode, double goal)
{
    mode = searchMode;
    double baseline = 0;
    if (mode == ModeMinimumArea)
        baseline = BoundsOf(target, LeadBoundsFilter).Area();
    else if (mode == ModeShortSide || mode == ModeLongSide)
        baseline = goal;

    // OrientationScore rotates about the centre member, so that is set to the middle of target for
    // the search and restored at the end.
    const Point2D saved(centre);
    centre = BoundsOf(target, ContourFilter).Centre();

    double best = baseline;
    double c = 0;
    for (double step = 45; step >= 0.1; step /= 2) {
        const double s1 = OrientationScore(target, c + step, goal);
        const double s2 = OrientationScore(target, c - step, goal);
        if (best > s1 || best > s2) {
            // Scores equal but for rounding count as a tie, which turns back.
            const double noise = 1e-9 * std::fmax(1.0, std::fmax(std::fabs(s1), std::fabs(s2)));
            if (s2 > s1 + noise) {
                c += step;
                best = s1;
            } else {
                c -= step;
                best = s2;
            }
        }
    }

    int32_t turned = 0;
    // The limits are exclusive, and the turn also needs a score that beat the baseline.
    if (baseline > best && std::fabs(c) > minAngle && std::fabs(c) < maxAngle) {
        TurnTo(target, centre, c);
        turned = 1;
    }
    centre = saved;
    return turned;
}

int32_t OversizeSplitter::PrepareAndOptimise(int32_t searchMode, double goal)
{
    if (!Prepare())
        return 0;
    return OptimiseOrientation(*part, searchMode, goal);
}

// Returns 1 when no orientation fits. It returns 0 when one does, but also when the sheet is too
// small for the spacing or no part can be prepared. The caller's sheet is reduced by the margins.
int32_t OversizeSplitter::NeedsSplit(Size2D& sheet, int32_t noStore, const int32_t* order)
{
    const OversizeSettings settings = OversizeSettings::Read();
    const double P = settings.partSpacing;
    const double M = settings.sheetMargin;
    sheet.Width() -= 2 * M;
    sheet.Height() -= 2 * M;
    if (2 * P > sheet.Width() || 2 * P > sheet.Height())
        return 0;
    if (!Prepare())
        return 0;

    const bool nearFill = settings.nearFill != 0 ||
                          (storedPart && storedPart->partKind == StatusNearFill);
    const Size2D spaced(sheet.Width() - 2 * P, sheet.Height() - 2 * P);
    // With P 10 and 1000 by 500 left after the margins, spaced is 980 by 480 and the targets are
    // 978 by 478, so a searched orientation aims slightly inside the limit.
    const Size2D targets(sheet.Width() - 2.2 * P, sheet.Height() - 2.2 * P);
    const double longTarget = std::fmax(targets.Width(), targets.Height());
    const double shortTarget = std::fmin(targets.Width(), targets.Height());
    const bool mayTurn = !storedPart || storedPart->GetAllowedRotation() == 360;
    fitAngle = NoAngle;
    const double entryRotation = part->rotation;

    if (!order)
        order = DefaultOrder;
    int32_t fits = 0;
    for (int32_t i = 0; order[i] != -1 && !fits; ++i) {
        if (part->rotation != 0)
            TurnTo(*part, centre, 0);
        Box2D box;
        box.Clear();
        int32_t turned = 0;
        switch (order[i]) {
        case 0:
            box = BoundsOf(*part, ContourFilter);
            break;
        case 1:
        case 2:
        case 3:
            if (mayTurn) {
                const int32_t searchMode = order[i] == 1 ? ModeMinimumArea
                                           : order[i] == 2 ? ModeLongSide : ModeShortSide;
                const double goal = order[i] == 1 ? 0 : order[i] == 2 ? longTarget : shortTarget;
                if (PrepareAndOptimise(searchMode, goal)) {
                    box = BoundsOf(*part, ContourFilter);
                    turned = 1;
                }
            }
            break;
        default:
            break;
        }
        // A case that was not allowed or found no better angle leaves the box cleared, so the next
        // order entry is tried.
        if (box.IsPoint())
            continue;

        double angle = part->rotation;
        fits = FitsSheet(box, spaced, angle, 0);
        if (storedPart && nearFill && FitsSheet(box, sheet, angle, 2 * P)) {
            if (storedPart->partKind != StatusNearFill)
                storedPart->partKind = StatusMarginFit;
            turned = 1;
            fits = 1;
        }
        if (fits) {
            fitAngle = angle;
            if (turned && !noStore && storedPart)
                storedPart->SetNestAngle(NormaliseAngle(-angle));
        }
    }
    // The trials turn the working part, so it goes back to the rotation it had before the loop.
    TurnTo(*part, centre, entryRotation);
    return fits ? 0 : 1;
}

// Works on a copy of the sheet, as NeedsSplit shrinks its argument. A result of 0 stands for a fit
// without turning as well as for no fit.
double OversizeSplitter::FitAngle(const Size2D& sheet, const int32_t* order)
{
    Size2D copy(sheet);
    if (NeedsSplit(copy, 1, order) == 0 && fitAngle != NoAngle)
        return fitAngle;
    return 0;
}
