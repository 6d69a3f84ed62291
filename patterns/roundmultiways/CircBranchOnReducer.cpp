/*
 * Turns the dims and options of a round cone with one to four round branches on its side into flat
 * parts, an area and a 3D model. Calculate is the centre: it drops the old elements, reads the
 * dims and builds one reducer element and a list of branch elements that the later steps share.
 * Develop reaches it through CheckDims, while SurfaceArea and Build3D call it themselves. Dims 0
 * to 4 belong to the cone and branch k owns the seven from 5 + 7 * k, a layout the methods here
 * rely on.
 */
#include "patterns/roundmultiways/CircBranchOnReducer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/ductend/EndDeveloper.h"
#include "patterns/elements/round/CircReducerElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/roundmultiways/MultiwayProfiles.h"

namespace {

constexpr int32_t kCboLength = PatternDim::UnitLength;
constexpr int32_t kCboNone = PatternDim::UnitNone;
constexpr double kCboPi = 3.141592653589793;

bool CboIsOneOf(int32_t n, std::initializer_list<int32_t> list)
{
    for (int32_t v : list)
        if (v == n)
            return true;
    return false;
}

// Brings an angle in degrees into the range above -180 up to and including 180: 270 gives -90 and
// -180 gives 180. fmod keeps the sign of its input and stays within one turn, so a single
// correction is enough.
double CboWrap180(double a)
{
    double w = std::fmod(a, 360.0);
    if (w > 180)
        w -= 360;
    if (w <= -180)
        w += 360;
    return w;
}

// Brings an angle in degrees to its equal within one turn from zero: -90 gives 270 and 450 gives
// 90.
double CboWrap360(double a)
{
    double w = std::fmod(a, 360.0);
    return w < 0 ? w + 360 : w;
}

// A whole count held by a select option of pieces: 0 to 4.
int32_t CboPieces(double value)
{
    // Anything that is not a plain count falls back to one piece: a negative or non-finite value,
    // or one at or above ChoiceBase. Fractions are cut off, so 2.7 means 2, and larger counts such
    // as 7 are held to 4.
    if (!std::isfinite(value) || value < 0 || value >= PatternOption::ChoiceBase)
        return 1;
    return std::min(4, int32_t(value));
}

// Shoelace sum over a closed polygon; the last point is joined back to the first, so callers must
// not need to repeat it. The sign tells the winding: (0,0), (1,0), (1,1) gives +0.5 and the
// reverse order gives -0.5. An empty list gives 0.
double CboSignedArea(const std::vector<Point2D>& points)
{
    double a = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        a += points[i].X() * points[i + 1].Y() - points[i + 1].X() * points[i].Y();
    if (!points.empty())
        a += points.back().X() * points.front().Y() - points.front().X() * points.back().Y();
    return a / 2;
}

} // namespace

CircBranchOnReducer::CircBranchOnReducer(int32_t patternNumber) : branchElements(true)
{
    // Number 0 gives an object without the dims and options declared below.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
}

CircBranchOnReducer::~CircBranchOnReducer()
{
    ReleaseElements(false);
}

Pattern* CircBranchOnReducer::GetMainElement()
{
    return reducerElement;
}

// Must agree with the dropBranch calls in DeclareParameters: a branch counted here needs its seven
// dims in use. Numbers not listed, such as 92, get four branches.
int32_t CircBranchOnReducer::BranchCount() const
{
    const int32_t n = number;
    if (CboIsOneOf(n, {52, 53, 341, 173}))
        return 1;
    if (n == 54 || n == 323)
        return 2;
    if (n == 169)
        return 3;
    return 4;
}

// When true, a branch's length and position are measured from the point where its centre line
// crosses the cone's axis. Otherwise they are measured at the cone's surface, which moves when the
// diameters change.
bool CircBranchOnReducer::UsesAlternateDims() const
{
    return item && item->GetFixCentreLine() != 0;
}

void CircBranchOnReducer::DeclareParameters()
{
    // Creates dims 0 to 32 and options 0 to 11, then adapts them to the pattern number. Options
    // from 12 on come later, from UpgradeParameters, so the order of the AddOption calls fixes the
    // indexes used elsewhere.
    const int32_t n = number;
    // Rows 0 to 4 are the large diameter, small diameter, cone length and the extensions at the
    // large and small ends; the first column is the starting value.
    const double head[5][3] = {{400, 1087, kCboLength}, {250, 1087, kCboLength},
                               {700, 1089, kCboLength}, {50, 119, kCboLength},
                               {50, 77, kCboLength}};
    for (int32_t i = 0; i < 5; ++i)
        AddDim(new (std::nothrow) PatternDim(i, head[i][0], int32_t(head[i][1]),
                                             int32_t(head[i][2])),
               0);
    const double rolls[4] = {90, 180, 270, 0};
    for (int32_t k = 0; k < MaxBranches; ++k) {
        // Branch k = 2 starts at dim 19 and ends at 25. Within a branch the offsets are +0
        // diameter, +1 length, +2 angle to the cone's axis, +3 position along the cone, +4
        // sideways offset, +5 roll about the axis and +6 extension. Calculate, CheckDims and the
        // conversions below index by these offsets.
        const int32_t b = 5 + 7 * k;
        const double row[7][3] = {{200, 1088, kCboLength}, {100, 1090, kCboLength},
                                  {45, 3, kCboNone},       {250, 1048, kCboLength},
                                  {0, 967, kCboLength},    {rolls[k], 1091, kCboNone},
                                  {50, 1047, kCboLength}};
        for (int32_t j = 0; j < 7; ++j)
            AddDim(new (std::nothrow)
                       PatternDim(b + j, row[j][0], int32_t(row[j][1]), int32_t(row[j][2])),
                   k + 1);
    }
    static const int32_t body[] = {1131, 990, 991, 1125, 992, -1},
                         branch[] = {1132, 990, 991, 1125, 992, -1},
                         ends[] = {113, 114, 115, -1};
    // Options 0 and 1 hold the piece counts of the body and of the branches. Options 2 to 4 are
    // the angles of the second to fourth body seams, and option 5 places the main seam.
    AddOption(new (std::nothrow) PatternSelectOption(0, 1, 1127, body), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 1, 1126, branch), 0);
    for (int32_t i = 2; i <= 4; ++i)
        AddOption(new (std::nothrow) PatternRealOption(i, 0, 0, 360, 1126 + i, kCboNone), 0);
    AddOption(new (std::nothrow) PatternRealOption(5, 0, 0, 360, 98, kCboNone), 0);
    AddOption(new (std::nothrow) PatternSelectOption(6, 0, 1504, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(7, 0, 1505, ends), 0);
    for (int32_t i = 8; i <= 11; ++i)
        AddOption(new (std::nothrow) PatternSelectOption(i, 0, 1507, ends), 0);
    // These are the offsets (+4) of the four branches; fixing them at zero keeps the branch from
    // being shifted sideways off the cone's axis.
    if (CboIsOneOf(n, {52, 341, 323, 54, 92, 173}))
        for (int32_t i : {9, 16, 23, 30})
            SetDimFixedValue(i, 0);
    auto dropBranch = [this](int32_t k) {
        // For k = 1 this covers dims 12 to 18, the whole block of the second branch. Its option 8
        // + k goes with it.
        for (int32_t i = 5 + 7 * k; i < 12 + 7 * k; ++i)
            SetDimNotUsed(i, true);
        FixOption(8 + k, true);
    };
    if (CboIsOneOf(n, {52, 53, 341, 323, 54, 169, 173}))
        dropBranch(3);
    if (CboIsOneOf(n, {52, 53, 341, 323, 54, 173}))
        dropBranch(2);
    if (CboIsOneOf(n, {52, 53, 341, 173}))
        dropBranch(1);
    // The first branch sits at roll 90; where there are two, the second is fixed at 270, half a
    // turn away.
    if (CboIsOneOf(n, {52, 53, 341, 323, 54, 173}))
        SetDimFixedValue(10, 90);
    if (n == 323 || n == 54)
        SetDimFixedValue(17, 270);
    // Starting angle of the main body seam. For a lone branch at 90, the value 270 puts it on the
    // opposite side; for 169, with rolls 90, 180 and 270, it falls in the free gap at 0; for 323
    // it lies halfway between the branches at 90 and 270.
    GetOptionValue(5) = CboIsOneOf(n, {52, 53, 54, 173}) ? 270 : n == 169 ? 0 : n == 323 ? 180
                      : n == 341 ? 90 : 45;
    // Swaps the rolls of the second and fourth branches, so the order round the cone becomes 90,
    // 0, 270, 180.
    if (n == 92) {
        GetDimValue(17) = 0;
        GetDimValue(31) = 180;
    }
    if (n == 53)
        GetDimValue(9) = 50;
    // Version 1 stands for the options declared so far; UpgradeParameters counts up from here and
    // adds the rest.
    paramVersion = 1;
}

void CircBranchOnReducer::UpgradeParameters()
{
    // Each step adds the options of one version and then records it, so a pattern at any earlier
    // version passes through the remaining steps in order. The count test keeps an option that is
    // already present from being added twice. The steps must stay in this order, because an
    // option's index is its place in the list.
    if (paramVersion < 2) {
        if (GetOptionCount() < 13) {
            AddOption(new (std::nothrow) PatternRealOption(12, 0, -100, 100, 1733, kCboNone), 2);
            AddOption(new (std::nothrow) PatternRealOption(13, 0, 0, 100, 1700, kCboNone), 2);
        }
        paramVersion = 2;
    }
    if (paramVersion < 3) {
        if (GetOptionCount() < 15)
            AddOption(new (std::nothrow) PatternRealOption(14, 0, 0, 360, 1693, kCboNone), 3);
        paramVersion = 3;
    }
    if (paramVersion < 4) {
        if (GetOptionCount() < 16)
            AddOption(new (std::nothrow) PatternRealOption(15, 0, 0, 150, 2297, kCboNone), 4);
        paramVersion = 4;
    }
    if (paramVersion < 5) {
        if (GetOptionCount() < 17)
            AddOption(new (std::nothrow) PatternRealOption(16, 1000000, 5, 100, 3216, kCboNone),
                      5);
        paramVersion = 5;
    }
    // Stands outside the version steps, so the list is set on each call, including when option 16
    // was already there.
    static const int32_t percent[] = {44, -1};
    if (PatternOption* share = GetOption(16))
        share->SetValueList(percent, false, 0, false);
    if (paramVersion < 6) {
        if (GetOptionCount() < 18)
            AddOption(new (std::nothrow) PatternRealOption(17, 0, 0, 100, 3483, kCboNone), 6);
        paramVersion = 6;
    }
    // The extension dims: 3 and 4 for the cone's ends, then +6 of each branch block.
    for (int32_t i : {3, 4, 11, 18, 25, 32})
        SetDimSingleChoice(i, false);
    if (paramVersion <= 6) {
        // Two options arrive in this step, so the count is tested against 20. Calculate and
        // CheckDims refuse to work with fewer than that.
        if (GetOptionCount() < 20) {
            AddOption(new (std::nothrow)
                          PatternRealOption(18, 0, 0, 2147483647.0, 5225, kCboNone),
                      7);
            AddOption(new (std::nothrow) PatternRealOption(19, 30, 0, 60, 5226, kCboNone), 7);
        }
        paramVersion = 7;
    }
}

void CircBranchOnReducer::SetUpParameters()
{
    // Both this method and UpgradeParameters address dims and options by index, so an object
    // without its declared set, as with number 0, is left alone.
    if (GetDimCount() < 33 || GetOptionCount() < 12)
        return;
    for (int32_t i : {8, 15, 22, 29})
        SetDimSingleChoice837(i, false);
    // Lets the length of a branch (+1) be worked out instead of typed. With that choice made,
    // Calculate hands the element WorkItOut in place of a number.
    if (number != 173) {
        static const int32_t workedOut[] = {1089, -1};
        for (int32_t i : {6, 13, 20, 27})
            SetDimChoices(i, workedOut, false);
    }
    if (number == 323 || number == 341)
        SetDimFixedValue(6, 1000000);
    if (number == 323)
        SetDimFixedValue(13, 1000000);
    // The two choices of the main seam: SetBodySeams takes the first as the seam line at the first
    // branch and the second, ChoiceBase + 1, as half a turn from it.
    static const int32_t sides[] = {1471, 1472, -1};
    if (PatternOption* seam = GetOption(5))
        seam->SetValueList(sides, false, 0, false);
    UpgradeParameters();
}

void CircBranchOnReducer::SetUpConnectors()
{
    // Connectors 0 and 1 belong to the two cone diameters, and each branch gets one on its own
    // diameter dim, such as 12 for the second branch. Its seam number k + 2 is the edge code that
    // DevelopBranches passes on.
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(1, 1, 2, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
    const int32_t count = BranchCount();
    for (int32_t k = 0; k < count; ++k) {
        VokText name;
        name.AppendFormat(u"#%i", k + 1);
        const int32_t d = 5 + 7 * k;
        AddConnector(d, d, 2, -1, name.CStr(), 1);
        AddSeam(k + 2, k + 2, name.CStr(), -1);
    }
}

void CircBranchOnReducer::ApplyDimSettings()
{
    // The small diameter and the four branch diameters, the same dims that Calculate can set as a
    // share of the large one.
    for (int32_t i : {1, 5, 12, 19, 26})
        ApplyFixedSizeSetting(i);
}

void CircBranchOnReducer::ReleaseElements(bool reset)
{
    // With reset the reducer pointer is cleared without deleting what it pointed to. The other
    // path deletes the elements owned here.
    if (reset) {
        reducerElement = nullptr;
        branchElements.SetOwns(true);
        return;
    }
    delete reducerElement;
    reducerElement = nullptr;
    // branchDims runs parallel to branchElements, entry i naming the first dim of element i, so
    // both lists are emptied together.
    branchElements.DeleteAll();
    branchDims.RemoveAll();
}

// Rebuilds the elements and sizes from the current dims. The old elements are released first, so
// an early return leaves reducerElement null, and that is what the callers test.
void CircBranchOnReducer::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    ReleaseElements(false);
    EnsureSetUp();
    if (GetDimCount() < 33 || GetOptionCount() < 20)
        return;
    origin = Point3D(0, 0, 0);
    const double share = GetOptionValue(16);
    // A choice value or a non-finite one turns sharing off. Otherwise it is a percentage of the
    // large dim: 40 with a large diameter of 400 sets 160. Locked dims keep their own value.
    const bool shared = share < PatternOption::ChoiceBase && std::isfinite(share);
    // Sizes as a share of the large end follow it every time.
    if (shared && IsDimUsed(1) && !IsDimLocked(1))
        SetDimFixedValue(1, share / 100 * GetDimValue(0));
    // From here on the geometry uses the sizes as adjusted for their connectors, while the shares
    // above and below are taken from the dim itself. Ends are numbered 1 and 2 for the cone and k
    // + 3 for branch k.
    largeDiameter = AdjustSizeForConnector(GetDimValue(0), 1, 6, 1, 0);
    smallDiameter = AdjustSizeForConnector(GetDimValue(1), 2, 7, 2, 0);
    largeRadius = largeDiameter / 2;
    smallRadius = smallDiameter / 2;
    coneLength = GetDimValue(2);
    extension1 = GetEndSize(3, 1, 0, 0);
    extension2 = GetEndSize(4, 2, 0, 0);
    reducerElement = new (std::nothrow)
        CircReducerElement(this, largeDiameter, smallDiameter, coneLength, 0, 0, extension1,
                           extension2, 1, 0, 90.0, 0);
    const bool alternate = UsesAlternateDims();
    for (int32_t k = 0; k < BranchCount(); ++k) {
        const int32_t b = 5 + 7 * k;
        if (!IsDimUsed(b))
            continue;
        if (shared && !IsDimLocked(b))
            SetDimFixedValue(b, share / 100 * GetDimValue(0));
        const double d = AdjustSizeForConnector(GetDimValue(b), 0, 8 + k, k + 3, 0);
        // Written as a negated test so that NaN is skipped too. Because a branch can be skipped,
        // the index of an element need not equal k; branchDims leads back to its dims.
        if (!(d > 0) || !std::isfinite(d))
            continue;
        // WorkItOut marks a length or position that was left to the element. The tests against it
        // below let such a marker pass through unchanged, since arithmetic would turn it into a
        // false size.
        double length = GetDimChoice(b + 1) >= 0 ? CircBranchReducerElement::WorkItOut
                                                 : GetDimValue(b + 1);
        const double beta = GetDimValue(b + 2);
        double x = GetDimChoice(b + 3) >= 0 ? CircBranchReducerElement::WorkItOut
                                            : GetDimValue(b + 3);
        if (alternate) {
            // Centre-line dims to the standard convention on the spot.
            const ConeBranchAngles c(largeDiameter, smallDiameter, coneLength, d / 2, beta);
            // Where the branch's centre line crosses the axis. If no position was given, it is
            // placed so that the centre line meets the cone's surface at half the cone length,
            // where the radius is the mean of both ends. With radii 200 and 125, length 700 and
            // beta 45 that is 350 - 162.5 = 187.5.
            const double crossing = x < CircBranchReducerElement::WorkItOut
                                        ? x
                                        : coneLength / 2 -
                                              ((smallRadius + largeRadius) / 2) / TanDeg(beta);
            // Solves the triangle between the crossing on the axis, the large end's rim and the
            // point where the centre line meets the surface. The angles are delta at the crossing,
            // psi at the rim and eps at the surface. The sine rule then gives f, the way from axis
            // to surface along the branch, and h, the way from rim to surface along the cone. With
            // radii 200 and 125, length 700, beta 90 and a crossing at 350, f is 162.5 and h times
            // the cosine of alpha is 350.
            const double a = std::sqrt(largeRadius * largeRadius + crossing * crossing);
            const double phi = ArcCosDeg(crossing, a, false, 0.01);
            const double psi = phi - c.alpha;
            const double delta = 180 - beta - phi;
            const double eps = 180 - delta - psi;
            const double f = a * SinDeg(psi) / SinDeg(eps);
            const double h = a * SinDeg(delta) / SinDeg(eps);
            // Number 173 measures to the very point where the centre line meets the surface. The
            // others also take c.t off the length and c.s off the slant distance, which
            // ToAlternateDims adds back in the other direction.
            if (number == 173) {
                if (length < CircBranchReducerElement::WorkItOut)
                    length -= f;
                if (x < CircBranchReducerElement::WorkItOut)
                    x = CosDeg(c.alpha) * h;
            } else {
                if (length < CircBranchReducerElement::WorkItOut)
                    length = length - f - c.t;
                if (x < CircBranchReducerElement::WorkItOut)
                    x = CosDeg(c.alpha) * (h - c.s);
            }
        }
        const double offset = GetDimValue(b + 4), roll = GetDimValue(b + 5);
        const double extension = GetEndSize(b + 6, k + 3, 0, 0);
        CircBranchReducerElement* element = new (std::nothrow) CircBranchReducerElement(
            largeDiameter, smallDiameter, coneLength, d, length, beta, x, offset, roll,
            extension, number == 173);
        if (!element)
            continue;
        // Appended in branch order together with its first dim. An element that is not valid stays
        // in the list, so that the checks in CheckDims and Build3D see it, but it writes no
        // worked-out sizes back.
        branchElements.InsertAt(element, -1);
        branchDims.InsertAt(b, -1);
        if (element->IsValid()) {
            SetDimResolvedValue(b + 1, element->workedLength);
            SetDimResolvedValue(b + 3, element->workedPosition);
        }
    }
    // The piece counts and the branch elements must be in place before SetBodySeams runs, as it
    // reads both.
    bodyPieces = CboPieces(GetOptionValue(0));
    branchPieces = CboPieces(GetOptionValue(1));
    SetBodySeams();
}

int32_t CircBranchOnReducer::SetBodySeams()
{
    double a = 0;
    if (branchElements.Count() > 0) {
        const CircBranchReducerElement* first = branchElements.Items()[0];
        const double r = first->RadiusAt(first->footprintFar);
        // Angle of the first branch's foot round the cone at its far end. Without an offset the
        // arc cosine is 90 and the seam falls at the branch's roll; an offset of 50 at radius 100
        // gives 60 - 90, so the seam moves 30 degrees back from the roll. The value 90 stands in
        // when the radius is not positive.
        a = (r > 0 ? ArcCosDeg(first->offset, r, false, 0.01) : 90) - 90 + first->roll;
        // A plain number replaces the angle just found, ChoiceBase + 1 turns it by half a turn,
        // and the first choice leaves it as it is.
        const double option = GetOptionValue(5);
        if (option == PatternOption::ChoiceBase + 1)
            a += 180;
        else if (option < PatternOption::ChoiceBase)
            a = option;
    }
    bodySeams.RemoveAll();
    // The main seam has to be entry 0, because DevelopBody measures girth from it. Three pieces
    // add options 2 and 3, and a seam at an angle already listed is dropped, as it would cut off a
    // piece without width.
    bodySeams.InsertAt(CboWrap360(a), -1);
    for (int32_t i = 0; i + 2 <= bodyPieces; ++i) {
        const double v = CboWrap360(GetOptionValue(2 + i));
        if (bodySeams.Find(v) < 0)
            bodySeams.InsertAt(v, -1);
    }
    return bodyPieces - 1;
}

// Returns the index of the first dim found out of range, -1 when all is well, or -2 when no single
// dim can be blamed. A good result also means that Calculate has just run, which Develop depends
// on.
int32_t CircBranchOnReducer::CheckDims(int32_t)
{
    EnsureSetUp();
    if (GetDimCount() < 33 || GetOptionCount() < 20)
        return 0;
    const double max = GetMaxDimValue(), unit = GetUnitScale();
    for (int32_t i : {0, 1, 2})
        if (!IsDimInRange(i, unit, max))
            return i;
    if (!IsDimInRange(3, 0, max))
        return 3;
    if (!IsDimInRange(4, 0, max))
        return 4;
    // The cone must really taper: equal diameters would put its apex at infinity, and the
    // development divides by the difference of the radii. The negated test also turns away NaN.
    if (!(GetDimValue(1) < GetDimValue(0)))
        return 0;
    for (int32_t k = 0; k < BranchCount(); ++k) {
        const int32_t b = 5 + 7 * k;
        if (!IsDimUsed(b))
            continue;
        // Sizes, angles and extensions every branch needs to be made.
        if (!IsDimInRange(b, unit, max))
            return b;
        if (!IsDimInRange(b + 1, 0, max))
            return b + 1;
        // Keeps the angle away from 0 and 180, where its sine and tangent vanish and the
        // conversions would divide by zero.
        if (!IsDimInRange(b + 2, 1, 179))
            return b + 2;
        if (!IsDimInRange(b + 3, -max, max))
            return b + 3;
        if (!IsDimInRange(b + 4, -max, max))
            return b + 4;
        if (!IsDimInRange(b + 5, -max, max))
            return b + 5;
        if (!IsDimInRange(b + 6, 0, max))
            return b + 6;
    }
    // The elements are built after the dims have passed their ranges; the remaining checks need
    // them.
    Calculate(0);
    if (!reducerElement || branchElements.Count() == 0)
        return -2;
    // A length worked out to the small end's plane needs a branch that
    // leans towards it.
    for (int32_t i = 0; i < branchElements.Count(); ++i) {
        // Goes through branchDims because Calculate may have skipped a branch, so i alone does not
        // tell which dims belong to the element.
        const int32_t b = branchDims.At(i);
        if (GetDimChoice(b + 1) >= 0 && GetDimValue(b + 2) > 89)
            return b + 2;
    }
    for (int32_t i = 0; i < branchElements.Count(); ++i)
        if (!branchElements.Items()[i]->FitsOn())
            return -2;
    return -1;
}

// Takes the dims to the axis-based convention before the diameters change and back afterwards. The
// branch's centre line then stays where it was, whereas sizes measured at the surface would shift
// with the new radii.
void CircBranchOnReducer::AdjustSizesForThickness()
{
    if (!UsesAlternateDims())
        ToAlternateDims();
    for (int32_t k = 0; k < BranchCount(); ++k) {
        const int32_t b = 5 + 7 * k;
        if (!(GetDimValue(b) > 0))
            continue;
        // Puts a number in place of a chosen position: the axis crossing of a centre line that
        // meets the surface at half length. It must be taken before dims 0 and 1 are adjusted
        // below, so that it comes from the sizes as entered. A quarter of the two diameters' sum
        // is the mean radius.
        if (GetDimChoice(b + 3) >= 0)
            GetDimValue(b + 3) = GetDimValue(2) / 2 -
                                 ((GetDimValue(0) + GetDimValue(1)) / 4) / TanDeg(GetDimValue(b + 2));
        AdjustDimByDoubleThickness(b, false);
    }
    AdjustDimByDoubleThickness(0, false);
    AdjustDimByDoubleThickness(1, false);
    if (!UsesAlternateDims())
        FromAlternateDims();
}

void CircBranchOnReducer::AddConnectorAllowances()
{
    if (!UsesAlternateDims())
        ToAlternateDims();
    for (int32_t k = 0; k < BranchCount(); ++k) {
        const int32_t b = 5 + 7 * k;
        // A branch without a size or without an extension gets no allowance; the cone's own
        // extensions are handed over without this test.
        if (GetDimValue(b) > 0 && GetDimValue(b + 6) > 0)
            AddConnectorAllowance(b + 6, 0);
    }
    AddConnectorAllowance(3, 0);
    AddConnectorAllowance(4, 0);
    if (!UsesAlternateDims())
        FromAlternateDims();
}

// Rewrites the stored lengths and positions from surface-based to axis-based, in place. It must be
// paired with FromAlternateDims, and running it twice would add the distance to the axis twice.
void CircBranchOnReducer::ToAlternateDims()
{
    const double d0 = GetDimValue(0), d1 = GetDimValue(1), l = GetDimValue(2);
    for (int32_t k = 0; k < BranchCount(); ++k) {
        const int32_t b = 5 + 7 * k;
        if (!IsDimUsed(b))
            continue;
        const double beta = GetDimValue(b + 2);
        const bool positionChosen = GetDimChoice(b + 3) >= 0;
        if (number == 173) {
            // Here e is the cone's radius at position x, and the branch runs e / sin(beta) further
            // to reach the axis. With diameters 400 and 250, length 700, x = 350 and beta 45, e is
            // 162.5: the position becomes 187.5 and a length of 100 becomes about 329.8.
            const double x = positionChosen ? l / 2 : GetDimValue(b + 3);
            const double e = d0 / 2 - (d0 / 2 - d1 / 2) * x / l;
            if (!positionChosen)
                GetDimValue(b + 3) = x - e / TanDeg(beta);
            // A length held as a choice is no number to add to, so it is left alone; the position
            // is treated likewise.
            if (GetDimValue(b + 1) < PatternDim::ChoiceBase)
                GetDimValue(b + 1) = e / SinDeg(beta) + GetDimValue(b + 1);
            continue;
        }
        const ConeBranchAngles c(d0, d1, l, GetDimValue(b) / 2, beta);
        // For a chosen position e is picked so that g times the cosine of alpha comes out as half
        // the cone length, again meeting the surface at mid-length.
        const double e = positionChosen ? (l - 2 * c.s * CosDeg(c.alpha)) / 2 : GetDimValue(b + 3);
        // Slant distance from the large rim to where the centre line meets the surface. The next
        // line takes the radius there and divides by the sine of beta to get the way along the
        // branch to the axis.
        const double g = e / CosDeg(c.alpha) + c.s;
        const double along = (d0 / 2 - SinDeg(c.alpha) * g) / SinDeg(beta);
        if (GetDimValue(b + 1) < PatternDim::ChoiceBase)
            GetDimValue(b + 1) = along + GetDimValue(b + 1) + c.t;
        if (!positionChosen)
            GetDimValue(b + 3) = CosDeg(c.alpha) * g - CosDeg(beta) * along;
    }
}

// Undoes ToAlternateDims on the stored dims, with the same triangle that Calculate solves. It
// reads the diameters as they are now, so after an adjustment the surface-based sizes fit the new
// cone.
void CircBranchOnReducer::FromAlternateDims()
{
    const double d0 = GetDimValue(0), d1 = GetDimValue(1), l = GetDimValue(2);
    for (int32_t k = 0; k < BranchCount(); ++k) {
        const int32_t b = 5 + 7 * k;
        if (!IsDimUsed(b))
            continue;
        const double beta = GetDimValue(b + 2);
        const bool positionChosen = GetDimChoice(b + 3) >= 0;
        const ConeBranchAngles c(d0, d1, l, GetDimValue(b) / 2, beta);
        const double crossing =
            positionChosen ? l / 2 - ((d0 + d1) / 4) / TanDeg(beta) : GetDimValue(b + 3);
        const double r1 = d0 / 2;
        const double a = std::sqrt(r1 * r1 + crossing * crossing);
        const double phi = ArcCosDeg(crossing, a, false, 0.01);
        const double psi = phi - c.alpha, delta = 180 - beta - phi, eps = 180 - delta - psi;
        const double f = a * SinDeg(psi) / SinDeg(eps), h = a * SinDeg(delta) / SinDeg(eps);
        if (number == 173) {
            if (GetDimValue(b + 1) < PatternDim::ChoiceBase)
                GetDimValue(b + 1) -= f;
            if (!positionChosen)
                GetDimValue(b + 3) = CosDeg(c.alpha) * h;
        } else {
            if (GetDimValue(b + 1) < PatternDim::ChoiceBase)
                GetDimValue(b + 1) = GetDimValue(b + 1) - f - c.t;
            if (!positionChosen)
                GetDimValue(b + 3) = CosDeg(c.alpha) * (h - c.s);
        }
    }
}

// Gives the outline of a branch's foot as points of angle round the cone (X, in degrees) and slant
// distance from the cone's apex (Y), the two coordinates that unroll directly into the flat
// sector. Fails when there is no taper, no such branch, or fewer than three distinct points.
bool CircBranchOnReducer::HoleOutline(int32_t branch, int32_t nsc, DynArray<Point2D>& outline) const
{
    outline.RemoveAll();
    if (branch < 0 || branch >= branchElements.Count() || !(largeRadius > smallRadius))
        return false;
    std::unique_ptr<DuctEnd> foot(branchElements.Items()[branch]->MakeFoot(nsc));
    if (!foot)
        return false;
    // Distance along the axis from the large end to the apex: 700 * 200 / 75 is about 1866.7 for
    // radii 200 and 125. Dividing what remains beyond a point by the cosine of the half angle
    // turns it into slant distance.
    const double apex = coneLength * largeRadius / (largeRadius - smallRadius);
    const double alpha = AngleOf(largeRadius - smallRadius, coneLength, false, 0.01);
    // The foot's standard layout repeats points: each point once.
    for (int32_t i = 0; i + 1 < foot->Count(); ++i) {
        const Point3D p = foot->GetPoint(i);
        const Point2D q(AngleOf(p.y, p.z, false, 0.01), (apex - p.x) / CosDeg(alpha));
        const int32_t n = outline.Count();
        if (n > 0) {
            const Point2D& last = outline.At(n - 1);
            if (std::fabs(last.X() - q.X()) < 1e-9 && std::fabs(last.Y() - q.Y()) < 1e-9)
                continue;
        }
        outline.InsertAt(q, -1);
    }
    return outline.Count() >= 3;
}

void CircBranchOnReducer::Develop()
{
    ResetParts(1, 0);
    // The check calculates; bad sizes develop nothing.
    if (CheckDims(0) != -1 || !reducerElement)
        return;
    DevelopBranches();
    if (bodyPieces > 0)
        DevelopBody();
}

// Develops each branch as the skin between its free end and its foot, cut into branchPieces. A
// count of zero gives no branch parts.
void CircBranchOnReducer::DevelopBranches()
{
    if (branchPieces <= 0)
        return;
    for (int32_t i = 0; i < branchElements.Count(); ++i) {
        const CircBranchReducerElement* element = branchElements.Items()[i];
        const int32_t nsc = MultiwayNSC(GetNSCForDiameter(element->diameter));
        // Both ends are made with the same number of points, the count on which the split indexes
        // are based as well.
        std::unique_ptr<DuctEnd> end(element->MakeEnd(nsc));
        std::unique_ptr<DuctEnd> foot(element->MakeFoot(nsc));
        if (!end || !foot)
            continue;
        DevelopPasser passer;
        passer.AddEndNumber(i + 3);
        passer.AddEndNumber(0);
        passer.AddEdgeCode(i + 2);
        passer.AddReal(GetOptionValue(13));
        DynArray<int32_t> split;
        for (int32_t k = 0; k < branchPieces; ++k) {
            // Seams are spread evenly from option 14: three pieces starting at 30 give 30, 150 and
            // 270. Angles that land on the same point index count once.
            const int32_t at = AngleToPointIndex(GetOptionValue(14) + k * 360.0 / branchPieces,
                                                 nsc, 0);
            if (split.Find(at) < 0)
                split.InsertAt(at, -1);
        }
        // The developer is given pointers to locals declared before it, so they outlive it.
        EndDeveloper developer(this, end.get(), foot.get(), &split, &passer, 0, 0, 0, 0, 1);
        developer.Develop(0, nullptr);
        developer.OutputParts(-1, nullptr, 0, 0);
    }
}

// Draws the cone as a flat ring sector, one part for each stretch between two seams. Holes that
// lie within a piece become islands of their own; holes that cross a seam are worked into the
// outline as notches.
void CircBranchOnReducer::DevelopBody()
{
    const double r1 = largeRadius, r2 = smallRadius;
    if (!(coneLength > 0) || !(r1 > r2) || !(r2 > 0))
        return;
    const double alpha = AngleOf(r1 - r2, coneLength, false, 0.01);
    // Slant distances from the apex to the two rims, which become the radii of the flat arcs. The
    // sector angle makes the outer arc as long as the large end's circumference. Radii 200 and 125
    // with length 700 give about 1877.3 and 1173.3, and a sector of about 38.35 degrees.
    const double outer = (coneLength * r1 / (r1 - r2)) / CosDeg(alpha);
    const double inner = outer - coneLength / CosDeg(alpha);
    const double sector = r1 * 360 / outer;
    // Centres the sector on 180 degrees, so that girth 180 lies in the middle of the full
    // development.
    const double start = 180 + sector / 2;
    // Girth (from the main seam) and slant radius to the flat sector.
    auto flat = [&](double u, double s) {
        const double t = start - u / 360 * sector;
        return Point2D(s * CosDeg(t), s * SinDeg(t));
    };
    // Seam angles counted from the main seam, closed with 360. Seams at 270, 0 and 90 give 0, 90,
    // 180 and 360, thus three pieces.
    std::vector<double> cuts;
    for (int32_t i = 0; i < bodySeams.Count(); ++i)
        cuts.push_back(CboWrap360(bodySeams.At(i) - bodySeams.At(0)));
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(360);
    // The holes in girth from the main seam (unwrapped about each branch's
    // roll) and slant.
    std::vector<std::vector<Point2D>> holes;
    for (int32_t i = 0; i < branchElements.Count(); ++i) {
        DynArray<Point2D> outline;
        const CircBranchReducerElement* element = branchElements.Items()[i];
        if (!HoleOutline(i, MultiwayNSC(GetNSCForDiameter(element->diameter)), outline))
            continue;
        // Measuring each point from the branch's roll keeps an outline in one stretch when its
        // angles pass 0 or 360: with roll 0, a point at 350 becomes -10 instead of lying at the
        // far side of the cone.
        const double centre = CboWrap360(element->roll - bodySeams.At(0));
        std::vector<Point2D> hole;
        for (int32_t j = 0; j < outline.Count(); ++j) {
            const Point2D& p = outline.At(j);
            hole.emplace_back(centre + CboWrap180(p.X() - element->roll), p.Y());
        }
        holes.push_back(hole);
    }
    const double steps = 2;   // points per degree of girth along the arcs
    const double clearance = -GetOptionValue(12) / 2;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double u0 = cuts[k], u1 = cuts[k + 1];
        // Skips a piece without width, such as one between two seams that differ by rounding
        // alone.
        if (!(u1 - u0 > 1e-9))
            continue;
        // Holes of this piece: inside, or across its start or end edge.
        std::vector<std::vector<Point2D>> inside, atStart, atEnd;
        for (const std::vector<Point2D>& hole : holes) {
            // The girth repeats every 360 degrees, so a hole may show up in a piece under a
            // shifted value. A hole from -10 to 10 on an unsplit body crosses the start edge as it
            // is and the end edge as 350 to 370.
            for (double shift : {-360.0, 0.0, 360.0}) {
                double lo = 1e300, hi = -1e300;
                for (const Point2D& p : hole) {
                    lo = std::min(lo, p.X() + shift);
                    hi = std::max(hi, p.X() + shift);
                }
                if (hi <= u0 || lo >= u1)
                    continue;
                std::vector<Point2D> moved;
                for (const Point2D& p : hole)
                    moved.emplace_back(p.X() + shift, p.Y());
                if (lo > u0 && hi < u1)
                    inside.push_back(moved);
                if (lo < u0 && hi > u0)
                    atStart.push_back(moved);
                if (lo < u1 && hi > u1)
                    atEnd.push_back(moved);
            }
        }
        // A seam edge at girth b from slant `from` to `to`, leaving it
        // round each hole that crosses it on the piece's side.
        auto seamEdge = [&](double b, double from, double to, int32_t side,
                            const std::vector<std::vector<Point2D>>& crossing, double inward) {
            // One interruption of the seam: the slant distances where the edge meets and leaves
            // the hole, and the points between them, both crossings included.
            struct Notch
            {
                double enter, leave;
                std::vector<Point2D> path;
            };
            std::vector<Notch> notches;
            for (const std::vector<Point2D>& hole : crossing) {
                const size_t m = hole.size();
                // A point on the seam line counts on the side of larger girth.
                auto sideOf = [b](const Point2D& p) { return p.X() - b >= 0 ? 1 : -1; };
                std::vector<std::pair<size_t, Point2D>> hits;
                for (size_t j = 0; j < m; ++j) {
                    const Point2D& a = hole[j];
                    const Point2D& c = hole[(j + 1) % m];
                    if (sideOf(a) != sideOf(c)) {
                        // The two points lie on different sides of b, so their girths differ and
                        // the division is defined. The result lies exactly on the seam line.
                        const double f = (b - a.X()) / (c.X() - a.X());
                        hits.emplace_back(j, Point2D(b, a.Y() + f * (c.Y() - a.Y())));
                    }
                }
                // Handles outlines that cross the seam line exactly twice; any other number leaves
                // the edge straight at that hole.
                if (hits.size() != 2)
                    continue;
                // Enter at the crossing met first along the edge.
                const bool firstFirst = (hits[0].second.Y() - hits[1].second.Y()) * (to - from) < 0;
                // The edge may run towards larger or smaller slant, and multiplying by its
                // direction makes one comparison serve both: from outer to inner, the crossing
                // with the larger slant comes first.
                const auto& in = firstFirst ? hits[0] : hits[1];
                const auto& out = firstFirst ? hits[1] : hits[0];
                Notch notch;
                notch.enter = in.second.Y();
                notch.leave = out.second.Y();
                notch.path.push_back(in.second);
                // Chooses the way round the hole that lies on the piece's side, smaller girth for
                // the end edge and larger for the start edge. A hit's index names the side from
                // that point to the next. With eight points entering on side 1 and leaving on side
                // 5, forward visits 2, 3, 4, 5 and backward 1, 0, 7, 6.
                const bool forward = sideOf(hole[(in.first + 1) % m]) == (inward > 0 ? 1 : -1);
                size_t j = forward ? (in.first + 1) % m : in.first;
                // The counter bounds the walk to one full turn round the hole.
                for (size_t guard = 0; guard < m; ++guard) {
                    notch.path.push_back(hole[j]);
                    const size_t next = forward ? (j + 1) % m : (j + m - 1) % m;
                    const size_t edge = forward ? j : next;
                    if (edge == out.first)
                        break;
                    j = next;
                }
                notch.path.push_back(out.second);
                notches.push_back(notch);
            }
            // Puts the notches in the order in which the edge meets them, so the line never
            // doubles back.
            std::sort(notches.begin(), notches.end(), [&](const Notch& a, const Notch& c) {
                return (a.enter - c.enter) * (to - from) < 0;
            });
            UseSeam(1, side, 1, 0);
            StartSeamSection();
            for (const Notch& notch : notches) {
                // The seam section stops at the hole, the hole's rim is drawn as a section of its
                // own with the clearance as allowance, and a new seam section then carries on.
                const Point2D at = flat(b, notch.enter);
                DrawLineTo(at.X(), at.Y());
                EndSection();
                StartSection();
                if (clearance != 0)
                    SetSectionAllowance(clearance);
                // Starts at 1 because point 0 is the entry crossing, which the seam section has
                // already reached.
                for (size_t j = 1; j < notch.path.size(); ++j) {
                    const Point2D q = flat(notch.path[j].X(), notch.path[j].Y());
                    DrawLineTo(q.X(), q.Y());
                }
                EndSection();
                UseSeam(1, side, 1, 0);
                StartSeamSection();
            }
            const Point2D end = flat(b, to);
            DrawLineTo(end.X(), end.Y());
            EndSection();
        };
        // The outline runs in one loop: outer arc from u0 to u1, end seam inwards, inner arc back,
        // start seam outwards. Each step begins where the previous one stopped, so the order and
        // the from and to values belong together.
        StartPart();
        StartIsland(2, 1);
        const Point2D first = flat(u0, outer);
        MoveToPoint(first);
        UseConnector(1, 0, 1, 0);
        StartConnectorSection();
        // Two chords per degree of girth and at least two in all: a 90 degree piece gets 180. The
        // inner arc uses the same count.
        const int32_t n = std::max(2, int32_t(std::ceil((u1 - u0) * steps)));
        for (int32_t i = 1; i <= n; ++i) {
            const Point2D q = flat(u0 + (u1 - u0) * i / n, outer);
            DrawLineTo(q.X(), q.Y());
        }
        EndSection();
        seamEdge(u1, outer, inner, 1, atEnd, -1);
        UseConnector(2, 0, 1, 0);
        StartConnectorSection();
        // Begins at n - 1 because the end seam has already drawn to the corner at u1.
        for (int32_t i = n - 1; i >= 0; --i) {
            const Point2D q = flat(u0 + (u1 - u0) * i / n, inner);
            DrawLineTo(q.X(), q.Y());
        }
        EndSection();
        seamEdge(u0, inner, outer, 0, atStart, 1);
        EndIsland(1, 0, 0);
        // The holes inside, winding against the outline.
        for (const std::vector<Point2D>& hole : inside) {
            std::vector<Point2D> points;
            for (const Point2D& p : hole)
                points.push_back(flat(p.X(), p.Y()));
            std::vector<Point2D> rim = {flat(u0, outer), flat(u1, outer), flat(u1, inner),
                                        flat(u0, inner)};
            if ((CboSignedArea(points) > 0) == (CboSignedArea(rim) > 0))
                std::reverse(points.begin(), points.end());
            StartIsland(1, 1);
            // A hole has at least three points, since HoleOutline fails below that; the loop is
            // closed by the last line back to the first point.
            MoveToPoint(points.front());
            StartSection();
            for (size_t j = 1; j < points.size(); ++j)
                DrawLineTo(points[j].X(), points[j].Y());
            DrawLineTo(points.front().X(), points.front().Y());
            EndSection();
            // The hole's clearance: half of it off each side of the cut.
            if (Island* done = EndIsland(1, 0, 0))
                done->SetSectionValue(clearance, 0);
        }
        EndPart(0, 0, 1, -1);
    }
}

// Adds up the cone's surface less the holes, and the branches' surfaces, leaving out whatever has
// a piece count of zero. It goes straight to Calculate without the range checks, hence the tests
// on the sizes here.
double CircBranchOnReducer::SurfaceArea()
{
    Calculate(0);
    if (!reducerElement || !(largeRadius > smallRadius) || !(coneLength > 0))
        return 0;
    double area = 0;
    if (bodyPieces > 0) {
        const double slant = std::hypot(coneLength, largeRadius - smallRadius);
        // Side of a truncated cone: pi times the sum of the radii times the slant. Radii 200 and
        // 125 with length 700 give about 718800.
        area = kCboPi * (largeRadius + smallRadius) * slant;
        const double alpha = AngleOf(largeRadius - smallRadius, coneLength, false, 0.01);
        const double sector = largeRadius * 360 /
                              ((coneLength * largeRadius / (largeRadius - smallRadius)) /
                               CosDeg(alpha));
        for (int32_t i = 0; i < branchElements.Count(); ++i) {
            DynArray<Point2D> outline;
            if (!HoleOutline(i, MultiwayFineNSC, outline))
                continue;
            std::vector<Point2D> points;
            const double roll = branchElements.Items()[i]->roll;
            for (int32_t j = 0; j < outline.Count(); ++j) {
                const Point2D& p = outline.At(j);
                // Unrolling a cone keeps areas, so the hole is measured in the flat sector. Girth
                // is scaled to the sector's angle and taken from the branch's roll, which avoids a
                // jump inside the outline; the sign of the result does not matter.
                const double t = -CboWrap180(p.X() - roll) / 360 * sector;
                points.emplace_back(p.Y() * CosDeg(t), p.Y() * SinDeg(t));
            }
            area -= std::fabs(CboSignedArea(points));
        }
    }
    if (branchPieces > 0)
        for (int32_t i = 0; i < branchElements.Count(); ++i) {
            const CircBranchReducerElement* element = branchElements.Items()[i];
            std::unique_ptr<DuctEnd> end(element->MakeEnd(MultiwayFineNSC));
            std::unique_ptr<DuctEnd> foot(element->MakeFoot(MultiwayFineNSC));
            if (end && foot)
                area += AreaBetweenEnds(*end, *foot);
        }
    return area;
}

// Builds the solid into the given model, or into model3D when none is passed. If one branch is not
// valid it returns before anything is added, so no partial model results.
void CircBranchOnReducer::Build3D(Pattern3D* model)
{
    Calculate(0);
    Pattern3D* target = model ? model : model3D;
    if (!target || !reducerElement || !(coneLength > 0) || !(largeRadius > 0))
        return;
    for (int32_t i = 0; i < branchElements.Count(); ++i)
        if (!branchElements.Items()[i]->IsValid())
            return;
    const int32_t nsc = MultiwayNSC(GetCircleSegments());
    reducerElement->splitAngles.RemoveAll();
    // The body's seam lines take their angles from +Y.
    for (int32_t i = 0; i < bodySeams.Count(); ++i)
        reducerElement->splitAngles.InsertAt(CboWrap360(90 - bodySeams.At(i)), -1);
    reducerElement->BuildCone3D(origin, 0, target);
    // End marks need a code for both cone ends and for each branch element; with fewer, none of
    // them is set.
    const bool marked = endCodes.Count() >= 2 + branchElements.Count();
    if (marked) {
        target->AddEndInfo(origin - Point3D(extension1, 0, 0), 90, 1);
        target->AddEndInfo(origin + Point3D(coneLength + extension2, 0, 0), 270, 2);
    }
    Pattern3D::SkinOptions options;
    for (int32_t i = 0; i < branchElements.Count(); ++i) {
        const CircBranchReducerElement* element = branchElements.Items()[i];
        std::unique_ptr<DuctEnd> end(element->MakeEnd(nsc));
        std::unique_ptr<DuctEnd> foot(element->MakeFoot(nsc));
        if (!end || !foot)
            continue;
        target->AddSkinBetweenEnds(foot.get(), end.get(), options);
        const Point3D along = element->ToModel(element->direction);
        // The end mark goes at the outer end of the extension. The skin between foot and end stops
        // before it, and a second skin to a shifted copy of the end covers the extension.
        const Point3D tip = end->Centre + along.Times(std::max(0.0, element->extension));
        if (element->extension > 0) {
            const Point3D shift = along.Times(element->extension);
            std::unique_ptr<DuctEnd> outer(end->Clone(1, -1, &shift, 1));
            if (outer)
                target->AddSkinBetweenEnds(end.get(), outer.get(), options);
        }
        if (marked) {
            Pattern3D::EndInfoOptions o;
            o.angleX = element->roll - 90;
            target->AddEndInfo(tip, element->angle - 90, i + 3, o);
        }
        // Draws the branch's centre line from its footprint to its end, left out for the second
        // skin of a double wall.
        if (!IsSecondSkinOfDoubleWall())
            target->AddLine(element->ToModel(Point3D(element->footprintNear, 0, element->offset)),
                            end->Centre, 9, 4);
    }
    if (WantsDimAnnotations()) {
        const Point3D top = origin + Point3D(0, largeRadius, 0);
        if (IsDimAnnotated(0, false))
            target->AddDimension(0, top - Point3D(extension1, 0, 0),
                                 top - Point3D(extension1, largeDiameter, 0), 45, 0);
        if (IsDimAnnotated(1, false)) {
            const Point3D p = origin + Point3D(coneLength + extension2, smallRadius, 0);
            target->AddDimension(1, p, p - Point3D(0, smallDiameter, 0), 45, 0);
        }
        if (IsDimAnnotated(2, false)) {
            const Point3D p = origin - Point3D(0, std::max(largeRadius, smallRadius), 0);
            target->AddDimension(2, p, p + Point3D(coneLength, 0, 0), 9);
        }
    }
    target->AddEndLabels(0, -1, 0, 0, nullptr, 73, 45, 45);
}

// Reads an outer list of values whose places count from 1 and whose meaning depends on the pattern
// number. Of the branch dims it fills those of the first two branches, 5 to 18; locked dims are
// passed over.
bool CircBranchOnReducer::SetFromValueList(const double* values)
{
    EnsureSetUp();
    auto dim = [this, values](int32_t i, int32_t entry) {
        if (!IsDimLocked(i))
            SetDimFromList(entry, i, values);
    };
    dim(0, 1);
    dim(3, 17);
    dim(4, 18);
    if (number == 54) {
        dim(1, 2), dim(2, 12), dim(5, 3), dim(6, 4), dim(7, 5), dim(8, 6);
    } else if (number == 323) {
        dim(1, 3), dim(2, 5), dim(5, 6), dim(7, 7), dim(8, 10);
    } else {
        dim(1, 3), dim(2, 5), dim(5, 4), dim(6, number == 341 ? 10 : 11), dim(7, 12), dim(8, 6);
    }
    dim(9, 8), dim(10, 8), dim(11, 19);
    if (number == 323) {
        dim(12, 8), dim(14, 9), dim(15, 10), dim(18, 19);
    } else {
        dim(12, 13), dim(13, 14), dim(14, 15), dim(15, 16), dim(18, 20);
    }
    dim(16, 8), dim(17, 8);
    // Most of these pairs repeat the ones above; the new one is dim 11, which here reads entry 8
    // after having read entry 19.
    if (number == 92 || number == 169) {
        dim(5, 4), dim(6, 11), dim(7, 12), dim(8, 6), dim(9, 8), dim(10, 8), dim(11, 8);
    }
    SetOptionFromListGroup1(1, 0, values);
    SetOptionFromListGroup1(2, 1, values);
    const bool alternate = UsesAlternateDims();
    // A missing list reads as 1000000 at each place, the value the tests below treat as not given.
    auto entry = [values](int32_t place) { return values ? values[place - 1] : 1000000.0; };
    // Has to come after the dims were read, since it overrides the first branch's length.
    if (CboIsOneOf(number, {52, 53, 54}) && !alternate) {
        const double v = entry(23);
        if (v != 1000000 && v != 0 && IsDimInput(6))
            GetDimValue(6) = 1000000;
    }
    if (number == 54 && !alternate) {
        // For number 54 in the surface-based convention, place 24 acts on the second branch's
        // position; in all other cases option 14 is read instead.
        const double v = entry(24);
        if (v != 1000000 && v != 0 && IsDimInput(15))
            GetDimValue(15) = 1000000;
    } else {
        SetOptionFromListGroup1(5, 14, values);
    }
    SetOptionFromList(1, 6, values);
    SetOptionFromList(2, 7, values);
    for (int32_t i = 8; i <= 11; ++i)
        SetOptionFromList(3, i, values);
    SetOptionFromList(4, 12, values);
    SetOptionFromList(5, 13, values);
    if (number == 52) {
        // Number 52 takes the main seam from a switch: 1 puts it at 90, the branch's own roll, and
        // any other given value at 270, opposite. Option 15 is read from place 7 here and from
        // place 6 for other numbers.
        const double v = entry(31);
        if (v != 1000000)
            GetOptionValue(5) = v == 1 ? 90 : 270;
        SetOptionFromList(7, 15, values);
    } else {
        SetOptionFromList(6, 15, values);
    }
    if (number == 54)
        SetOptionFromList(7, 5, values);
    SetOptionFromList(8, 2, values);
    SetOptionFromList(9, 3, values);
    SetOptionFromList(10, 4, values);
    return true;
}
