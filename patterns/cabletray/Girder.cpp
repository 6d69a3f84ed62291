// The girder: its parameters by version, the resolution of its dims into a
// steel section element, its checks, 3D model and dimensions.
#include "patterns/cabletray/Girder.h"

#include <cmath>
#include <memory>
#include <new>

#include "item/ItemStruct.h"
#include "patterns/elements/StructuralElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

const int32_t kYesNo[] = {65, 66, -1};
const int32_t kNoYes[] = {66, 65, -1};

} // namespace

// Number 0 makes a bare object without dims, which SetUpParameters leaves alone because it finds
// fewer than 10. Any other number gets dims 0 to 9 and option 0, the set that the versioned steps
// build on.
Girder::Girder(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const double values[10] = {600, 300, 3000, 30, 30, 0, 0, 15, 0, 0};
    const int32_t captions[10] = {1, 50, 197, 155, 155, 69, 69, 10, 3, 3};
    for (int32_t i = 0; i < 10; ++i)
        AddDimAt(i, values[i], captions[i], PatternDim::UnitLength);
    static const int32_t kinds[] = {1810, 161, 3, 34, -1};
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 16, kinds), 0);
}

Girder::~Girder()
{
    delete element;
}

// Lets each version step run once. From paramVersion 3, Step(2) and Step(3) return false, then
// Step(4) returns true and records 4. The steps must stay in ascending order: a later one run
// first would shut out those before it.
bool Girder::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

void Girder::AddDimAt(int32_t i, double value, int32_t caption, int32_t unit)
{
    if (PatternDim* dim = new (std::nothrow) PatternDim(i, value, caption, unit))
        AddDim(dim, 0);
}

bool Girder::SetStraightLength(double length)
{
    GetDimValue(2) = length;
    return true;
}

// Brings an item from its stored version up to the newest by running just the steps it lacks.
// Calculate and CheckDims read dims and options by the indexes given here, so a new one belongs in
// a new step at the end. Calls outside a step run every time.
void Girder::SetUpParameters()
{
    if (GetDimCount() < 10)
        return;
    if (Step(2)) {
        static const int32_t turns[] = {2592, 2593, -1};
        AddOption(new (std::nothrow) PatternSelectOption(1, 0, 1091, turns), 0);
        AddDimAt(10, 0, 3, PatternDim::UnitLength);
        AddDimAt(11, 0, 3, PatternDim::UnitLength);
    }
    if (Step(3)) {
        static const int32_t kinds[] = {1810, 161, 3, 34, 142, 4738, -1};
        // The first four codes keep their places, so choices already made still point at the same
        // kind.
        SetOptionChoices(0, kinds, false);
        SetDimCaption(7, 4739);
        AddDimAt(12, 0, 199, PatternDim::UnitLength);
        AddDimAt(13, 0, 199, PatternDim::UnitLength);
    }
    if (Step(4))
        AddOption(new (std::nothrow) PatternSelectOption(2, 0, 4240, kNoYes), 0);
    if (Step(5)) {
        const double values[6] = {500, 200, 100, 200, 400, 0};
        const int32_t captions[6] = {1458, 1459, 1386, 3856, 1389, 202};
        for (int32_t i = 0; i < 6; ++i)
            AddDimAt(14 + i, values[i], captions[i], PatternDim::UnitLength);
    }
    SetDimSingleChoice837(15, false);
    SetDimSingleChoice(18, false);
    SetDimSingleChoice(19, false);
    if (Step(6)) {
        static const int32_t shapes[] = {142, 34, 3389, -1};
        AddOption(new (std::nothrow) PatternSelectOption(3, 0, 1730, shapes), 0);
    }
    if (Step(7))
        AddOption(new (std::nothrow) PatternSelectOption(4, 0, 5208, kYesNo), 0);
    if (Step(8))
        AddOption(new (std::nothrow) PatternSelectOption(5, 0, 1810, kYesNo), 0);
    for (int32_t i : {4, 6, 7, 13})
        SetDimSingleChoice(i, false);
    // Dims 8 to 11 hold the end cut angles but are added as lengths. The unit is taken off on each
    // call, after step 2 has added dims 10 and 11.
    for (int32_t i = 8; i <= 11; ++i)
        if (PatternDim* dim = GetDim(i))
            dim->unitKind = PatternDim::UnitNone;
    if (Step(9))
        AddOption(new (std::nothrow) PatternSelectOption(6, 1, 186, kYesNo), 0);
    if (Step(10)) {
        AddDimAt(20, 0, 7285, PatternDim::UnitNone);
        AddDimAt(21, 0, 7282, PatternDim::UnitNone);
    }
    if (Step(11)) {
        AddDimAt(22, 0, 8385, PatternDim::UnitLength);
        AddDimAt(23, 0, 8385, PatternDim::UnitLength);
        SetDimSingleChoice7626(22, true);
        SetDimSingleChoice7626(23, true);
    }
    if (Step(12))
        AddOption(new (std::nothrow) PatternIntegerOption(7, 0, 0, 360, 8807), 0);
    if (Step(13)) {
        static const int32_t modes[] = {65, 979, 980, 2601, -1};
        AddOption(new (std::nothrow) PatternSelectOption(8, 0, 2953, modes), 0);
    }
    if (Step(14)) {
        static const int32_t shapes[] = {9302, 34, 3389, 385, -1};
        SetOptionChoices(3, shapes, false);
        // The groups pair each dim with its second value: 12 with 22, read as L1 and L1b, and 13
        // with 23, read as L2 and L2b.
        SetDimGroups(12, 12, 1);
        SetDimGroups(22, 22, 1);
        SetDimGroups(13, 13, 2);
        SetDimGroups(23, 23, 2);
        for (int32_t i = 8; i <= 11; ++i)
            SetDimCaption(i, 9540 + (i - 8));
    }
}

void Girder::SetUpConnectors()
{
    AddConnector(1, 0, 1, -1, nullptr, 1);
    AddConnector(1, 0, 1, -1, nullptr, 1);
}

void Girder::AdjustSizesForThickness()
{
    for (int32_t i : {0, 1, 3, 4, 7})
        AdjustDimByDoubleThickness(i, false);
}

// Reads the dims and options into the fields, settles the derived ones, then builds a fresh
// element from the result. CheckDims and Build3D call this themselves. A pointer taken from
// Element() earlier is dead afterwards.
void Girder::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    if (item && item->categoryFlags != GetCategory())
        item->categoryFlags = GetCategory();

    D = GetDimValue(0);
    W = GetDimValue(1);
    L = GetDimValue(2);
    T = GetDimValue(3);
    T2 = GetDimValue(4);
    tw = GetDimValue(7);
    const double cuts[4] = {GetDimValue(8), GetDimValue(9), GetDimValue(10), GetDimValue(11)};
    L1 = GetDimValue(12);
    L2 = GetDimValue(13);
    const double holeEnd = GetDimValue(14), holePos = GetDimValue(15),
                 holeWidth = GetDimValue(16), holeLength = GetDimValue(17),
                 holePitch = GetDimValue(18);
    const double countValue = GetDimValue(19);
    // A count read from a file is taken only as a whole number in range.
    int32_t holeCount = 0;
    // Derived passes through as a mark. Otherwise 4.7 becomes 4, while NaN, negative and oversized
    // counts stay 0. The range is tested before the cast because casting a double that doesn't fit
    // an int is undefined.
    if (countValue == StructuralElement::Derived)
        holeCount = static_cast<int32_t>(StructuralElement::Derived);
    else if (std::isfinite(countValue) && countValue > 0 &&
             countValue <= StructuralElement::MaxOpenings)
        holeCount = static_cast<int32_t>(countValue);
    L1b = GetDimValue(22);
    L2b = GetDimValue(23);
    kind = static_cast<int32_t>(GetOptionValue(0));
    const int32_t orientation = static_cast<int32_t>(GetOptionValue(1));
    const int32_t hollow = static_cast<int32_t>(GetOptionValue(2));
    int32_t shape = static_cast<int32_t>(GetOptionValue(3));
    const double lineOnly = GetOptionValue(4);
    const double boxed = GetOptionValue(5);

    // Only a channel may have second values of its own. This comes before the resolution below, so
    // a Derived L1 or L2 is carried over as well.
    if (kind != StructuralElement::Channel || L1b == StructuralElement::Derived)
        L1b = L1;
    if (kind != StructuralElement::Channel || L2b == StructuralElement::Derived)
        L2b = L2;

    if (kind == StructuralElement::Round) {
        HideOption(6, 3);
        SetEnd(1, 0, 0, 2, -1, nullptr, 1, 1);
        SetEnd(2, 0, 0, 2, -1, nullptr, 1, 1);
    } else {
        ShowOption(6, 3);
        const int32_t endShape = GetOptionValue(6) != 0 ? 1 : 0;
        SetEnd(1, 1, 0, endShape, -1, nullptr, 1, 1);
        SetEnd(2, 1, 0, endShape, -1, nullptr, 1, 1);
    }

    // The values go in by address, so the code below works with what comes back, kind included.
    // The trailing numbers are dim indexes in argument order: 1 and 0 for W and D, then 4, 7, 12,
    // 13, 22 and 23 for T2, tw, L1, L2, L1b and L2b.
    double outstand = 0, webHeight = 0;
    ResolveSectionDims(*this, &kind, &shape, &W, &D, &outstand, &webHeight, &T, &T2, &L1, &L2,
                       &L1b, &L2b, &tw, 1, 0, 4, 7, 12, 13, 22, 23);
    if (GetDimValue(6) == StructuralElement::Derived)
        SetDimResolvedValue(6, GetDimValue(5));

    // The slopes count only for a channel with a lip. The test needs the resolved L1 and L1b, so
    // it has to follow the call above. Otherwise both slopes stay 0 and their dims are fixed.
    double slopeTop = 0, slopeBottom = 0;
    if (kind == StructuralElement::Channel && (L1 > 0 || L1b > 0)) {
        slopeTop = GetDimValue(20);
        slopeBottom = GetDimValue(21);
        MakeDimInput(20, false);
        MakeDimInput(21, false);
    } else {
        SetDimFixed(20, false);
        SetDimFixed(21, false);
    }
    if (kind == StructuralElement::Channel) {
        MakeDimInput(22, false);
        MakeDimInput(23, false);
        SetDimCaption(12, 8384);
        SetDimCaption(13, 8384);
    } else {
        SetDimFixed(22, false);
        SetDimFixed(23, false);
        SetDimCaption(12, 199);
        SetDimCaption(13, 199);
    }

    // The old element goes first. If the allocation fails the pointer is null, which Build3D and
    // Add3DDimensions test for.
    delete element;
    element = new (std::nothrow) StructuralElement(
        this, 0, 0, position, kind, D, W, L, T, T2, tw, outstand, webHeight, cuts[0], cuts[1],
        cuts[2], cuts[3], L1, L2, boxed, lineOnly, holeEnd, holePos, holeWidth, holeLength,
        holePitch, holeCount, hollow, shape, orientation, 1, 2, 0, 0, 0, slopeTop, slopeBottom,
        L1b, L2b, StructuralElement::Derived, StructuralElement::Derived,
        StructuralElement::Derived);
    if (element)
        element->holeAngle = static_cast<int32_t>(GetOptionValue(7));
}

// Returns the index of the first dim found out of range, or -1 when none is. Pitch and count both
// Derived is caught before Calculate, since each would have to be worked out from the other.
int32_t Girder::CheckDims(int32_t)
{
    if (GetDimValue(18) == StructuralElement::Derived &&
        GetDimValue(19) == StructuralElement::Derived)
        return 19;
    Calculate(0);
    // Sizes no member can be built of.
    for (int32_t i : {0, 1, 2}) {
        const double v = GetDimValue(i);
        if (!std::isfinite(v) || v <= 0)
            return i;
    }
    for (int32_t i = 8; i <= 11; ++i) {
        const double v = GetDimValue(i);
        // With a limit of 89, 88.9 passes while 89 and -89 return the dim's index.
        if (!std::isfinite(v) || std::fabs(v) >= MaxCutAngle)
            return i;
    }
    // A derived count needs a pitch, a derived pitch at least two openings.
    const double pitch = GetDimValue(18), count = GetDimValue(19);
    if (count == StructuralElement::Derived && !(pitch > 0))
        return 18;
    if (pitch == StructuralElement::Derived && count != StructuralElement::Derived &&
        count != 0 && count < 2)
        return 19;
    if (count != StructuralElement::Derived && (count < 0 || count > StructuralElement::MaxOpenings))
        return 19;
    return -1;
}

// Recalculates, then draws into the given model or, without one, into model3D. Dimensions are left
// out when option 4 asks for the single-line display.
void Girder::Build3D(Pattern3D* model)
{
    Calculate(0);
    Pattern3D* target = model ? model : model3D;
    if (!target || !element)
        return;
    const bool round = kind == StructuralElement::Round;
    element->BuildModel(target, round ? 1 : 0, round ? 0 : 1);
    if (GetOptionValue(4) == 0)
        Add3DDimensions(target);
}

// Dimensions are laid out in a scratch model in the member's unturned frame, with X across the
// width, depth towards negative Y and Z along the length, then turned like the element and
// appended. Turning model itself would also turn what it already holds.
void Girder::Add3DDimensions(Pattern3D* model)
{
    if (!model || !element || !WantsDimAnnotations())
        return;
    std::unique_ptr<Pattern3D> scratch(new (std::nothrow) Pattern3D(this));
    if (!scratch)
        return;
    const Point3D minusZ(0, 0, -1), plusZ(0, 0, 1), plusY(0, 1, 0);
    auto dim = [&](int32_t i, Point3D a, Point3D b, const Point3D& plane) {
        if (IsDimAnnotated(i, false))
            scratch->AddDimension(i, a, b, 63, 1, &plane);
    };
    // A round section is centred on Y = 0 and the others hang below it: a depth of 600 runs from
    // 300 to -300, or from 0 to -600.
    const bool round = kind == StructuralElement::Round;
    if (round)
        dim(0, Point3D(W / 2, D / 2, 0), Point3D(W / 2, -D / 2, 0), minusZ);
    else
        dim(0, Point3D(W / 2, 0, 0), Point3D(W / 2, -D, 0), minusZ);
    dim(1, Point3D(0, 0, 0), Point3D(W, 0, 0), minusZ);
    const Point3D lengthStart = round ? Point3D(W / 2, D / 2, 0) : Point3D(W / 2, 0, 0);
    dim(2, lengthStart, lengthStart + Point3D(0, 0, L), plusY);
    if (kind == 0 || kind == 2 || kind == 5)
        dim(3, Point3D(W / 2, 0, L), Point3D(W / 2, -T, L), plusZ);
    else if ((kind == 3 || kind == 4) && GetOptionValue(2) != 0) {
        const Point3D p = kind == 4 ? Point3D(W / 2, D / 2, L) : Point3D(W / 2, 0, L);
        dim(3, p, p - Point3D(0, T, 0), plusZ);
    }
    if (kind == 0 || kind == 1 || kind == 2 || kind == 5) {
        // Kinds 0 and 5 have tw centred in the width, the other two start it at X = 0. With W 300
        // and tw 15 the centred one runs from 142.5 to 157.5.
        const Point3D p = kind == 0 || kind == 5 ? Point3D(W / 2 - tw / 2, -D / 2, L)
                                                 : Point3D(0, -D / 2, L);
        dim(7, p, p + Point3D(tw, 0, 0), plusZ);
    }
    if (kind == 0 || kind == 1) {
        const Point3D top = element->farTopRight - Point3D(0, L1, 0);
        dim(12, top, top + Point3D(0, L1, 0), plusZ);
        dim(13, top, top - Point3D(L2, 0, 0), plusZ);
        const Point3D bottom = element->farBottomRight + Point3D(0, L1b, 0);
        dim(22, bottom, bottom - Point3D(0, L1b, 0), plusZ);
        dim(23, bottom, bottom - Point3D(L2b, 0, 0), plusZ);
    }
    double ax = element->rotationX, ay = element->rotationY;
    const double az = element->rotationZ;
    if (element->orientation == 1) {
        ax -= 90;
        ay -= 90;
    }
    // Rotations don't commute, so the order Y, X, Z has to stay; angles of 0 are skipped.
    const Point3D zero;
    if (ay != 0)
        scratch->Rotate(0, ay, 0, &zero);
    if (ax != 0)
        scratch->Rotate(ax, 0, 0, &zero);
    if (az != 0)
        scratch->Rotate(0, 0, az, &zero);
    model->Append(scratch.get(), 0);
}
