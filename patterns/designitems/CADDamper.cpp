// The design damper: construction, its parameters by version and its small
// queries.
#include "patterns/designitems/CADDamper.h"

#include <new>

#include "app/TextHolder.h"
#include "patterns/elements/HoleOnFlat.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

// Gives a damper its dims and options and answers small queries about it, largely by comparing the
// pattern number. The constructor adds dims 0 to 6 and option 0, and SetUpParameters brings an
// item up to date by running the steps its stored paramVersion has not had yet. Dims and options
// are addressed by index, so the steps must add them in ascending order without gaps. The pointer
// here starts out null, and EditOptions does nothing until it is set.
bool (*CADDamper::chooseConnectionKind)(Window* parent, const int32_t* kinds, int32_t& choice) =
    nullptr;

CADDamper::CADDamper(int32_t patternNumber)
{
    // Number 0 leaves the item without dims and options; SetUpParameters then stops at its dim
    // count test.
    if (patternNumber == 0)
        return;
    number = patternNumber;
    const double values[7] = {600, 400, 250, 50, 50, 100, 50};
    const int32_t captions[7] = {50, 1, 120, 1048, 193, 1352, 1353};
    for (int32_t i = 0; i < 7; ++i)
        AddDimAt(i, values[i], captions[i]);
    static const int32_t styles[] = {3980, 3991, 3992, -1};
    AddOptionAt(new (std::nothrow) PatternSelectOption(0, 0, 16, styles));
}

CADDamper::~CADDamper()
{
    // Calculate creates these holes with new and the item deletes them. The header only declares
    // HoleOnFlat, so the deletion belongs here, where the full type is known.
    holes.DeleteAll();
}

// Returns true once per step and raises paramVersion as a side effect. Steps must be asked for in
// ascending order: with paramVersion 5, asking Step(8) before Step(7) would skip the dim that step
// 7 adds.
bool CADDamper::Step(int32_t n)
{
    if (paramVersion >= n)
        return false;
    paramVersion = n;
    return true;
}

void CADDamper::AddDimAt(int32_t i, double value, int32_t caption, int32_t group)
{
    AddDim(new (std::nothrow) PatternDim(i, value, caption, PatternDim::UnitLength), group);
}

void CADDamper::AddOptionAt(PatternOption* option)
{
    // Callers use nothrow new, so a failed allocation arrives as null and adds nothing.
    if (option)
        AddOption(option, 0);
}

bool CADDamper::UsesSizeKind() const
{
    return number == 509 || number == 533 || number == 914 || number == 4522;
}

int32_t CADDamper::GetCategory()
{
    return number == 509 || number == 533 ? 12 : CategoryRectangular;   // round and oval
}

// The number list matches the one in SetUpParameters that leaves option 16 open; change both
// together.
bool CADDamper::CanHaveSupport()
{
    const int32_t n = number;
    return (n == 501 || n == 502 || n == 509 || n == 533 || n == 914) &&
           GetOptionValue(16) == 1;
}

// The text is filled in for 914 too, although the result is false.
bool CADDamper::GetCaption(VokText& caption)
{
    const char16_t* text = TextHolder::GetText(2797);
    caption = text ? text : u"";
    return number != 914;
}

bool CADDamper::SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode)
{
    if (role == 0 && mode == 1 && flag == 0)
        return SetInputDimValue(0, value) != 0;
    return Pattern::SetSizeByRole(role, value, flag, mode);
}

void CADDamper::SetUpConnectors()
{
    // Naming one dim for both sizes makes a round end: dim 0 for 509, dim 8 for 533. Calculate
    // sets these ends again, since dim 13 can make them oval.
    if (number == 509 || number == 533) {
        const int32_t d = number == 509 ? 0 : 8;
        AddConnector(d, d, 2, -1, nullptr, 1);
        AddConnector(d, d, 2, -1, nullptr, 1);
    } else {
        AddConnector(0, 1, 1, -1, nullptr, 1);
        AddConnector(0, 1, 1, -1, nullptr, 1);
    }
}

void CADDamper::Develop()
{
    ResetParts(0, 0);
}

// What stands under a Step runs once for an item; what stands outside runs at each call and
// depends on the number. The fixed dims end at 26 and the options at 19, just below FirstEndDim
// and FirstEndOption, so one more of either would run into the blocks of the added connections.
void CADDamper::SetUpParameters()
{
    static const int32_t yesNo[] = {65, 66, -1};
    const int32_t n = number;
    if (GetDimCount() < 3)
        return;

    // 1: dims the number does without.
    if (n == 501)
        SetDimNotUsed(6, true);
    if (n == 509) {
        SetDimCaption(0, 76);
        SetDimNotUsed(1, true);
    }

    // 2-3: size kind, style, marker, face symbol.
    if (Step(2)) {
        static const int32_t kinds[] = {175, 176, -1};
        static const int32_t styles[] = {3980, 3981, 3982, -1};
        static const int32_t markers[] = {237, 2601, -1};
        static const int32_t faces[] = {38, 237, 4306, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(1, 0, 16, kinds));
        AddOptionAt(new (std::nothrow) PatternSelectOption(2, 0, 16, styles));
        AddOptionAt(new (std::nothrow) PatternSelectOption(3, 0, 16, markers));
        AddOptionAt(new (std::nothrow) PatternSelectOption(4, 0, 16, faces));
    }
    // True for an item that has just taken step 2 as well as for one stored at version 2, so both
    // get the fourth style before step 3 raises the version.
    if (paramVersion == 2) {
        static const int32_t styles[] = {3980, 3981, 3982, 2427, -1};
        SetOptionChoices(2, styles, false);
    }
    if (Step(3)) {
        static const int32_t symbols[] = {38, 4050, 4051, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(5, 0, 16, symbols));
    }
    if (!UsesSizeKind()) {
        FixOption(1, true);
        FixOption(4, true);
    }

    // 4-5: pieces, sleeves, oval height, blade patterns, marker offsets.
    if (Step(4)) {
        AddDimAt(7, 50, 1048);
        AddDimAt(8, 300, 76);
        AddDimAt(9, 50, 1380);
    }
    if (Step(5)) {
        static const int32_t patterns[] = {38, 4307, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(6, 0, 16, patterns));
    }
    if (Step(6)) {
        AddDimAt(10, 25, 193);
        AddDimAt(11, 0, 1353);
        AddDimAt(12, 50, 1352);
    }
    // A value at ChoiceBase or above stands for a list entry, not a length. Dim 13 so starts as
    // round, and Calculate makes the ends oval once a smaller value is entered.
    if (Step(7))
        AddDimAt(13, PatternDim::ChoiceBase, 3978);
    static const int32_t roundChoice[] = {142, -1};
    SetDimChoices(13, roundChoice, false);
    if (Step(8))
        AddDimAt(14, PatternDim::ChoiceBase, 1714);
    static const int32_t sleeveChoice[] = {3973, -1};
    SetDimChoices(14, sleeveChoice, false);
    if (Step(9))
        AddOptionAt(new (std::nothrow) PatternSelectOption(7, 0, 1920, yesNo));
    if (Step(10)) {
        AddOptionAt(new (std::nothrow) PatternRealOption(8, 0, -10000, 10000, 195));
        AddOptionAt(new (std::nothrow) PatternRealOption(9, 0, -10000, 10000, 196));
    }

    // 6: dims by number.
    if (n == 533) {
        for (int32_t i : {10, 11, 12})
            SetDimNotUsed(i, true);
    } else {
        SetDimNotUsed(8, true);
        if (n != 914 && n != 4522)
            for (int32_t i : {7, 9, 10, 11, 12, 14})
                SetDimNotUsed(i, true);
    }
    if (n == 914 || n == 4522) {
        SetDimCaption(9, 1047);
        SetDimCaption(14, 77);
    }
    if (n != 509 && n != 533)
        SetDimNotUsed(13, true);

    // 7-8: the options of 502, the actuator, the sleeve kind, option 2's sizes.
    if (Step(11)) {
        AddOptionAt(new (std::nothrow) PatternSelectOption(10, 0, 7226, yesNo));
        AddOptionAt(new (std::nothrow) PatternSelectOption(11, 0, 7227, yesNo));
    }
    if (n != 502) {
        FixOption(10, true);
        FixOption(11, true);
    }
    if (Step(12)) {
        const double values[6] = {28, 108, 56, 248, 100, 12};
        const int32_t captions[6] = {50, 197, 50, 197, 1, 967};
        const int32_t groups[6] = {1, 1, 2, 2, 2, 0};
        // Index i becomes dim 15 + i: i = 4 adds dim 19 with value 100, caption 1 and group 2.
        for (int32_t i = 0; i < 6; ++i)
            AddDimAt(15 + i, values[i], captions[i], groups[i]);
        static const int32_t sides[] = {1189, 1191, 7115, -1};
        static const int32_t turns[] = {2593, 7270, 7271, -1};
        static const int32_t forms[] = {4554, 4553, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(12, 0, 2621, sides));
        AddOptionAt(new (std::nothrow) PatternSelectOption(13, 2, 7032, turns));
        AddOptionAt(new (std::nothrow) PatternSelectOption(14, 0, 3498, forms));
    }
    if (Step(13)) {
        static const int32_t kinds[] = {175, 176, 553, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(15, 2, 16, kinds));
    }
    if (Step(14)) {
        AddDimAt(21, 100, 7833);
        AddDimAt(22, 50, 7834);
    }

    // 9-11: later choices and captions, support, outline mode, hatch.
    if (Step(15)) {
        // The option stores an index, so a longer list must keep the earlier entries in place;
        // steps 21 and 23 also append at the end.
        static const int32_t patterns[] = {38, 4307, 4308, 4984, 7942, 8213, -1};
        SetOptionChoices(6, patterns, false);
        const int32_t captions[][2] = {{0, 5260}, {1, 8215}, {2, 8216},
                                       {4, 8214}, {5, 8217}, {6, 8214}};
        for (const auto& c : captions)
            SetOptionCaption(c[0], c[1]);
    }
    if (Step(16)) {
        // The two new entries get indexes 4 and 5, which Calculate tests for.
        static const int32_t styles[] = {3980, 3981, 3982, 2427, 7269, 7832, -1};
        SetOptionChoices(2, styles, false);
    }
    if (Step(17))
        AddOptionAt(new (std::nothrow) PatternSelectOption(16, 0, 8936, yesNo));
    if (n != 501 && n != 502 && n != 509 && n != 533 && n != 914)
        FixOption(16, true);
    if (Step(18))
        AddOptionAt(new (std::nothrow) PatternSelectOption(17, 0, 9498, yesNo));
    if (n != 4522)
        FixOption(17, true);
    // There is no step 19. A new item has this caption from step 18 already, so the line matters
    // for items stored at version 18 or 19.
    if (Step(20))
        SetOptionCaption(17, 9498);
    if (Step(21)) {
        static const int32_t patterns[] = {38, 4307, 4308, 4984, 7942, 8213, 1920, -1};
        SetOptionChoices(6, patterns, false);
    }
    if (Step(22)) {
        static const int32_t hatch[] = {111, 9521, 9522, -1};
        AddOptionAt(new (std::nothrow) PatternSelectOption(18, 0, 9520, hatch));
        AddOptionAt(new (std::nothrow) PatternRealOption(19, 3, 0, 1000, 1920));
    }
    if (!IsOptionUsed(6))
        FixOptions(18, 19);
    if (Step(23)) {
        static const int32_t patterns[] = {38, 4307, 4308, 4984, 7942, 8213, 1920, 9523, -1};
        SetOptionChoices(6, patterns, false);
    }

    // 12: the outer frame.
    if (Step(24))
        for (int32_t i = 0; i < 4; ++i) {
            AddDimAt(23 + i, PatternDim::ChoiceBase, 9536 + i);
            SetDimSingleChoice(23 + i, true);
        }

    // 13-14: display order and the end layout of the added connections.
    static const int32_t order[] = {8,  0,  1,  2,  3,  7,  4,  5,  6,  9,  14, 10, 11, 12,
                                    13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                    ListEnd};
    SetDimOrder(order, false);
    if (endGroupCounts.Count() == 0)
        endGroupCounts.InsertAt(0, -1);
    // The layout must be filled before RefreshEndDims reads it. Block k has its dims from 27 + 7k
    // and its options from 20 + 3k.
    InitEndLayout(endLayout, FirstEndDim, DimsPerEnd, FirstEndOption, OptionsPerEnd, 3, 1, 1, 2);
    RefreshEndDims(endLayout);
}
