/*
 * Models a straight body, round or oval, with up to one branch per branch place, a reducer on its
 * far end for pattern 889, and a handle form, pattern 580. SetUpParameters brings the numbered
 * dimensions and options up to the current layout, and the pattern number decides which of them
 * count. Calculate turns them into sizes, positions and owned elements, and CheckDims,
 * SurfaceArea, Develop and Build3D each run it before using those elements. Branches are placed
 * against the body, so the body is made first, and in flat development their holes are cut before
 * the body is split and output.
 */
#include "patterns/ovals/OvalBranchOnStraight.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/VokMath.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/BranchOnOval.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/elements/OvalReducerElement.h"
#include "patterns/elements/OvalStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/ovals/OvalEnds.h"

namespace {

constexpr int32_t kBoLength = PatternDim::UnitLength;
constexpr int32_t kBoNone = PatternDim::UnitNone;
constexpr double kBoChoice = PatternDim::ChoiceBase;
constexpr double kBoPi = 3.14159265358979323846;

// How a profile is sized: by width and depth, by width alone as a round one, or not present at
// all.
enum BoMode { BoBySizes, BoRound, BoNone };

// What the pattern number fixes in advance. The defaults describe the general case: an oval body
// and two oval branches with free offsets and rotations.
struct BoModes
{
    BoMode body = BoBySizes, branch1 = BoBySizes, branch2 = BoBySizes;
    bool fixOffsets = false, fixRotations = false;
};

// Numbers not listed here, 889 among them, keep the defaults. Pattern 114 fixes the rotations but
// leaves the offset open, which is why the two flags are separate.
BoModes BoModesOf(int32_t n)
{
    BoModes m;
    switch (n) {
    case 114:
        m.branch2 = BoNone;
        m.fixRotations = true;
        break;
    case 355:
    case 580:
        m.body = BoRound;
        m.branch2 = BoNone;
        m.fixOffsets = m.fixRotations = true;
        break;
    case 356:
        m.branch1 = BoRound;
        m.branch2 = BoNone;
        m.fixOffsets = m.fixRotations = true;
        break;
    case 357:
        m.branch1 = BoRound;
        m.fixOffsets = m.fixRotations = true;
        break;
    case 358:
        m.fixOffsets = m.fixRotations = true;
        break;
    case 359:
        m.branch1 = m.branch2 = BoRound;
        m.fixOffsets = m.fixRotations = true;
        break;
    default:
        break;
    }
    return m;
}

// A pieces option: 0 none, 1, 2 or 4 (3 means 4).
int32_t BoPieces(double v)
{
    // Text or damaged values can arrive as NaN or infinity, and converting those to an integer is
    // undefined, so they are caught first and count as no pieces.
    if (!std::isfinite(v) || v < 0)
        return 0;
    // The stored value is a list index, not a count: 0, 1 and 2 stand for themselves, while index
    // 3 is the four-piece entry. A value of 2.7 is cut to 2, and 5 is held at 3 and so gives 4.
    const int32_t p = std::min(3, int32_t(v));
    return p == 3 ? 4 : p;
}

} // namespace

// Number 0 makes an empty object with no parameters, to be filled later. Otherwise the version
// starts at 1, so the first SetUpParameters walks through each later step and appends the
// remaining dimensions and options.
OvalBranchOnStraight::OvalBranchOnStraight(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareConstructorParameters();
    paramVersion = 1;
}

OvalBranchOnStraight::~OvalBranchOnStraight()
{
    ClearElements();
}

// The pointers are set to null as well as freed because Calculate can return early, and the
// callers take a null element to mean that there is nothing to build.
void OvalBranchOnStraight::ClearElements()
{
    delete straight;
    delete reducer;
    straight = nullptr;
    reducer = nullptr;
    for (OvalBranchPlace& b : branches)
        b = OvalBranchPlace();
    for (BranchOnOvalBaseElement*& e : branchElements) {
        delete e;
        e = nullptr;
    }
}

void OvalBranchOnStraight::DeclareConstructorParameters()
{
    auto dim = [&](int32_t i, double v, int32_t caption, int32_t unit) {
        AddDim(new (std::nothrow) PatternDim(i, v, caption, unit), 0);
    };
    dim(0, 400, 50, kBoLength);
    dim(1, 300, 1, kBoLength);
    dim(2, 1000, 120, kBoLength);
    dim(3, 50, 119, kBoLength);
    dim(4, 50, 77, kBoLength);
    // Each branch place owns a block of eight dimensions starting at 5 + 8 * i, so the first has 5
    // to 12 and the second 13 to 20. In the order of the block they are width, depth, length,
    // angle, position, offset, rotation and end length. The rest of the class reaches them as k +
    // 5 to k + 12 with k = 8 * i.
    for (int32_t i = 0; i < BranchPlaces; ++i) {
        const int32_t k = 8 * i;
        dim(k + 5, 300, 1118, kBoLength);
        dim(k + 6, 200, 1119, kBoLength);
        dim(k + 7, 200, 1090, kBoLength);
        dim(k + 8, 45, 3, kBoNone);
        dim(k + 9, 288, 1048, kBoLength);
        dim(k + 10, 0, 967, kBoLength);
        dim(k + 11, i == 0 ? 90 : 270, 1091, kBoNone);
        dim(k + 12, 50, 1047, kBoLength);
    }
    static const int32_t yesNo[] = {65, 66, -1}, noneYes[] = {1132, 66, -1},
                         ends[] = {113, 114, 115, -1};
    AddOption(new (std::nothrow) PatternSelectOption(0, 1, 1127, yesNo), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 1, 1126, noneYes), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 1506, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(3, 0, 1507, ends), 0);
    AddOption(new (std::nothrow) PatternRealOption(4, 0, 0, 360, 98), 0);
}

// Applies the fixed rules of the pattern on each call and runs each version step once. The steps
// must stay in rising order, because each appends at the index the step before left free. An early
// return leaves the version where it stopped, so later code must not assume the highest indices
// exist.
void OvalBranchOnStraight::SetUpParameters()
{
    // An object read without its parameters has nothing to set up.
    if (GetDimCount() < 21 || GetOptionCount() < 5)
        return;
    const BoModes m = BoModesOf(number);
    // Entries are stored by their place in the list, so reordering one changes the meaning of
    // saved values. In bodyPieces, for instance, index 3 is the entry that BoPieces turns into 4.
    static const int32_t ends[] = {113, 114, 115, -1}, pieces[] = {990, 991, 992, -1},
                         yesNo[] = {65, 66, -1}, noYes[] = {66, 65, -1},
                         centred[] = {837, -1}, seams[] = {1471, 1472, 160, 1709, 1352, -1},
                         across[] = {1123, 1124, 837, -1}, up[] = {1121, 1122, 837, -1},
                         bodyPieces[] = {38, 990, 991, 992, -1},
                         reducerPieces[] = {990, 991, 992, 38, -1};
    // Appends only when the index is the next free one, so a dimension that was already read is
    // not added twice.
    auto addDim = [&](int32_t i, double v, int32_t caption) {
        if (GetDimCount() == i)
            AddDim(new (std::nothrow) PatternDim(i, v, caption, kBoLength), 0);
    };
    // Takes over the option it is given: the option is either handed on to AddOption or deleted
    // here, as when its index is already filled.
    auto addOption = [&](int32_t i, PatternOption* option) {
        if (GetOptionCount() == i && option)
            AddOption(option, 0);
        else
            delete option;
    };
    for (int32_t i : {3, 4, 12, 20})
        SetDimSingleChoice(i, false);
    // The handle has no body length or body end lengths. Its branch stands at 90 degrees with a
    // fixed length, and its position is unused, so PrepareBranch falls back to two units.
    if (number == 580) {
        SetDimsNotUsed(2, 4);
        SetDimNotUsed(9, true);
        SetDimNotUsed(12, true);
        SetDimFixedValue(8, 90);
        SetDimFixedValue(7, 2 * GetUnitScale());
    }
    // Runs only for objects below version 9. A new object starts at version 1 and passes here on
    // its first setup, before the steps below raise the version.
    if (paramVersion < 9) {
        if (m.body == BoRound)
            SetDimNotUsed(1, true);
        if (m.branch1 == BoRound)
            SetDimNotUsed(6, true);
        if (m.branch2 == BoNone)
            SetDimsNotUsed(13, 20);
        else if (m.branch2 == BoRound)
            SetDimNotUsed(14, true);
    }
    if (m.fixOffsets) {
        SetDimFixedValue(10, 0);
        SetDimFixedValue(18, 0);
    }
    if (m.fixRotations) {
        SetDimFixedValue(11, 90);
        SetDimFixedValue(19, 270);
    }
    for (int32_t i : {9, 17})
        if (PatternDim* d = GetDim(i))
            d->SetValueList(centred, false);
    // The order of these entries gives the choice numbers 0 to 4 that Calculate switches on to
    // place the seam.
    if (PatternOption* o = GetOption(4))
        o->SetValueList(seams, false, 0, false);
    if (paramVersion < 2) {
        paramVersion = 2;
        addDim(21, 200, 210);
        addDim(22, 150, 211);
        addDim(23, 100, 1703);
        // A choice is stored in the dimension's own value as the base plus its index. Base + 2 is
        // the third entry, which Calculate resolves to half the difference between body and
        // reducer.
        addDim(24, kBoChoice + 2, 212);
        addDim(25, kBoChoice + 2, 213);
        addOption(5, new (std::nothrow) PatternSelectOption(5, 0, 1707, ends));
    }
    // The code below indexes dimensions 21 to 25 and option 5, so it must not run if they could
    // not be added.
    if (GetDimCount() < 26 || GetOptionCount() < 6)
        return;
    if (number != 889) {
        SetDimsNotUsed(21, 25);
        FixOption(5, true);
    }
    SetDimChoices(24, across, false);
    SetDimChoices(25, up, false);
    if (paramVersion < 3) {
        paramVersion = 3;
        addOption(6, new (std::nothrow) PatternSelectOption(6, 0, 1127, pieces));
    }
    if (paramVersion < 4) {
        paramVersion = 4;
        addOption(7, new (std::nothrow) PatternRealOption(7, 0, 0, 100, 1700));
    }
    if (paramVersion < 5) {
        paramVersion = 5;
        addOption(8, new (std::nothrow) PatternSelectOption(8, 0, 5971, pieces));
    }
    if (GetOptionCount() < 9)
        return;
    if (number != 889)
        FixOption(8, true);
    if (paramVersion < 6) {
        paramVersion = 6;
        addDim(26, GetUnitScale() / 25, 7230);
        addOption(9, new (std::nothrow) PatternSelectOption(9, 0, 7228, noYes));
        addOption(10, new (std::nothrow) PatternSelectOption(10, 0, 7229, yesNo));
        // The handle sizes and count.
        const double handle[] = {40, 10, 10, 5, 100};
        for (int32_t j = 0; j < 5; ++j)
            addDim(27 + j, handle[j], 7231 + j);
        addOption(11, new (std::nothrow) PatternIntegerOption(11, 6, 2, 11, 7236));
    }
    if (!(GetDimCount() >= 32 && GetOptionCount() >= 12))
        return;
    if (number == 580) {
        for (int32_t i : {0, 1, 4, 7})
            FixOption(i, false);
    } else {
        SetDimsNotUsed(26, 31);
        for (int32_t i : {9, 10, 11})
            FixOption(i, true);
    }
    FixOption(6, true);
    for (int32_t i : {0, 1})
        if (PatternOption* o = GetOption(i))
            o->SetChoices(bodyPieces);
    if (paramVersion < 10) {
        paramVersion = 10;
        for (int32_t i = 5; i <= 20; ++i)
            if (PatternDim* d = GetDim(i))
                d->group = i <= 12 ? 1 : 2;
    }
    if (paramVersion < 11) {
        paramVersion = 11;
        addOption(12, new (std::nothrow) PatternSelectOption(12, 0, 9529, yesNo));
    }
    if (number == 580)
        FixOption(12, true);
    if (paramVersion < 12) {
        paramVersion = 12;
        addOption(13, new (std::nothrow) PatternRealOption(13, 0, -1000, 1000, 1733, kBoLength));
    }
    if (!HasParameters())
        return;
    if (paramVersion < 13) {
        paramVersion = 13;
        SetOptionChoices(8, reducerPieces, false);
        // The entry for no pieces is index 0 in the body's list but index 3 in the reducer's new
        // list. A body set to no pieces therefore gives the reducer 3, which Calculate reads as 0
        // pieces.
        if (GetOptionValue(0) == 0)
            GetOptionValue(8) = 3;
    }
    if (paramVersion < 17)
        paramVersion = 17;
    SetDimCaption(5, 1118);
    SetDimCaption(6, 1119);
    SetDimCaption(13, 1118);
    SetDimCaption(14, 1119);
    SetDimCaption(0, 50);
    SetDimCaption(1, 1);
    SetDimCaption(11, 9533);
}

// The order of the AddConnector calls sets the end numbers used elsewhere: 1 is the body's start,
// 2 the far end, 3 and 4 the branches. For pattern 889 end 2 takes the reducer's sizes, and the
// last call adds end 5, the joint between body and reducer, with the body's sizes.
void OvalBranchOnStraight::SetUpConnectors()
{
    const bool reducing = number == 889;
    AddConnector(0, 1, 3, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
    AddConnector(reducing ? 21 : 0, reducing ? 22 : 1, 3, -1, nullptr, 1);
    AddConnector(5, 6, 3, -1, u"#1", 1);
    AddSeam(2, 2, u"#1", -1);
    if (number != 114 && number != 355 && number != 356 && number != 580) {
        AddConnector(13, 14, 3, -1, u"#2", 1);
        AddSeam(3, 3, u"#2", -1);
    }
    if (reducing)
        AddConnector(0, 1, 3, -1, nullptr, 1);
}

bool OvalBranchOnStraight::UsesElement()
{
    return HasParameters() && GetOptionValue(12) == 1;
}

Pattern* OvalBranchOnStraight::GetMainElement()
{
    return straight;
}

int32_t OvalBranchOnStraight::GetCategory()
{
    if (number == 355 || number == 580)
        return 4;
    if (number == 831 || number == 889)
        return 12;
    return 8;
}

int32_t OvalBranchOnStraight::GetEndCode(int32_t end)
{
    return end == 2 ? 7 : end == 3 ? 15 : 2;
}

// Tells whether the body is part of the piece at all. This differs from its piece count: outside
// patterns 114 and 580 a body with 0 pieces is still checked and drawn in 3D, and only its flat
// parts are left out.
bool OvalBranchOnStraight::IncludesBody()
{
    if (number == 580)
        return false;
    if (number == 114)
        return HasParameters() && GetOptionValue(0) != 0;
    return true;
}

double OvalBranchOnStraight::GetLength()
{
    return HasParameters() ? GetDimValue(2) : 0;
}

// Shape 2 is round and shape 3 oval. Equal width and depth count as round, and so does a depth
// that is not used; the width dimension then serves for both sizes.
int32_t OvalBranchOnStraight::SetRoundOrOvalEnd(int32_t end, int32_t widthDim, int32_t depthDim,
                                               double w, double d)
{
    const int32_t shape = w == d || !IsDimUsed(depthDim) ? 2 : 3;
    SetEnd(end, widthDim, shape == 2 ? widthDim : depthDim, shape, -1, nullptr, 0, 1);
    return shape;
}

// Works out one branch from its block of dimensions and needs W and L to be set already. The place
// is reset first, so a branch with no width or depth leaves made false and MakeBranchElement skips
// it.
void OvalBranchOnStraight::PrepareBranch(int32_t i)
{
    OvalBranchPlace& b = branches[i];
    b = OvalBranchPlace();
    const int32_t k = 8 * i, end = i + 3;
    double w = IsDimUsed(k + 5) ? GetDimValue(k + 5) : 0;
    double d = w;
    if (IsDimUsed(k + 6))
        d = GetDimValue(k + 6);
    else if (GetDim(k + 6))
        GetDimValue(k + 6) = w;
    if (number != 580)
        SetRoundOrOvalEnd(end, k + 5, k + 6, w, d);
    AdjustEndPairForConnector(w, d, 0, 3, end, 0);
    if (!(w > 0) || !(d > 0))
        return;
    b.width = w;
    b.depth = d;
    b.angle = GetDimValue(k + 8);
    b.offset = GetDimValue(k + 10);
    b.rotation = GetDimValue(k + 11);
    b.endLength = IsDimUsed(k + 12) ? GetEndSize(k + 12, end, 0, 0) : 0;
    b.length = GetDimValue(k + 7);
    const double s = SinDeg(b.angle);
    const bool centred = std::isfinite(GetDimValue(k + 9)) && GetDimChoice(k + 9) == 0;
    // Despite its name this is the distance from the body's start to the near edge of the foot.
    // The foot is w / s long along the body, so with L 1000, width 300 and 45 degrees it is 424.3
    // long and the position is (1000 - 424.3) / 2 = 287.9.
    if (centred)
        b.centrePos = (L - w / s) / 2;
    else
        b.centrePos = IsDimUsed(k + 9) ? GetDimValue(k + 9) : 2 * GetUnitScale();
    SetDimResolvedValue(k + 9, b.centrePos);
    // In this mode the length and position are measured along the branch's axis from the body's
    // centre line, and are brought back to the short side and the near edge. With W 400, width 300
    // and 45 degrees the length loses 150 + 282.8 and the position changes by 200 - 212.1 = -12.1.
    // A centred position is already that of the near edge and stays.
    if (UsesAlternateDims()) {
        b.length -= (w / 2) / TanDeg(b.angle) + (W / 2) / s;
        if (!centred)
            b.centrePos += (W / 2) / TanDeg(b.angle) - (w / 2) / s;
    }
    // One NaN or infinite term makes the whole sum non-finite, so a single test covers the five
    // values.
    b.made = std::isfinite(b.length + b.centrePos + b.angle + b.rotation + b.offset);
}

void OvalBranchOnStraight::MakeBranchElement(int32_t i)
{
    const OvalBranchPlace& b = branches[i];
    if (!b.made || !straight)
        return;
    // The length is that of the branch's shorter side, from the body to
    // the free end; the element takes it along the axis, through the end
    // length to the connector.
    const double t = TanDeg(b.angle);
    // The axis is longer than the short side by half the width over the tangent. With width 300 at
    // 45 degrees that is 150, so a length of 200 and an end length of 50 give the element 400. A
    // tangent that is zero or not finite adds nothing.
    const double lean = std::isfinite(t) && t != 0 ? (b.width / 2) / t : 0;
    branchElements[i] = new (std::nothrow)
        StraightBranchOnOval(this, straight, W, bodyIsOval ? D : W, b.width, b.depth,
                             b.length + b.endLength + lean, b.centrePos, b.offset, b.rotation,
                             b.angle);
    if (branchElements[i])
        branchElements[i]->branchNumber = i + 1;
}

// Rebuilds the whole state from the parameters. The order matters: the sizes and the reducer test
// come before the body, and the body, W and L before the branches. Pointers to elements from an
// earlier call are dead afterwards.
void OvalBranchOnStraight::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    // Objects below version 9 go straight through the setup, which raises the version as it goes.
    if (paramVersion < 9)
        SetUpParameters();
    else
        EnsureSetUp();
    ClearElements();
    if (!HasParameters())
        return;
    W = GetDimValue(0);
    D = IsDimUsed(1) ? GetDimValue(1) : W;
    endLen1 = IsDimUsed(3) ? GetEndSize(3, 1, 0, 0) : 0;
    endLen2 = IsDimUsed(4) ? GetEndSize(4, 2, 0, 0) : 0;
    rW = GetDimValueOrZero(21);
    rD = GetDimValueOrZero(22);
    rL = GetDimValueOrZero(23);
    intersection = GetOptionValue(12) == 1;
    if (number == 889)
        AdjustEndPairForConnector(rW, rD, 0, 5, 2, 0);
    // A reducer with a zero size in any of its three dimensions counts as absent, and the body's
    // far end then stays end 2 with the body's own sizes.
    hasReducer = number == 889 && rL > 0 && rW > 0 && rD > 0;
    if (number != 580) {
        const int32_t shape = SetRoundOrOvalEnd(1, 0, 1, W, D);
        SetEndShape(5, shape, 1);
        if (hasReducer)
            SetRoundOrOvalEnd(2, 21, 22, rW, rD);
        else
            SetRoundOrOvalEnd(2, 0, 1, W, D);
    }
    AdjustEndPairForConnector(W, D, 0, 2, OvalCommonConnectorEnd(*this, 1, hasReducer ? 5 : 2),
                              0);
    L = IsDimUsed(2) ? GetDimValue(2) : 0;
    int32_t oval = 1;
    const bool sized = W > 0 && D > 0 && std::isfinite(W + D + L + endLen1 + endLen2);
    if (sized)
        straight = MakeStraightElementForProfile(this, W, D, L, endLen1,
                                                 hasReducer ? 0 : endLen2, intersection ? 1 : 0,
                                                 &oval);
    // DevelopBody relies on this flag: when it is false it casts the element to the round type.
    bodyIsOval = oval != 0;
    const int32_t h = GetDimChoice(24), v = GetDimChoice(25);
    // Choices 0, 1 and 2 give the full difference, nothing, or half of it, and otherwise the typed
    // value is used. With W 400 and rW 200 that makes 200, 0 or 100. The resolved offsets are
    // stored back with the dimensions below.
    rOff1 = h == 0 ? W - rW : h == 1 ? 0 : h == 2 ? (W - rW) / 2 : GetDimValueOrZero(24);
    rOff2 = v == 0 ? D - rD : v == 1 ? 0 : v == 2 ? (D - rD) / 2 : GetDimValueOrZero(25);
    SetDimResolvedValue(24, rOff1);
    SetDimResolvedValue(25, rOff2);
    if (hasReducer && sized)
        reducer = new (std::nothrow) OvalReducerElement(this, W, D, rW, rD, rL, rOff1, rOff2, 0,
                                                        endLen2, 0, 0, 0, 0, 0);
    bodyRadius = straight ? straight->radius : std::min(W, D) / 2;
    origin = Point3D(0, 0, 0);
    bodyEndPoint = Point3D(L, 0, 0);
    reducerEndPoint = reducer ? Point3D(L + rL, reducer->yOffset, reducer->zOffset)
                              : bodyEndPoint;
    for (int32_t i = 0; i < BranchPlaces; ++i) {
        PrepareBranch(i);
        MakeBranchElement(i);
    }
    bodyPieces = BoPieces(GetOptionValue(0));
    branchPieces = BoPieces(GetOptionValue(1));
    // Angles and position codes share one variable. The option's own angles run from 0 to 360 and
    // the codes start at 1000, so the two cannot be confused. Choice 0 puts the seam at the first
    // branch's rotation and choice 1 opposite it, so a rotation of 90 gives 270.
    if (!IsOptionUsed(4) || !std::isfinite(GetOptionValue(4))) {
        seamPos = 90;
    } else {
        switch (GetOptionChoice(4)) {
        case 0: seamPos = NormaliseAngle(GetDimValue(11)); break;
        case 1: seamPos = NormaliseAngle(GetDimValue(11) + 180); break;
        case 2: seamPos = 1000; break;
        case 3: seamPos = 1001; break;
        case 4: seamPos = 1002; break;
        default: seamPos = GetOptionValue(4); break;
        }
    }
    const double r = GetOptionValue(8);
    // Indices 0, 1 and 2 mean 1, 2 and 4 pieces, unlike the body's list, which begins with none.
    reducerPieces = r == 0 ? 1 : r == 1 ? 2 : r == 2 ? 4 : 0;
    developReal = GetOptionValue(7);
    if (number == 580) {
        FixOption(12, false);
        FixOption(13, false);
    } else if (intersection) {
        ShowOption(13, PatternOption::KindPlain);
    } else {
        HideOption(13, PatternOption::KindPlain);
    }
    // An offset read from a file stays a number within the option's range.
    const double offset = intersection ? GetOptionValue(13) : 0;
    intersectionOffset = std::isfinite(offset) ? std::max(-1000.0, std::min(1000.0, offset)) : 0;
}

// Returns -1 when the sizes can be built, -2 without parameters, and otherwise the index of the
// dimension to blame. The plain ranges are tested before Calculate, and the geometry on the
// elements it makes.
int32_t OvalBranchOnStraight::CheckDims(int32_t)
{
    EnsureSetUp();
    if (!HasParameters())
        return -2;
    const double s = GetUnitScale(), m = GetMaxDimValue();
    for (int32_t i = 0; i <= 2; ++i)
        if (!IsDimInRange(i, s, m))
            return i;
    for (int32_t i : {3, 4})
        if (!IsDimInRange(i, 0, m))
            return i;
    // A branch needs a width and depth, a tilt that leaves the body and a
    // length that is a number.
    for (int32_t i = 0; i < BranchPlaces; ++i) {
        const int32_t k = 8 * i;
        if (!IsDimInRange(k + 5, 0, m))
            return k + 5;
        if (!IsDimInRange(k + 6, 0, m))
            return k + 6;
        // The limits keep the sine away from zero, since the foot's length is the width divided by
        // it.
        if (!IsDimInRange(k + 8, 1, 179))
            return k + 8;
        if (!IsDimInRange(k + 7, 0, m))
            return k + 7;
        if (!IsDimInRange(k + 9, -m, m))
            return k + 9;
    }
    if (number == 889)
        for (int32_t i : {21, 22})
            if (!IsDimInRange(i, s / 5, m))
                return i;
    Calculate(0);
    if (!straight)
        return 0;
    // Without the intersection option a body that is deeper than wide is refused, and the width is
    // blamed.
    if (!intersection && straight->IsDeeperThanWide())
        return 0;
    // A branch whose profile leaves the body (an offset or size too large
    // for the body, or a start inside it) cannot be cut or developed.
    for (int32_t i = 0; i < BranchPlaces; ++i) {
        BranchOnOvalBaseElement* branch = branchElements[i];
        if (branches[i].made && (!branch || !branch->BuildEnds(nullptr, nullptr, -1)))
            return GetDimValueOrZero(8 * i + 10) != 0 ? 8 * i + 10 : 8 * i + 5;
    }
    // The foot of a branch stays within the body's length: a hole past an
    // end of the body would be cut off it. A foot longer than the body is
    // a width too large, else the position is wrong.
    if (IncludesBody() && L > 0) {
        const double tolerance = GetUnitScale() / 25000;
        for (int32_t i = 0; i < BranchPlaces; ++i) {
            BranchOnOvalBaseElement* branch = branchElements[i];
            DuctEnd* footMade = nullptr;
            if (!branch || !branch->BuildEnds(&footMade, nullptr, -1))
                continue;
            std::unique_ptr<DuctEnd> foot(footMade);
            // The limits start reversed so that the first point sets both. A foot without points
            // leaves them so and passes the test below.
            double low = 1e300, high = -1e300;
            for (int32_t k = 0; k < foot->Count(); ++k) {
                low = std::min(low, foot->GetPoint(k).x);
                high = std::max(high, foot->GetPoint(k).x);
            }
            if (low < -tolerance || high > L + tolerance)
                return high - low > L + tolerance || GetDimChoice(8 * i + 9) == 0 ? 8 * i + 5
                                                                                  : 8 * i + 9;
        }
    }
    if (IncludesBody()) {
        // A round body has one size, so W serves as its depth.
        const double depth = bodyIsOval ? straight->depth : W;
        for (int32_t i = 0; i < BranchPlaces; ++i) {
            const OvalBranchPlace& b = branches[i];
            if (!b.made)
                continue;
            if (b.depth > depth)
                return GetDimValue(8 * i + 6) == 0 || !IsDimUsed(8 * i + 6) ? 8 * i + 5
                                                                            : 8 * i + 6;
        }
    }
    return -1;
}

// Sign 1 turns a short-side length and near-edge position into values along the branch's axis from
// the body's centre line, and -1 turns them back. This is the inverse of the step in
// PrepareBranch. With body 400, width 300 and 45 degrees, a length of 200 becomes 632.8 and a
// position of 288 becomes 300.1. Both use the widths as they stand at the time of the call.
void OvalBranchOnStraight::ConvertAlternate(int32_t sign)
{
    if (!HasParameters())
        return;
    const double bodyWidth = GetDimValue(0);
    for (int32_t i = 0; i < BranchPlaces; ++i) {
        const int32_t k = 8 * i;
        if (!IsDimUsed(k + 5))
            continue;
        const double w = GetDimValue(k + 5), a = GetDimValue(k + 8);
        const double t = TanDeg(a), s = SinDeg(a);
        if (!std::isfinite(t) || t == 0 || s == 0)
            continue;
        GetDimValue(k + 7) += sign * ((w / 2) / t + (bodyWidth / 2) / s);
        // Values from the base up are stored choices, not distances. Adding to one would change or
        // destroy the choice, so a centred position is left as it is.
        if (GetDimValue(k + 9) < kBoChoice)
            GetDimValue(k + 9) += sign * ((w / 2) / s - (bodyWidth / 2) / t);
    }
}

// Leaves the values measured along the axis, the form PrepareBranch expects when UsesAlternateDims
// is true. Callers therefore use it when that mode is off.
void OvalBranchOnStraight::FromAlternateDims()
{
    ConvertAlternate(1);
}

void OvalBranchOnStraight::ToAlternateDims()
{
    ConvertAlternate(-1);
}

// The axis measures are held fixed while the widths change. Converting back then uses the new
// widths, so the short-side length and the near edge move to fit them. Converting after the change
// only would shift the branch.
void OvalBranchOnStraight::AdjustSizesForThickness()
{
    if (!UsesAlternateDims())
        FromAlternateDims();
    for (int32_t i = 0; i < BranchPlaces; ++i) {
        const int32_t k = 5 + 8 * i;
        // Here k is the branch's width, k + 1 its depth and k + 2 its length. A branch without
        // width or length is left alone.
        if (GetDimValueOrZero(k) > 0 && GetDimValueOrZero(k + 2) > 0) {
            AdjustDimByDoubleThickness(k, false);
            AdjustDimByDoubleThickness(k + 1, false);
        }
    }
    if (number == 889) {
        AdjustDimByDoubleThickness(21, false);
        AdjustDimByDoubleThickness(22, false);
    }
    AdjustDimByDoubleThickness(0, false);
    AdjustDimByDoubleThickness(1, false);
    if (!UsesAlternateDims())
        ToAlternateDims();
}

void OvalBranchOnStraight::AddConnectorAllowances()
{
    if (!UsesAlternateDims())
        FromAlternateDims();
    for (int32_t i = 0; i < BranchPlaces; ++i)
        AddConnectorAllowance(12 + 8 * i, 0);
    AddConnectorAllowance(3, 0);
    AddConnectorAllowance(4, 0);
    if (!UsesAlternateDims())
        ToAlternateDims();
}

// Adds up body, branches and reducer, less the holes. It develops and cuts the body's parts to
// count the holes, so those parts are used up by the call, and Develop starts with a fresh
// Calculate.
double OvalBranchOnStraight::SurfaceArea()
{
    Calculate(0);
    if (!straight || number == 580)
        return 0;
    double area = 0;
    const bool body = IncludesBody() && bodyPieces > 0 && L > 0;
    // For an oval body the intersection has its own area calculation, and the loop over the
    // branches further down is skipped in that case.
    if (intersection && bodyIsOval) {
        area = IntersectionSurfaceArea();
    } else if (body) {
        // A round body of width 400 and length 1000 gives pi * 400 * 1000, about 1256637. The end
        // lengths are not counted.
        area += (bodyIsOval ? straight->girth : kBoPi * W) * L;
        // Each hole takes its area once for every copy cut: a hole across
        // the wrap's seam edge is cut whole at both edges.
        DevelopBody();
        auto islands = [&]() {
            int32_t count = 0;
            for (int32_t k = 0; straight->parts && k < straight->parts->Count(); ++k)
                count += straight->parts->At(k)->Count();
            return count;
        };
        for (BranchOnOvalBaseElement* branch : branchElements) {
            if (!branch)
                continue;
            std::unique_ptr<Island> hole(branch->MakeHoleIsland());
            const int32_t before = islands();
            // The islands are counted before and after the cut, so a hole that lands on two edges
            // is subtracted twice and one that was not cut is not subtracted.
            branch->CutHoleInBody(intersectionOffset);
            if (hole) {
                hole->ClearBoxCache(1);
                area -= std::fabs(hole->GetArea()) * (islands() - before);
            }
        }
    }
    if (branchPieces > 0 && !(intersection && bodyIsOval))
        for (BranchOnOvalBaseElement* branch : branchElements)
            if (branch)
                area += branch->BranchSurfaceArea();
    if (reducer && reducerPieces > 0)
        area += reducer->SurfaceArea();
    return area;
}

// Makes the body's flat parts, which the branches then cut into, so it must come before any
// CutHoleInBody. It needs a straight element, which the callers check.
void OvalBranchOnStraight::DevelopBody()
{
    DevelopPasser passer;
    passer.AddEndNumber(1);
    // With a reducer the body ends at the joint, end 5, and the far end 2 belongs to the reducer.
    passer.AddEndNumber(hasReducer ? 5 : 2);
    passer.AddEdgeCode(1);
    if (bodyIsOval) {
        straight->DevelopStraight(&passer, seamPos, bodyPieces, 0, 1, 1);
        return;
    }
    // A round body's wrap starts at the seam angle; the codes of the flat
    // positions mean nothing on it.
    if (seamPos < 1000)
        static_cast<CircStraightElement*>(straight)->seamAngles.InsertAt(seamPos, -1);
    straight->DevelopStraight(&passer, 0, bodyPieces, 0, 0, 0);
}

void OvalBranchOnStraight::DevelopBranchPlace(int32_t i)
{
    BranchOnOvalBaseElement* branch = branchElements[i];
    if (!branch)
        return;
    // The hole comes before the test on the branch's pieces, because the body needs its opening
    // even when the branch itself is not wanted as a flat part.
    if (IncludesBody() && bodyPieces > 0 && L > 0)
        branch->CutHoleInBody(intersectionOffset);
    if (branchPieces <= 0)
        return;
    DevelopPasser passer;
    passer.AddEndNumber(i >= 2 ? 3 : i + 3);
    passer.AddEndNumber(0);
    passer.AddEdgeCode(i >= 2 ? 2 : i + 2);
    passer.AddReal(developReal);
    branch->SetSeamPositions(0, branchPieces);
    if (branch->DevelopBranch(&passer))
        branch->OutputParts(-1, nullptr, 0, 0);
}

// Produces the flat parts of the piece. The handle, pattern 580, gives none here.
void OvalBranchOnStraight::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!straight || number == 580)
        return;
    // The branches first, each cutting its hole in the developed body;
    // the body's parts follow theirs.
    const bool body = IncludesBody() && bodyPieces > 0 && L > 0;
    if (intersection && bodyIsOval) {
        DevelopIntersection();
    } else {
        if (body)
            DevelopBody();
        for (int32_t i = 0; i < BranchPlaces; ++i)
            DevelopBranchPlace(i);
        if (body) {
            // Splitting waits until the holes are in, so that they are cut into the undivided
            // wrap, and the output comes last.
            straight->SplitAtSeams();
            straight->OutputParts(-1, nullptr, 0, 0);
        }
    }
    if (reducer && reducerPieces > 0) {
        DevelopPasser passer;
        passer.AddEndNumber(5);
        passer.AddEndNumber(2);
        passer.AddEdgeCode(1);
        passer.AddEdgeCode(1);
        // The reducer runs from joint end 5 to far end 2, the reverse of the body's use of end 5
        // as its finish, and always takes seam code 1001.
        reducer->Develop(&passer, reducerPieces, 1001, 0, 0, 0);
        reducer->OutputParts(-1, nullptr, 0, 0);
    }
}

// Draws into the given model or, without one, into the object's own. If neither exists or the body
// could not be made, it does nothing.
void OvalBranchOnStraight::Build3D(Pattern3D* model)
{
    Calculate(0);
    Pattern3D* target = model ? model : model3D;
    if (!target || !straight)
        return;
    const int32_t n = GetCircleSegments();
    Pattern3D::SkinOptions options;
    // Joins two profiles of the same size with a skin. If either profile could not be made, that
    // stretch is left out.
    auto skin = [&](const Point3D& a, const Point3D& b, double w, double d) {
        std::unique_ptr<DuctEnd> p(DuctEnd::MakeForSize(a, w, d, -1, 90, n, 0, nullptr));
        std::unique_ptr<DuctEnd> q(DuctEnd::MakeForSize(b, w, d, -1, 90, n, 0, nullptr));
        if (p && q)
            target->AddSkinBetweenEnds(p.get(), q.get(), options);
    };
    // Without the body the length is 0, so only the end lengths remain, from -endLen1 to endLen2.
    // If those are zero too, finish is not past start and no skin is drawn.
    const double bodyLength = IncludesBody() ? L : 0;
    const Point3D start(-endLen1, 0, 0);
    const Point3D finish(bodyLength + (hasReducer ? 0 : endLen2), 0, 0);
    if (finish.x > start.x)
        skin(start, finish, W, D);
    // Markers count from 0 while ends count from 1, so end 1 has marker 0, the joint end 5 has
    // marker 4 and branch i has marker i + 2. The size of endCodes decides whether a marker is
    // wanted.
    if (endCodes.Count() > 0)
        target->AddEndMarker(new (std::nothrow) CADEndInfo3D(0, start, Point3D(-1, 0, 0)));
    if (reducer) {
        reducer->Build3D(target, Point3D(bodyLength, 0, 0), 0, endCodes.Count() > 1 ? 2 : 0);
    } else if (endCodes.Count() > 1) {
        target->AddEndMarker(new (std::nothrow) CADEndInfo3D(1, finish, Point3D(1, 0, 0)));
    }
    if (hasReducer && endCodes.Count() > 4)
        target->AddEndMarker(new (std::nothrow)
                                 CADEndInfo3D(4, Point3D(bodyLength, 0, 0), Point3D(1, 0, 0)));
    // Each branch from its foot on the body out to its connector.
    for (int32_t i = 0; i < BranchPlaces; ++i) {
        BranchOnOvalBaseElement* branch = branchElements[i];
        DuctEnd* footMade = nullptr;
        DuctEnd* freeMade = nullptr;
        if (!branch || !branch->BuildBranch(target, i + 3, nullptr, &footMade, &freeMade))
            continue;
        // The two profiles come back owned by the caller and are freed at the end of each pass.
        std::unique_ptr<DuctEnd> foot(footMade), free(freeMade);
        if (endCodes.Count() > i + 2)
            target->AddEndMarker(new (std::nothrow)
                                     CADEndInfo3D(i + 2, free->Centre, branch->axis));
    }
    if (IncludesBody())
        Add3DDimensions(target);
    // The handle's round grip across its branch.
    if (number == 580 && GetOptionValue(10) == 1 && bodyRadius > 0) {
        // A first branch that was not made counts as width 0, which puts the grip's point at the
        // origin.
        const double w = branches[0].made ? branches[0].width : 0;
        target->AddRoundPiece(Point3D(0, w / 2, 0), 2 * bodyRadius, 1, 0, 0, 0, 0, 0, 0,
                              Point3D(), 0, -1, 0);
    }
}

// Needs the elements and points that Calculate leaves. The sizes shown come from the dimensions as
// entered, while the branch points come from the first branch's element.
void OvalBranchOnStraight::Add3DDimensions(Pattern3D* model)
{
    if (!model || !straight || !WantsDimAnnotations())
        return;
    const double w = GetDimValueOrZero(0), d = GetDimValueOrZero(1);
    const double e1 = GetDimValueOrZero(3), e2 = GetDimValueOrZero(4);
    const double e12 = GetDimValueOrZero(12), ws = straight->width;
    auto dim = [&](int32_t i, const Point3D& a, const Point3D& b, int32_t colour) {
        if (IsDimAnnotated(i, false))
            model->AddDimension(i, a, b, colour);
    };
    model->AddSeamLabel(origin + Point3D(L / 2, -ws / 2, 0), 9, 0, 0, 1);
    dim(0, Point3D(-e1, w / 2, 0), Point3D(-e1, -w / 2, 0), 9);
    dim(1, Point3D(-e1, 0, d / 2), Point3D(-e1, 0, -d / 2), 36);
    dim(2, origin + Point3D(0, w / 2, 0), bodyEndPoint + Point3D(0, w / 2, 0), 9);
    dim(3, Point3D(0, -w / 2, 0), Point3D(-e1, -w / 2, 0), 9);
    // With a reducer the far end and its width are the reducer's, so the end length is drawn
    // beyond it rather than beyond the body.
    const Point3D farEnd = reducer ? reducerEndPoint : bodyEndPoint;
    const double farWidth = reducer ? rW : w;
    dim(4, farEnd - Point3D(0, farWidth / 2, 0), farEnd + Point3D(e2, -farWidth / 2, 0), 9);
    model->AddConnectorLabel(origin, 9, 0, 0, 0, 1, 0, 1);
    model->AddConnectorLabel(farEnd, 9, 0, 0, 0, 2, 0, -1);
    // The first branch: its foot's front E on the body, Hb up its short
    // side, K on its axis there and M at its connector.
    if (BranchOnOvalBaseElement* first = branchElements[0]) {
        const OvalBranchPlace& b = branches[0];
        // Half the foot's length past its middle is the edge farther from the body's start. The
        // near edge, used for dimension 9, lies the same distance the other way.
        const Point3D e = first->surfacePoint + Point3D(first->footprint / 2, 0, 0);
        const Point3D hb = e + first->axis * b.length;
        const Point3D k = hb + first->along * (b.width / 2);
        const Point3D m = k + first->axis * b.endLength;
        const Point3D outer = m + first->along * (b.width / 2);
        dim(10, outer, outer - first->side * b.offset, 18);
        const Point3D rim = k + first->along * (b.width / 2);
        dim(12, rim, rim + first->axis * e12, 9);
        // These four are drawn at the short side and the near edge, which are not the measured
        // places when the alternate dimensions are in use.
        if (!UsesAlternateDims()) {
            dim(5, m + first->along * (b.width / 2), m - first->along * (b.width / 2), 9);
            dim(6, m + first->side * (b.depth / 2), m - first->side * (b.depth / 2), 36);
            dim(7, e, hb, 9);
            const Point3D start = first->surfacePoint - Point3D(first->footprint / 2, 0, 0);
            dim(9, Point3D(0, start.y, start.z), start, 9);
        }
    }
    for (int32_t i = 0; i < BranchPlaces; ++i)
        if (BranchOnOvalBaseElement* branch = branchElements[i])
            model->AddConnectorLabel(branch->freeEndCentre, 9, 0, 0, 0, i + 3, 0, 1);
    if (!reducer)
        return;
    const double d21 = GetDimValueOrZero(21), d22 = GetDimValueOrZero(22);
    const Point3D r = reducerEndPoint;
    dim(21, r + Point3D(e2, -d21 / 2, 0), r + Point3D(e2, d21 / 2, 0), 9);
    dim(22, r + Point3D(e2, 0, -d22 / 2), r + Point3D(e2, 0, d22 / 2), 36);
    // The line is set at the lower of the two sides, so it clears both. A body of 400 around y = 0
    // and a reducer end of 200 at y = 0 give -200 and -100, and -200 is taken.
    const double low = std::min(bodyEndPoint.y - w / 2, r.y - d21 / 2);
    dim(23, Point3D(bodyEndPoint.x, low, 0), Point3D(r.x, low, 0), 73);
    // Each offset starts at the edge of the reducer's far end and runs outward by the resolved
    // amount, so a chosen position is drawn with its real distance.
    dim(24, r + Point3D(0, d21 / 2, 0), r + Point3D(0, d21 / 2 + rOff1, 0), 9);
    dim(25, r - Point3D(0, 0, d22 / 2), r - Point3D(0, 0, d22 / 2 + rOff2), 36);
    model->AddConnectorLabel(bodyEndPoint, 9, 0, 0, 0, 5, 0, 1);
}
