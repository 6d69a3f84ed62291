/*
 * Turns the dims and options of a straight round duct into one wrapped sheet, which is checked,
 * unrolled, cut and drawn as a tube. Calculate resolves the inputs into shared members, and
 * MakeStraightElement builds an element from those, so Calculate has to run first. The element is
 * either kept as the main one, for Develop and Build3D, or handed to the caller for a short
 * measurement, which is how a length taken from the ends is found. Pattern 78 adds up to two
 * openings in the wall, and 413 has an area of its own.
 */
#include "patterns/roundstraights/CircStraight.h"

#include <cmath>
#include <memory>
#include <new>

#include "app/TextHolder.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDef.h"
#include "item/DecoilerInfo.h"
#include "item/ItemStruct.h"
#include "patterns/ductend/DevelopPasser.h"
#include "patterns/ductend/DuctEnd.h"
#include "patterns/elements/CircStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"
#include "patterns/model3d/CADEndInfo3D.h"
#include "patterns/model3d/Pattern3D.h"

namespace {

constexpr double kCsPi = 3.14159265358979323846;
constexpr int32_t kCsLength = PatternDim::UnitLength;
constexpr int32_t kCsNone = PatternDim::UnitNone;
// The alternate length unit of option 2.
constexpr int32_t kCsAlternateUnit = 256;

// Numbers above 2000 may count their connector lengths within the entered length; see Calculate
// and GetLength.
bool CsIsPipework(int32_t n)
{
    return n > 2000;
}

} // namespace

CircStraight::CircStraight(int32_t patternNumber)
{
    // Number 0 leaves the dims and options empty, a state that SetUpParameters and Calculate
    // return from at once.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    DeclareParameters();
}

void CircStraight::DeclareParameters()
{
    // Each parameter step appended its dims and options in index order: an
    // older item gains the ones it lacks, at their defaults.
    const int32_t haveDims = GetDimCount(), haveOptions = GetOptionCount();
    // Takes ownership: a dim at a position the item lacks is appended, any other is deleted. The
    // counts were read before the first addition, so they stay fixed through the whole list. The
    // option helper below works the same way.
    auto dim = [&](PatternDim* d) {
        if (d && d->position >= haveDims)
            AddDim(d, 0);
        else
            delete d;
    };
    auto option = [&](PatternOption* o) {
        if (o && o->position >= haveOptions)
            AddOption(o, 0);
        else
            delete o;
    };
    const bool area = number == 413;
    dim(new (std::nothrow) PatternDim(0, 400, area ? 2238 : 76, kCsLength));
    dim(new (std::nothrow) PatternDim(1, 1000, area ? 2227 : 120, kCsLength));
    dim(new (std::nothrow) PatternDim(2, 0, 119, kCsLength));
    dim(new (std::nothrow) PatternDim(3, 0, 77, kCsLength));
    dim(new (std::nothrow) PatternDim(4, 20, 194, kCsLength));
    dim(new (std::nothrow) PatternDim(5, 1000000, 1386, kCsLength));
    dim(new (std::nothrow) PatternDim(6, 20, 1387, kCsLength));
    dim(new (std::nothrow) PatternDim(7, 1000000, 1386, kCsLength));
    static const int32_t ends[] = {113, 114, 115, -1}, units[] = {0, 256, -1},
                         openings[] = {2601, 1352, 1353, -1}, yesNo[] = {65, 66, -1},
                         noYes[] = {66, 65, -1}, seams[] = {990, 991, 1125, 992, -1};
    option(new (std::nothrow) PatternRealOption(0, 0, 0, 360, 98, kCsNone));
    option(new (std::nothrow) PatternSelectOption(1, 0, 112, ends));
    option(new (std::nothrow) PatternSelectOption(2, 0, 2515, units));
    option(new (std::nothrow) PatternRealOption(3, 0, 0, 100, 3568, kCsNone));
    option(new (std::nothrow) PatternSelectOption(4, 0, 2797, openings));
    option(new (std::nothrow) PatternSelectOption(5, 0, 4671, yesNo));
    option(new (std::nothrow) PatternSelectOption(6, 0, 3077, noYes));
    option(new (std::nothrow) PatternSelectOption(7, 0, 1586, yesNo));
    option(new (std::nothrow) PatternIntegerOption(8, 12, 4, 60, 78, kCsNone));
    option(new (std::nothrow) PatternRealOption(9, 3, 0, 25, 109, kCsNone));
    option(new (std::nothrow) PatternRealOption(10, 0, -2147483647.0, 2147483647.0, 1592,
                                                   kCsLength));
    option(new (std::nothrow) PatternSelectOption(11, 0, 1127, seams));
    option(new (std::nothrow) PatternRealOption(12, 0, 0, 360, 1128, kCsNone));
    option(new (std::nothrow) PatternRealOption(13, 0, 0, 360, 1129, kCsNone));
    option(new (std::nothrow) PatternRealOption(14, 0, 0, 360, 1130, kCsNone));
    paramVersion = CurrentVersion;
}

CircStraight::~CircStraight()
{
    ClearElements();
}

void CircStraight::ClearElements()
{
    delete straightElement;
    straightElement = nullptr;
}

// Null until Develop or Build3D has run; Calculate alone does not make the kept element.
Pattern* CircStraight::GetMainElement()
{
    return straightElement;
}

void CircStraight::SetUpParameters()
{
    // A straight read from a stream without its parameters has nothing to
    // set up.
    if (GetDimCount() == 0)
        return;
    // The code below and Calculate address dims up to 7 and options up to 14, so a shorter set is
    // completed first.
    if (GetDimCount() < 8 || GetOptionCount() < 15) {
        DeclareParameters();
        paramVersion = CurrentVersion;
    }
    // HasNoExtraEnds reads the first entry; a 0 there means no extra ends.
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    const int32_t n = number;
    if (n != 2040 && n != 2041)
        FixOption(10, true);
    if (n == 40 || n == 2041) {
        ShowOption(6, PatternOption::KindSelect);
        ShowOption(7, PatternOption::KindSelect);
    } else {
        FixOption(6, true);
        FixOption(7, true);
    }
    for (int32_t i : {1, 2, 3})
        SetDimSingleChoice(i, false);
    SetDimCaption(4, 1387);
    // The stretch's choice takes it from the gauge.
    SetOptionSingleChoice(3, false);
    SetDimSingleChoice142(5, false);
    if (n == 40 || n == 2040 || n == 2041) {
        ShowOption(2, PatternOption::KindSelect);
        ShowOption(3, PatternOption::KindReal);
    } else {
        FixOption(2, true);
        FixOption(3, true);
    }
    // Pattern 78 trades the two extensions for opening sizes, and the other patterns do the
    // reverse. Dims 6 and 7, for the second opening, are settled in Calculate.
    if (n == 78) {
        SetDimNotUsed(2, true);
        SetDimNotUsed(3, true);
    } else {
        SetDimNotUsed(4, true);
        SetDimNotUsed(5, true);
        FixOption(4, true);
    }
    if (n < 2000)
        FixOption(5, true);
    SetDimSingleChoice142(7, false);
    FixOption(8, true);
    FixOption(9, true);
}

void CircStraight::SetUpConnectors()
{
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddConnector(0, 0, 2, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
}

int32_t CircStraight::GetCategory()
{
    // 2052 is the 4 returned for other numbers up to 2000 with 2048 added.
    if (number == 41)
        return 2052;
    return number > 2000 ? 256 : 4;
}

int32_t CircStraight::GetCategory2()
{
    return number == 3041 ? 512 : GetCategory();
}

int32_t CircStraight::GetItemKind()
{
    return number == 40 || number == 2040 ? 3 : 1;
}

void CircStraight::SetUpDimNames()
{
    if (number != 413)
        return;
    areaClass = 13;
    SetDimCaption(0, 2238);
    SetDimCaption(1, 2227);
}

double CircStraight::GetArea()
{
    if (number != 413)
        return 0;
    // Circumference times length from the dims as entered, not from the adjusted diameter of
    // Calculate. A diameter of 400 and a length of 1000 give about 1,256,637 before the minimum is
    // applied.
    return ApplyMinimumAreaByCode(kCsPi * GetSize(4) * GetSize(9), 13);
}

double CircStraight::GetSize(int32_t code)
{
    if (code == 4)
        return GetDimValue(0);
    if (code == 9)
        return GetDimValue(1);
    return 0;
}

// With option 2 at 1, dim 1 is held in the alternate unit, so the incoming length is converted
// before it is stored. Calculate converts the other way, and the two have to stay a matched pair.
bool CircStraight::SetStraightLength(double x)
{
    if (GetOptionValue(2) == 1)
        if (VokDatabase* db = VokDatabase::Get())
            x = db->setup.ConvertUnits(x, 0, kCsAlternateUnit);
    GetDimValue(1) = x;
    return true;
}

bool CircStraight::SetFromValueList(const double* values)
{
    EnsureSetUp();
    const bool area = number == 413;
    SetDimFromList(area ? 4 : 1, 0, values);
    SetDimFromList(area ? 12 : 5, 1, values);
    SetDimFromList(area ? 19 : 17, 2, values);
    SetDimFromList(area ? 20 : 18, 3, values);
    SetOptionFromList(1, 1, values);
    return true;
}

bool CircStraight::IsDimInLongUnit(int32_t dim)
{
    return dim == 1 && GetOptionValue(2) == 1;
}

bool CircStraight::HasNoExtraEnds()
{
    return endGroupCounts.Count() == 0 || endGroupCounts.At(0) == 0;
}

bool CircStraight::CanRotary()
{
    return number == 41 || number == 2040 || number == 2041;
}

// The caption is filled in whatever the number; the result, true for 41 only, tells whether it
// applies.
bool CircStraight::GetCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(2797);
    caption = text ? text : u"";
    return number == 41;
}

bool CircStraight::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    if (flag == 0 && mode == 1) {
        if (role == 0 || role == 1)
            return SetInputDimValue(0, value) != 0;
        if (role == 3) {
            // SetStraightLength writes the dim directly and makes no test for a lock, so the lock
            // is tested here.
            if (IsDimLocked(1))
                return false;
            return SetStraightLength(value);
        }
    }
    return Pattern::SetSizeByRole(role, value, flag, mode);
}

// Reads seamCount, so Calculate must have run. The seam angle is recorded even without an element,
// because Build3D places the seam label by it.
void CircStraight::SetSeamPositions(CircStraightElement* element)
{
    seamAngle = GetOptionValue(0);
    if (!element)
        return;
    element->seamAngles.RemoveAll();
    element->seamAngles.InsertAt(seamAngle, -1);
    // The first seam comes from option 0, and the others from options 12 to 14: a count of 4 reads
    // all three, a count of 1 reads none. Equal angles are stored once, so no empty piece arises
    // between two seams.
    for (int32_t i = 0; i + 2 <= seamCount; ++i) {
        const double a = GetOptionValue(12 + i);
        if (element->seamAngles.Find(a) < 0)
            element->seamAngles.InsertAt(a, -1);
    }
}

// With out given, the caller owns the new element and must delete it, and the kept element is left
// alone. With null, the new one replaces straightElement. Either way the result may be null if
// memory runs out.
void CircStraight::MakeStraightElement(CircStraightElement** out)
{
    DevelopPasser passer;
    passer.AddEndNumber(1);
    passer.AddEndNumber(2);
    passer.AddEdgeCode(1);
    CircStraightElement* made = new (std::nothrow)
        CircStraightElement(this, diameter, length, extension1, extension2, &passer);
    if (made) {
        made->wholeLength = GetOptionValue(7) == 1 ? 1 : 0;
        SetSeamPositions(made);
    }
    if (out) {
        *out = made;
        return;
    }
    delete straightElement;
    straightElement = made;
}

// Fills the members that MakeStraightElement reads, but leaves straightElement as it was. After a
// change of dims, the kept element is therefore out of date until Develop or Build3D makes a new
// one.
void CircStraight::Calculate(int32_t)
{
    keyPoints.RemoveAll();
    EnsureSetUp();
    if (GetDimCount() < 8 || GetOptionCount() < 15)
        return;
    diameter = AdjustSizeForConnector(GetDimValue(0), 0, 1, 1, 0);
    extension1 = GetEndSize(2, 1, 0, 0);
    extension2 = GetEndSize(3, 2, 0, 0);
    // A stored option beyond its choices still means at most four seams.
    seamCount = std::max(1, std::min(4, int32_t(GetOptionValue(11)) + 1));
    // A choice of 0 on dim 1 takes the length from the ends; otherwise the entered number is used,
    // converted back if it is held in the alternate unit.
    if (GetDimChoice(1) != 0) {
        length = GetDimValue(1);
        if (GetOptionValue(2) == 1)
            if (VokDatabase* db = VokDatabase::Get())
                length = db->setup.ConvertUnits(length, kCsAlternateUnit, 0);
    } else {
        // The length of -1 goes into a temporary element, whose own length is then read back. This
        // needs the diameter, extensions and seam count, so it comes after them.
        length = -1;
        CircStraightElement* measured = nullptr;
        MakeStraightElement(&measured);
        length = measured ? measured->length : 0;
        delete measured;
        SetDimResolvedValue(1, length);
    }
    // Option 4 at 0 keeps both openings, 1 keeps the first only and 2 the second only. These flags
    // are set for every pattern number, which is why IsOpeningSized tests for 78 as well.
    hasOpening1 = GetOptionValue(4) != 2;
    hasOpening2 = GetOptionValue(4) != 1;
    if (number == 78) {
        // Dims 4 and 5 belong to the first opening, 6 and 7 to the second; each pair is an input
        // only while its opening exists.
        for (int32_t i = 4; i <= 7; ++i)
            SetDimInputOrFixed(i, i < 6 ? hasOpening1 : hasOpening2);
        SetDimCaption(4, 8319);
        SetDimCaption(5, 8320);
        SetDimCaption(6, 8321);
        SetDimCaption(7, 8322);
    } else {
        SetDimFixedValue(6, GetDimValue(4));
        SetDimFixedValue(7, GetDimValue(5));
    }
    openingWidth1 = GetDimValue(4);
    // A depth choice of 0 means as deep as wide: a width of 20 gives 20 by 20. The resolved figure
    // is written back to the dim.
    openingDepth1 = GetDimChoice(5) == 0 ? openingWidth1 : GetDimValue(5);
    SetDimResolvedValue(5, openingDepth1);
    openingWidth2 = GetDimValue(6);
    openingDepth2 = GetDimChoice(7) == 0 ? openingWidth2 : GetDimValue(7);
    SetDimResolvedValue(7, openingDepth2);
    // The entered length here includes the connectors, so they come off to leave the sheet: 1000
    // with connectors of 30 and 20 leaves 950. A length taken from the ends is not reduced.
    if (CsIsPipework(number) && GetOptionValue(5) == 1 && !IsLengthFromEnds())
        length -= GetConnectorLength(1) + GetConnectorLength(2);
}

// Returns the index of the dim at fault, -1 when no test fails, or -2 for the decoiler case.
// Ranges are tested on the entered dims first, then the resolved sizes after Calculate.
int32_t CircStraight::CheckDims(int32_t report)
{
    EnsureSetUp();
    if (GetDimCount() < 8 || GetOptionCount() < 15)
        return 0;
    const double scale = GetUnitScale();
    if (!IsDimInRange(0, scale, GetMaxDimValue()))
        return 0;
    // Dim 1 is compared as stored, so the lower limit is a hundred times smaller when it is held
    // in the alternate unit.
    const double shortest = GetOptionValue(2) == 1 ? scale / 500 : scale / 5;
    if (!IsDimInRange(1, shortest, GetMaxDimValue()))
        return 1;
    Calculate(0);
    // A length taken from ends that give none would make no wrap.
    if (GetDimChoice(1) == 0 && !(length > 0))
        return 1;
    // Tested only when the caller asks for a report and option 6 is 1. More than one standard
    // length in the decoiler slot, or one plus a short length, gives -2.
    if (GetOptionValue(6) == 1 && report && item) {
        const DecoilerInfo* coil = item->GetDecoilerSlot(!IsSecondSkinOfDoubleWall());
        if (coil && (coil->standardQuantity > 1 ||
                     (coil->standardQuantity == 1 && coil->shortLength > 0)))
            return -2;
    }
    if (number == 78) {
        // The girth one opening may use. Two openings sit on opposite sides and get half each: a
        // diameter of 400 allows 1256.6 for one, or 628.3 each for two. Depth is measured round
        // the girth, width along the length.
        const double c = kCsPi * diameter / (hasOpening1 && hasOpening2 ? 2 : 1);
        if (hasOpening1) {
            if (openingDepth1 > c)
                return 5;
            if (length > 0 && length < openingWidth1)
                return 4;
        }
        if (hasOpening2) {
            if (openingDepth2 > c)
                return 7;
            if (length > 0 && length < openingWidth2)
                return 6;
        }
    }
    return -1;
}

void CircStraight::AdjustSizesForThickness()
{
    AdjustDimByDoubleThickness(0, false);
    // The resolved extensions replace whatever dims 2 and 3 held, choices included, and are kept
    // from going below zero.
    GetDimValue(2) = std::max(0.0, GetEndSize(2, 1, 0, 0));
    GetDimValue(3) = std::max(0.0, GetEndSize(3, 2, 0, 0));
    // A choice is replaced by the measured length, taken after the diameter has been adjusted. A
    // negative choice leaves dim 1 alone.
    if (GetDimChoice(1) >= 0)
        GetDimValue(1) = GetLength();
}

void CircStraight::AddConnectorAllowances()
{
    const double a = GetDoubleWallValue(4);
    // The length is measured before the extensions below grow, so the allowance enters it just
    // once for each end.
    if (GetDimChoice(1) >= 0)
        GetDimValue(1) = GetLength() + 2 * a;
    GetDimValue(2) += a;
    GetDimValue(3) += a;
}

double CircStraight::GetLength()
{
    Calculate(0);
    CircStraightElement* measured = nullptr;
    MakeStraightElement(&measured);
    // The same condition as at the end of Calculate: what was taken off there is put back here, so
    // 950 with connectors of 30 and 20 is reported as 1000. The two must change together.
    const double c = CsIsPipework(number) && GetOptionValue(5) == 1 && !IsLengthFromEnds()
                         ? GetConnectorLength(1) + GetConnectorLength(2)
                         : 0;
    const double result = (measured ? measured->length : 0) + c;
    delete measured;
    return result;
}

double CircStraight::GetCentreLineLength()
{
    const double l = GetLength();
    // Option 10 is fixed for numbers other than 2040 and 2041 in SetUpParameters.
    return IsOptionUsed(10) ? l + GetOptionValue(10) : l;
}

bool CircStraight::IsOpeningSized(int32_t which) const
{
    if (number != 78)
        return false;
    return which == 1 ? hasOpening1 && openingDepth1 > 0 && openingWidth1 > 0
                      : hasOpening2 && openingDepth2 > 0 && openingWidth2 > 0;
}

double CircStraight::SurfaceArea()
{
    Calculate(0);
    // The extensions are edge allowances of the wrap.
    double area = kCsPi * diameter * length;
    for (int32_t which : {1, 2}) {
        if (!IsOpeningSized(which))
            continue;
        const double w = which == 1 ? openingWidth1 : openingWidth2;
        const double d = which == 1 ? openingDepth1 : openingDepth2;
        const double r = std::min(w, d) / 2;
        // Takes off a rectangle with corners rounded at half its shorter side. An opening of 20 by
        // 20 is a full circle, 314.2; one of 200 by 100 removes 17,854 rather than 20,000.
        area -= w * d - (4 - kCsPi) * r * r;
    }
    return area;
}

void CircStraight::Develop()
{
    if (item)
        item->TakeDecoilerChanged();
    Calculate(0);
    MakeStraightElement(nullptr);
    ResetParts(1, 0);
    CircStraightElement* body = straightElement;
    if (!body)
        return;
    double stretch = 0;
    // A non-zero choice means the stretch was entered as a percentage; 0 takes it from the
    // material's gauge. With no database, material or gauge found it stays 0.
    if (GetOptionChoice(3) != 0) {
        stretch = GetOptionValue(3);
    } else if (VokDatabase* db = VokDatabase::Get()) {
        // The gauge's two stretch numbers: a ratio when the second is set.
        const MaterialDef* material = db->materials.GetMaterial(GetItemMaterialIndex(), true);
        const GaugeDef* gauge =
            material ? material->GetGaugeOrPlaceholder(GetItemGaugeIndex(), true) : nullptr;
        // The two numbers 3 and 150 give 3 * 100 / 150 = 2 percent. With the second at 0, the
        // first is the percentage itself, which also avoids a division by zero.
        if (gauge)
            stretch = gauge->signedValue2 != 0 ? gauge->signedValue1 * 100 / gauge->signedValue2
                                               : gauge->signedValue1;
    }
    if (!std::isfinite(stretch))
        stretch = 0;
    // Set before the sheet is unrolled, as the allowance belongs to that step.
    body->SetGirthAllowancePercent(stretch);
    body->DevelopStraight(nullptr, 0, 0, 0, 0, 0);
    // Openings are centred on the element's own length, at 90 and 270 degrees. They are cut while
    // the blank is still one piece, before it is split at the seams.
    const double h = body->length / 2;
    if (IsOpeningSized(1))
        body->CutHoleOfSize(openingWidth1, openingDepth1, h, 90, 1);
    if (IsOpeningSized(2))
        body->CutHoleOfSize(openingWidth2, openingDepth2, h, 270, 1);
    body->SplitAtSeams();
    body->OutputParts(-1, nullptr, 0, 0);
    DevelopDamperBlades();
    if (item) {
        // One blank: the record holds this development's fold, not one
        // more for every development.
        if (DecoilerInfo* coil = item->GetDecoilerSlot(true)) {
            coil->folds.DeleteAll();
            DynArray<double> none;
            coil->AddFold(kCsPi * body->diameter, none, 1);
        }
    }
}

// No panel is made for a straight here; its sizes are refreshed and its parts reset.
void CircStraight::DevelopInsulation()
{
    Calculate(0);
    ResetParts(1, 0);
}

void CircStraight::Build3D(Pattern3D* model)
{
    const int32_t n = GetCircleSegments();
    Calculate(0);
    MakeStraightElement(nullptr);
    Pattern3D* target = model ? model : model3D;
    // A model passed in takes precedence over the pattern's own; with neither, or without an
    // element, nothing is drawn.
    if (!target || !straightElement)
        return;
    const double l = straightElement->length, r = straightElement->radius,
                 d = straightElement->diameter;
    // Written as a negated comparison so that NaN fails it too.
    if (!(l > 0) || !(d > 0) || !std::isfinite(l) || !std::isfinite(d))
        return;
    // The origin is the centre of the body's start. The tube reaches back from it by extension1
    // and on past the body by extension2, so the drawn skin is longer than the length dim.
    const Point3D start = origin + Point3D(-extension1, 0, 0);
    const Point3D endPoint = origin + Point3D(l, 0, 0);
    const Point3D finish = endPoint + Point3D(extension2, 0, 0);
    const Point3D top = origin + Point3D(l / 2, d / 2, 0);
    {
        // The two ends exist only to span the skin between them and are freed when this block
        // closes.
        std::unique_ptr<DuctEnd> a(new (std::nothrow) CircEnd(start, d, 90, n));
        std::unique_ptr<DuctEnd> b(new (std::nothrow) CircEnd(finish, d, 90, n));
        if (a && b)
            target->AddSkinBetweenEnds(a.get(), b.get(), Pattern3D::SkinOptions());
    }
    // A marker for each end the item declares.
    if (endCodes.Count() > 0)
        target->AddEndMarker(new (std::nothrow) CADEndInfo3D(0, start, Point3D(-1, 0, 0)));
    if (endCodes.Count() > 1)
        target->AddEndMarker(new (std::nothrow) CADEndInfo3D(1, finish, Point3D(1, 0, 0)));
    // Openings are shown as thin plates lying on the outside of the wall, not as holes: the first
    // above the tube, the second one diameter lower, below it.
    const double plate = GetUnitScale() / 5;
    if (IsOpeningSized(1))
        target->AddCentredBox(top + Point3D(0, plate / 2, 0), openingWidth1, plate,
                              openingDepth1);
    if (IsOpeningSized(2))
        target->AddCentredBox(top + Point3D(0, -d - plate / 2, 0), openingWidth2, plate,
                              openingDepth2);
    if (!WantsDimAnnotations())
        return;
    if (IsDimAnnotated(0, false))
        target->AddDimension(0, origin + Point3D(-extension1, -r, 0),
                             origin + Point3D(-extension1, r, 0), 45, 1);
    if (IsDimAnnotated(1, false))
        target->AddDimension(1, origin + Point3D(0, r, 0), endPoint + Point3D(0, r, 0), 9);
    if (IsDimAnnotated(2, false))
        target->AddDimension(2, origin + Point3D(0, r, 0), origin + Point3D(-extension1, r, 0),
                             9);
    if (IsDimAnnotated(3, false))
        target->AddDimension(3, endPoint + Point3D(0, r, 0),
                             endPoint + Point3D(extension2, r, 0), 9);
    double lift = plate;
    for (int32_t which : {1, 2}) {
        // Moves the annotations down to the opposite wall. This comes before the test that may
        // skip an opening, so the second is placed right even when the first is absent.
        if (which == 2)
            lift -= diameter;
        if (!IsOpeningSized(which))
            continue;
        const double w = which == 1 ? openingWidth1 : openingWidth2;
        const double dd = which == 1 ? openingDepth1 : openingDepth2;
        const int32_t wDim = which == 1 ? 4 : 6, dDim = wDim + 1;
        if (IsDimAnnotated(wDim, false))
            target->AddDimension(wDim, top + Point3D(-w / 2, lift, 0), top + Point3D(w / 2, lift, 0),
                                 36, 1);
        if (IsDimAnnotated(dDim, false))
            target->AddDimension(dDim, top + Point3D(0, lift, -dd / 2),
                                 top + Point3D(0, lift, dd / 2), 18, 1);
    }
    target->AddEndLabels(0, -1, 0, 0, nullptr, 9);
    // At a seam angle of 0 the label sits on the +z side, at 90 on top and at 270 underneath,
    // which matches the angles at which Develop cuts the two openings.
    const double a = -seamAngle * kCsPi / 180;
    target->AddSeamLabel(origin + Point3D(l / 2, -r * std::sin(a), r * std::cos(a)), 9, 0, 0, -1);
}
