/*
 * Checks how a Pattern keeps its numbered dims: adding and removing them, changing status and
 * value under locks, reading coded values, and ordering and lettering them for display. The tests
 * build a bare Pattern, mostly through AddDims, change it through its methods or directly through
 * GetDim, and then compare fields and return values. Several rules recur: a locked dim resists the
 * setters, a NotUsed dim keeps its status unless the caller overrides it, and an index outside the
 * list is answered with a neutral result. One test also installs a current database, which is
 * shared static state that it must clear again.
 */
#include "testing/VokTest.h"

#include <vector>

#include "database/VokDatabase.h"
#include "patterns/base/Pattern.h"
#include "patterns/model/PatternDim.h"
#include "patterns/tests/ProbePattern.h"

namespace {

// Ends the arrays given to SetDimOrder and SetDimPositions; the choice lists further down end in
// -1 instead.
constexpr int32_t End = Pattern::ListEnd;

// A plain pattern with n dims valued 10, 20, 30, ... at positions 0 .. n-1.
void AddDims(Pattern& p, int32_t n)
{
    for (int32_t k = 0; k < n; ++k)
        p.AddDim(new PatternDim(-1, 10.0 * (k + 1), 300 + k, PatternDim::UnitLength), 0);
    p.ResetDimOrder();
}

// Entry i is the display place of dim i, not the dim shown at place i, so expected vectors read as
// the inverse of an order list.
std::vector<int32_t> Positions(const Pattern& p)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < p.GetDimCount(); ++i)
        out.push_back(p.GetDim(i)->position);
    return out;
}

} // namespace

TEST(PatternDims, AddDimGivesIdsAndInsertsAtItsPosition)
{
    Pattern p;
    AddDims(p, 2);
    PatternDim* middle = new PatternDim(1, 99);
    // Index 50 lies past the three dims present, so this one is appended at index 3.
    PatternDim* beyond = new PatternDim(50, 77);
    p.AddDim(middle, 4);
    p.AddDim(beyond, 0);
    ASSERT_EQ(4, p.GetDimCount());
    EXPECT_EQ(middle, p.GetDim(1));
    EXPECT_EQ(beyond, p.GetDim(3));
    EXPECT_EQ(4, middle->group);
    // Ids follow the order of adding, not the index: AddDims used 0 and 1, so middle gets 2
    // although it sits at index 1.
    EXPECT_EQ(2, middle->id);
    EXPECT_EQ(3, beyond->id);
    EXPECT_EQ(4, p.nextDimId);
}

TEST(PatternDims, RemoveGeneratedDimsStopsAtTheFirstDeclaredDim)
{
    Pattern p;
    AddDims(p, 4);
    // Bit 1 of flags marks a dim as generated. With dims 1 to 3 marked, only the unmarked dim 0
    // survives the call.
    p.GetDim(1)->flags |= 1;
    p.GetDim(2)->flags |= 1;
    p.GetDim(3)->flags |= 1;
    p.RemoveGeneratedDims();
    EXPECT_EQ(1, p.GetDimCount());
    p.GetDim(0)->flags |= 1;
    p.RemoveGeneratedDims();
    EXPECT_EQ(0, p.GetDimCount());
    // An empty list must be accepted too.
    p.RemoveGeneratedDims();
}

TEST(PatternDims, StatusSettersHonourLocksAndKeepNotUsed)
{
    Pattern p;
    AddDims(p, 4);
    // A lock stops both halves of SetDimDisplayValue: the status stays Input and the value stays
    // 10.
    p.GetDim(0)->lockInfo.locked = 1;
    p.SetDimDisplayValue(0, 5);
    EXPECT_EQ(PatternDim::Input, p.GetDim(0)->status);
    EXPECT_EQ(10, p.GetDim(0)->value);
    p.SetDimDisplayValue(1, 5);
    EXPECT_EQ(PatternDim::Display, p.GetDim(1)->status);
    EXPECT_EQ(5, p.GetDim(1)->value);

    // Passing false keeps the old value, 30. In SetDimFixed and MakeDimInput below the flag means
    // something else: true leaves a NotUsed dim as it is, false overrides it.
    p.SetDimNotUsed(2, false);
    EXPECT_EQ(30, p.GetDim(2)->value);
    p.SetDimFixed(2, true);
    p.MakeDimInput(2, true);
    EXPECT_EQ(PatternDim::NotUsed, p.GetDim(2)->status);
    p.SetDimFixed(2, false);
    EXPECT_EQ(PatternDim::Fixed, p.GetDim(2)->status);

    // The pair is an inclusive range of indexes, and this form also zeroes the values.
    p.SetDimsNotUsed(2, 3);
    EXPECT_EQ(0, p.GetDim(3)->value);
    p.SetDimsInputOrFixed(1, 3, true);
    EXPECT_TRUE(p.IsDimInput(3));
    p.SetDimsFixed(0, 9, false);  // indexes past the end are skipped
    EXPECT_TRUE(p.IsDimFixed(3));
    p.MakeAllDimsInput();
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(p.IsDimInput(i));
    EXPECT_FALSE(p.IsDimInput(4));
    EXPECT_FALSE(p.IsDimLocked(-1));
}

TEST(PatternDims, ApplyFixedSizeSettingFollowsTheSetup)
{
    VokDatabase database;
    VokDatabase::SetCurrent(&database);
    bool ticked[LocalSettings::SettingCount] = {};
    ticked[1] = true;
    database.localSettings.SetLocalIds(ticked);
    Pattern p;
    AddDims(p, 3);
    p.SetDimNotUsed(2, false);
    // With value1 at 1 the setting fixes dim 0 but leaves the NotUsed dim 2 alone; at 0 it turns
    // dim 0 back to Input.
    database.localSettings.value1 = 1;
    p.ApplyFixedSizeSetting(0);
    p.ApplyFixedSizeSetting(2);
    EXPECT_TRUE(p.IsDimFixed(0));
    EXPECT_FALSE(p.IsDimFixed(2));
    database.localSettings.value1 = 0;
    p.ApplyFixedSizeSetting(0);
    EXPECT_TRUE(p.IsDimInput(0));
    // Without the lock, value1 at 0 would turn this Fixed dim into Input, as it just did with dim
    // 0.
    p.GetDim(1)->status = PatternDim::Fixed;
    p.GetDim(1)->lockInfo.locked = 1;
    p.ApplyFixedSizeSetting(1);
    EXPECT_TRUE(p.IsDimFixed(1));
    // The current database points at a local object, so it must be cleared before that object goes
    // out of scope. An ASSERT in this test would return early and skip this line.
    VokDatabase::SetCurrent(nullptr);
}

TEST(PatternDims, ValueOfMissingOrNotUsedDimIsAScratchCell)
{
    Pattern p;
    AddDims(p, 2);
    p.SetDimNotUsed(1, false);
    EXPECT_EQ(0.0, p.GetDimValue(1));
    // GetDimValue returns a reference. For a NotUsed or missing dim it refers to a spare cell, so
    // the 55 never reaches the dim, and the cell reads 0 again on the next call.
    p.GetDimValue(1) = 55;
    EXPECT_EQ(20, p.GetDim(1)->value);
    p.GetDimValue(7) = 3;
    EXPECT_EQ(0.0, p.GetDimValue(7));
    EXPECT_EQ(0.0, p.GetDimValue(-1));
    p.GetDimValue(0) = 12;
    EXPECT_EQ(12, p.GetDim(0)->value);
    EXPECT_EQ(0.0, p.GetDimValueOf(0, true));  // no skin pass: no saved dims
}

TEST(PatternDims, ResolvedValueCodesAndChoices)
{
    Pattern p;
    AddDims(p, 3);
    PatternDim* table = p.GetDim(0);
    // TableValue is a code, not a size: the real number, 42, is in resolvedValue. GetDimValue
    // follows the code at once, GetDimNumber only when the dim has choices.
    table->value = PatternDim::TableValue;
    table->resolvedValue = 42;
    EXPECT_EQ(42, p.GetDimValue(0));
    EXPECT_EQ(PatternDim::TableValue, p.GetDimNumber(0));  // no choice list
    const int32_t list[] = {700, 701, 702, -1};
    p.SetDimChoices(0, list, false);
    EXPECT_EQ(42, p.GetDimNumber(0));
    EXPECT_EQ(30, p.GetDimValueOrZero(2));

    // True also selects the first choice by setting value to ChoiceBase; false, as used for dim 0,
    // leaves the value alone.
    p.SetDimChoices(1, list, true);
    EXPECT_EQ(0, p.GetDimChoice(1));
    p.GetDim(1)->value = PatternDim::ChoiceBase + 2;
    EXPECT_EQ(2, p.GetDimChoice(1));
    // ChoiceBase in resolvedValue means nothing is resolved yet, so GetDimNumber falls back to the
    // raw code and GetDimValueOrZero gives 0.
    EXPECT_EQ(PatternDim::ChoiceBase, p.GetDim(1)->resolvedValue);
    EXPECT_EQ(PatternDim::ChoiceBase + 2, p.GetDimNumber(1));
    EXPECT_EQ(0.0, p.GetDimValueOrZero(1));
    p.SetDimResolvedValue(1, 250);
    EXPECT_EQ(250, p.GetDimNumber(1));
    EXPECT_FALSE(p.IsDimNumeric(1));
    // A dim set to a choice passes the range test whatever the bounds: neither 250 nor its code
    // lies in 0 to 1.
    EXPECT_TRUE(p.IsDimInRange(1, 0, 1));

    p.SetDimResolvedValue(2, 250);  // ordinary number: no resolved value
    EXPECT_EQ(PatternDim::ChoiceBase, p.GetDim(2)->resolvedValue);
    p.SetDimResolvedValue(0, 7);  // uses its resolved value: untouched
    EXPECT_EQ(42, p.GetDim(0)->resolvedValue);

    // Clearing resets value and hasChoices but keeps the three list entries, so test hasChoices,
    // not the list's count, to learn whether choices apply.
    p.ClearDimChoices(1);
    EXPECT_EQ(0, p.GetDim(1)->value);
    EXPECT_EQ(0, p.GetDim(1)->hasChoices);
    EXPECT_EQ(3, p.GetDim(1)->choices.Count());
    EXPECT_EQ(-1, p.GetDimChoice(1));
}

TEST(PatternDims, RangeAndNumericTests)
{
    Pattern p;
    AddDims(p, 2);
    // Both bounds are inclusive. A missing or NotUsed dim passes any range, as the checks below
    // show with 11 to 12 and 100 to 200.
    EXPECT_TRUE(p.IsDimInRange(0, 10, 10));
    EXPECT_FALSE(p.IsDimInRange(0, 11, Pattern::GetMaxDimValue()));
    EXPECT_TRUE(p.IsDimInRange(5, 11, 12));
    p.SetDimNotUsed(1, false);
    EXPECT_TRUE(p.IsDimInRange(1, 100, 200));
    EXPECT_TRUE(p.IsDimNumeric(1));
    EXPECT_TRUE(p.IsDimNumeric(9));
    EXPECT_FALSE(p.IsDimUsed(1));
    EXPECT_TRUE(p.IsDimUsed(0));
    EXPECT_FALSE(p.IsDimUsed(0, true));
}

TEST(PatternDims, SetInputDimValueAnswersByStatusAndLock)
{
    Pattern p;
    AddDims(p, 3);
    p.GetDim(1)->lockInfo.locked = 1;
    p.SetDimDisplay(2);
    // The answer is 1 when the number was stored, 2 when a lock refused it, and 0 when the dim is
    // not an input or does not exist.
    EXPECT_EQ(1, p.SetInputDimValue(0, 5));
    EXPECT_EQ(5, p.GetDim(0)->value);
    EXPECT_EQ(2, p.SetInputDimValue(1, 5));
    EXPECT_EQ(20, p.GetDim(1)->value);
    EXPECT_EQ(0, p.SetInputDimValue(2, 5));
    EXPECT_EQ(0, p.SetInputDimValue(3, 5));
    // When value holds a code, the new number goes to resolvedValue and the code stays, so the dim
    // remains formula driven.
    p.GetDim(0)->value = PatternDim::FormulaValue;
    EXPECT_EQ(1, p.SetInputDimValue(0, 8));
    EXPECT_EQ(8, p.GetDim(0)->resolvedValue);
    EXPECT_EQ(PatternDim::FormulaValue, p.GetDim(0)->value);
}

TEST(PatternDims, DefaultLengthSetterKeepsLockedDims)
{
    RegisterProbe();
    ProbeStraight p(1);
    // Dim 2 holds this probe's length, 1200 at first; SetLength reports whether it could change
    // it.
    p.GetDim(2)->lockInfo.locked = 1;
    EXPECT_FALSE(p.SetLength(900));
    EXPECT_EQ(1200, p.GetDim(2)->value);
    p.GetDim(2)->lockInfo.locked = 0;
    EXPECT_TRUE(p.SetLength(900));
    EXPECT_EQ(900, p.GetDim(2)->value);
}

TEST(PatternDims, CaptionNameAndSingleChoices)
{
    Pattern p;
    AddDims(p, 2);
    p.SetDimCaption(0, 9002);
    // Caption 1386 does not displace 9002, while 1387 does.
    p.SetDimCaption(0, 1386);
    EXPECT_EQ(9002, p.GetDim(0)->captionTextId);
    p.SetDimCaption(0, 1387);
    EXPECT_EQ(1387, p.GetDim(0)->captionTextId);
    p.SetDimCaption(4, 1);

    p.SetDimName(1, u"Width");
    EXPECT_TRUE(p.GetDim(1)->name.EqualsExact(VokText(u"Width")));
    EXPECT_EQ(1, p.FindDimByName(u"WIDTH"));
    // The name search ignores case but passes over NotUsed dims.
    p.SetDimNotUsed(1, false);
    EXPECT_EQ(-1, p.FindDimByName(u"width"));
    p.SetDimName(1, nullptr);
    EXPECT_TRUE(p.GetDim(1)->name.IsEmpty());

    p.SetDimSingleChoice837(1, true);
    EXPECT_EQ(PatternDim::ChoiceBase, p.GetDim(1)->value);
    ASSERT_EQ(1, p.GetDim(1)->choices.Count());
    EXPECT_EQ(837, p.GetDim(1)->choices.At(0));
    p.SetDimSingleChoice(0, false);
    EXPECT_EQ(553, p.GetDim(0)->choices.At(0));
    EXPECT_EQ(10, p.GetDim(0)->value);
}

TEST(PatternDims, DisplayOrder)
{
    Pattern p;
    AddDims(p, 6);
    // Dims 5 and 2 take places 0 and 1; with true the unlisted dims 0, 1, 3 and 4 follow in index
    // order at places 2 to 5.
    const int32_t order[] = {5, 2, End};
    p.SetDimOrder(order, true);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 1, 4, 5, 0}), Positions(p));

    p.ResetDimOrder();
    // Place 0 goes to the missing dim 9, and dim 4 takes place 1, then 2, the later entry winning.
    // With false the unlisted dims keep their places, so dims 2 and 4 share place 2.
    const int32_t partial[] = {9, 4, 4, End};  // a missing dim still takes its place
    p.SetDimOrder(partial, false);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 2, 5}), Positions(p));

    // Here entry k is the place of dim k, the reverse reading of SetDimOrder's list.
    const int32_t positions[] = {7, 6, End};
    p.SetDimPositions(positions);
    EXPECT_EQ(7, p.GetDim(0)->position);
    EXPECT_EQ(6, p.GetDim(1)->position);

    p.SwapDimPositions(0, 1);
    EXPECT_EQ(6, p.GetDim(0)->position);
    EXPECT_EQ(7, p.GetDim(1)->position);

    DynArray<int32_t> list;
    // The seventh entry has no dim to go with and is ignored.
    for (int32_t k : {5, 4, 3, 2, 1, 0, 9})
        list.InsertAt(k, -1);
    p.SetDimPositionsFromList(list);
    EXPECT_EQ((std::vector<int32_t>{5, 4, 3, 2, 1, 0}), Positions(p));
}

TEST(PatternDims, LettersFollowDisplayOrderAndSkipHiddenOrLocked)
{
    Pattern p;
    AddDims(p, 5);
    const int32_t order[] = {3, 0, 1, 2, 4, End};
    p.SetDimOrder(order, false);
    p.SetDimFixed(1, false);
    p.SetDimNotUsed(2, false);
    p.GetDim(4)->lockInfo.locked = 1;
    // A dim that gets no letter keeps its old letterIndex, so this 9 survives and proves nothing
    // about having a letter.
    p.GetDim(2)->letterIndex = 9;
    // In display order 3, 0, 1, 2, 4 the Fixed dim 1, the NotUsed dim 2 and the locked dim 4 are
    // passed over, leaving letters for 3 and 0. Passing true below lets the locked dim in as the
    // third.
    EXPECT_EQ(2, p.AssignDimLetters(false));
    EXPECT_EQ(p.GetDim(3), p.GetLetteredDim(0));
    EXPECT_EQ(p.GetDim(0), p.GetLetteredDim(1));
    EXPECT_EQ(0, p.GetDim(3)->letterIndex);
    EXPECT_EQ(9, p.GetDim(2)->letterIndex);
    EXPECT_EQ(nullptr, p.GetLetteredDim(2));
    EXPECT_EQ(nullptr, p.GetLetteredDim(-1));
    EXPECT_EQ(3, p.AssignDimLetters(true));
    EXPECT_EQ(p.GetDim(4), p.GetLetteredDim(2));

    EXPECT_TRUE(p.IsDimAnnotated(4, false));
    EXPECT_FALSE(p.IsDimAnnotated(1, true));
    EXPECT_FALSE(p.IsDimAnnotated(-1, true));
    // A lettered dim of value 0 counts as annotated only when the second argument is true.
    p.GetDim(0)->value = 0;
    EXPECT_FALSE(p.IsDimAnnotated(0, false));
    EXPECT_TRUE(p.IsDimAnnotated(0, true));
}

TEST(PatternDims, RemoveDimRenumbersAndIgnoresBadIndexes)
{
    Pattern p;
    AddDims(p, 10);
    EXPECT_EQ(9, p.RemoveDim(3, true));
    ASSERT_EQ(9, p.GetDimCount());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Positions(p));
    // The old dim 4, valued 50, has moved down to index 3, so indexes held across a removal go
    // stale.
    EXPECT_EQ(40 + 10, p.GetDim(3)->value);

    EXPECT_EQ(-1, p.RemoveDim(9, true));
    EXPECT_EQ(-1, p.RemoveDim(-1, true));
    EXPECT_EQ(9, p.GetDimCount());
    EXPECT_EQ(100, p.GetDim(8)->value);
}

TEST(PatternDims, SideOffsetByChoiceOrOption)
{
    Pattern p;
    AddDims(p, 1);
    p.AddOption(new PatternOption(-1, 0, 1, 0, 0), 0);
    p.GetOption(0)->kind = PatternOption::KindReal;
    const int32_t list[] = {1, 2, 3, 4, -1};
    p.SetDimChoices(0, list, true);
    struct Row { double value; double option; double expected; };
    // With sizes 100 and 40 the choices give the full difference 60, none, or half of it, 30. A
    // plain number takes its meaning from the option: 15 as it is, negated, added to the full
    // difference (75), or added to half of it (45).
    const Row rows[] = {
        {PatternDim::ChoiceBase, 0, 60},        // large - small
        {PatternDim::ChoiceBase + 1, 0, 0},
        {PatternDim::ChoiceBase + 2, 0, 30},
        {15, 0, 15},
        {15, 1, -15},
        {15, 2, 75},
        {15, 3, 45},
    };
    for (const Row& row : rows) {
        p.GetDim(0)->value = row.value;
        p.GetOption(0)->value = row.option;
        EXPECT_EQ(row.expected, p.GetSideOffset(0, 0, 100, 40)) << row.value << " " << row.option;
    }
}

TEST(PatternDims, SavedDimsAreDeleted)
{
    Pattern p;
    // The dims go straight into altDims because no skin pass has run here to save any.
    p.altDims.InsertAt(new PatternDim(-1, 1), -1);
    p.altDims.InsertAt(new PatternDim(-1, 2), -1);
    p.DeleteSavedDims();
    EXPECT_EQ(0, p.altDims.Count());
}
