/*
 * Works out a rectangular duct taper from its dims and options and hands the result to a
 * development, a 3D model, and area and pressure loss figures. Calculate is the centre: it turns
 * dims into plain fields, settles the side offsets, the length or angle and the splitters, then
 * places the outlet holes and the corner points. Develop, Build3D and SurfaceArea run it first and
 * then MakeElement, which builds a new element from those fields, so the fields must be current
 * before the element is made. Outlets are groups of dims and options added behind the fitting's
 * own, and their holes are rebuilt on every calculation.
 */
#include "patterns/recttransitions/RectTaper.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "database/losses/LossCoefficients.h"
#include "item/ItemStruct.h"
#include "patterns/base/PatternArgs.h"
#include "patterns/base/ResolvedEnd.h"
#include "patterns/elements/rect/RectTaperElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/surface/DevelopTriStrip.h"

namespace {

// One row per option. The row's position is the option's index, so rows may not be reordered or
// removed. For a select row the minimum and maximum are not used; its choices come from
// TaperChoicesOf.
struct TaperOptionRow
{
    int32_t kind;   // 0 select, 1 integer, 2 real
    int32_t caption;
    double value, minimum, maximum;
};

// Options 0 to 43 as a new item holds them.
const TaperOptionRow kTaperOptions[] = {
    {0, 965, 0, 0, 0},    {0, 966, 0, 0, 0},    {1, 968, 0, -1, 60},  {2, 969, -2, -2, 100},
    {0, 970, 0, 0, 0},    {0, 67, 0, 0, 0},     {2, 58, -1, -2, 100}, {2, 59, -1, -2, 100},
    {2, 106, 20, 10, 170}, {2, 971, -1, -1, 100}, {2, 972, -1, -1, 100}, {0, 973, 0, 0, 0},
    {0, 978, 0, 0, 0},    {1, 975, 0, -1, 60},  {1, 976, 0, -1, 60},  {0, 977, 0, 0, 0},
    {0, 978, 0, 0, 0},    {0, 138, 4, 0, 0},    {0, 2761, 0, 0, 0},   {2, 3214, 1000000, 20, 500},
    {2, 3215, 1000000, 20, 500}, {0, 212, 0, 0, 0}, {0, 213, 0, 0, 0}, {0, 974, 0, 0, 0},
    {0, 3848, 0, 0, 0},   {0, 3859, 0, 0, 0},   {2, 105, 1000000, 0, 2147483647.0},
    {2, 106, 30, 0, 170}, {0, 42, 0, 0, 0},     {2, 969, 1000000, 0, 100}, {2, 4847, 180, 0, 180},
    {2, 4848, 0, 0, 2147483647.0}, {2, 4849, 0, 0, 2147483647.0},
    {2, 4801, 0, -2147483647.0, 2147483647.0}, {0, 3859, 0, 0, 0},
    {2, 105, 1000000, 0, 2147483647.0}, {2, 106, 30, 0, 90}, {2, 5077, 0, 0, 2147483647.0},
    {2, 202, 0, 0, 2147483647.0}, {0, 68, 0, 0, 0}, {2, 1458, 0, 0, 2147483647.0},
    {0, 5219, 0, 0, 0},   {2, 6004, 0, -2147483647.0, 2147483647.0}, {0, 7571, 0, 0, 0},
};

// Caption lists, each ended by -1. A row holds six numbers, so at most five choices fit before the
// end mark. The last row is the first one in reverse order, which swaps what choices 0 and 1 mean
// for the option that uses it.
const int32_t kTaperChoices[][6] = {
    {65, 66, -1}, {3, 967, -1}, {65, 979, 980, 981, -1}, {2215, 2214, 50, 1, 2760, -1},
    {553, 175, 176, -1}, {3314, 3315, 3316, 3317, -1}, {3318, 3319, 3320, 3321, -1},
    {1754, 3860, -1}, {120, 3, -1}, {161, 1810, 38, 8323, -1}, {66, 65, -1}};

const int32_t* TaperChoicesOf(int32_t option)
{
    switch (option) {
    case 1: return kTaperChoices[1];
    case 11: case 12: case 15: case 16: case 23: return kTaperChoices[2];
    case 17: return kTaperChoices[3];
    case 18: return kTaperChoices[4];
    case 21: return kTaperChoices[5];
    case 22: return kTaperChoices[6];
    case 24: return kTaperChoices[10];
    case 25: case 34: return kTaperChoices[7];
    case 28: return kTaperChoices[8];
    case 39: return kTaperChoices[9];
    // Options 0, 4, 5, 41 and 43 are the select options that take the first list. A new select
    // option lands here too unless it is given its own case.
    default: return kTaperChoices[0];
    }
}

} // namespace

RectTaper::RectTaper(int32_t patternNumber)
    : width1(0), depth1(0), width2(0), depth2(0), length(0), extension1(0), extension2(0),
      taperLength(0), insetPlusY(0), insetMinusY(0), riseBottom(0), dropTop(0), angle(0),
      maxAngle(180), splittersAllowed(1), splittersBothSides(0), centralSplitter(0),
      splittersNeeded(0), splitterCount(0), steepSide(0), onePiecePreferred(0),
      twoPiecesPreferred(0), developPass(0), kdDevelop(0), element(nullptr)
{
    // Number 0 gives a bare object without dims or options; SetUpParameters recognises it by its
    // dim count of 0 and leaves it alone.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
}

RectTaper::~RectTaper()
{
    delete element;
}

void RectTaper::DeclareParameters()
{
    const int32_t captions[] = {208, 209, 210, 211, 120, 119, 77, 212, 213};
    const double defaults[] = {500, 400, 350, 300, 700, 100, 100, 100, 200};
    // The loop index is also the dim index, so captions and defaults must stay in step with each
    // other and with the dim constants.
    for (int32_t i = 0; i < 9; ++i)
        AddDim(new PatternDim(i, defaults[i], captions[i], PatternDim::UnitLength), 0);
    AddDim(new PatternDim(DimAngle, 10, 3, PatternDim::UnitNone), 0);
    AddDim(new PatternDim(10, 1000000, 1497, PatternDim::UnitLength), 0);
    AddDim(new PatternDim(11, 1000000, 1498, PatternDim::UnitLength), 0);
    for (int32_t i = 0; i < int32_t(sizeof kTaperOptions / sizeof kTaperOptions[0]); ++i) {
        const TaperOptionRow& r = kTaperOptions[i];
        PatternOption* option = nullptr;
        if (r.kind == 0)
            option = new PatternSelectOption(i, r.value, r.caption, TaperChoicesOf(i));
        else if (r.kind == 1)
            option = new PatternIntegerOption(i, r.value, r.minimum, r.maximum, r.caption);
        else
            option = new PatternRealOption(i, r.value, r.minimum, r.maximum, r.caption);
        AddOption(option, 0);
    }
    paramVersion = CurrentVersion;
}

// Brings the parameters into the state the rest of the class relies on: older items get their
// absent dims, choices are attached, options that a pattern number does not offer are fixed, and
// the outlet layout is set last.
void RectTaper::SetUpParameters()
{
    if (GetDimCount() == 0)
        return;
    // Entry 0 holds the number of outlets; -1 stands there until AddOutlet writes a real count.
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    // The two dims before the outlets, for items written without them.
    if (GetDimCount() == 10) {
        AddDim(new PatternDim(10, 1000000, 1497, PatternDim::UnitLength), 0);
        AddDim(new PatternDim(11, 1000000, 1498, PatternDim::UnitLength), 0);
    }
    if (number != 1148 && number != 1178) {
        SetDimNotUsed(10, true);
        SetDimNotUsed(11, true);
    }
    // The three entries answer to the choices 0, 1 and 2 that ComputeTaperOffsets tests, so their
    // order carries meaning.
    const int32_t widthChoices[] = {1123, 1124, 837, -1};
    const int32_t depthChoices[] = {1121, 1122, 837, -1};
    SetDimChoices(DimOffsetWidth, widthChoices, false);
    SetDimChoices(DimOffsetDepth, depthChoices, false);
    const int32_t sameDepth[] = {3973, -1};
    SetDimChoices(DimDepth2, sameDepth, false);
    for (int32_t i : {0, 1, 2, 3, 9, 10, 12, 13, 14, 15, 16})
        FixOption(i, true);
    // This pattern has its offset conventions pinned: a typed width offset is taken with its sign
    // turned, and a typed depth offset is added to depth1 - depth2.
    if (number == 253) {
        SetOptionFixedValue(OptionWidthConvention, 1);
        SetOptionFixedValue(OptionDepthConvention, 2);
    }
    if (number == 27)
        for (int32_t i : {11, 23, 24})
            FixOption(i, true);
    if (number != 942)
        FixOption(43, true);
    if (IsKD())
        FixOption(42, true);
    if (number == 440) {
        SetDimFixedValue(DimOffsetWidth, 1000002);
        SetDimFixedValue(DimOffsetDepth, 1000002);
    }
    // Seven dims and three options make up one outlet. The same strides are used in OutletCount,
    // AddOutlet and MakeHoles, so they have to change together. The layout must be set before the
    // two calls below work on it.
    InitEndLayout(endLayout, FirstOutletDim, 7, FirstOutletOption, 3, 3, 2, 1, 2);
    SetEndDimGroups(endLayout, OutletCount());
    RefreshEndDims(endLayout);
}

int32_t RectTaper::OutletCount()
{
    return HeldEndGroupCount(FirstOutletDim, 7, FirstOutletOption, 3, MaxOutlets);
}

// Maps the face choice of an outlet to a side number: 0 gives 2, 1 gives 0, 2 gives 3 and 3 gives
// 1. Any other value falls to side 0.
int32_t RectTaper::SideOfFace(double faceChoice)
{
    const int32_t c = int32_t(faceChoice);
    return c == 0 ? 2 : c == 2 ? 3 : c == 3 ? 1 : 0;
}

// Appends one outlet behind those already held, and does nothing once MaxOutlets is reached. Its
// dims, options, connector and seam all use the same index k, taken before the count is raised.
void RectTaper::AddOutlet(int32_t faceChoice)
{
    static const int32_t faces[] = {1353, 1352, 1191, 1189, -1};
    static const int32_t kinds[] = {113, 114, 115, -1};
    EnsureSetUp();
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    const int32_t k = OutletCount();
    if (k >= MaxOutlets)
        return;
    endGroupCounts.At(0) = k + 1;
    AddEndDims(endLayout, k, 527, 90.0, 1.0);
    // Options of outlet k start at a stride of three, so the second outlet (k = 1) begins at
    // FirstOutletOption + 3. Their group is k + 1 because group 0 belongs to the fitting itself.
    const int32_t first = FirstOutletOption + 3 * k;
    AddOption(new (std::nothrow) PatternSelectOption(first, faceChoice, 2438, faces), k + 1);
    AddOption(new (std::nothrow) PatternSelectOption(first + 1, 0, 112, kinds), k + 1);
    AddOption(new (std::nothrow) PatternRealOption(first + 2, 0, 0, 100000, 1160), k + 1);
    AddNumberedConnector(endLayout, k, 0, 1);
    AddNumberedSeam(endLayout, k, 0);
    AssignDimLetters(false);
}

// Rebuilds both hole lists from the outlets' current sizes. It reads extension1 and taperLength,
// so Calculate calls it only after those are set.
void RectTaper::MakeHoles()
{
    // A nested call while the holes are being made returns at once; otherwise it would empty the
    // lists that the outer loop is still filling.
    if (makingHoles)
        return;
    makingHoles = 1;
    // The entries of sideHoles point at the holes deleted here, so both lists are emptied
    // together.
    holes.DeleteAll();
    sideHoles.RemoveAll();
    const int32_t n = OutletCount();
    for (int32_t k = 0; k < n; ++k) {
        ResolvedEnd end;
        ResolveEndSizes(endLayout, end, k, 2);
        TaperSideHole place;
        place.side = SideOfFace(GetOptionValue(FirstOutletOption + 3 * k));
        // An offset left as a choice puts the hole halfway along the sloping part: with extension1
        // = 100 and taperLength = 500 that is 350 from the inlet. A typed offset is used as it
        // stands.
        place.along = end.offset1IsChoice || end.offset1 >= PatternDim::ChoiceBase
                          ? extension1 + taperLength / 2
                          : end.offset1;
        place.across = end.offset2IsChoice || end.offset2 >= PatternDim::ChoiceBase ? 0
                                                                                      : end.offset2;
        HoleRecord record;
        record.width = end.width;
        record.depth = end.depth;
        record.cornerRadius = end.radius;
        record.x = place.along;
        record.y = place.across;
        HoleOnFlat* hole = new (std::nothrow) HoleOnFlat(this, record, place.side, 0, 0);
        // When memory runs out this outlet is skipped in both lists, which keeps them matched
        // entry for entry.
        if (!hole)
            continue;
        holes.InsertAt(hole, -1);
        place.hole = hole;
        sideHoles.InsertAt(place, -1);
    }
    makingHoles = 0;
}

void RectTaper::ApplyDimSettings()
{
    ApplyFixedSizeSetting(DimWidth2);
    ApplyFixedSizeSetting(DimDepth2);
}

void RectTaper::SetUpConnectors()
{
    AddConnector(DimWidth1, DimDepth1, 1, 5, nullptr, 1);
    AddConnector(DimWidth2, DimDepth2, 1, 6, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
}

double RectTaper::GetLength()
{
    return GetDimValue(DimLength);
}

int32_t RectTaper::GetEndCode(int32_t)
{
    return 4;
}

// Gives -1 for an offset dim that is absent, locked or not an input. True means at least one is
// usable, so a caller still has to test each index.
bool RectTaper::GetOffsetDims(int32_t* first, int32_t* second)
{
    auto usable = [this](int32_t i) {
        return i < GetDimCount() && IsDimInput(i) && !IsDimLocked(i) ? i : -1;
    };
    *first = usable(DimOffsetWidth);
    *second = usable(DimOffsetDepth);
    return *first >= 0 || *second >= 0;
}

const char16_t* RectTaper::GetShortName()
{
    return number == 253 ? u"UE" : u"";
}

// Most codes return the dim as it is held. Codes 5 and 6 are worked out by a calculation and come
// back with the sign turned, so an inset of 75 reads as -75. Unknown codes give 0.
double RectTaper::GetSize(int32_t code)
{
    switch (code) {
    case 1: return GetDimValue(DimDepth1);
    case 2: return GetDimValue(DimWidth1);
    case 3: return GetDimValue(DimDepth2);
    case 4: return GetDimValue(DimWidth2);
    case 5: Calculate(0); return -insetPlusY;
    case 6: Calculate(0); return -dropTop;
    case 8: return GetDimValue(DimExtension1);
    case 9: return GetDimValue(DimLength);
    case 10: return GetDimValue(DimExtension2);
    default: return 0;
    }
}

double RectTaper::GetCentreLineLength()
{
    Calculate(0);
    // Sideways shift between the centres of the two ends. With widths 500 and 350 and an inset of
    // 75 it is 250 - 75 - 175 = 0, a centred taper. The depth shift follows the same pattern, and
    // its sign does not matter once squared.
    const double dy = width1 / 2 - insetPlusY - width2 / 2;
    const double dz = depth1 / 2 - riseBottom - depth2 / 2;
    return extension1 + extension2 + std::sqrt(dy * dy + taperLength * taperLength + dz * dz);
}

// Settles how far each side moves inwards between the ends. insetPlusY belongs to the +y side and
// riseBottom to the bottom; the opposite sides get what remains, so each pair adds up to the
// difference in width or depth. A negative value means that side steps outwards.
void RectTaper::ComputeTaperOffsets()
{
    // These two patterns read typed offsets in one set way and ignore the convention options.
    const bool naming = number == 440 || number == 441;
    const int32_t kw = GetDimChoice(DimOffsetWidth);
    const double vw = GetDimValue(DimOffsetWidth);
    // Choice 0 puts the whole width change on the +y side, choice 1 leaves that side straight, and
    // choice 2 shares it equally.
    if (kw == 0)
        insetPlusY = width1 - width2;
    else if (kw == 1)
        insetPlusY = 0;
    else if (kw == 2)
        insetPlusY = (width1 - width2) / 2;
    else if (naming)
        insetPlusY = -vw;
    else {
        const int32_t m = int32_t(GetOptionValue(OptionWidthConvention));
        // With widths 500 and 350 and a typed 20, convention 1 gives -20, convention 2 gives 130,
        // convention 3 gives 170, and any other gives 20.
        insetPlusY = m == 1 ? -vw : m == 2 ? width1 - width2 - vw : m == 3 ? vw + width1 - width2 : vw;
    }
    const int32_t kd = GetDimChoice(DimOffsetDepth);
    const double vd = GetDimValue(DimOffsetDepth);
    if (kd == 0)
        riseBottom = depth1 - depth2;
    else if (kd == 1)
        riseBottom = 0;
    else if (kd == 2)
        riseBottom = (depth1 - depth2) / 2;
    else if (naming)
        riseBottom = depth1 + vd - depth2;
    else {
        const int32_t m = int32_t(GetOptionValue(OptionDepthConvention));
        // Conventions 2 and 3 carry the opposite signs to the width case: with depths 400 and 300
        // and a typed 20, 2 gives 120 and 3 gives 80.
        riseBottom = m == 1 ? -vd : m == 2 ? vd + depth1 - depth2 : m == 3 ? depth1 - depth2 - vd : vd;
    }
    insetMinusY = width1 - width2 - insetPlusY;
    dropTop = depth1 - depth2 - riseBottom;
    SetDimResolvedValue(DimOffsetWidth, insetPlusY);
    SetDimResolvedValue(DimOffsetDepth, riseBottom);
}

// Refreshes every derived field from the dims. The order matters: sizes before offsets, offsets
// before length or angle, and taperLength before the splitters, holes and corners that use it.
void RectTaper::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    origin = Point3D();
    width1 = GetDimValue(DimWidth1);
    depth1 = GetDimValue(DimDepth1);
    width2 = GetDimValue(DimWidth2);
    // Choice 0 on the second depth means the same depth as the first end; the result is written
    // back as the dim's resolved value.
    depth2 = GetDimChoice(DimDepth2) == 0 ? depth1 : GetDimValue(DimDepth2);
    if (GetDimChoice(DimDepth2) == 0)
        SetDimResolvedValue(DimDepth2, depth2);
    extension1 = GetDimValue(DimExtension1);
    extension2 = GetDimValue(DimExtension2);
    ComputeTaperOffsets();
    // The largest movement of any side decides the angle, since all four sides share the same run.
    const double m = std::max(std::max(std::fabs(insetMinusY), std::fabs(insetPlusY)),
                              std::max(std::fabs(riseBottom), std::fabs(dropTop)));
    // Either the angle or the length is the input and the other is derived and shown. With m =
    // 150, an angle of 45 and extensions of 100 each, the length is 150 + 200 = 350.
    if (GetOptionValue(OptionAngleGiven) == 1) {
        SetDimInput(DimAngle);
        angle = GetDimValue(DimAngle);
        const double tangent = TanDeg(angle);
        // An angle of 0 (or a right angle) gives no length: the check
        // refuses it before anything is built from it.
        length = (tangent > 0 && std::isfinite(tangent) ? m / tangent : 0) + extension1 + extension2;
        SetDimDisplayValue(DimLength, length);
    } else {
        SetDimInput(DimLength);
        length = GetDimValue(DimLength);
        angle = AngleOf(m, length - extension1 - extension2, false, 0.01);
        SetDimDisplayValue(DimAngle, angle);
    }
    // This is zero or negative when the extensions use up the length; CheckDims refuses such a
    // fitting.
    taperLength = length - extension2 - extension1;

    const int32_t mode = int32_t(GetOptionValue(OptionSplitterMode));
    // Mode 2 forbids splitters, mode 1 also looks at the opposite side, and mode 3 keeps to a
    // single central one.
    splittersAllowed = mode != 2;
    splittersBothSides = mode == 1;
    centralSplitter = mode == 3;
    maxAngle = GetOptionValue(OptionMaxAngle);
    splittersNeeded = 0;
    splitterCount = 0;
    if (splittersAllowed) {
        double opposite = 0;
        bool depthDirection = false;
        // Exact comparison works because m is one of these same absolute values. On a tie the
        // first match wins, so width sides come before top and bottom. Here 0 is the top, 1 the
        // bottom, 2 the +y side and 3 the -y side.
        if (std::fabs(insetPlusY) == m) {
            steepSide = 2;
            opposite = std::fabs(insetMinusY);
        } else if (std::fabs(insetMinusY) == m) {
            steepSide = 3;
            opposite = std::fabs(insetPlusY);
        } else if (std::fabs(dropTop) == m) {
            steepSide = 0;
            opposite = std::fabs(riseBottom);
            depthDirection = true;
        } else {
            steepSide = 1;
            opposite = std::fabs(dropTop);
            depthDirection = true;
        }
        const double u = AngleOf(opposite, taperLength, false, 0.01);
        if (angle > maxAngle) {
            splittersNeeded = 1;
            const double a = depthDirection ? std::max(depth1, depth2) : std::max(width1, width2);
            const double b = depthDirection ? std::min(depth1, depth2) : std::min(width1, width2);
            // Zero or negative: a quarter of the size difference, taken off the offset for each
            // further splitter tried.
            const double f = b / 4 - a / 4;
            splitterCount = 1;
            if (!centralSplitter) {
                bool steep = maxAngle > 0;
                // Another splitter is counted while the reduced offset is still too steep. With
                // widths 500 and 350, m = 150, a run of 300 and a limit of 15, the full angle is
                // about 26.6; the first step leaves 112.5 (about 20.6, still too steep) and the
                // second 75 (about 14), so the count ends at 2. A limit of 0 or less skips the
                // loop and leaves one.
                for (int32_t k = 1; k <= 2 && steep; ++k) {
                    const double e = AngleOf(k * f + m, taperLength, false, 0.01);
                    steep = e > maxAngle;
                    if (steep)
                        ++splitterCount;
                }
                // When the opposite side is too steep as well, 1 becomes 4 and 2 becomes 3; a
                // count that has already reached 3 stays.
                if (splittersBothSides && splitterCount < 3 && u > maxAngle)
                    splitterCount = splitterCount == 1 ? 4 : 3;
            }
        }
    }
    MakeHoles();
    CalculateCornerPoints();
}

// The origin is the centre of the inlet, with x along the run, y across the width and z up the
// depth. Points 0 to 7 go round the top, and each point from 8 to 15 lies directly below the one
// numbered eight less. GetSideSlope depends on this numbering.
void RectTaper::CalculateCornerPoints()
{
    Point3D* p = corners;
    p[0] = origin + Point3D(0, -width1 / 2, depth1 / 2);
    p[1] = origin + Point3D(0, width1 / 2, depth1 / 2);
    p[2] = p[1].PlusX(extension1);
    // Positive offsets pull the +y side inwards and the top down, hence the minus signs.
    p[3] = p[2] + Point3D(taperLength, -insetPlusY, -dropTop);
    p[4] = p[3].PlusX(extension2);
    p[5] = p[4].MinusY(width2);
    p[6] = p[5].MinusX(extension2);
    p[7] = p[0].PlusX(extension1);
    p[8] = p[0].MinusZ(depth1);
    p[9] = p[1].MinusZ(depth1);
    p[10] = p[2].MinusZ(depth1);
    p[15] = p[7].MinusZ(depth1);
    // From here the drop is depth2, because these points belong to the small run after the taper;
    // the ones above use depth1.
    p[11] = p[3].MinusZ(depth2);
    p[12] = p[4].MinusZ(depth2);
    p[13] = p[5].MinusZ(depth2);
    p[14] = p[6].MinusZ(depth2);
}

// Reads the corner points, so Calculate must have run. Sides are numbered round the section here:
// 0 top, 1 the +y side, 2 bottom, 3 the -y side, which differs from steepSide.
double RectTaper::GetSideSlope(int32_t side)
{
    static const int32_t ends[4][2] = {{7, 6}, {2, 3}, {10, 11}, {15, 14}};
    if (side < 0 || side > 3)
        return 0;
    const Point3D d = corners[ends[side][1]] - corners[ends[side][0]];
    Point3D v = side % 2 == 0 ? Point3D(d.x, -d.z, 0) : Point3D(d.x, d.y, 0);
    double a = v.AngleTo(Point3D(1, 0, 0));
    // AngleTo gives no direction, so the sign is set here. It follows the axis and not inwards or
    // outwards: a top that drops gives a negative slope, while a bottom that rises by the same
    // amount gives a positive one.
    if (v.y > 0)
        a = -a;
    return a;
}

double RectTaper::SurfaceArea()
{
    Calculate(0);
    MakeElement();
    return element ? element->SurfaceArea() : 0;
}

// Null until an element has been made. The pointer stops being valid at the next MakeElement, so
// it should not be kept across a development or model build.
Pattern* RectTaper::GetMainElement()
{
    return element;
}

// Replaces the element with one built from the current fields, so Calculate has to come first. If
// memory runs out the element stays null, which the callers test for.
void RectTaper::MakeElement()
{
    delete element;
    element = nullptr;
    onePiecePreferred = GetOptionValue(OptionOnePiece) == 1;
    twoPiecesPreferred = GetOptionValue(OptionTwoPieces) == 1;
    element = new (std::nothrow) RectTaperElement(
        this, width1, depth1, width2, depth2, length, extension1, extension2, insetPlusY,
        riseBottom, nullptr, onePiecePreferred, twoPiecesPreferred,
        int32_t(GetOptionValue(OptionLayout)), int32_t(GetOptionValue(18)));
    // The splitter fields count only when splittersNeeded is set; steepSide may otherwise hold a
    // value from an earlier calculation.
    if (element && splittersNeeded)
        element->SetSplitters(splitterCount, centralSplitter, steepSide);
}

void RectTaper::Develop()
{
    Calculate(0);
    MakeElement();
    if (!element)
        return;
    element->SetSideHoles(sideHoles);
    // The preferences as the options gave them, kept apart so that RetryDevelop can compare them
    // with the current ones between passes.
    const int32_t givenOne = onePiecePreferred, givenTwo = twoPiecesPreferred;
    const Size2D sheet = RectTaperElement::ItemSheet(this);
    developPass = 0;
    // Each pass resets the parts and copies the preferences into the element again, so a retry
    // starts from an empty result with the settings then in force.
    do {
        ResetParts(1, 0);
        element->onePiece = onePiecePreferred;
        element->twoPieces = twoPiecesPreferred;
        element->DevelopPieces(kdDevelop);
    } while (RectTaperElement::RetryDevelop(this, developPass, onePiecePreferred,
                                             twoPiecesPreferred, givenOne, givenTwo, sheet));
}

// Runs the same development with the flag raised that DevelopPieces receives, and lowers it
// afterwards so that it holds for this call only.
void RectTaperKD::Develop()
{
    kdDevelop = 1;
    RectTaper::Develop();
    kdDevelop = 0;
}

// Only patterns 440 and 441 are measured this way. The area is the full girth of the larger end
// times a slanted length: ends of 500 by 400 and 350 by 300 give a girth of 2 * 900 = 1800.
double RectTaper::GetArea()
{
    if (number != 440 && number != 441)
        return 0;
    const double d1 = GetSize(1), w1 = GetSize(2), d2 = GetSize(3), w2 = GetSize(4);
    const double a = GetSize(5), b = GetSize(6), l = GetSize(9);
    const double girth = 2 * std::max(w1 + d1, w2 + d2);
    // Picks by magnitude but keeps the sign, which hypot then makes irrelevant.
    auto larger = [](double x, double y) { return std::fabs(x) > std::fabs(y) ? x : y; };
    double s = 0;
    if (number == 440)
        s = std::hypot(l, larger(a, b));
    else
        s = std::max(std::hypot(l, larger(a, w1 - w2 + a)), std::hypot(l, larger(b, d1 - d2 + b)));
    return ApplyMinimumAreaByCode(girth * s, number - 400);
}

// Returns a typed value just as it was entered. Only a value at or above ChoiceBase triggers a
// calculation, and then the worked-out depth or offset is returned, or 0 for a dim that has none.
double RectTaper::GetSize2(int32_t code)
{
    int32_t i;
    switch (code) {
    case 1: i = DimWidth1; break;
    case 2: i = DimWidth2; break;
    case 4: i = DimDepth1; break;
    case 5: i = DimDepth2; break;
    case 7: i = DimOffsetWidth; break;
    case 8: i = DimOffsetDepth; break;
    case 10: i = DimLength; break;
    default: return 0;
    }
    const double v = GetDimValue(i);
    if (v < PatternDim::ChoiceBase)
        return v;
    // A choice code: the value it works out at.
    Calculate(0);
    if (i == DimDepth2)
        return depth2;
    if (i == DimOffsetWidth)
        return insetPlusY;
    if (i == DimOffsetDepth)
        return riseBottom;
    return 0;
}

double RectTaper::GetArea2()
{
    const double run = GetSize2(10) + GetSize2(7) + GetSize2(8);
    const double girth = std::max(GetSize2(1) + GetSize2(4), GetSize2(2) + GetSize2(5));
    // The result never drops below 1000000. A length of 700 with offsets of 75 and 50 and a half
    // girth of 900 gives 825 * 2 * 900 = 1485000.
    return std::max(1000000.0, run * 2 * girth);
}

double RectTaper::GetMeasuredArea(int32_t part)
{
    if (part > 0)
        return 0;
    Calculate(0);
    const double g1 = width1 + depth1, g2 = width2 + depth2;
    double h, v;
    // Lengthens the run only by movement against the general taper: outward steps when the first
    // end is the larger, inward ones when it is the smaller. With widths 500 and 350 and insets of
    // -20 and 170, the extra is 20.
    if (g1 >= g2) {
        h = std::min(0.0, std::min(insetPlusY, insetMinusY));
        v = std::min(0.0, std::min(riseBottom, dropTop));
    } else {
        h = std::max(0.0, std::max(insetPlusY, insetMinusY));
        v = std::max(0.0, std::max(riseBottom, dropTop));
    }
    const double run = length + std::fabs(h) + std::fabs(v);
    return ApplyMinimumArea(2 * std::max(g1, g2) * run);
}

double RectTaper::GetPressureLoss(VokText& code, double)
{
    Calculate(0);
    code = VokText();
    const double area1 = width1 * depth1, area2 = width2 * depth2;
    // Written as a negated test so that an area that is not a number is caught along with zero and
    // negative ones. The code text has already been emptied by then.
    if (!(area1 > 0) || !(area2 > 0))
        return 2147483647.0;
    // Changing both width and depth counts as eccentric even when each is centred. A taper with
    // insets of 75 and 75 and no depth change does not.
    const bool eccentric = ((insetPlusY != 0 || insetMinusY != 0) && (dropTop != 0 || riseBottom != 0)) ||
                           (dropTop != 0 && dropTop != riseBottom) ||
                           (insetPlusY != 0 && insetPlusY != insetMinusY);
    ItemStruct* owner = GetItem();
    VokText working;
    const double loss = GetRectTransitionLoss(working, area1, area2, angle, eccentric ? 1 : 0,
                                              owner ? owner->flowKind : 0);
    code = working;
    return loss;
}

// Returns the index of the first dim that fails, -1 when all is well, or -2 when the taper is
// steeper than the limit and splitters are not allowed.
int32_t RectTaper::CheckDims(int32_t)
{
    EnsureSetUp();
    const double small = GetUnitScale() / 5;
    for (int32_t i = 0; i <= 4; ++i)
        if (!IsDimInRange(i, small, GetMaxDimValue()))
            return i;
    for (int32_t i : {DimExtension1, DimExtension2})
        if (!IsDimInRange(i, 0, GetMaxDimValue()))
            return i;
    // Tested before Calculate, because the length is derived from the tangent of this angle.
    if (GetOptionValue(OptionAngleGiven) == 1 && !IsDimInRange(DimAngle, 0.01, 89.99))
        return DimAngle;
    Calculate(0);
    // The extensions may not take up the whole length.
    if (!(taperLength > 0))
        return GetOptionValue(OptionAngleGiven) == 1 ? DimAngle : DimLength;
    if (!splittersAllowed && angle > maxAngle)
        return -2;
    return -1;
}

void RectTaper::Build3D(Pattern3D* model)
{
    Calculate(0);
    if (!model)
        return;
    MakeElement();
    if (element)
        element->BuildModel(model, origin + Point3D(0, 0, 0), 1);
    const Point3D inlet = origin;
    // Centre of the outlet relative to the inlet centre, from the same offsets that place the
    // corner points.
    const Point3D outlet = origin + Point3D(length, width1 / 2 - insetPlusY - width2 / 2,
                                            riseBottom + depth2 / 2 - depth1 / 2);
    if (endCodes.Count() > 0)
        model->AddEndMarker(new CADEndInfo3D(0, inlet, Point3D(-1, 0, 0)));
    if (endCodes.Count() > 1)
        model->AddEndMarker(new CADEndInfo3D(1, outlet, Point3D(1, 0, 0)));
    // Done last so that the body and the end markers turn together. The three patterns named here
    // keep their run along x; the others are turned a quarter about z.
    if (number != 253 && number != 440 && number != 441)
        model->RotateXYZ(0, 0, 90, origin, 0);
}
