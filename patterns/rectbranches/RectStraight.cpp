// The rectangular straight: construction, the small queries of its numbers,
// its ends and its outlets.
#include "patterns/rectbranches/RectStraight.h"

#include <new>

#include "app/TextHolder.h"
#include "database/VokDatabase.h"
#include "item/ItemStruct.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/elements/rect/RectStraightElement.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

// Sets up the rectangular straight, answers questions about it from its pattern number, dims and
// options, and adds or removes outlets. The constructor lays down three dims, and most queries
// read those by index. endGroupCounts is the shared state: entry 0 tells whether the object counts
// as straight duct, entry 1 how many outlets it has. AddOutlet raises entry 1 and adds dims,
// options, a connector and a seam under the same outlet index; RemoveHoles undoes this and clears
// the holes. The coil line settings are static, so one set serves all straights.
RectStraight::CoilLineSettings RectStraight::coilLine;

// Number 0 gives a bare object without dims; code that reads dims by index must allow for that.
RectStraight::RectStraight(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    AddDim(new (std::nothrow) PatternDim(0, 400, 50, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(1, 400, 1, PatternDim::UnitLength), 0);
    AddDim(new (std::nothrow) PatternDim(2, 1000, 120, PatternDim::UnitLength), 0);
}

// The elements and holes are owned here, so nothing else may delete them.
RectStraight::~RectStraight()
{
    delete element;
    element = nullptr;
    delete innerElement;
    innerElement = nullptr;
    holes.DeleteAll();
}

RectStraightKD::RectStraightKD(int32_t patternNumber) : RectStraight(patternNumber) {}

// A null option, as from a failed allocation, is not added and gives false.
bool RectStraight::AddStraightOption(PatternOption* option, int32_t group)
{
    if (!option)
        return false;
    AddOption(option, group);
    return true;
}

// Raises the version as it answers, so each step passes once. Calls must go upwards: after Step(5)
// has passed, Step(3) returns false and its work is skipped.
bool RectStraight::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

Pattern* RectStraight::GetMainElement()
{
    return element;
}

bool RectStraight::IsStraightDuct() const
{
    if (number == 36)
        return false;
    if (number == 35)
        return true;
    // The cast is for reading only. An empty list counts as not straight.
    DynArray<int32_t>& counts = const_cast<DynArray<int32_t>&>(endGroupCounts);
    return counts.Count() > 0 && counts.At(0) == 1;
}

int32_t RectStraight::OutletCount() const
{
    DynArray<int32_t>& counts = const_cast<DynArray<int32_t>&>(endGroupCounts);
    // A missing or negative entry reads as no outlets, so callers can use the result as an index
    // or loop bound.
    const int32_t n = counts.Count() > 1 ? counts.At(1) : 0;
    return n > 0 ? n : 0;
}

bool RectStraight::IsLengthAutomatic()
{
    const PatternDim* dim = GetDim(2);
    // Automatic length is a marker stored in the dim's value itself, hence the exact comparison. A
    // missing dim counts as not automatic.
    return dim && dim->value == PatternDim::ChoiceBase;
}

bool RectStraight::HasStandardLength()
{
    return IsLengthAutomatic();
}

bool RectStraight::CanHaveInsulationPieces() const
{
    return number == 1 || number == 35 || number == 36 || number == 866;
}

bool RectStraight::HasInsulationPieces()
{
    // The number is checked first, so option 28 is not read for other patterns.
    return CanHaveInsulationPieces() && GetOptionValue(28) > 0;
}

int32_t RectStraight::GetInsulationPassCount()
{
    const int32_t style = int32_t(GetOptionValue(28));
    // Styles 1 to 4 need one pass, 5 and 6 need two; anything else gives 0.
    if (style <= 0 || style > 6)
        return 0;
    return style <= 4 ? 1 : 2;
}

int32_t RectStraight::GetCategory()
{
    if (number == 25)
        return CategoryRectangular | 2048;
    if (number == 972 || number == 1972)
        return CategoryRectangular | CategorySheetPart;
    return CategoryRectangular;
}

int32_t RectStraight::GetItemKind()
{
    // The override comes before the straight duct test, so a coil-line result wins for 866 and
    // 924.
    if (itemKindOverride > 0 && (number == 866 || number == 924))
        return itemKindOverride;
    if (IsStraightDuct())
        return 2;
    return number == 36 ? 8 : 1;
}

bool RectStraight::ExceedsLengthLimit()
{
    // Exactly 900 is still within the limit.
    return areaClass == 10 && GetDimValue(2) > 900;
}

double RectStraight::GetSize(int32_t code)
{
    // Codes 1 and 2 are crossed over against the dims: 1 reads dim 1, 2 reads dim 0. An unlisted
    // code gives 0.
    switch (code) {
    case 1: return GetDimValue(1);
    case 2: return GetDimValue(0);
    case 5: return GetDimValue(18);
    case 6: return GetDimValue(19);
    case 9: return GetDimValue(2);
    default: return 0;
    }
}

bool RectStraight::IsDimInLongUnit(int32_t dim)
{
    return dim == 2 && GetOptionValue(4) == 1;
}

bool RectStraight::SetStraightLength(double value)
{
    // With option 4 at 1 the value is converted before storing; without a database it is stored as
    // given.
    if (GetOptionValue(4) == 1)
        if (const VokDatabase* database = VokDatabase::Get())
            value = const_cast<VokDatabase*>(database)->setup.ConvertUnits(value, 0, 256);
    GetDimValue(2) = value;
    return true;
}

bool RectStraight::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    // Only this flag and mode are handled here. Other roles, role 2 among them, fall through to
    // the base class.
    if (flag == 0 && mode == 1) {
        if (role == 0)
            return SetInputDimValue(0, value) != 0;
        if (role == 1)
            return SetInputDimValue(1, value) != 0;
        if (role == 3) {
            if (IsDimLocked(2))
                return true;   // 2: locked, nothing stored
            return SetStraightLength(value);
        }
    }
    return Pattern::SetSizeByRole(role, value, flag, mode);
}

bool RectStraight::ResetsEndsOnAttach()
{
    return endGroupCounts.Count() < 2 || OutletCount() == 0;
}

const char16_t* RectStraight::GetHelpPage()
{
    if (number == 866)
        return u"epattern_866.htm";
    if (number == 35)
        return u"epattern_35.htm";
    return Pattern::GetHelpPage();
}

bool RectStraight::GetCaption(VokText& caption)
{
    // The caption is filled even when the result is false, and is empty if the text is missing.
    const char16_t* text = TextHolder::GetText(2797);
    caption = text ? text : u"";
    return number != 340 && number != 972 && number != 1972;
}

bool RectStraight::GetSecondCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(1946);
    caption = text ? text : u"";
    return number != 340 && number != 972 && number != 1972;
}

// ---- ends ------------------------------------------------------------------------

void RectStraight::SetUpConnectors()
{
    // The connectors need an item; without one nothing is set up.
    if (!GetItem())
        return;
    const int32_t n = number;
    if (n == 412) {
        AddConnector(0, 1, 1, -1, nullptr, 1);
        // The second end of 412 takes its sizes from dims 21 and 20, not from 0 and 1.
        AddConnector(21, 20, 1, -1, nullptr, 1);
    } else {
        const int32_t shape = n == 1972 ? 0 : 1;
        AddConnector(0, 1, shape, -1, nullptr, 1);
        AddConnector(0, 1, shape, -1, nullptr, 1);
        // Four further ends join the first two, six in all.
        if (n == 972 || n == 1972)
            for (int32_t k = 0; k < 4; ++k)
                AddConnector(0, 1, 0, -1, nullptr, 1);
    }
    AddSeam(0, 1, nullptr, -1);
    if (n == 35 || n == 866 || n == 924)
        AddSeam(0, 1, nullptr, -1);
    GetItem()->ReplaceSilencer(0, 1, 2);
}

// ---- outlets ---------------------------------------------------------------------

int32_t RectStraight::FaceOfChoice(double choice)
{
    // Choices 0, 1, 2, 3 become faces 2, 0, 3, 1; any other value falls back to face 0.
    if (choice == 0)
        return 2;
    if (choice == 1)
        return 0;
    if (choice == 2)
        return 3;
    if (choice == 3)
        return 1;
    return 0;
}

void RectStraight::AddOutlet(int32_t faceChoice)
{
    // Entry 1 must exist before the count is written to it.
    while (endGroupCounts.Count() < 2)
        endGroupCounts.InsertAt(0, -1);
    // The old count is the new outlet's zero-based index, so it is read before being raised.
    const int32_t k = OutletCount();
    endGroupCounts.At(1) = k + 1;
    AddEndDims(endLayout, k, 527, 90.0, 1.0);
    AddOutletOptions(k, faceChoice);
    AddNumberedConnector(endLayout, k, 0, 1);
    AddNumberedSeam(endLayout, k, 0);
}

void RectStraight::AddOutletOptions(int32_t k, int32_t faceChoice)
{
    static const int32_t faces[] = {1353, 1352, 1191, 1189, -1};
    static const int32_t kinds[] = {113, 114, 115, -1};
    // Outlet 0 takes options 30 to 33, outlet 1 takes 34 to 37. Each outlet must add exactly four,
    // or the following ones lose their places.
    const int32_t first = FirstOutletOption + 4 * k;
    // Groups start at 1, because 0 is the default group of AddStraightOption.
    const int32_t group = k + 1;
    AddStraightOption(new (std::nothrow) PatternSelectOption(first, faceChoice, 2438, faces),
                      group);
    AddStraightOption(new (std::nothrow) PatternSelectOption(first + 1, 0, 112, kinds), group);
    AddStraightOption(new (std::nothrow) PatternRealOption(first + 2, 0, 0, 100000, 1160),
                      group);
    AddStraightOption(new (std::nothrow) PatternRealOption(first + 3, 0, 0, 89, 7452), group);
    // Outside number 1 the fourth option is hidden rather than left out, which keeps the spacing
    // of four.
    if (number != 1)
        HideOption(first + 3, PatternOption::KindPlain);
}

bool RectStraight::RemoveHoles()
{
    const int32_t n = OutletCount();
    // A negative count refuses the removal and leaves everything untouched.
    if (endGroupCounts.Count() > 1 && endGroupCounts.At(1) < 0)
        return false;
    if (n > 0)
        RemoveEndGroup(endLayout, n);
    holes.DeleteAll();
    // Cleared only after the end groups are removed by count. With no outlets at all the result is
    // still true.
    if (endGroupCounts.Count() > 1)
        endGroupCounts.At(1) = 0;
    return true;
}
