// The round design straight: construction, its parameters by version and
// its small queries.
#include "patterns/designitems/CADCStraight.h"

#include <new>

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

// Builds the item's dims and options and answers what its pattern number allows. The constructor
// lays down the first version's four dims and two options, and SetUpParameters adds the later ones
// step by step, then restricts them by number. Calculate reads the same indexes, so an index must
// keep its meaning once it is given out. Number 0 leaves the item without dims, and
// SetUpParameters then returns early.
CADCStraight::CADCStraight(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    AddDimAt(0, 300, 76);
    AddDimAt(1, 50, 1380);
    AddDimAt(2, 50, 120);
    AddDimAt(3, 50, 967);
    static const int32_t markers[] = {3980, 3981, 3982, -1};
    static const int32_t ends[] = {175, 176, -1};
    AddOptionAt(new (std::nothrow) PatternSelectOption(0, 0, 16, markers));
    AddOptionAt(new (std::nothrow) PatternSelectOption(1, 0, 16, ends));
}

CADCStraight::~CADCStraight() = default;

// Lets each version's additions run once by raising paramVersion to n. At version 5, steps 2 to 5
// return false and step 6 runs. Steps must be called in ascending order: calling step 7 before
// step 6 would raise the version past 6 and lose its dims.
bool CADCStraight::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

void CADCStraight::AddDimAt(int32_t i, double value, int32_t caption)
{
    AddDim(new (std::nothrow) PatternDim(i, value, caption, PatternDim::UnitLength), 0);
}

// A failed allocation arrives as null and adds nothing.
void CADCStraight::AddOptionAt(PatternOption* option)
{
    if (option)
        AddOption(option, 0);
}

int32_t CADCStraight::GetCategory()
{
    // This test catches 2522 and 3522 but not 1522, which falls through to the last line and
    // counts as both round and flat oval.
    if (number > 2000)
        return CategoryPipework;
    if (number == 984)
        return CategoryCableTray;
    if (number == 1112)
        return CategoryRound;
    if (number == 1113)
        return 8;   // flat oval
    return CategoryRound | 8;
}

bool CADCStraight::CanDoubleWall()
{
    switch (number) {
    case 522: case 555: case 556: case 1112: case 1113: case 1522: case 2522: case 3522:
        return true;
    default:
        return false;
    }
}

bool CADCStraight::CanHaveSupport()
{
    // Option 25 starts at 0, so the answer stays false until it is set to 1.
    return (number == 530 || number == 555) && GetOptionValue(25) == 1;
}

void CADCStraight::SetUpConnectors()
{
    AddConnector(0, 0, 2, -1, nullptr, 1);
    // The second end of 2522 can differ in size. Dim 7 holds that size as a plain number, while
    // dim 5 may hold a choice, so dim 5 serves only while there are fewer than eight dims.
    const int32_t second = number != 2522 ? 0 : GetDimCount() < 8 ? 5 : 7;
    AddConnector(second, second, 2, -1, nullptr, 1);
    AddSeam(0, 1, nullptr, -1);
}

// Code inside a Step block runs once per item, the rest on every call. A restriction therefore has
// to stand after the step that adds the dim or option it touches, and a new step belongs after the
// last one with the next number, together with CurrentVersion.
void CADCStraight::SetUpParameters()
{
    static const int32_t yesNo[] = {65, 66, -1};
    static const int32_t noYes[] = {66, 65, -1};
    const int32_t n = number;
    const bool pipework = n == 2522 || n == 3522;
    const double largest = 2147483647.0;
    if (GetDimCount() < 4)
        return;

    // 1-3: marker, end convention, body symbol, body increase.
    if (n != 555)
        FixOption(0, true);
    else
        SetDimNotUsed(3, true);
    ShowOption(1, PatternOption::KindSelect);
    if (Step(2)) {
        static const int32_t list[] = {3980, 4307, 4308, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(2, 0, 16, list));
    }
    if (n != 556)
        FixOption(2, true);
    if (n == 522 || n == 1112 || pipework)
        SetDimInput(3);
    SetDimSingleChoice(3, false);

    // 4-6: the symbol of 555, sectors, end spigot, blocks, oval depth, fins.
    if (Step(3)) {
        static const int32_t list[] = {38, 237, 4050, 4051, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(3, 1, 16, list));
    }
    if (Step(4)) {
        // The new entry goes at the end, so the first four keep their positions.
        static const int32_t list[] = {38, 237, 4050, 4051, 1920, -1};
        SetOptionChoices(3, list, false);
        SetOptionCaption(3, 500);
    }
    if (Step(5)) {
        // Calculate reads option 4 as the sector count and options 5 and 6 as the two sector
        // heights; a count of 0 means no sector body.
        AddOptionAt(new (std::nothrow) PatternIntegerOption(4, 0, 0, 12, 4987));
        AddOptionAt(new (std::nothrow) PatternRealOption(5, 0, 0, largest, 4989));
        AddOptionAt(new (std::nothrow) PatternRealOption(6, 0, 0, largest, 4988));
    }
    if (Step(6)) {
        // ChoiceBase marks a choice instead of a measurement: Calculate then gives end 2 the first
        // spigot's length for dim 4 and the size of dim 0 for dim 5.
        AddDimAt(4, PatternDim::ChoiceBase, 1714);
        AddDimAt(5, PatternDim::ChoiceBase, 1701);
        const int32_t captions[3] = {50, 1, 197};
        for (int32_t i = 0; i < 3; ++i)
            AddOptionAt(new (std::nothrow) PatternRealOption(7 + i, 0, 0, largest, captions[i]));
    }
    // At ChoiceBase the item is round; a smaller value is the oval depth.
    if (Step(7))
        AddDimAt(6, PatternDim::ChoiceBase, 3978);
    if (Step(8)) {
        const int32_t captions[3] = {197, 50, 1};
        for (int32_t i = 0; i < 3; ++i)
            AddOptionAt(new (std::nothrow)
                            PatternRealOption(10 + i, 0, 0, largest, captions[i]));
        // Created with a minimum of 2, which every set-up then lowers to 1.
        AddOptionAt(new (std::nothrow) PatternIntegerOption(13, 2, 2, 12, 111));
    }

    // 7-9: every set-up.
    if (PatternOption* fins = GetOption(13))
        fins->SetMinimum(1);
    static const int32_t round[] = {142, -1};
    static const int32_t same[] = {3973, -1};
    if (PatternDim* dim = GetDim(6))
        dim->SetValueList(round, false);
    static const int32_t markers[] = {3980, 3981, 3982, 2427, -1};
    SetOptionChoices(0, markers, false);
    // For dim 4 this list is replaced further down by one with two entries, so the order of the
    // two calls matters.
    for (int32_t i : {4, 5})
        if (PatternDim* dim = GetDim(i))
            dim->SetValueList(same, false);
    if (n != 555)
        FixOption(3, true);

    // 10-12: taper, post, fin chamfer, marker turns and offsets.
    if (Step(9))
        AddOptionAt(new (std::nothrow) PatternSelectOption(14, 0, 587, noYes));
    if (Step(10)) {
        AddOptionAt(new (std::nothrow) PatternRealOption(15, 0, 0, largest, 120));
        AddOptionAt(new (std::nothrow) PatternRealOption(16, 0, 0, 360, 3));
    }
    if (Step(11))
        AddOptionAt(new (std::nothrow)
                        PatternRealOption(17, PatternDim::ChoiceBase, 0, largest, 2345));
    if (Step(12))
        AddOptionAt(new (std::nothrow) PatternSelectOption(18, 0, 1799, yesNo));
    if (Step(13))
        AddOptionAt(new (std::nothrow) PatternSelectOption(19, 0, 1929, yesNo));
    if (Step(14)) {
        AddOptionAt(new (std::nothrow) PatternRealOption(20, 0, -10000, 10000, 195));
        AddOptionAt(new (std::nothrow) PatternRealOption(21, 0, -10000, 10000, 196));
    }
    if (n != 555)
        for (int32_t i = 18; i <= 21; ++i)
            FixOption(i, true);
    SetOptionSingleChoice(17, false);
    // With dims 4 and 5 unused, Calculate gives the second end the length and size of the first.
    // Only the pipework numbers keep them, and they lose the oval depth in dim 6 instead.
    if (!pipework) {
        for (int32_t i = 4; i <= 17; ++i)
            FixOption(i, true);
        SetDimNotUsed(4, true);
        SetDimNotUsed(5, true);
    } else {
        SetDimNotUsed(6, true);
    }

    // 13-14: spigot choices, the round and the oval coupling.
    SetDimSingleChoice(1, false);
    static const int32_t endSpigot[] = {3973, 553, -1};
    if (PatternDim* dim = GetDim(4))
        dim->SetValueList(endSpigot, false);
    if (n == 1112) {
        // Written on every set-up, so a round coupling can't keep an oval depth from its data.
        GetDimValue(6) = PatternDim::ChoiceBase;
        SetDimFixed(6, true);
    } else if (n == 1113) {
        if (PatternDim* dim = GetDim(6))
            if (dim->value == PatternDim::ChoiceBase) {
                // Only a depth still at the round choice becomes 200; one already entered, such as
                // 150, is kept.
                dim->ClearValueList(false);
                dim->value = 200;
            }
    }

    // 15-19: the closed end of 530, support, end-2 copy, hatch.
    if (Step(15)) {
        static const int32_t lines[] = {38, 4052, 4053, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(22, 0, 5492, yesNo));
        AddOptionAt(new (std::nothrow) PatternSelectOption(23, 0, 16, lines));
        AddOptionAt(new (std::nothrow) PatternIntegerOption(24, 0, 0, 6, 2134));
    }
    if (n != 530)
        for (int32_t i = 22; i <= 24; ++i)
            FixOption(i, true);
    if (Step(16)) {
        static const int32_t list[] = {3980, 4307, 4308, 8213, -1};
        SetOptionChoices(2, list, false);
    }
    if (Step(17))
        AddOptionAt(new (std::nothrow) PatternSelectOption(25, 0, 8936, yesNo));
    if (n != 530 && n != 555)
        FixOption(25, true);
    if (Step(18)) {
        // Starts dim 7 at the size end 2 has now: 250 if dim 5 says so, or dim 0's 300 if dim 5 is
        // unused or left at its choice. It relies on the unused marks set above.
        const double end2 = IsDimUsed(5) && GetDimValue(5) != PatternDim::ChoiceBase
                                ? GetDimValue(5)
                                : GetDimValue(0);
        AddDimAt(7, end2, 1701);
    }
    // Calculate overwrites this dim each time, so it is not open to input.
    SetDimFixed(7, true);
    if (n == 2522)
        SetEndDims(2, 7, 7);
    if (Step(19)) {
        static const int32_t list[] = {3980, 4307, 4308, 8213, 1920, -1};
        SetOptionChoices(2, list, false);
        SetOptionCaption(1, 8215);
        SetOptionCaption(2, 8214);
    }
    if (Step(20)) {
        static const int32_t hatch[] = {111, 9521, 9522, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(26, 0, 9520, hatch));
        AddOptionAt(new (std::nothrow) PatternRealOption(27, 3, 0, 1000, 1920));
    }
    // Stands after step 20, which creates the two options it fixes.
    if (!IsOptionUsed(2))
        FixOptions(26, 27);
}
