// The placeholder pattern: dims by caption, the makers' declarations and
// the symbol model.
#include "patterns/specials/EmptyPattern.h"

#include <cmath>
#include <new>

#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "geometry/model3d/Def3D.h"
#include "item/ConnDef.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/Pattern3D.h"

// Answers sizes, lengths and angles from dims found mostly by caption, so the lookups hold
// wherever a dim sits in the list. The Declare functions append dims and pass the new indexes on
// to the connectors. Parameter setup adds options 0 and 1, the size and angle that the symbol is
// drawn from. A lookup that finds nothing yields -1, and the callers turn that into 0, false or no
// action.
bool EmptyPattern::useGenericDimCaptions = false;

EmptyPattern::EmptyPattern(int32_t patternNumber)
{
    number = patternNumber;
}

int32_t EmptyPattern::FindDimByCaption(int32_t caption) const
{
    return FindNthDimByCaption(caption, 1);
}

// The count n drops only on a matching caption, because the caption test comes first in the
// condition. With captions 50, 1, 50 and n = 2 the result is index 2; an n below 1 finds nothing.
int32_t EmptyPattern::FindNthDimByCaption(int32_t caption, int32_t n) const
{
    for (int32_t i = 0; i < dims.Count(); ++i) {
        const PatternDim* dim = GetDim(i);
        if (dim && dim->captionTextId == caption && --n == 0)
            return i;
    }
    return -1;
}

int32_t EmptyPattern::FindUnitOption() const
{
    for (int32_t i = 0; i < options.Count(); ++i) {
        const PatternOption* option = GetOption(i);
        if (option && option->captionTextId == UnitOptionCaption)
            return i;
    }
    return -1;
}

bool EmptyPattern::LengthInSecondUnit()
{
    const int32_t u = FindUnitOption();
    // Without a unit option the length counts as being in the first unit.
    return u >= 0 && GetOption(u)->value == 1;
}

bool EmptyPattern::SetFromValueList(const double* values)
{
    for (int32_t i = 0; i < dims.Count(); ++i)
        SetDimFromList(i + 1, i, values);
    return true;
}

int32_t EmptyPattern::GetCategory()
{
    int32_t category = 32;
    if (!item)
        return category;
    for (int32_t i = 0; i < GetItemConnectorCount(0); ++i) {
        const ConnDef* c = GetItemConnector(i, 0);
        if (!c)
            continue;
        // Shapes 1, 2 and 3 are the rectangular, round and oval ends of the Declare functions.
        // Their bits add up on top of 32, so an item with one rectangular and one round end gives
        // 32 + 2 + 4 = 38, and repeated shapes change nothing.
        if (c->shape == 1)
            category |= 2;
        else if (c->shape == 2)
            category |= 4;
        else if (c->shape == 3)
            category |= 8;
    }
    return category;
}

int32_t EmptyPattern::GetCategory2()
{
    return item ? item->categoryFlags : 32;
}

void EmptyPattern::SetUpDimNames()
{
    const int32_t kind = GetKindCode();
    if (!useGenericDimCaptions || (kind != 5 && kind != 93))
        return;
    SetDimCaption(0, 2226);
    SetDimCaption(1, 2225);
    if (kind == 93)
        SetDimCaption(2, 2227);
    static const int32_t order[] = {1, 0, ListEnd};
    SetDimOrder(order, true);
}

double EmptyPattern::GetSize(int32_t code)
{
    const int32_t kind = GetKindCode();
    int32_t dim = -1;
    // Kinds 5 and 93 go by fixed position, the same positions that SetUpDimNames captions; kind 90
    // goes by caption and so accepts its dims in any order.
    if (kind == 5 || kind == 93) {
        if (code == 1)
            dim = 1;
        else if (code == 2)
            dim = 0;
        else if (code == 9 && kind == 93)
            dim = 2;
    } else if (kind == 90) {
        if (code == 1)
            dim = GetDepthDim();
        else if (code == 2)
            dim = GetWidthDim();
        else if (code == 4)
            dim = GetDiameterDim();
        else if (code == 9)
            dim = GetEndCode(0);
    }
    return dim >= 0 && GetDim(dim) ? GetDimValue(dim) : 0.0;
}

void EmptyPattern::Calculate(int32_t)
{
    keyPoints.RemoveAll();
}

void EmptyPattern::Develop()
{
    Calculate(0);
    ResetParts(1, 0);
}

bool EmptyPattern::IsDimInLongUnit(int32_t dim)
{
    // The test for dim >= 0 matters because GetEndCode gives -1 when there is no length dim, which
    // would otherwise match a dim of -1.
    return dim >= 0 && dim == GetEndCode(0) && LengthInSecondUnit();
}

void EmptyPattern::SetUpParameters()
{
    const int32_t u = FindUnitOption();
    // The kind is checked before the cast, as only a select option has choices. The two texts are
    // renewed on every call, whatever the stored version.
    if (u >= 0 && GetOption(u)->kind == PatternOption::KindSelect) {
        PatternSelectOption* units = static_cast<PatternSelectOption*>(GetOption(u));
        if (units->selectChoices.Count() > 0)
            units->selectChoices.At(0) = UnitCode(0).GetTextId();
        if (units->selectChoices.Count() > 1)
            units->selectChoices.At(1) = UnitCode(256).GetTextId();
    }
    // The version is raised in the same step, so a second call does not add the options again.
    // Option 0 starts at 0, which keeps HasModel3D false until a size is entered.
    if (paramVersion < CurrentVersion) {
        paramVersion = CurrentVersion;
        AddOption(new (std::nothrow) PatternRealOption(0, 0, 0, 2147483647.0, LengthCaption), 0);
        AddOption(new (std::nothrow) PatternRealOption(1, 0, 0, 360, AngleCaption), 0);
    }
}

double EmptyPattern::GetLength()
{
    const int32_t l = GetEndCode(0);
    const PatternDim* dim = l >= 0 ? GetDim(l) : nullptr;
    if (!dim)
        return 0;
    double value = dim->value;
    // Unit code 256 is the second choice of the unit option and 0 the first. With no database the
    // value is returned unconverted.
    if (LengthInSecondUnit())
        if (VokDatabase* database = VokDatabase::Get())
            value = database->setup.ConvertUnits(value, 256, 0);
    return value;
}

double EmptyPattern::GetAngle()
{
    const int32_t a = FindDimByCaption(AngleCaption);
    return a >= 0 ? GetDim(a)->value : 0.0;
}

int32_t EmptyPattern::GetEndCode(int32_t)
{
    return FindDimByCaption(LengthCaption);
}

bool EmptyPattern::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t n)
{
    if (flag)
        return false;
    int32_t dim = -1;
    // Roles 0 and 4 set the width dim and role 1 the depth dim of the n-th end; roles 2 and 3 set
    // the n-th angle or length. Here n counts from 1, hence the n - 1.
    if (role == 0 || role == 4 || role == 1) {
        if (n >= 1 && n <= endDimPairs.Count() && endDimPairs.At(n - 1))
            dim = role == 1 ? endDimPairs.At(n - 1)->depthDim : endDimPairs.At(n - 1)->widthDim;
    } else if (role == 2) {
        dim = FindNthDimByCaption(AngleCaption, n);
    } else if (role == 3) {
        dim = FindNthDimByCaption(LengthCaption, n);
    }
    if (dim < 0 || !GetDim(dim))
        return false;
    return SetInputDimValue(dim, value) != 0;
}

bool EmptyPattern::HasModel3D()
{
    return IsOptionUsed(0) && IsOptionUsed(1) && GetOptionValue(0) != 0;
}

void EmptyPattern::Build3D(Pattern3D* model)
{
    if (!model || !HasModel3D())
        return;
    const double s = GetOptionValue(0);
    const double a = GetOptionValue(1);
    const Point3D o;
    model->SetInsertPoint(o);
    if (item)
        for (int32_t i = 0; i < GetItemConnectorCount(0); ++i)
            if (GetItemConnector(i, 0))
                model->AddEndInfo(o, 270, i + 1);
    const Point3D t(0, s, 0);
    model->AddLine(o, t, 63, 8);
    // A full turn is drawn as two half circles: with s = 100 the centre is (0, 50) and the radius
    // 50, so the circle passes through both ends of the line.
    if (a == 360) {
        model->AddArc3D(new (std::nothrow) Arc3D(Point3D(0, s / 2, 0), s / 2, 0, 180, 63, 12, 0, 8),
                        0);
        model->AddArc3D(new (std::nothrow) Arc3D(Point3D(0, s / 2, 0), s / 2, 180, 0, 63, 12, 0, 8),
                        0);
        return;
    }
    // Any other angle gives an arrow with its tip at t. For s = 100 and a = 45 the barbs start at
    // about (35.4, 35.4) and (-35.4, 35.4).
    const double r = a * 3.14159265358979323846 / 180.0;
    const Point3D p1(s / 2 * std::cos(r), s / 2 * std::sin(r), 0);
    const Point3D p2(-s / 2 * std::cos(r), s / 2 * std::sin(r), 0);
    model->AddLine(p1, t, 63, 8);
    model->AddLine(p2, t, 63, 8);
}

int32_t EmptyPattern::AddCaptionDim(int32_t caption)
{
    // Taken before the dim is added, the count is the index the new dim will get.
    const int32_t i = dims.Count();
    AddDim(new (std::nothrow) PatternDim(i, 0, caption, PatternDim::UnitLength), 0);
    return i;
}

void EmptyPattern::AddWidthDepthDims()
{
    AddCaptionDim(WidthCaption);
    AddCaptionDim(DepthCaption);
}

void EmptyPattern::DeclareRectEnd()
{
    const int32_t w = AddCaptionDim(WidthCaption);
    const int32_t d = AddCaptionDim(DepthCaption);
    AddConnector(w, d, 1, -1, nullptr, 1);
}

void EmptyPattern::DeclareOvalEnd()
{
    const int32_t w = AddCaptionDim(WidthCaption);
    const int32_t d = AddCaptionDim(DepthCaption);
    AddConnector(w, d, 3, -1, nullptr, 1);
}

void EmptyPattern::DeclareRoundEnd()
{
    const int32_t d = AddCaptionDim(DiameterCaption);
    // One dim serves as both width and depth, so a round end cannot become uneven.
    AddConnector(d, d, 2, -1, nullptr, 1);
}

void EmptyPattern::DeclareStraight(int32_t shape, bool round)
{
    int32_t w, d;
    if (round) {
        w = d = AddCaptionDim(DiameterCaption);
    } else {
        w = AddCaptionDim(WidthCaption);
        d = AddCaptionDim(DepthCaption);
    }
    // Both ends refer to the same dims, so a size change reaches both. The length follows them: on
    // an empty list it gets index 1 for a round straight and 2 otherwise.
    AddConnector(w, d, shape, -1, nullptr, 1);
    AddConnector(w, d, shape, -1, nullptr, 1);
    AddCaptionDim(LengthCaption);
    AddSeam(0, 1, nullptr, -1);
}

void EmptyPattern::DeclareRectStraight()
{
    DeclareStraight(1, false);
}

void EmptyPattern::DeclareOvalStraight()
{
    DeclareStraight(3, false);
}

void EmptyPattern::DeclareRoundStraight()
{
    DeclareStraight(2, true);
}
