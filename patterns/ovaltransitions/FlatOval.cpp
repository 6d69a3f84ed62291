/*
 * Works out a reducer between two flat-oval ends of different size and position, and has one
 * reducer element flatten, measure or draw it. Calculate discards the old element and makes a new
 * one from the current sizes, offsets, collars and extensions. Develop, SurfaceArea and Build3D
 * each call it first, and CheckDims calls it too, so an element pointer obtained earlier must not
 * be kept across these calls. The pattern number decides which extensions, seams and piece counts
 * can be chosen.
 */
#include "patterns/ovaltransitions/FlatOval.h"

#include <cmath>
#include <new>

#include "patterns/ductend/DevelopPasser.h"
#include "patterns/elements/OvalReducerElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr int32_t kFoLength = PatternDim::UnitLength;

} // namespace

FlatOval::FlatOval(int32_t patternNumber)
{
    // Number 0 declares nothing, which leaves an object whose parameters have to come from
    // elsewhere.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    static const int32_t pieces[] = {991, 992, 990, -1}, ends[] = {113, 114, 115, -1};
    AddDim(new (std::nothrow) PatternDim(0, 400, 2346, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(1, 200, 2347, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(2, 400, 2346, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(3, 200, 2347, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(4, 600, 120, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(5, 200, 212, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(6, 200, 213, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(7, 50, 119, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(8, 50, 77, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(9, 50, 1380, kFoLength), 0);
    AddDim(new (std::nothrow) PatternDim(10, 50, 1380, kFoLength), 0);
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 99, pieces), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 1504, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 1505, ends), 0);
    // Version 1 covers the eleven dimensions and three options above; options 3 to 7 are appended
    // by SetUpParameters.
    paramVersion = 1;
}

FlatOval::~FlatOval()
{
    delete element;
}

Pattern* FlatOval::GetMainElement()
{
    return element;
}

void FlatOval::SetUpParameters()
{
    // An object read without its parameters has nothing to set up.
    if (GetDimCount() < 11 || GetOptionCount() < 3)
        return;
    static const int32_t seams[] = {2346, 2347, 160, -1}, yesNo[] = {65, 66, -1},
                         across[] = {1123, 1124, 837, -1}, up[] = {1121, 1122, 837, -1};
    // Takes ownership of the option and adds it only if its index is the next free one, otherwise
    // deletes it. This keeps each option's index equal to its place, even when an object already
    // holds some of the later options. A null option is harmless, as deleting null does nothing.
    auto addOption = [&](int32_t i, PatternOption* option) {
        if (GetOptionCount() == i && option)
            AddOption(option, 0);
        else
            delete option;
    };
    // The steps run in ascending order because each relies on the options before it being in
    // place. A new object with 3 options leaves at version 5 with 8.
    if (paramVersion < 2) {
        paramVersion = 2;
        addOption(3, new (std::nothrow) PatternSelectOption(3, 0, 98, seams));
    }
    if (paramVersion < 3) {
        paramVersion = 3;
        addOption(4, new (std::nothrow) PatternRealOption(4, 0, 0, 2147483647.0, 4812, kFoLength));
        addOption(5, new (std::nothrow) PatternRealOption(5, 0, 0, 2147483647.0, 4813, kFoLength));
    }
    if (paramVersion < 4) {
        paramVersion = 4;
        addOption(6, new (std::nothrow) PatternSelectOption(6, 0, 6310, yesNo));
    }
    if (paramVersion < 5) {
        paramVersion = 5;
        addOption(7, new (std::nothrow) PatternSelectOption(7, 1, 6589, yesNo));
    }
    if (!HasParameters())
        return;
    // Extensions belong to number 132 alone, and so do options 4, 5 and 7, the last of which
    // DevelopsCollars reads.
    if (number != 132) {
        SetDimNotUsed(7, true);
        SetDimNotUsed(8, true);
        FixOption(4, true);
        FixOption(5, true);
        FixOption(7, true);
    }
    SetDimChoices(5, across, false);
    SetDimChoices(6, up, false);
    // Number 163 alone has a free seam choice; SeamCode gives the other numbers a set code.
    if (number != 163)
        FixOption(3, true);
    if (number == 132 || number == 163)
        ShowOption(0, PatternOption::KindSelect);
    else
        FixOption(0, true);
    SetDimCaption(7, 1497);
    SetDimCaption(8, 1498);
    SetDimSingleChoice(9, false);
    SetDimSingleChoice(10, false);
}

void FlatOval::SetUpConnectors()
{
    AddConnector(0, 1, 3, -1, nullptr, 1);
    AddConnector(2, 3, 3, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
}

bool FlatOval::SetFromValueList(const double* values)
{
    if (!HasParameters())
        return false;
    for (int32_t i = 0; i <= 4; ++i)
        SetDimFromList(i + 1, i, values);
    // From here the list order departs from the dimension order: places 6 and 7 hold the
    // extensions, dimensions 7 and 8, and places 8 and 9 the offsets, dimensions 5 and 6.
    SetDimFromList(8, 5, values);
    SetDimFromList(9, 6, values);
    SetDimFromList(6, 7, values);
    SetDimFromList(7, 8, values);
    SetDimFromList(17, 9, values);
    SetDimFromList(18, 10, values);
    SetOptionFromList(1, 1, values);
    SetOptionFromList(2, 2, values);
    EnsureSetUp();
    return true;
}

// Either pointer may be null when the caller wants just one of the two indexes.
bool FlatOval::GetOffsetDims(int32_t* first, int32_t* second)
{
    if (first)
        *first = 5;
    if (second)
        *second = 6;
    return true;
}

// The full length, extensions included. It is read straight from the parameter, so unlike the
// other queries it leaves the element alone.
double FlatOval::GetLength()
{
    return HasParameters() ? GetDimValue(4) : 0;
}

void FlatOval::AdjustSizesForThickness()
{
    for (int32_t i = 0; i <= 3; ++i)
        AdjustDimByDoubleThickness(i, false);
}

void FlatOval::AddConnectorAllowances()
{
    AddConnectorAllowance(9, 0);
    AddConnectorAllowance(10, 0);
}

// For number 163 choices 0 and 1 give 1001 and 1002, and any other value gives 1000.
int32_t FlatOval::SeamCode()
{
    if (number == 122)
        return 1001;
    if (number == 163) {
        const double v = GetOptionValue(3);
        return v == 0 ? 1001 : v == 1 ? 1002 : 1000;
    }
    return 1000;
}

bool FlatOval::DevelopsCollars()
{
    return HasParameters() && IsOptionUsed(7) && GetOptionValue(7) != 0;
}

void FlatOval::Calculate(int32_t)
{
    // The old results go before the parameter test, so an object without parameters ends with a
    // null element instead of a stale one. The callers test for that null.
    keyPoints.RemoveAll();
    delete element;
    element = nullptr;
    EnsureSetUp();
    if (!HasParameters())
        return;
    width1 = GetDimValue(0);
    depth1 = GetDimValue(1);
    width2 = GetDimValue(2);
    depth2 = GetDimValue(3);
    // The larger end keeps its size reference (kind 1), the smaller its own
    // (kind 2); equal widths count end 1 as the larger.
    const bool firstSmaller = GetDimValue(2) > GetDimValue(0);
    AdjustEndPairForConnector(width1, depth1, firstSmaller ? 2 : 1, firstSmaller ? 2 : 1, 1, 0);
    AdjustEndPairForConnector(width2, depth2, firstSmaller ? 1 : 2, firstSmaller ? 1 : 2, 2, 0);
    length = GetDimValue(4);
    const int32_t h = GetDimChoice(5), v = GetDimChoice(6);
    // Choice 0 puts the whole size difference into the offset, 1 none, 2 half, and otherwise the
    // entered value counts. Widths of 400 and 300 give 100, 0 or 50. The widths are the ones
    // adjusted for connectors, so this has to follow the adjustment.
    offsetH = h == 0 ? width1 - width2 : h == 1 ? 0 : h == 2 ? (width1 - width2) / 2
                                                              : GetDimValue(5);
    offsetV = v == 0 ? depth1 - depth2 : v == 1 ? 0 : v == 2 ? (depth1 - depth2) / 2
                                                              : GetDimValue(6);
    // Stores the worked-out offsets with their dimensions, so that a choice also has a number to
    // show.
    SetDimResolvedValue(5, offsetH);
    SetDimResolvedValue(6, offsetV);
    extension1 = GetDimValueOrZero(7);
    extension2 = GetDimValueOrZero(8);
    collar1 = GetEndSize(9, 1, 0, 0);
    collar2 = GetEndSize(10, 2, 0, 0);
    // The gap is the step left on the side opposite the offset, so offset and gap add up to the
    // size difference. It turns negative when end 2 is the larger: 300 to 400 with offset 0 gives
    // -100.
    gapH2 = width1 - offsetH - width2;
    gapV2 = depth1 - offsetV - depth2;
    element = new (std::nothrow)
        OvalReducerElement(this, width1, depth1, width2, depth2, length, offsetH, offsetV,
                           collar1, collar2, extension1, extension2, 0, GetOptionValue(4),
                           GetOptionValue(5));
    const double pieces = GetOptionValue(0);
    // An unused option and choice 0 both mean 2 pieces, choice 1 means 4 and any other value 1.
    pieceCount = !IsOptionUsed(0) || pieces == 0 ? 2 : pieces == 1 ? 4 : 1;
    alternateSeams = GetOptionValue(6) == 1;
}

// Returns the index of the first failing dimension, -1 when all pass, or -2 when the parameters
// are incomplete.
int32_t FlatOval::CheckDims(int32_t)
{
    EnsureSetUp();
    if (!HasParameters())
        return -2;
    // Sizes that make no body, a body shorter than its extensions and
    // offsets that are no number would develop nothing or worse.
    const double s = GetUnitScale(), m = GetMaxDimValue();
    for (int32_t i = 0; i <= 3; ++i)
        if (!IsDimInRange(i, s / 5, m))
            return i;
    for (int32_t i : {7, 8, 9, 10})
        if (!IsDimInRange(i, 0, m))
            return i;
    // The offsets may be choices, so they have numbers to test only after Calculate.
    Calculate(0);
    // The extensions are part of the length: 600 with two extensions of 50 leaves a body of 500.
    // The negated comparison also rejects a result that is no number.
    if (!(length - extension1 - extension2 >= s / 5) || !std::isfinite(length))
        return 4;
    if (!std::isfinite(offsetH) || std::fabs(offsetH) > m)
        return 5;
    if (!std::isfinite(offsetV) || std::fabs(offsetV) > m)
        return 6;
    return -1;
}

void FlatOval::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    if (!element)
        return;
    DevelopPasser passer;
    // An end with an extension passes 0 in place of its own end number.
    passer.AddEndNumber(extension1 > 0 ? 0 : 1);
    passer.AddEndNumber(extension2 > 0 ? 0 : 2);
    passer.AddEdgeCode(1);
    passer.AddEdgeCode(1);
    // Alternation has to be set before the element is developed, since Develop makes the pieces.
    if (alternateSeams)
        element->SetPieceAlternation(1);
    element->Develop(&passer, pieceCount, SeamCode(), DevelopsCollars() ? 3 : 0, 0, 0);
    element->OutputParts(-1, nullptr, 0, 0);
}

double FlatOval::SurfaceArea()
{
    Calculate(0);
    if (!element)
        return 0;
    double area = element->SurfaceArea();
    // Each end adds a band as wide as its extension and collar together. A girth of 1000 with an
    // extension and a collar of 50 each adds 1000 * 100 = 100000.
    if (DevelopsCollars())
        area += OvalReducerElement::Girth(width1, depth1) * (extension1 + collar1) +
                OvalReducerElement::Girth(width2, depth2) * (extension2 + collar2);
    return area;
}

void FlatOval::Build3D(Pattern3D* model)
{
    Calculate(0);
    Pattern3D* target = model ? model : model3D;
    if (!target || !element)
        return;
    const Point3D a(0, 0, 0);
    // All that follows is placed in an unturned frame with end 1 centred on the origin and the
    // duct running along x; the group is turned as one at the end.
    target->BeginGroup();
    element->Build3D(target, a, endCodes.Count() > 0 ? 1 : 0, endCodes.Count() > 1 ? 2 : 0);
    // The distance between the two ends proper, without the extensions of number 132: 600 with two
    // of 50 gives 500.
    transitionLength = number == 132 ? length - GetDimValue(7) - GetDimValue(8) : length;
    // The centre of end 2. Widths 400 and 300 with offset 100 give gap 0 and y = 0 - 200 + 150 =
    // -50, so the edges at y = -200 line up and the step of 100 lies on the positive side. The
    // vertical offset is measured from the bottom edges instead.
    const Point3D b = a + Point3D(transitionLength, gapH2 - width1 / 2 + width2 / 2,
                                  offsetV - depth1 / 2 + depth2 / 2);
    if (WantsDimAnnotations()) {
        const double e1 = extension1, e2 = extension2, c1 = collar1, c2 = collar2;
        const double w1 = width1 / 2, d1 = depth1 / 2, w2 = width2 / 2, d2 = depth2 / 2;
        struct Annotation
        {
            int32_t dim;
            Point3D from, to;
            int32_t colour;
        };
        // The lower side edge of the two ends, so that the length dimension does not cross the
        // wider one.
        const double low = std::fmin(a.y - w1, b.y - w2);
        // Dimensions 0 to 3 sit at the outer tips of the collars, while dimension 4 spans the
        // extensions but not the collars, in line with how the length is counted.
        const Annotation annotations[] = {
            {0, a + Point3D(-(e1 + c1), w1, d1), a + Point3D(-(e1 + c1), -w1, d1), 9},
            {1, a + Point3D(-(e1 + c1), -w1, d1), a + Point3D(-(e1 + c1), -w1, -d1), 18},
            {2, b + Point3D(e2 + c2, w2, d2), b + Point3D(e2 + c2, -w2, d2), 9},
            {3, b + Point3D(e2 + c2, -w2, d2), b + Point3D(e2 + c2, -w2, -d2), 18},
            {4, Point3D(a.x - e1, low, 0), Point3D(b.x + e2, low, 0), 9},
            {5, b + Point3D(e2 + c2, w2, 0), b + Point3D(e2 + c2, w2 + offsetH, 0), 9},
            {6, b + Point3D(e2 + c2, 0, -d2), b + Point3D(e2 + c2, 0, -(d2 + offsetV)), 18},
            {7, a - Point3D(0, w1, 0), a + Point3D(-e1, -w1, 0), 9},
            {8, b + Point3D(0, w2, 0), b + Point3D(e2, w2, 0), 9},
            {9, a + Point3D(-e1, w1, 0), a + Point3D(-(e1 + c1), w1, 0), 9},
            {10, b + Point3D(e2, -w2, 0), b + Point3D(e2 + c2, -w2, 0), 9},
        };
        for (const Annotation& n : annotations)
            if (IsDimAnnotated(n.dim, false))
                target->AddDimension(n.dim, n.from, n.to, n.colour);
        target->AddConnectorLabel(a, 9, 0, 0, 0, -1, 0, 1);
        target->AddConnectorLabel(b, 9, 0, 0, 0, -1, 0, -1);
        target->AddSeamLabel(a + Point3D(transitionLength / 2, (b.y + offsetH) / 2, 0), 9, 0, 0,
                             1);
    }
    // Comes last so that the dimensions and labels turn together with the body about the centre of
    // end 1.
    target->RotateGroup(a, 0, 0, 90, 0);
    target->EndGroup();
}
