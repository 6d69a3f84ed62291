/*
 * Checks how a Pattern manages its list of options: adding, fixing, hiding, converting, moving,
 * removing and listing them. Options are addressed by their current index, which changes with
 * inserts and moves, while an option's number stays with it. GetOptionValue is the filtered view
 * of the stored value, so the tests often compare it with the value field of GetOption. Several
 * cases pass an index outside the list on purpose, and such calls must change nothing or read 0.
 */
#include "testing/VokTest.h"

#include "patterns/base/Pattern.h"
#include "patterns/model/PatternOption.h"

namespace {

// Options 0 .. n-1: real options valued 1, 2, 3, ...
void AddOptions(Pattern& p, int32_t n)
{
    // Position -1 appends. Option k gets value k + 1 and caption 400 + k, so the option at index 2
    // is found by caption 402.
    for (int32_t k = 0; k < n; ++k)
        p.AddOption(new PatternRealOption(-1, k + 1, 0, 1000, 400 + k), 0);
    p.ResetOptionOrder();
}

// The cast is unchecked: index i must exist and hold a PatternRealOption or a class derived from
// it.
PatternRealOption* Real(Pattern& p, int32_t i)
{
    return static_cast<PatternRealOption*>(p.GetOption(i));
}

} // namespace

TEST(PatternOptions, AddOptionNumbersAndInsertsAtItsPosition)
{
    Pattern p;
    AddOptions(p, 2);
    // Position 0 puts the option in front, yet its number is 2 because 0 and 1 are taken: numbers
    // follow the order of adding, not the place in the list. The group comes from the second
    // argument of AddOption.
    PatternOption* first = new PatternOption(0, 5);
    p.AddOption(first, 3);
    EXPECT_EQ(first, p.GetOption(0));
    EXPECT_EQ(3, first->group);
    EXPECT_EQ(2, first->number);
    EXPECT_EQ(3, p.nextOptionNumber);
}

TEST(PatternOptions, FixedOptionsReadZeroUnlessHidden)
{
    Pattern p;
    AddOptions(p, 3);
    // With false the stored value 1 survives, and only the read through GetOptionValue gives 0.
    p.FixOption(0, false);
    EXPECT_EQ(1, p.GetOption(0)->value);
    EXPECT_EQ(0.0, p.GetOptionValue(0));
    // GetOptionValue returns a reference. For a fixed option it is not the stored field, so the 9
    // is lost, and the later read after ShowOption gives 0 again.
    p.GetOptionValue(0) = 9;
    EXPECT_EQ(1, p.GetOption(0)->value);
    // A hidden option gives its stored value even with the plain kind, so a pattern can still work
    // with it. Showing it with that kind brings the 0 back; the real kind makes it used again.
    p.HideOption(0, PatternOption::KindPlain);
    EXPECT_EQ(PatternOption::KindPlain, p.GetOption(0)->kind);
    EXPECT_EQ(1, p.GetOptionValue(0));
    p.ShowOption(0, PatternOption::KindPlain);
    EXPECT_EQ(0.0, p.GetOptionValue(0));
    p.ShowOption(0, PatternOption::KindReal);
    EXPECT_TRUE(p.IsOptionUsed(0));
    EXPECT_EQ(1, p.GetOptionValue(0));
    EXPECT_EQ(0.0, p.GetOptionValue(3));
    EXPECT_EQ(0.0, p.GetOptionValue(-1));

    // This call covers options 1 and 2 and, unlike FixOption with false above, also clears the
    // stored value: option 2 goes from 3 to 0.
    p.FixOptions(1, 2);
    EXPECT_EQ(0, p.GetOption(2)->value);
    EXPECT_FALSE(p.IsOptionUsed(2));
    // NotGiven changes the kind but keeps the stored 0; the next call passes 7 and sets both.
    p.SetOptionKind(2, PatternOption::KindReal, Pattern::NotGiven);
    EXPECT_EQ(0, p.GetOption(2)->value);
    EXPECT_TRUE(p.IsOptionUsed(2));
    p.SetOptionKind(2, PatternOption::KindInteger, 7);
    EXPECT_EQ(7, p.GetOptionValue(2));
    p.SetOptionKind(3, PatternOption::KindInteger, 7);
    p.SetOptionFixedValue(2, 4);
    EXPECT_EQ(0.0, p.GetOptionValue(2));

    p.ShowOrHideOption(1, false, true, PatternOption::KindPlain);
    EXPECT_TRUE(p.IsOptionHidden(1));
    EXPECT_EQ(PatternOption::KindPlain, p.GetOption(1)->kind);
    EXPECT_EQ(0, p.GetOption(1)->value);
    // Option 2 read 0 while it was fixed; once hidden, its new value 6 can be read.
    p.SetOptionValueHidden(2, 6);
    EXPECT_EQ(6, p.GetOptionValue(2));
    p.ShowOrHideOptions(0, 2, true);
    EXPECT_FALSE(p.IsOptionHidden(1));
    // The range may run past the three options.
    p.HideOptions(0, 5);
    EXPECT_TRUE(p.IsOptionHidden(0));
    p.ShowAllOptions();
    EXPECT_FALSE(p.IsOptionHidden(2));
}

TEST(PatternOptions, ChoicesOnSelectAndRealOptions)
{
    Pattern p;
    // The list has eight entries before the -1, so the select's value 7 is the last valid index.
    const int32_t five[] = {1, 2, 3, 4, 5, 6, 7, 8, -1};
    p.AddOption(new PatternSelectOption(-1, 7, 1, five), 0);
    AddOptions(p, 1);
    const int32_t three[] = {11, 12, 13, -1};
    p.SetOptionChoices(1, three, true);  // a real option: nothing
    EXPECT_EQ(0, p.GetOption(1)->hasChoices);
    // The last argument decides about the old index: false keeps 7 although only three texts
    // remain, true pulls it down to 2, the last entry.
    p.SetOptionChoices(0, three, false);
    EXPECT_EQ(7, p.GetOption(0)->value);
    p.SetOptionChoices(0, three, true);
    EXPECT_EQ(2, p.GetOption(0)->value);
    EXPECT_EQ(3, static_cast<PatternSelectOption*>(p.GetOption(0))->selectChoices.Count());
    // A select has no choice in the sense of ChoiceBase + i, so the answer is -1 although its
    // value is 2.
    EXPECT_EQ(-1, p.GetOptionChoice(0));

    p.SetOptionSingleChoice(1, true);
    EXPECT_EQ(0, p.GetOptionChoice(1));
    EXPECT_EQ(553, p.GetOption(1)->choices.At(0));

    p.SetOptionCaption(1, 77);
    p.SetOptionCaption(5, 77);
    EXPECT_EQ(77, p.GetOption(1)->captionTextId);
}

TEST(PatternOptions, AutoChoiceTurnsNegativeValuesIntoTheChoice)
{
    Pattern p;
    // Here a negative value stands for automatic. The -1 becomes the first choice and the minimum
    // rises from -2 to 0, so that negative numbers are no longer in range; the 5 in the second
    // option stays.
    p.AddOption(new PatternRealOption(-1, -1, -2, 100), 0);
    p.AddOption(new PatternRealOption(-1, 5, -2, 100), 0);
    p.SetOptionAutoChoice(0);
    p.SetOptionAutoChoice(1);
    EXPECT_EQ(PatternOption::ChoiceBase, p.GetOption(0)->value);
    EXPECT_EQ(0, Real(p, 0)->minimum);
    EXPECT_EQ(1, p.GetOption(0)->hasChoices);
    EXPECT_EQ(5, p.GetOption(1)->value);
}

TEST(PatternOptions, JunctionOptionsByAngleVariant)
{
    Pattern single;
    // The fourth index picks the angle variant: -1 gives one whole-number angle up to 170, the
    // same index as the third gives one real angle up to 60, and a different index adds a second
    // angle as a fourth option. The last argument sets the automatic choice, as the ChoiceBase
    // values below show.
    single.AddJunctionOptions(0, 1, 2, -1, false);
    ASSERT_EQ(3, single.GetOptionCount());
    EXPECT_EQ(58, single.GetOption(0)->captionTextId);
    EXPECT_EQ(10, single.GetOption(1)->value);
    EXPECT_EQ(1000, Real(single, 1)->maximum);
    EXPECT_EQ(PatternDim::UnitLengthPositive, single.GetOption(1)->unitKind);
    EXPECT_EQ(PatternOption::KindInteger, single.GetOption(2)->kind);
    EXPECT_EQ(170, Real(single, 2)->maximum);

    Pattern same;
    same.AddJunctionOptions(0, 1, 2, 2, true);
    ASSERT_EQ(3, same.GetOptionCount());
    EXPECT_EQ(PatternOption::ChoiceBase, same.GetOption(0)->value);
    EXPECT_EQ(0, Real(same, 1)->minimum);
    EXPECT_EQ(PatternRealOption::ClassIdValue, same.GetOption(2)->ClassId());
    EXPECT_EQ(60, Real(same, 2)->maximum);
    EXPECT_EQ(30, same.GetOption(2)->value);

    Pattern appended;  // indexes beyond the end append
    appended.AddJunctionOptions(5, 6, 7, -1, true);
    ASSERT_EQ(3, appended.GetOptionCount());
    EXPECT_EQ(PatternOption::ChoiceBase, appended.GetOption(0)->value);
    EXPECT_EQ(PatternOption::ChoiceBase, appended.GetOption(1)->value);

    Pattern two;
    two.AddJunctionOptions(0, 1, 2, 3, false);
    ASSERT_EQ(4, two.GetOptionCount());
    EXPECT_EQ(61, two.GetOption(3)->captionTextId);
    EXPECT_EQ(90, Real(two, 3)->maximum);
}

TEST(PatternOptions, ConvertSelectOptionKeepsNumberAndCaption)
{
    Pattern p;
    AddOptions(p, 1);
    const int32_t list[] = {1, 2, 3, -1};
    p.AddOption(new PatternSelectOption(-1, 2, 88, list), 0);
    // Index 2 of the select becomes ChoiceBase + 2, so the same text stays chosen. The option
    // keeps its place, number and caption, because the count is still 2.
    p.ConvertSelectOptionToChoices(1, list, false, PatternOption::ChoiceBase);
    PatternOption* converted = p.GetOption(1);
    EXPECT_EQ(PatternOption::KindReal, converted->kind);
    EXPECT_EQ(1, converted->number);
    EXPECT_EQ(88, converted->captionTextId);
    EXPECT_EQ(2, p.GetOptionChoice(1));
    EXPECT_EQ(3, converted->choices.Count());
    EXPECT_EQ(2, p.GetOptionCount());
}

TEST(PatternOptions, MoveByCaptionAndRemove)
{
    Pattern p;
    AddOptions(p, 4);
    PatternOption* moved = p.GetOption(2);
    p.MoveOptionByCaption(402, 0);
    EXPECT_EQ(moved, p.GetOption(0));
    // Position -1 moves the option to the end, and a caption that no option has, such as 999,
    // moves nothing.
    p.MoveOptionByCaption(402, -1);
    EXPECT_EQ(moved, p.GetOption(3));
    p.MoveOptionByCaption(999, 0);
    EXPECT_EQ(moved, p.GetOption(3));

    p.ResetOptionOrder();
    // Removing closes the gap: the later options get new positions and the display list shrinks
    // with them.
    p.RemoveOption(1, true);
    ASSERT_EQ(3, p.GetOptionCount());
    EXPECT_EQ(1, p.GetOption(1)->position);
    EXPECT_EQ(2, p.GetOption(2)->position);
    EXPECT_EQ(3, p.listedOptions.Count());
    // Three options remain, so 3 is just past the end; it and -1 are ignored.
    p.RemoveOption(3, true);
    p.RemoveOption(-1, false);
    EXPECT_EQ(3, p.GetOptionCount());
    EXPECT_EQ(moved, p.GetOption(2));
}

TEST(PatternOptions, DisplayListLeavesOutHiddenLockedAndUnused)
{
    Pattern p;
    AddOptions(p, 4);
    // Options 0 to 2 each get one different reason to be left out, so only option 3 is listed, at
    // list index 0.
    p.HideOption(0, PatternOption::KindPlain);
    p.GetOption(1)->lockInfo.locked = 1;
    p.FixOption(2, false);
    EXPECT_EQ(1, p.ListOptions(false, false));
    EXPECT_EQ(p.GetOption(3), p.GetListedOption(0));
    EXPECT_EQ(nullptr, p.GetListedOption(1));
    EXPECT_EQ(nullptr, p.GetListedOption(-1));
    // With both flags set the hidden option 0 is back at the front, but one of the four is still
    // left out.
    EXPECT_EQ(3, p.ListOptions(true, true));
    EXPECT_EQ(p.GetOption(0), p.GetListedOption(0));

    p.GetOption(3)->captionTextId = 0;
    EXPECT_EQ(-1, p.FindOptionByName(u"no such option"));
}
