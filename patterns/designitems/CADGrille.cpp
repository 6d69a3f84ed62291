// The design grille: construction, its parameters by version and its small
// queries.
#include "patterns/designitems/CADGrille.h"

#include <new>

#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

// Sets up an air terminal by pattern number: the constructor gives a new object its first five
// dims and two options, and SetUpParameters adds the rest in numbered steps up to 17, so an object
// stored at an earlier version gains just the later ones. Code here and in the calculation reaches
// dims and options by fixed index, which makes the order of the steps part of the stored layout.
// What a number has no use for is then fixed, hidden or marked not used, with 996 as the box. A
// pattern number of 0 leaves the object without dims or options.
CADGrille::CADGrille(int32_t patternNumber)
{
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const double values[5] = {600, 600, 100, 450, 400};
    const int32_t captions[5] = {50, 1, 197, 76, 1380};
    for (int32_t i = 0; i < 5; ++i)
        AddDimAt(i, values[i], captions[i]);
    static const int32_t faces[] = {4052, 4053, 4054, 4429, 5009, -1};
    static const int32_t insert[] = {1190, 4055, -1};
    AddOptionAt(new (std::nothrow) PatternSelectOption(0, 0, 16, faces));
    AddOptionAt(new (std::nothrow) PatternSelectOption(1, 1, 4056, insert));
}

CADGrille::~CADGrille() = default;

// Lets a step run once per object: it answers true and records n just when the stored version is
// below n. With paramVersion 8, Step(8) is false while Step(9) to Step(17) pass in turn. The
// version rises before the step's body runs, so the calls must stay in rising order: a Step(17)
// placed first would shut out the lower ones.
bool CADGrille::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

void CADGrille::AddDimAt(int32_t i, double value, int32_t caption, int32_t group, int32_t unit)
{
    AddDim(new (std::nothrow) PatternDim(i, value, caption, unit), group);
}

// Takes the result of a non-throwing new directly, so a failed allocation is dropped here and
// callers need no test of their own.
void CADGrille::AddOptionAt(PatternOption* option)
{
    if (option)
        AddOption(option, 0);
}

bool CADGrille::CanHaveSupport()
{
    return (number == 505 || number == 996) && GetOptionValue(23) == 1;
}

// The value of option 1 counts only while the option is in use, hence the test in front.
bool CADGrille::UsesModelReferencePoint()
{
    return IsOptionUsed(1) && GetOptionValue(1) == 1;
}

void CADGrille::Develop()
{
    ResetParts(0, 0);
}

// Calculate numbers the ends from 1 in the order they are added here: ends 1 and 2 for every
// number, then for the box end 3 on dim 6 and ends 4 to 8 on dims 37, 41, 45, 49 and 53, the first
// dim of each extra connection. Another order would make SetEnd and SetEndShape reach the wrong
// end.
void CADGrille::SetUpConnectors()
{
    AddConnector(0, 1, 1, -1, nullptr, 1);
    AddConnector(3, 3, 2, -1, nullptr, 1);
    if (number != 996)
        return;
    AddConnector(6, 6, 0, -1, nullptr, 1);
    for (int32_t d : {37, 41, 45, 49, 53})
        AddConnector(d, d, 2, -1, nullptr, 1);
}

// Code inside a Step happens once per object, while the choice lists and the fixing by number
// outside the steps are applied again on each call. With fewer than three dims, as after
// construction with number 0, it leaves before any step and the version stays as it was.
void CADGrille::SetUpParameters()
{
    static const int32_t yesNo[] = {65, 66, -1};
    const int32_t n = number;
    const bool box = n == 996;
    if (GetDimCount() < 3)
        return;

    // 1-2: face patterns, divisions, neck shape.
    static const int32_t boxFaces[] = {4052, 4053, 4054, 170, 2426, 588, 38, 1920, 35, -1};
    static const int32_t faces[] = {4052, 4053, 4054, 4429, 5009, -1};
    SetOptionChoices(0, box ? boxFaces : faces, false);
    if (!box) {
        // Dim 3 in use is what tells the box from the other numbers elsewhere: the category
        // queries and the neck part of Calculate both test it.
        SetDimNotUsed(3, true);
        SetDimNotUsed(4, true);
    }
    if (Step(2))
        AddOptionAt(new (std::nothrow) PatternIntegerOption(2, 3, 0, 20, 1920));
    if (Step(3)) {
        static const int32_t necks[] = {142, 34, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(3, 0, 16, necks));
        AddDimAt(5, 450, 1);
    }
    if (n == 503)
        FixOption(0, true);
    if (box) {
        FixOption(2, true);
    } else {
        SetDimNotUsed(5, true);
        FixOption(3, true);
    }

    // 3-8: rotation, plenum, face model options, flat-oval face.
    if (Step(4))
        AddOptionAt(new (std::nothrow) PatternRealOption(4, 0, 0, 360, 1091));
    if (Step(5)) {
        static const int32_t plenum[] = {65, 1352, 1709, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(5, 0, 1380, plenum));
        const double values[4] = {250, 50, 0, 0};
        const int32_t captions[4] = {76, 1380, 195, 196};
        for (int32_t i = 0; i < 4; ++i)
            AddDimAt(6 + i, values[i], captions[i]);
    }
    if (Step(6)) {
        static const int32_t list[] = {38, 1920, 5661, 2601, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(6, 0, 16, list));
        AddOptionAt(new (std::nothrow) PatternIntegerOption(7, 0, -1, 4, 193));
        AddOptionAt(new (std::nothrow) PatternRealOption(8, GetUnitScale(), 0, 2147483647.0,
                                                         1587));
    }
    // Applied outside the step so that objects already past step 6 get the fifth choice too. New
    // choices go at the end, which keeps the meaning of stored values 0 to 3.
    static const int32_t option6[] = {38, 1920, 5661, 2601, 1267, -1};
    SetOptionChoices(6, option6, false);
    if (Step(7)) {
        static const int32_t list[] = {553, 1811, 1812, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(9, 0, 5661, list));
    }
    if (Step(8))
        AddOptionAt(new (std::nothrow) PatternSelectOption(10, 0, 2134, yesNo));
    // Options 11 and 12 came without steps of their own: each is added
    // where the list stops just short of it.
    if (GetOptionCount() == 11) {
        // A count of 11 means options 0 to 10 are present, so this one lands at index 11. Once it
        // is in, the count no longer matches and later calls skip the block.
        static const int32_t list[] = {990, 991, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(11, 0, 5661, list));
    }
    static const int32_t plenum[] = {65, 1352, 1709, 1189, 1710, 1191, -1};
    SetOptionChoices(5, plenum, false);
    static const int32_t option11[] = {990, 991, 1125, -1};
    SetOptionChoices(11, option11, false);
    if (box) {
        SetDimSingleChoice(7, false);
    } else {
        // Outside the box the plenum is closed with its dims 6 to 9, and with dim 7 not used
        // Calculate leaves spigotLength at 0.
        FixOption(5, true);
        for (int32_t i = 6; i <= 9; ++i)
            SetDimNotUsed(i, true);
    }
    ShowOption(1, PatternOption::KindSelect);
    // Placed after the block for option 11, so a list that has just grown to 12 gets option 12 in
    // the same call, and before step 9, whose options start at 13.
    if (GetOptionCount() == 12) {
        static const int32_t list[] = {34, 385, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(12, 0, 5799, list));
    }
    if (n != 983)
        HideOption(12, PatternOption::KindPlain);

    // 9-11: the diffuser styles and the connections of style 4.
    if (Step(9)) {
        // Dims 10 to 15 serve style 1 and dims 16 to 19 style 2; CalculateBox opens each range
        // when option 13 selects that style.
        const double values[10] = {75, 500, 10, 10, 10, 25, 600, 300, 450, 100};
        const int32_t captions[10] = {200, 201, 6769, 6770, 6771, 6772, 50, 197, 1, 1};
        for (int32_t i = 0; i < 10; ++i)
            AddDimAt(10 + i, values[i], captions[i]);
        static const int32_t styles[] = {38, 6766, 6767, 6774, -1};
        static const int32_t vanes[] = {587, 4235, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(13, 0, 5009, styles));
        AddOptionAt(new (std::nothrow) PatternIntegerOption(14, 20, 0, 45, 6768));
        AddOptionAt(new (std::nothrow) PatternSelectOption(15, 1, 6773, vanes));
        AddOptionAt(new (std::nothrow) PatternIntegerOption(16, 20, 0, 200, 1920));
        if (!box) {
            SetDimsFixed(10, 19, true);
            HideOptions(13, 16);
        }
    }
    // Dims 20 to 28 serve style 3. The first five take caption 76 and the last four 197, until
    // step 14 gives each its own.
    if (Step(10)) {
        const double values[9] = {400, 800, 900, 700, 450, 100, 200, 50, 10};
        for (int32_t i = 0; i < 9; ++i)
            AddDimAt(20 + i, values[i], i < 5 ? 76 : 197);
        if (!box)
            SetDimsFixed(20, 28, true);
    }
    if (Step(11)) {
        const double values[8] = {350, 350, 1000, 200, 1400, 100, 3000, 50};
        const int32_t captions[8] = {50, 197, 50, 197, 50, 197, 1, 10};
        const int32_t groups[8] = {1, 1, 2, 2, 3, 3, 0, 0};
        for (int32_t i = 0; i < 8; ++i)
            AddDimAt(29 + i, values[i], captions[i], groups[i]);
        // The fifth entry makes value 4 of option 13 selectable, the style that opens dims 29 to
        // 54 and the extra connections.
        static const int32_t styles[] = {38, 6766, 6767, 6774, 4589, -1};
        SetOptionChoices(13, styles, false);
        if (!box)
            SetDimsFixed(29, 36, true);
    }
    if (Step(12)) {
        SetOptionCaption(16, 1473);
        const double angles[4] = {90, 30, -30, -90};
        // Each of the four connections takes four dims from 37 + 4 * k and the option 17 + k. For
        // k = 2 these are dims 45 to 48 in group 6, with the angle -30, and option 19.
        // CalculateBox and CheckBoxDims use the same formula, so a change of layout must be made
        // in all three.
        for (int32_t k = 0; k < 4; ++k) {
            const double values[4] = {25, 50, 100, angles[k]};
            const int32_t captions[4] = {76, 197, 1048, 967};
            for (int32_t j = 0; j < 4; ++j)
                AddDimAt(37 + 4 * k + j, values[j], captions[j], 4 + k);
        }
        static const int32_t sides[] = {38, 1189, 1191, -1};
        for (int32_t k = 0; k < 4; ++k)
            AddOptionAt(new (std::nothrow) PatternSelectOption(17 + k, 1, 132, sides));
        if (!box) {
            SetDimsFixed(37, 52, true);
            HideOptions(17, 20);
        }
    }
    if (Step(13))
        for (int32_t i : {12, 13, 14})
            if (PatternDim* dim = GetDim(i))
                dim->unitKind = PatternDim::UnitNone;
    if (Step(14)) {
        // Only captions change here, while indexes and values stay. A new object also passes
        // through the earlier captions first and ends with these.
        const int32_t dimCaptions[][2] = {{16, 6844}, {17, 6845}, {18, 6846}, {19, 6847},
                                          {20, 5611}, {21, 201},  {22, 6848}, {23, 6849},
                                          {24, 200},  {25, 6850}, {26, 6851}, {27, 6852},
                                          {28, 6853}};
        for (const auto& c : dimCaptions)
            SetDimCaption(c[0], c[1]);
        const int32_t optionCaptions[][2] = {{6, 6854},  {7, 6855},  {8, 6856}, {9, 6857},
                                             {11, 6858}, {13, 6859}, {16, 6860}};
        for (const auto& c : optionCaptions)
            SetOptionCaption(c[0], c[1]);
    }
    if (Step(15)) {
        AddOptionAt(new (std::nothrow) PatternSelectOption(21, 0, 6877, yesNo));
        // A fifth connection with just two dims, 53 and 54, in group 8, and option 22 for its
        // side. It stands apart from the formula of the other four, so CalculateBox handles it
        // separately.
        AddDimAt(53, 75, 76, 8);
        AddDimAt(54, 50, 197, 8);
        static const int32_t sides[] = {38, 1189, 1191, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(22, 0, 6882, sides));
        for (int32_t k = 0; k < 4; ++k)
            SetOptionCaption(17 + k, 6878 + k);
        if (!box) {
            SetDimsFixed(53, 54, true);
            HideOptions(21, 22);
        }
    }
    if (Step(16)) {
        AddDimAt(55, 0, 3972);
        AddDimAt(56, 0, 4737);
    }
    if (Step(17))
        AddOptionAt(new (std::nothrow) PatternSelectOption(23, 0, 8936, yesNo));
    // Matches CanHaveSupport, which accepts the same two numbers, 505 and 996.
    if (n != 505 && !box)
        FixOption(23, true);
}
