/*
 * Turns a numbered set of sizes and options into one oval straight element, which yields the flat
 * parts, the surface figure or the solid model. Calculate copies the parameters into plain fields
 * that MakeElement then reads, so it has to run before an element is made. Develop and Build3D
 * store their element in the object in place of the former one, while measuring uses temporary
 * ones. The constructor declares the first parameters and SetUpParameters appends later ones by
 * version; HasParameters guards the work that needs the complete set.
 */
#include "patterns/ovals/OvalStraight.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/OvalStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"
#include "patterns/ovals/OvalEnds.h"

namespace {

constexpr int32_t kOsLength = PatternDim::UnitLength;

// For these numbers dimension 5 stays in use; SetUpParameters fixes it at -1 for the others.
bool OsHasCornerRadius(int32_t n)
{
    return n == 977 || n == 978;
}

// These numbers keep option 4 and have options 0 and 1 fixed; for the other numbers it is the
// reverse.
bool OsIsCoilNumber(int32_t n)
{
    return n == 120 || n == 165;
}

} // namespace

OvalStraight::OvalStraight(int32_t patternNumber)
{
    // Number 0 leaves the object bare, so HasParameters is false until parameters are supplied
    // from elsewhere.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
    // Version 1 stands for exactly the five dimensions and four options above; SetUpParameters
    // counts on it to append the rest.
    paramVersion = 1;
}

OvalStraight::~OvalStraight()
{
    delete element;
}

void OvalStraight::DeclareParameters()
{
    // Each list ends at -1. The two unit entries are placeholders that SetUpParameters replaces
    // with the units' own texts.
    static const int32_t pieces[] = {990, 991, 992, -1}, seams[] = {160, 2346, 2347, -1},
                         ends[] = {113, 114, 115, -1}, units[] = {0, 0, -1};
    AddDim(new (std::nothrow) PatternDim(0, 250, 50, kOsLength), 0);
    AddDim(new (std::nothrow) PatternDim(1, 150, 1, kOsLength), 0);
    AddDim(new (std::nothrow) PatternDim(2, 1000, 120, kOsLength), 0);
    AddDim(new (std::nothrow) PatternDim(3, 25, 119, kOsLength), 0);
    AddDim(new (std::nothrow) PatternDim(4, 25, 77, kOsLength), 0);
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 1127, pieces), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 98, seams), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 112, ends), 0);
    AddOption(new (std::nothrow) PatternSelectOption(3, 0, 2515, units), 0);
}

Pattern* OvalStraight::GetMainElement()
{
    return element;
}

void OvalStraight::SetUpParameters()
{
    // An object read without its parameters has nothing to set up.
    if (GetDimCount() < 5 || GetOptionCount() < 4)
        return;
    // Each step raises the version as it runs, so it happens once, and the count test keeps an
    // index already present from being added twice. A new object goes from version 1 with 5
    // dimensions and 4 options to version 4 with 6 and 5.
    if (paramVersion < 2) {
        paramVersion = 2;
        if (GetOptionCount() < 5)
            AddOption(new (std::nothrow) PatternRealOption(4, 0, 0, 100, 3568), 0);
    }
    if (paramVersion < 3) {
        paramVersion = 3;
        SetOptionSingleChoice(4, false);
    }
    if (paramVersion < 4) {
        paramVersion = 4;
        if (GetDimCount() < 6)
            AddDim(new (std::nothrow) PatternDim(5, 25, 1385, kOsLength), 0);
    }
    if (!HasParameters())
        return;
    if (OsIsCoilNumber(number)) {
        FixOption(0, true);
        FixOption(1, true);
    } else {
        FixOption(4, true);
    }
    const int32_t units[] = {UnitCode(0).GetTextId(), UnitCode(SecondUnit).GetTextId(), -1};
    SetOptionChoices(3, units, false);
    SetDimCaption(0, 50);
    SetDimCaption(1, 1);
    SetDimSingleChoice(3, false);
    SetDimSingleChoice(4, false);
    SetDimSingleChoice(2, false);
    if (!OsHasCornerRadius(number)) {
        SetDimNotUsed(5, true);
        // The value -1 is also the lower bound CheckDims sets for this dimension.
        SetDimFixedValue(5, -1);
    }
}

void OvalStraight::SetUpConnectors()
{
    AddConnector(0, 1, 3, -1, nullptr, 1);
    AddConnector(0, 1, 3, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
}

int32_t OvalStraight::GetItemKind()
{
    return OsIsCoilNumber(number) ? 6 : 1;
}

int32_t OvalStraight::GetCategory2()
{
    return OsHasCornerRadius(number) ? 0x8000 : 8;
}

// Takes the length in the base unit and stores it in the unit option 3 selects, the inverse of the
// conversion in Calculate. With no database both skip the conversion, so the number still comes
// back unchanged.
bool OvalStraight::SetStraightLength(double x)
{
    if (!HasParameters())
        return false;
    if (GetOptionValue(3) == 1)
        if (VokDatabase* db = VokDatabase::Get())
            x = db->setup.ConvertUnits(x, 0, SecondUnit);
    GetDimValue(2) = x;
    return true;
}

bool OvalStraight::SetFromValueList(const double* values)
{
    if (!HasParameters())
        return false;
    // The first argument is the place in the list and the second the parameter index: places 17
    // and 18 fill the extensions, dimensions 3 and 4. Dimension 5 has no place in the list and
    // keeps its value.
    SetDimFromList(1, 0, values);
    SetDimFromList(2, 1, values);
    SetDimFromList(5, 2, values);
    SetDimFromList(17, 3, values);
    SetDimFromList(18, 4, values);
    SetOptionFromList(1, 2, values);
    EnsureSetUp();
    return true;
}

bool OvalStraight::IsDimInLongUnit(int32_t dim)
{
    return dim == 2 && HasParameters() && GetOptionValue(3) == 1;
}

bool OvalStraight::IsLengthAutomatic()
{
    return HasParameters() && GetDimValue(2) == PatternDim::ChoiceBase;
}

// Sizes come from the fields, already adjusted for connectors, but dimension 5 is read straight
// from its parameter. The result is null when memory runs out, so callers test it.
OvalStraightElement* OvalStraight::MakeElement(double bodyLength)
{
    DevelopPasser passer;
    passer.AddEndNumber(1);
    passer.AddEndNumber(2);
    passer.AddEdgeCode(1);
    return new (std::nothrow) OvalStraightElement(this, width, depth, bodyLength, extension1,
                                                  extension2, &passer, GetDimValue(5),
                                                  nullptr, 0);
}

void OvalStraight::Calculate(int32_t)
{
    EnsureSetUp();
    if (!HasParameters())
        return;
    width = GetDimValue(0);
    depth = GetDimValue(1);
    extension1 = GetEndSize(3, 1, 0, 0);
    extension2 = GetEndSize(4, 2, 0, 0);
    // Both ends share one size, so a single adjustment serves the pair, made for end 1's connector
    // if end 2 has the same and for none otherwise.
    AdjustEndPairForConnector(width, depth, 0, 2, OvalCommonConnectorEnd(*this, 1, 2), 0);
    // Measuring needs the width, depth and extensions set above, so the length has to come after
    // them. The temporary element is freed once its length is copied.
    if (GetDimChoice(2) == 0) {
        // The coil's length, already in the base unit.
        std::unique_ptr<OvalStraightElement> measured(MakeElement(-1));
        length = measured ? measured->length : 0;
        SetDimResolvedValue(2, length);
    } else {
        length = GetDimValue(2);
        if (GetOptionValue(3) == 1)
            if (VokDatabase* db = VokDatabase::Get())
                length = db->setup.ConvertUnits(length, SecondUnit, 0);
    }
    // A stored option beyond its choices still means one, two or four.
    const double pieces = GetOptionValue(0);
    // Choices 0, 1 and 2 give 1, 2 and 4 pieces: choice 2 first becomes 3, which the next test
    // lifts to 4. A stored 7 is cut to 4, a stored -3 is raised to 1, and a value that is no
    // number gives 1.
    pieceCount = std::isfinite(pieces) ? std::max(1, std::min(4, int32_t(pieces) + 1)) : 1;
    if (pieceCount == 3)
        pieceCount = 4;
    const double seam = GetOptionValue(1);
    positionCode = seam == 1 ? 1001 : seam == 2 ? 1002 : 1000;
}

// Returns the index of the first dimension that fails, -1 when all pass, or -2 when the parameters
// are incomplete.
int32_t OvalStraight::CheckDims(int32_t)
{
    EnsureSetUp();
    if (!HasParameters())
        return -2;
    const double s = GetUnitScale(), m = GetMaxDimValue();
    if (!IsDimInRange(0, s, m))
        return 0;
    if (!IsDimInRange(1, s, m))
        return 1;
    // The length is tested as stored, before conversion, so its lower limit is a hundred times
    // smaller when the second unit is selected.
    if (!IsDimInRange(2, GetOptionValue(3) == 1 ? s / 500 : s / 5, m))
        return 2;
    if (!IsDimInRange(3, 0, m))
        return 3;
    if (!IsDimInRange(4, 0, m))
        return 4;
    // Keeps the corner radius below half the smaller side. With sides 250 and 150 and a unit scale
    // of 25, the limit is 75 - 1 = 74.
    const double smaller = std::min(GetDimValue(0), GetDimValue(1));
    if (!IsDimInRange(5, -1, smaller / 2 - s / 25))
        return 5;
    Calculate(0);
    // A length from a coil that gives none makes no body.
    if (GetDimChoice(2) == 0 && !(length > 0))
        return 2;
    return -1;
}

void OvalStraight::AdjustSizesForThickness()
{
    AdjustDimByDoubleThickness(0, false);
    AdjustDimByDoubleThickness(1, false);
}

void OvalStraight::AddConnectorAllowances()
{
    AddConnectorAllowance(3, 8);
    AddConnectorAllowance(4, 8);
}

double OvalStraight::GetLength()
{
    Calculate(0);
    return length;
}

double OvalStraight::SurfaceArea()
{
    // Refreshes the sizes before the girth is taken. The area leaves out both extensions and the
    // girth allowance, which Develop alone applies.
    Calculate(0);
    std::unique_ptr<OvalStraightElement> body(MakeElement(length));
    return body ? body->girth * length : 0;
}

double OvalStraight::AllowancePercent()
{
    // Any choice but 0 means the percentage was entered directly and the gauge is not consulted.
    if (GetOptionChoice(4) != 0)
        return GetOptionValue(4);
    double percent = 0;
    if (VokDatabase* db = VokDatabase::Get()) {
        // The gauge's two values: a ratio when the second is set.
        const MaterialDef* material = db->materials.GetMaterial(GetItemMaterialIndex(), true);
        const GaugeDef* gauge =
            material ? material->GetGaugeOrPlaceholder(GetItemGaugeIndex(), true) : nullptr;
        // Gauge values 3 and 4 give 3 * 100 / 4 = 75 percent; 3 and 0 give 3 percent. Without a
        // database, material or gauge the allowance stays 0.
        if (gauge)
            percent = gauge->signedValue2 != 0 ? gauge->signedValue1 * 100 / gauge->signedValue2
                                               : gauge->signedValue1;
    }
    return std::isfinite(percent) ? percent : 0;
}

void OvalStraight::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
    delete element;
    element = HasParameters() ? MakeElement(length) : nullptr;
    if (!element)
        return;
    // The allowance has to be set before the wrap is developed, and the split at the seams has to
    // precede the output of the parts.
    element->SetGirthAllowancePercent(AllowancePercent());
    element->DevelopStraight(nullptr, positionCode, pieceCount, 0, 0, 0);
    element->SplitAtSeams();
    element->OutputParts(-1, nullptr, 0, 0);
}

void OvalStraight::Build3D(Pattern3D* model)
{
    Calculate(0);
    delete element;
    element = HasParameters() ? MakeElement(length) : nullptr;
    // A null model means the pattern's own; with neither, nothing is drawn, though the element has
    // already been renewed.
    Pattern3D* target = model ? model : model3D;
    if (!target || !element)
        return;
    const double l = element->length, w = element->width, d = depth;
    const double e1 = extension1, e2 = extension2;
    // The comparisons are written as negations so that a size that is no number is rejected along
    // with zero and negative ones.
    if (!(l > 0) || !std::isfinite(l) || !(w > 0) || !(d > 0) || !std::isfinite(w + d + e1 + e2))
        return;
    // The body runs along x from 0 to its length and the extensions lie outside it. A length of
    // 1000 with extensions of 25 gives a skin from -25 to 1025.
    const Point3D start(-e1, 0, 0), finish(l + e2, 0, 0);
    const double r = element->hasCornerRadius ? element->radius : -1;
    const int32_t n = GetCircleSegments();
    {
        // The two profiles are needed only while the skin is made and are freed at the end of this
        // block. If either is missing the skin is left out, but markers and labels still follow.
        std::unique_ptr<DuctEnd> a(DuctEnd::MakeForSize(start, w, d, r, 90, n, 0, nullptr));
        std::unique_ptr<DuctEnd> b(DuctEnd::MakeForSize(finish, w, d, r, 90, n, 0, nullptr));
        if (a && b)
            target->AddSkinBetweenEnds(a.get(), b.get(), Pattern3D::SkinOptions());
    }
    if (endCodes.Count() > 0)
        target->AddEndMarker(new (std::nothrow) CADEndInfo3D(0, start, Point3D(-1, 0, 0)));
    if (endCodes.Count() > 1)
        target->AddEndMarker(new (std::nothrow) CADEndInfo3D(1, finish, Point3D(1, 0, 0)));
    if (!WantsDimAnnotations())
        return;
    struct Annotation
    {
        int32_t dim;
        Point3D from, to;
        int32_t colour;
    };
    // Dimension 2 spans the body alone, while 3 and 4 span the extensions beyond it. Dimension 5
    // has no entry and so is never drawn here.
    const Annotation annotations[] = {
        {0, Point3D(-e1, w / 2, d / 2), Point3D(-e1, -w / 2, d / 2), 27},
        {1, Point3D(-e1, -w / 2, d / 2), Point3D(-e1, -w / 2, -d / 2), 54},
        {2, Point3D(0, -w / 2, d / 2), Point3D(l, -w / 2, d / 2), 45},
        {3, Point3D(0, -w / 2, d / 2), Point3D(-e1, -w / 2, d / 2), 45},
        {4, Point3D(l, -w / 2, d / 2), Point3D(l + e2, -w / 2, d / 2), 45},
    };
    for (const Annotation& a : annotations)
        if (IsDimAnnotated(a.dim, false))
            target->AddDimension(a.dim, a.from, a.to, a.colour);
    target->AddConnectorLabel(Point3D(0, 0, 0), 9, 0, 0, 0, 1, 0, 1);
    target->AddConnectorLabel(Point3D(l, 0, 0), 9, 0, 0, 0, 2, 0, -1);
    target->AddSeamLabel(Point3D(l / 2, -w / 2, 0), 9, 0, 0, 1);
}
