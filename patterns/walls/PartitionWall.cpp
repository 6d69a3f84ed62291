/*
 * Sets up the dimensions and options of a partition wall or a door set and brings older stored
 * sets to the present layout. The constructor lays the base set, and SetUpParameters then adds or
 * converts entries in numbered steps whose order fixes the indexes used everywhere else. The first
 * entry of endGroupCounts holds the number of openings; OpeningCount reads it with limits, and the
 * captions and the add and remove actions depend on that result. Sizes handed in from outside go
 * to different dimensions for a wall and for a door set.
 */
#include "patterns/walls/PartitionWall.h"

#include <new>

#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

constexpr int32_t kPwLength = PatternDim::UnitLength;
constexpr int32_t kPwPlain = PatternDim::UnitNone;
const int32_t kPwYesNo[] = {66, 65, -1};
const int32_t kPwEndCut[] = {7063, 7064, -1};
const int32_t kPwPosture[] = {2592, 2593, -1};
const int32_t kPwMarkFaces[] = {8314, 8315, 7053, -1};
const int32_t kPwMarkPlaces[] = {7058, 7055, 7056, 1190, -1};
const int32_t kPwLayouts[] = {38, 990, 991, 992, 993, 2337, -1};
const int32_t kPwHinges[] = {1189, 1191, -1};
const int32_t kPwSwings[] = {65, 7505, 7506, -1};
const int32_t kPwFrameStyles[] = {7917, 8138, -1};
const int32_t kPwOldPanelKinds[] = {65, 66, -1};
const int32_t kPwPanelKinds[] = {1735, 8172, 8173, -1};
const int32_t kPwAlignments[] = {839, 838, 2601, -1};
const int32_t kPwSecondSkinEnds[] = {8316, 8317, -1};
const int32_t kPwOrigin[] = {1190, 1189, -1};
const int32_t kPwOpeningCentre[] = {1190, -1};
const int32_t kPwDoorVertical[] = {1190, 7492, -1};

} // namespace

PartitionWall::PartitionWall(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const int32_t captions[9] = {1184, 1185, 120, 7051, 7052, 7053, 1091, 1183, 1182};
    const double defaults[9] = {250, 250, 500, 10, 5, 5, 0, 0, 0};
    // Entries 6 to 8 carry no length unit; the last two are picks from the end cut list.
    for (int32_t i = 0; i < 9; ++i)
        AddDim(new (std::nothrow) PatternDim(i, defaults[i], captions[i], i >= 6 ? kPwPlain : kPwLength), 0);
    SetDimChoices(7, kPwEndCut, false);
    SetDimChoices(8, kPwEndCut, false);
    AddDoorSetDims();
    AddOption(new (std::nothrow) PatternSelectOption(0, 0, 7032, kPwPosture), 0);
    AddOption(new (std::nothrow) PatternSelectOption(1, 0, 7054, kPwMarkFaces), 0);
    AddOption(new (std::nothrow) PatternSelectOption(2, 0, 7054, kPwMarkPlaces), 0);
    AddDoorSetOptions();
    // -1 marks that no count is stored yet; OpeningCount reads it as 0.
    endGroupCounts.InsertAt(0, -1);
}

PartitionWall::~PartitionWall()
{
    ReleaseBuildData();
}

// Adds dimensions 9 to 16. Both the constructor and step 2 of SetUpParameters use it, so the
// indexes are right only when exactly nine dimensions stand before them.
void PartitionWall::AddDoorSetDims()
{
    AddDim(new (std::nothrow) PatternDim(9, 10, 7500, kPwPlain), 0);
    AddDim(new (std::nothrow) PatternDim(10, 10, 7501, kPwPlain), 0);
    AddDim(new (std::nothrow) PatternDim(11, 15, 7502, kPwPlain), 0);
    const int32_t captions[5] = {7462, 7496, 7463, 7235, 7498};
    for (int32_t i = 0; i < 5; ++i) {
        AddDim(new (std::nothrow) PatternDim(12 + i, PatternDim::ChoiceBase, captions[i], kPwLength), 0);
        SetDimSingleChoice(12 + i, true);
    }
}

// Adds options 3 to 8, directly after the three base options.
void PartitionWall::AddDoorSetOptions()
{
    AddOption(new (std::nothrow) PatternSelectOption(3, 0, 7503, kPwYesNo), 0);
    AddOption(new (std::nothrow) PatternSelectOption(4, 0, 7499, kPwYesNo), 0);
    AddOption(new (std::nothrow) PatternSelectOption(5, 1, 8163, kPwLayouts), 0);
    AddOption(new (std::nothrow) PatternSelectOption(6, 0, 7465, kPwHinges), 0);
    AddOption(new (std::nothrow) PatternSelectOption(7, 0, 7497, kPwYesNo), 0);
    AddOption(new (std::nothrow) PatternSelectOption(8, 0, 7504, kPwSwings), 0);
}

// True once for each step number, and records it at once. The steps have to be called in rising
// order, or lower ones would be passed over.
bool PartitionWall::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

int32_t PartitionWall::OpeningCount()
{
    if (endGroupCounts.Count() == 0)
        return 0;
    int32_t n = endGroupCounts.At(0);
    if (n < 0)
        n = 0;
    if (n > MaxOpenings)
        n = MaxOpenings;
    // A stored count never names more openings than the dims and options
    // the pattern holds.
    const int32_t byDims = (GetDimCount() - FirstOpeningDim) / 4;
    // Each opening takes four dimensions and two options. Nine dimensions past the first opening's
    // place make room for 9 / 4 = 2 openings, so a stored count of 3 is read as 2.
    const int32_t byOptions = (GetOptionCount() - FirstOpeningOption) / 2;
    if (n > byDims)
        n = byDims > 0 ? byDims : 0;
    if (n > byOptions)
        n = byOptions > 0 ? byOptions : 0;
    return n;
}

// Stores the number as given; the limits are applied when OpeningCount reads it.
void PartitionWall::SetOpeningCount(int32_t n)
{
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    endGroupCounts.At(0) = n;
}

void PartitionWall::SetUpParameters()
{
    // A pattern built with number 0 lacks the base set, and the indexes used below would not
    // exist.
    if (GetDimCount() < 9 || GetOptionCount() < 3)
        return;
    // The steps below read the first entry without testing for it.
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    const bool door = IsDoorSet();
    if (Step(2)) {
        PatternOption* o3 = GetOption(3);
        // The constructor already adds the door set entries, so a new pattern must not get them
        // twice. The caption of option 3 tells the two cases apart.
        if (!(o3 && o3->captionTextId == 7503)) {
            AddDoorSetDims();
            AddDoorSetOptions();
        }
    }
    if (Step(3))
        AddOption(new (std::nothrow) PatternSelectOption(9, 0, 42, kPwFrameStyles), 0);
    // This and the similar door tests stand outside the steps, so they are applied on every call.
    if (!door)
        SetOptionKindValue(9, PatternOption::KindPlain, 0);
    if (Step(4))
        AddOption(new (std::nothrow) PatternSelectOption(10, 0, 8162, kPwOldPanelKinds), 0);
    if (!door)
        SetOptionKindValue(10, PatternOption::KindPlain, 0);
    if (Step(5)) {
        AddDim(new (std::nothrow) PatternDim(17, 10, 8164, kPwLength), 0);
        AddDim(new (std::nothrow) PatternDim(18, 10, 8165, kPwLength), 0);
    }
    if (!door) {
        SetDimNotUsed(17, true);
        SetDimNotUsed(18, true);
    }
    // Step comes first in the condition, so the version advances even when the rest is false. The
    // distance is turned round to count from the other end: a length of 1000 and a value of 200
    // give 800. A picked choice is left alone, and clearing the option ends the old meaning.
    if (Step(6) && door && GetOptionValue(17) == 1) {
        if (GetDimChoice(24) < 0)
            GetDimValue(24) = GetDimValue(2) - GetDimValue(24);
        GetOptionValue(17) = 0;
    }
    if (Step(7)) {
        AddDim(new (std::nothrow) PatternDim(19, PatternDim::ChoiceBase, 8166, kPwLength), 0);
        SetDimSingleChoice7626(19, true);
    }
    if (!door)
        SetDimNotUsed(19, true);
    if (Step(8)) {
        // Option 10 was created with the older two-entry list; it now takes the same three entries
        // as the two options added beside it.
        SetOptionChoices(10, kPwPanelKinds, true);
        AddOption(new (std::nothrow) PatternSelectOption(11, 0, 8162, kPwPanelKinds), 0);
        AddOption(new (std::nothrow) PatternSelectOption(12, 0, 8162, kPwPanelKinds), 0);
        SetOptionCaption(5, 8167);
    }
    if (!door)
        for (int32_t i = 10; i <= 12; ++i)
            SetOptionKindValue(i, PatternOption::KindPlain, 0);
    if (Step(9) && door) {
        SetOptionChoices(5, kPwLayouts, false);
        SetOptionCaption(5, 8167);
        // The stored count: the openings' dims do not yet stand where the
        // current layout has them.
        if (endGroupCounts.At(0) > 0) {
            GetDimValue(21) = 200;
            double v = GetDimValue(22);
            SetDimChoices(22, kPwOpeningCentre, false);
            // The new list has a single entry, so higher choice values fall back to the first,
            // while plain numbers are kept.
            GetDimValue(22) = v > PatternDim::ChoiceBase ? PatternDim::ChoiceBase : v;
            v = GetDimValue(23);
            SetDimChoices(23, kPwDoorVertical, false);
            // Four old choices become two: 1000000 to 1000002 all turn into 1000000, and 1000003
            // turns into 1000001. Other values stay as they are.
            if (v >= 1000000 && v <= 1000002)
                GetDimValue(23) = 1000000;
            else if (v == 1000003)
                GetDimValue(23) = 1000001;
        }
    }
    if (Step(10)) {
        if (!door) {
            // Both values are read before the choice is set up. Equal sizes, such as the default
            // 250 and 250, are then stored as the choice instead of a second number.
            const double v0 = GetDimValue(0), v1 = GetDimValue(1);
            SetDimSingleChoice7626(1, false);
            if (v0 == v1)
                GetDimValue(1) = PatternDim::ChoiceBase;
        }
        AddOption(new (std::nothrow) PatternSelectOption(13, 0, 8308, kPwAlignments), 0);
        AddOption(new (std::nothrow) PatternRealOption(14, PatternOption::ChoiceBase, 0, 1000000, 8305, kPwLength), 0);
        const int32_t automatic[] = {1190, -1};
        SetOptionChoices(14, automatic, false);
        GetOptionValue(14) = PatternOption::ChoiceBase;
    }
    {
        // Decided by what stands at index 15 rather than by a step number, so it is tested on
        // every call.
        PatternOption* o15 = GetOption(15);
        if (!(o15 && o15->captionTextId == 186))
            AddOption(new (std::nothrow) PatternSelectOption(15, 0, 186, kPwSecondSkinEnds), 0);
    }
    if (Step(12)) {
        // Older items kept one option per opening, from 16 on here: the
        // cavity closer option of each goes right after its own, from the
        // last opening back, so that the two interleave.
        const int32_t first = FirstOpeningOption - 1;
        int32_t n = endGroupCounts.At(0);
        // The stored count may exceed the options actually held; a count of -1 makes the loop
        // below run no passes.
        if (n > GetOptionCount() - first)
            n = GetOptionCount() - first;
        if (n > MaxOpenings)
            n = MaxOpenings;
        for (int32_t k = n - 1; k >= 0; --k)
            AddOption(new (std::nothrow) PatternIntegerOption(first + k + 1, 0, 0, 2147483647.0, 8310), k + 1);
    }
    // This option takes index 16, which step 12 still counted as the first opening's, so step 12
    // has to run before it.
    if (Step(15))
        AddOption(new (std::nothrow) PatternSelectOption(16, 0, 912, kPwOrigin), 0);
    if (Step(17))
        SetOptionChoices(0, kPwPosture, false);
    if (Step(18)) {
        AddDim(new (std::nothrow) PatternDim(20, PatternDim::ChoiceBase, 8365, kPwLength), 0);
        SetDimSingleChoice(20, true);
    }
    if (!door)
        SetDimNotUsed(20, true);
    if (Step(19))
        AddDim(new (std::nothrow) PatternDim(21, 250, 1185, kPwLength), 0);
    // A door set needs at least one opening. It is added after all the steps, so that the
    // opening's own entries follow the fixed ones.
    if (door && OpeningCount() == 0) {
        GetDimValue(2) = 125;
        AddOpening();
    }
}

void PartitionWall::SetUpConnectors()
{
    // The three tables are read by column: connector 0 gets 3, 0 and 1, connector 3 gets 21, 3 and
    // 0.
    const int32_t widths[7] = {3, 3, 0, 21, 0, 21, 3};
    const int32_t depths[7] = {0, 21, 3, 3, 3, 3, 3};
    const int32_t shapes[7] = {1, 1, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 7; ++i)
        AddConnector(widths[i], depths[i], shapes[i], -1, nullptr, 1);
}

bool PartitionWall::SetStraightLength(double value)
{
    GetDimValue(2) = value;
    return true;
}

// Accepts a size only with flag 0 and mode 1. Role 0 is dimension 2 on a door set and dimensions 0
// and 1 together on a wall; role 1 is dimension 0 or 3.
bool PartitionWall::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    if (flag || mode != 1)
        return false;
    if (role == 0) {
        if (IsDoorSet())
            return SetInputDimValue(2, value) != 0;
        // Both calls are made before the results are joined, so dimension 1 is still tried when
        // dimension 0 is refused.
        const int32_t a = SetInputDimValue(0, value);
        const int32_t b = SetInputDimValue(1, value);
        return (a & b) != 0;
    }
    if (role == 1)
        return SetInputDimValue(IsDoorSet() ? 0 : 3, value) != 0;
    return false;
}

// Offers the caption only while another opening fits, the same condition under which EditOptions
// adds one.
bool PartitionWall::GetCaption(VokText& caption)
{
    if (number != WallNumber || OpeningCount() >= MaxOpenings)
        return false;
    caption = UiText(1945);
    return true;
}

// Goes with RunSecondAction, which removes an opening, so at least one must exist.
bool PartitionWall::GetSecondCaption(VokText& caption)
{
    if (number != WallNumber || OpeningCount() < 1)
        return false;
    caption = UiText(1946);
    return true;
}

void PartitionWall::EditOptions(Window*)
{
    if (number == WallNumber && OpeningCount() < MaxOpenings)
        AddOpening();
}

// A hook that starts empty; until it is set, RunSecondAction does nothing. It receives the opening
// count, fills in the chosen one and returns true to go ahead.
bool (*PartitionWall::chooseOpening)(Window* parent, int32_t count, int32_t& chosen) = nullptr;

void PartitionWall::RunSecondAction(Window* parent)
{
    const int32_t n = OpeningCount();
    if (n < 1 || !chooseOpening)
        return;
    int32_t chosen = 0;
    if (chooseOpening(parent, n, chosen))
        RemoveOpening(chosen);
}

// A wall links to no other pattern here, so it offers no link ends.
bool PartitionWall::GetJoinDims(int32_t*, int32_t*)
{
    return false;
}

// Calculate refreshes the length and heights first. For a door set with ends of 2000 and 2200 the
// height is 2200; a wall gives zero for both. Both pointers are written without a test, so they
// must be valid.
void PartitionWall::GetOpeningSize(int32_t, double* width, double* height)
{
    Calculate(0);
    if (IsDoorSet()) {
        *width = length;
        *height = startHeight > finishHeight ? startHeight : finishHeight;
    } else {
        *width = 0;
        *height = 0;
    }
}

void PartitionWall::ReleaseBuildData()
{
    faces.DeleteAll();
}
