// The rectangular straight's parameters: declared and upgraded step by step
// by parameter version, fixed, hidden and captioned for the number, and
// taken from an outside value list.
#include "patterns/rectbranches/RectStraight.h"

#include <new>

#include "database/SetupInfo.h"
#include "database/UnitCode.h"
#include "database/VokDatabase.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternOption.h"

namespace {

// Without a database the answer is false, so Step(21) below falls back to 150 rather than 6.
bool RssIsImperial()
{
    const VokDatabase* database = VokDatabase::Get();
    return database && database->setup.IsImperial();
}

// The largest signed 32-bit integer, used as the upper limit of lengths that have no tighter
// bound.
constexpr double kRssMax = 2147483647.0;

} // namespace

// Code under a Step adds or converts what one parameter version brought in; code outside the steps
// runs on each call and restates captions, lists and fixes, so stored objects get them too. The
// steps must stay in rising order, because the dim and option indexes in one step count on what
// earlier steps put in place. A parameter that a number has no use for is fixed, hidden or marked
// unused instead of left out, which keeps the indexes alike across numbers.
void RectStraight::SetUpParameters()
{
    // A straight read from a stream without its dims has nothing to set up.
    if (GetDimCount() < 3)
        return;
    const int32_t n = number;
    // These two numbers keep their stored straight-duct flag, so they can take either form, and
    // they are exempt from many of the fixes below.
    const bool coilForm = n == 866 || n == 924;
    static const int32_t yesNo[] = {65, 66, -1};
    static const int32_t sideChoices[] = {2215, 2214, 50, 1, -1};
    static const int32_t notchChoices[] = {1754, 3860, -1};
    static const int32_t automatic[] = {553, -1};
    static const int32_t none[] = {38, -1};
    static const int32_t limitChoices[] = {38, 553, -1};

    // 1. The count list: the straight-duct flag and the outlet count.
    while (endGroupCounts.Count() < 2)
        endGroupCounts.InsertAt(0, -1);
    // Padding at the front keeps an older single entry as the last one: a list holding 4 becomes
    // -1, 4 and then 0, 4 for number 1. The flag must be settled before IsStraightDuct is asked,
    // since the lists and fixes below hang on its answer.
    if (n == 35)
        endGroupCounts.At(0) = 1;
    else if (!coilForm)
        endGroupCounts.At(0) = 0;
    const bool straight = IsStraightDuct();

    // Option 0 starts with a bare terminator. Its constructions depend on the number and the
    // straight-duct flag, so they are filled in further down on each call.
    if (Step(2)) {
        static const int32_t empty[] = {-1};
        AddStraightOption(new (std::nothrow) PatternSelectOption(0, 0, 1050, empty));
    }
    if (n != 924 && n != 972 && n != 1972)
        SetDimChoices(2, automatic, false);
    if (Step(3)) {
        const double along[3] = {250, 500, 750};
        for (int32_t i = 0; i < 3; ++i) {
            // Five dims per opening, counted from 3: i = 1 gives b = 8, so the second opening owns
            // dims 8 to 12 in group 2.
            const int32_t b = 3 + 5 * i;
            const double values[5] = {along[i], 200, 300, 300, 50};
            const int32_t captions[5] = {1458, 1459, 1387, 1386, 198};
            for (int32_t k = 0; k < 5; ++k)
                AddDim(new (std::nothrow)
                           PatternDim(b + k, values[k], captions[k], PatternDim::UnitLength),
                       i + 1);
        }
        static const int32_t sides[] = {38, 1191, 1189, 2601, -1};
        // Only the first opening is cut at first: the three at their default
        // places would overlap.
        for (int32_t i = 1; i <= 3; ++i)
            AddStraightOption(new (std::nothrow) PatternSelectOption(i, i == 1 ? 1 : 0, 1730,
                                                                     sides));
    }
    if (n != 340) {
        // The openings belong to number 340. Elsewhere dims 3 to 17 and options 1 to 3 stay in
        // place but out of use, so dim 18 and option 4 keep the same index.
        SetDimsNotUsed(3, 17);
        for (int32_t i = 3; i <= 17; ++i)
            SetDimNotUsed(i, true);
        for (int32_t i = 1; i <= 3; ++i)
            FixOption(i, true);
    }
    if (Step(4)) {
        // The zero text ids are placeholders that a straight duct replaces below. A coil form that
        // is not straight keeps them, and the coil loop further down hides option 4.
        static const int32_t units[] = {0, 0, -1};
        AddStraightOption(new (std::nothrow) PatternSelectOption(4, 0, 2515, units));
    }
    if (straight) {
        const int32_t units[] = {UnitCode(0).GetTextId(), UnitCode(256).GetTextId(), -1};
        SetOptionChoices(4, units, false);
    } else if (!coilForm) {
        FixOption(4, true);
    }
    if (Step(5)) {
        AddStraightOption(new (std::nothrow) PatternSelectOption(5, 0, 138, sideChoices));
        AddStraightOption(new (std::nothrow) PatternSelectOption(6, 0, 1052, sideChoices));
    }
    // The extra choice goes at the end, so stored values 0 to 3 still point at the same texts.
    static const int32_t option6Choices[] = {2215, 2214, 50, 1, 4286, -1};
    SetOptionChoices(6, option6Choices, false);
    if (straight && !coilForm) {
        FixOption(5, true);
        FixOption(6, true);
    }
    if (Step(6)) {
        static const int32_t choices[] = {66, 65, -1};
        AddStraightOption(new (std::nothrow) PatternSelectOption(7, 0, 3077, choices));
    }
    if (!straight && !coilForm)
        FixOption(7, true);
    if (Step(7)) {
        AddStraightOption(new (std::nothrow) PatternSelectOption(8, 0, 3646, notchChoices), 1);
        // The start value is a choice code, not a length: it picks the first entry of the value
        // list attached after this step. Option 10 starts at a plain 30 instead.
        AddStraightOption(new (std::nothrow) PatternRealOption(9, PatternOption::ChoiceBase, 0,
                                                               kRssMax, 105,
                                                               PatternDim::UnitLength), 1);
        AddStraightOption(new (std::nothrow) PatternRealOption(10, 30, 0, 90, 106), 1);
    }
    if (PatternOption* option = GetOption(9))
        option->SetValueList(automatic, false, 0, false);
    SetOptionCaption(8, 3859);
    SetOptionChoices(8, notchChoices, false);
    if (PatternOption* option = GetOption(10))
        option->SetValueList(automatic, false, 0, false);
    if (Step(8))
        AddStraightOption(new (std::nothrow) PatternRealOption(
            11, PatternOption::ChoiceBase, 0, kRssMax, 1974, PatternDim::UnitLength));
    if (PatternOption* option = GetOption(11))
        option->SetValueList(limitChoices, false, 0, false);

    // 11. The constructions option 0 offers.
    {
        // The value is an index into a list whose length varies, so it is brought into range
        // before the list is set. Six entries allow 0 to 5, number 1 has a seventh and also allows
        // 6, and the last case has five. A stored 6 becomes 5 on a straight duct, stays 6 on
        // number 1 and becomes 0 elsewhere. The reference makes the correction change the option
        // itself.
        double& value = GetOptionValue(0);
        if (straight) {
            static const int32_t list[] = {1055, 1051, 1052, 1053, 1054, 553, -1};
            if (value > 5)
                value = 5;
            SetOptionChoices(0, list, false);
        } else if (n == 1) {
            static const int32_t list[] = {1055, 1051, 1052, 1053, 1054, 553, 8659, -1};
            if (value > 5 && value != 6)
                value = 5;
            SetOptionChoices(0, list, false);
        } else {
            static const int32_t list[] = {1055, 1051, 1052, 1053, 1054, -1};
            if (value >= 5)
                value = 0;
            SetOptionChoices(0, list, false);
        }
    }
    if (Step(9)) {
        AddStraightOption(new (std::nothrow) PatternSelectOption(12, 0, 3731, yesNo));
        AddStraightOption(new (std::nothrow) PatternRealOption(
            13, PatternOption::ChoiceBase, 0, kRssMax, 3732, PatternDim::UnitLength));
        AddStraightOption(new (std::nothrow) PatternRealOption(
            14, PatternOption::ChoiceBase, 0, kRssMax, 3733, PatternDim::UnitLength));
    }
    for (int32_t i : {13, 14})
        if (PatternOption* option = GetOption(i))
            option->SetValueList(none, false, 0, false);
    if (Step(10)) {
        // Dims 18 to 21 are added whatever the number, but stay in use for 412 alone, where 21 and
        // 20 size the second main end.
        const int32_t captions[4] = {2228, 2239, 2225, 2226};
        for (int32_t k = 0; k < 4; ++k)
            AddDim(new (std::nothrow)
                       PatternDim(18 + k, 800, captions[k], PatternDim::UnitLength), 0);
        AddStraightOption(new (std::nothrow)
                              PatternRealOption(15, 0, 0, kRssMax, 149, PatternDim::UnitLength));
    }
    if (Step(11))
        AddStraightOption(new (std::nothrow) PatternSelectOption(16, 0, 1586, yesNo));
    if (Step(12)) {
        static const int32_t list[] = {38, 1055, 1051, 1052, 1053, 1054, -1};
        AddStraightOption(new (std::nothrow) PatternSelectOption(17, 0, 1368, list));
    }
    if (n == 866) {
        static const int32_t list[] = {38, 1055, 1051, 1052, 1053, 1054, 8659, -1};
        SetOptionChoices(17, list, false);
        ShowOption(17, PatternOption::KindPlain);
    } else if (n == 924) {
        ShowOption(17, PatternOption::KindPlain);
    } else {
        FixOption(17, true);
    }
    if (Step(13)) {
        // The second set starts from the values of the first, so an upgraded object has the same
        // settings in groups 1 and 2.
        const double a = GetOptionValue(8), b = GetOptionValue(9), c = GetOptionValue(10);
        AddStraightOption(new (std::nothrow) PatternSelectOption(18, a, 3646, notchChoices), 2);
        AddStraightOption(new (std::nothrow)
                              PatternRealOption(19, b, 0, kRssMax, 105, PatternDim::UnitLength),
                          2);
        AddStraightOption(new (std::nothrow) PatternRealOption(20, c, 0, 90, 106), 2);
    }
    if (PatternOption* option = GetOption(19))
        option->SetValueList(automatic, false, 0, false);
    SetOptionCaption(18, 3859);
    SetOptionChoices(18, notchChoices, false);
    if (PatternOption* option = GetOption(20))
        option->SetValueList(automatic, false, 0, false);
    if (Step(14))
        for (int32_t i : {3, 4, 8, 9, 13, 14})
            SetDimSingleChoice837(i, false);
    if (Step(15))
        AddStraightOption(new (std::nothrow) PatternSelectOption(21, 0, 5017, yesNo));
    if (Step(16)) {
        AddStraightOption(new (std::nothrow) PatternSelectOption(22, 0, 2592, yesNo));
        // Unlike the other lengths here, this one may be negative.
        AddStraightOption(new (std::nothrow) PatternRealOption(23, 0, -kRssMax, kRssMax, 139,
                                                               PatternDim::UnitLength));
    }

    // 17, 18. What the number keeps of the later options.
    if (n != 972 && n != 1972) {
        FixOption(22, true);
        FixOption(23, true);
    }
    if (n == 412) {
        SetDimDisplay(2);
        SetDimDisplay(20);
        SetDimDisplay(21);
    } else {
        for (int32_t i = 18; i <= 21; ++i)
            SetDimNotUsed(i, true);
        if (!coilForm)
            FixOption(15, true);
    }
    if (!straight) {
        if (!coilForm)
            FixOption(11, true);
        if (n == 924) {
            HideOption(12, PatternOption::KindPlain);
            HideOption(13, PatternOption::KindPlain);
            HideOption(14, PatternOption::KindPlain);
        } else if (n != 866) {
            FixOption(12, true);
            FixOption(13, true);
            FixOption(14, true);
        }
        if (!coilForm)
            FixOption(16, true);
        // The fixes above closed 11, 13 and 14 for number 1 as well; this makes them real-value
        // options again, so it has to come after. Option 12 stays fixed.
        if (n == 1)
            for (int32_t i : {11, 13, 14})
                SetOptionKind(i, PatternOption::KindReal, PatternOption::ChoiceBase);
    }
    SetDimGroups(3, 7, 1);
    SetDimGroups(8, 12, 2);
    SetDimGroups(13, 17, 3);
    for (int32_t i : {8, 9, 10})
        if (PatternOption* option = GetOption(i))
            option->group = 1;
    for (int32_t i : {18, 19, 20})
        if (PatternOption* option = GetOption(i))
            option->group = 2;

    // 20. Stored objects of versions 16 to 18.
    double carried = 0;
    const int32_t outlets = OutletCount();
    if (paramVersion == 18) {
        // Read before the removal, which can shift indexes. Step(19) hands the value to the new
        // option 24; for other versions carried stays 0.
        carried = GetOptionValue(24);
        RemoveOption(GetOptionCount() > 23 ? 23 : GetOptionCount() - 1, false);
        paramVersion = 17;
        // The dims per outlet decide where the object resumes: seven means version 17, another
        // count means 16. Without outlets it stays at 17 and no division is made.
        if (outlets > 0)
            paramVersion = (GetDimCount() - FirstOutletDim) / outlets == 7 ? 17 : 16;
    }
    const bool sixDims = outlets > 0 && (GetDimCount() - FirstOutletDim) / outlets == 6;
    if (paramVersion < 17 || sixDims) {
        // There is no Step(17), so the version is moved on by hand.
        if (paramVersion < 17)
            paramVersion = 17;
        // Works from the last outlet back, so that an insertion does not move the outlets still to
        // come. With two outlets of six dims from 22, the seventh goes in at 34, then at 28.
        // Step(25) counts on seven.
        if (sixDims)
            for (int32_t k = outlets - 1; k >= 0; --k)
                AddDim(new (std::nothrow) PatternDim(28 + 6 * k, 0, 7452, PatternDim::UnitNone,
                                                     PatternDim::Input, k + 1),
                       k + 1);
    }
    if (Step(19))
        AddStraightOption(new (std::nothrow) PatternSelectOption(24, carried, 4671, yesNo));
    if (Step(20)) {
        static const int32_t list[] = {38, 177, 2923, -1};
        AddStraightOption(new (std::nothrow) PatternSelectOption(25, 0, 7802, list));
    }
    if (n == 866) {
        static const int32_t list[] = {38, 177, 2923, 4018, -1};
        SetOptionChoices(25, list, false);
    } else {
        FixOption(24, true);
        FixOption(25, true);
    }
    if (Step(21)) {
        // Picked when the option is added; a later change of units does not come back here.
        const double end = RssIsImperial() ? 6 : 150;
        AddStraightOption(new (std::nothrow)
                              PatternRealOption(26, end, 0, kRssMax, 1705, PatternDim::UnitLength));
        AddStraightOption(new (std::nothrow)
                              PatternRealOption(27, end, 0, kRssMax, 1706, PatternDim::UnitLength));
    }
    if (n != 972 && n != 1972) {
        FixOption(26, true);
        FixOption(27, true);
    }
    if (Step(22)) {
        static const int32_t list[] = {7626, -1};
        AddStraightOption(new (std::nothrow) PatternSelectOption(28, 0, 8708, list));
    }
    // The caption tells a surplus option (8707) from the one that Step(22) adds (8708). Removing
    // it lets the later steps find the right option at 28.
    if (Step(23))
        if (GetOptionCount() > 29)
            if (const PatternOption* option = GetOption(28))
                if (option->captionTextId == 8707)
                    RemoveOption(28, false);
    if (coilForm) {
        // Leaves 8 to 10, 17 to 21, 24 and 25 as they are and hides the rest below 29. The bound
        // keeps the loop away from the outlets' options.
        for (int32_t i = 0; i < 29 && i < GetOptionCount(); ++i)
            if (!(i >= 8 && i <= 10) && !(i >= 17 && i <= 21) && i != 24 && i != 25)
                HideOption(i, PatternOption::KindPlain);
        ShowOption(21, PatternOption::KindPlain);
    }
    if (n == 1) {
        // Number 1 reuses option 17 as a two-way choice. This must follow the earlier code that
        // fixes 17 for it.
        static const int32_t list[] = {66, 65, -1};
        if (PatternOption* option = GetOption(17)) {
            option->kind = PatternOption::KindSelect;
            option->SetChoices(list);
        }
        SetOptionCaption(17, 1508);
        ShowOption(17, PatternOption::KindSelect);
    }
    // 29, 30. Outlet options of stored objects: the size option, then the
    // angle taken out of the outlet's dims.
    if (Step(24))
        for (int32_t k = outlets - 1; k >= 0; --k) {
            // Outlets have two options each from 29 on at this point, so the third goes in at 31 +
            // 2k. Going backwards keeps the lower indexes valid: two outlets insert at 33, then
            // 31.
            PatternOption* option =
                new (std::nothrow) PatternRealOption(31 + 2 * k, 0, 0, 100000, 1160);
            AddStraightOption(option, k + 1);
        }
    if (Step(25))
        for (int32_t k = outlets - 1; k >= 0; --k) {
            // The angle is read from the outlet's seventh dim before that dim is removed. Outlet 1
            // takes it from dim 35 into option 35, then outlet 0 from dim 28 into option 32.
            AddStraightOption(new (std::nothrow) PatternRealOption(32 + 3 * k,
                                                                   GetDimValue(28 + 7 * k), 0,
                                                                   89, 7452),
                              k + 1);
            RemoveDim(28 + 7 * k, true);
            MakeDimInput(27 + 7 * k, true);
        }
    // Ends count from 1. Two main ends come first, or six for 972 and 1972, so the outlets start
    // at 3 or 7.
    if (Step(26))
        for (int32_t k = 0; k < outlets; ++k)
            SetEndDims((n == 972 || n == 1972 ? 7 : 3) + k, 22 + 6 * k, 23 + 6 * k);
    // Must follow Step(26), which still counts six dims per outlet; the end layout below counts
    // seven.
    if (Step(27)) {
        SetEndDimCaptions(FirstOutletDim, 6, outlets, -1, -1);
        AddRepeatedDims(FirstOutletDim, 6, outlets, 0, 0, 6);
    }
    if (Step(28)) {
        static const int32_t list[] = {7626, 8858, 8859, -1};
        SetOptionChoices(28, list, false);
        if (GetOptionValue(28) > 0)
            GetOptionValue(28) = 0;
    }
    if (Step(29)) {
        static const int32_t list[] = {7626, 8858, 8859, 8681, 970, -1};
        SetOptionChoices(28, list, false);
    }
    if (Step(30)) {
        static const int32_t list[] = {7626, 8681, 8924, 8925, 8926, 8922, 8923, -1};
        SetOptionChoices(28, list, false);
        // The list was reordered, so the stored index moves with its meaning: text 8681 was entry
        // 3 and is now entry 1, hence 3 becomes 1.
        double& v = GetOptionValue(28);
        if (v == 1)
            v = 5;
        else if (v == 2)
            v = 6;
        else if (v == 3)
            v = 1;
        else if (v == 4)
            v = 2;
    }
    // Comes after Steps 24 and 25, which count the outlets' options from 29; this option takes
    // that index.
    if (Step(31))
        AddStraightOption(new (std::nothrow) PatternSelectOption(29, 0, 8927, sideChoices));

    // 36. The outlets' end layout.
    const int32_t seams = n == 35 || n == 866 || n == 924 ? 3 : 2;
    // The layout expects seven dims and four options per outlet, which is what the steps above
    // leave behind.
    InitEndLayout(endLayout, FirstOutletDim, 7, FirstOutletOption, 4,
                  n == 972 || n == 1972 ? 7 : 3, seams, 1, 2);
    SetEndDimGroups(endLayout, outlets);
    RefreshEndDims(endLayout);
    // The main ends, until the item declares them with its connectors.
    if (endDimPairs.Count() == 0) {
        AppendEnd(0, 1, 2);
        if (n == 412)
            AppendEnd(21, 20, 2);
        else
            AppendEnd(0, 1, 2);
        // These four extra ends are numbers 3 to 6, which is why the outlets of 972 and 1972 start
        // at 7.
        if (n == 972 || n == 1972)
            for (int32_t k = 0; k < 4; ++k)
                AppendEnd(0, 1, -1);
    }
}

// Numbers 410 to 412 get area classes 10 to 12 and the alternate captions without being asked; 35,
// 36, 866 and 924 take the captions if UsesAlternateDimNames says so. For other numbers nothing
// changes.
void RectStraight::SetUpDimNames()
{
    const int32_t n = number;
    bool captions = false;
    if (n >= 410 && n <= 412) {
        areaClass = n - 400;
        captions = true;
    } else if (n == 35 || n == 36) {
        areaClass = 10;
        captions = UsesAlternateDimNames();
    } else if (n == 866 || n == 924) {
        areaClass = IsStraightDuct() ? 10 : 11;
        captions = UsesAlternateDimNames();
    }
    if (!captions)
        return;
    SetDimCaption(0, 2226);
    SetDimCaption(1, 2225);
    SetDimCaption(2, 2227);
    SwapDimPositions(0, 1);
}

// Takes entries numbered from 1. The list carries no length, so the caller must supply enough of
// them: number 340 reads up to entry 33. A null list leaves the parameters as they are and still
// returns true.
bool RectStraight::SetFromValueList(const double* values)
{
    EnsureSetUp();
    if (!values)
        return true;
    const int32_t n = number;
    auto entry = [values](int32_t k) { return values[k - 1]; };
    auto setOption = [this](int32_t i, double v) {
        if (v != ValueListAbsent && i < GetOptionCount())
            GetOptionValue(i) = v;
    };
    // Entries 1 and 2 go to dims 1 and 0 here, crosswise to the other numbers.
    if (n >= 410 && n <= 412) {
        SetDimFromList(1, 1, values);
        SetDimFromList(2, 0, values);
        SetDimFromList(12, 2, values);
        if (n == 412) {
            SetDimFromList(5, 18, values);
            SetDimFromList(6, 19, values);
        }
        // The list counts constructions from 1 and the option from 0, so 4 becomes 3. Absence is
        // tested before subtracting, because the marker less one would slip past the check in
        // setOption.
        if (entry(21) != ValueListAbsent)
            setOption(0, entry(21) - 1);
        return true;
    }
    SetDimFromList(1, 0, values);
    SetDimFromList(2, 1, values);
    SetDimFromList(5, 2, values);
    if (n == 340)
        for (int32_t i = 3; i <= 17; ++i)
            SetDimFromList(i + 3, i, values);
    // Starting at 1 keeps the rule for construction 3 below from firing for numbers that have no
    // such entry.
    int32_t c = 1;
    if (n == 1 || n == 25 || n == 340) {
        if (entry(21) != ValueListAbsent)
            setOption(0, entry(21) - 1);
        c = int32_t(entry(30));
    } else if (n == 35) {
        if (entry(22) != ValueListAbsent)
            setOption(0, entry(22) - 1);
        c = int32_t(entry(28));
    }
    // With entry 21 at 4 and entry 30 at 0, number 25 first gets construction 3 and then ends at
    // 4.
    if (GetOptionValue(0) == 3 && c == 0)
        setOption(0, 4);
    if (n == 340)
        for (int32_t i = 1; i <= 3; ++i) {
            // The list and the option order these choices differently: 0, 1, 2 become 2, 1, 3.
            // Another value leaves the opening as it was.
            const double v = entry(30 + i);
            if (v == ValueListAbsent)
                continue;
            if (v == 0)
                setOption(i, 2);
            else if (v == 1)
                setOption(i, 1);
            else if (v == 2)
                setOption(i, 3);
        }
    return true;
}
