/*
 * Checks single pattern options without a pattern around them: ranges, choice lists, cloning,
 * storing, parsing and display names. A numeric option keeps its number and its chosen text in the
 * same field, value: plain numbers stand for themselves, and 1000000 + i stands for entry i of the
 * choice list. A select option instead holds the bare index into its own list. Most expectations
 * follow from this split. Stored forms go through the helpers of modeltest, which register the
 * model classes before each write or read, so the tests can run in any order.
 */
#include "testing/VokTest.h"

#include <memory>

#include "app/TextHolder.h"
#include "core/ByteBuffer.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/model/PatternOption.h"
#include "patterns/tests/PatternModelTestSupport.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

using namespace modeltest;

namespace {

// Most tests use these ids only as list entries. Their texts matter just where a value is parsed
// or shown, and the parsing test registers them first.
constexpr int32_t TextOn = 990201;
constexpr int32_t TextOff = 990202;
constexpr int32_t TextAuto = 990203;

void AddChoiceTexts()
{
    TextHolder::Instance()->AddText(u"On", TextOn);
    TextHolder::Instance()->AddText(u"Off", TextOff);
    TextHolder::Instance()->AddText(u"Auto", TextAuto);
}

// The -1 ends a list and is not an entry, so this one counts two choices and the next one three.
const int32_t kTwoChoices[] = {TextOn, TextOff, -1};
const int32_t kThreeTexts[] = {TextOn, TextOff, TextAuto, -1};

} // namespace

TEST(PatternOption, KindsAndClassIdsOfTheFamily)
{
    // The ids are written as literals instead of ClassIdValue, so that a changed constant fails
    // here; a stored record is recognised by its class id.
    struct Case { std::unique_ptr<PatternOption> option; int32_t kind; uint32_t id; };
    Case cases[] = {
        {std::make_unique<PatternOption>(), PatternOption::KindPlain, 1001},
        {std::make_unique<PatternRealOption>(), PatternOption::KindReal, 1008},
        {std::make_unique<PatternIntegerOption>(), PatternOption::KindInteger, 1007},
        {std::make_unique<PatternSelectOption>(), PatternOption::KindSelect, 1002},
        {std::make_unique<PatternNotchOption>(), PatternOption::KindNotch, 251899},
        {std::make_unique<PatternSeamOption>(), PatternOption::KindSeam, 13737},
        {std::make_unique<PatternMatGaugeOption>(), PatternOption::KindMatGauge, 231704},
        {std::make_unique<PatternCutoutOption>(), PatternOption::KindCutout, 101209},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.kind, c.option->kind);
        EXPECT_EQ(c.id, c.option->ClassId());
        // An option starts with number -1; Pattern::AddOption gives it a real one.
        EXPECT_EQ(-1, c.option->number);
        // Clone is called through the base pointer, so each class needs its own override to come
        // back with the same id.
        std::unique_ptr<PatternOption> copy(c.option->Clone());
        ASSERT_TRUE(copy);
        EXPECT_EQ(c.id, copy->ClassId());
        std::unique_ptr<PatternOption> back = RoundTrip<PatternOption>(*c.option);
        ASSERT_TRUE(back);
        EXPECT_EQ(c.id, back->ClassId());
        EXPECT_EQ(c.kind, back->kind);
    }
}

TEST(PatternOption, RangeAndValidity)
{
    // The arguments are position, value, minimum, maximum, caption and unit. The value 5 starts
    // below the minimum 10, and SetMinimum lifts it to 10.
    PatternRealOption real(0, 5, 10, 20, 0, 0);
    real.SetMinimum(10);
    EXPECT_EQ(10.0, real.value);
    real.value = 30;
    // Narrowing the range moves the value as well: 30 lies above 12 to 15 and becomes 15.
    real.SetRange(12, 15);
    EXPECT_EQ(15.0, real.value);
    EXPECT_TRUE(real.IsValid());

    // With two choices the valid choice values are 1000000 and 1000001. They pass although they
    // lie far above the maximum 15, while 1000002 would be a third entry.
    real.SetValueList(kTwoChoices, false, 0, false);
    real.value = 1000001;
    EXPECT_TRUE(real.IsValid());
    real.value = 1000002;
    EXPECT_FALSE(real.IsValid());

    // A select value is the index itself, so 3 is one past the last of three texts and 2 is the
    // highest valid value.
    PatternSelectOption select(0, 3, 0, kThreeTexts);
    EXPECT_FALSE(select.IsValid());
    // The text starts filled to show that FormatValue replaces the old content even when it has
    // nothing to show.
    VokText text(u"x");
    select.FormatValue(text, 0);
    EXPECT_EQ("", VokTestNarrow(text.CStr())) << "an index outside the list gives text id 0";
    select.value = 2;
    EXPECT_TRUE(select.IsValid());
}

TEST(PatternOption, ValueListsLeaveSelectNotchAndCutoutAlone)
{
    PatternSelectOption select(0, 0, 0, kThreeTexts);
    PatternNotchOption notch;
    PatternCutoutOption cutout;
    PatternSeamOption seam;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (PatternOption* o : {static_cast<PatternOption*>(&select),
                             static_cast<PatternOption*>(&notch),
                             static_cast<PatternOption*>(&cutout)}) {
        o->SetValueList(kTwoChoices, true, 1, true);
        EXPECT_EQ(0, o->hasChoices);
        EXPECT_EQ(0, o->choices.Count());
        EXPECT_EQ(0.0, o->value);
    }
    // The last argument selects the first choice, which is why the value becomes 1000000; with
    // false the value stays as it was.
    seam.SetValueList(kTwoChoices, true, 1, true);
    EXPECT_EQ(1, seam.hasChoices);
    EXPECT_EQ(1, seam.numberChoices);
    EXPECT_EQ(1, seam.firstNumbered);
    EXPECT_EQ(1000000.0, seam.value);
    // The result tells whether the text was added: TextOff is already in the list and gives 0,
    // TextAuto is new and gives 1.
    EXPECT_EQ(0, seam.AddChoiceOnce(TextOff));
    EXPECT_EQ(1, seam.AddChoiceOnce(TextAuto));
    // Clearing drops the choices and needs a replacement value, since a value such as 1000000
    // would no longer name an entry.
    seam.ClearValueList(7);
    EXPECT_EQ(7.0, seam.value);
    EXPECT_EQ(0, seam.choices.Count());
}

TEST(PatternOption, ClonesKeepHiddenFlagKindAndChoices)
{
    PatternOption plain(2, 1000001, 40, 1, 3);
    // The kind is set apart from the class, so the copy must take it from the object: it stays a
    // plain option by class id but has the real kind.
    plain.kind = PatternOption::KindReal;
    plain.SetValueList(kTwoChoices, true, 1, false);
    plain.hidden = 1;
    plain.number = 6;
    plain.lockInfo.locked = 1;
    std::unique_ptr<PatternOption> copy(plain.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(PatternOption::ClassIdValue, copy->ClassId());
    EXPECT_EQ(PatternOption::KindReal, copy->kind);
    EXPECT_EQ(1, copy->hasChoices);
    EXPECT_EQ(2, copy->choices.Count());
    EXPECT_TRUE(copy->IsHidden());
    EXPECT_TRUE(copy->IsLocked());
    EXPECT_EQ(6, copy->number);
    EXPECT_EQ(3, copy->group);
    EXPECT_EQ(1000001.0, copy->value);

    // Group and hidden flag are set after construction, so a clone that only repeated the
    // constructor call would lose them.
    PatternIntegerOption integer(1, 4, 1, 9, 41, 0);
    integer.hidden = 1;
    integer.group = 2;
    std::unique_ptr<PatternOption> intCopy(integer.Clone());
    ASSERT_TRUE(intCopy);
    EXPECT_TRUE(intCopy->IsHidden());
    EXPECT_EQ(PatternOption::KindInteger, intCopy->kind);
    EXPECT_EQ(9.0, static_cast<PatternIntegerOption*>(intCopy.get())->maximum);

    PatternSelectOption select(0, 1, 42, kThreeTexts);
    select.hidden = 1;
    std::unique_ptr<PatternOption> selCopy(select.Clone());
    EXPECT_TRUE(selCopy->IsHidden());
    EXPECT_EQ(3, static_cast<PatternSelectOption*>(selCopy.get())->selectChoices.Count());

    PatternMatGaugeOption gauge(0, 12, 43);
    gauge.hidden = 1;
    gauge.number = 2;
    std::unique_ptr<PatternOption> gaugeCopy(gauge.Clone());
    EXPECT_TRUE(gaugeCopy->IsHidden());
    EXPECT_EQ(2, gaugeCopy->number);
    EXPECT_EQ(12.0, gaugeCopy->value);
}

TEST(PatternOption, RealOptionRoundTrip)
{
    // The value 1000001 is the second choice and must survive reading although it exceeds the
    // maximum 80.
    PatternRealOption real(3, 1000001, 2.5, 80, 44, 1);
    real.SetValueList(kTwoChoices, true, 1, false);
    real.group = 5;
    real.hidden = 1;
    real.lockInfo.locked = 1;
    real.number = 8;
    uint32_t errors = 0;
    std::unique_ptr<PatternRealOption> back = RoundTrip<PatternRealOption>(real, &errors);
    ASSERT_TRUE(back);
    EXPECT_EQ(0u, errors);
    EXPECT_EQ(2.5, back->minimum);
    EXPECT_EQ(80.0, back->maximum);
    EXPECT_EQ(PatternOption::KindReal, back->kind);
    EXPECT_EQ(2, back->choices.Count());
    EXPECT_EQ(5, back->group);
    EXPECT_EQ(1, back->hidden);
    EXPECT_TRUE(back->IsLocked());
    EXPECT_EQ(8, back->number);
    EXPECT_EQ(1000001.0, back->value);
    EXPECT_EQ(44, back->captionTextId);
    EXPECT_EQ(3, back->position);
    EXPECT_EQ(1, back->unitKind);
    // SetValueList had set both numbering fields to 1, so the zeros show that reading leaves them
    // at their defaults.
    EXPECT_EQ(0, back->numberChoices) << "not stored";
    EXPECT_EQ(0, back->firstNumbered);

    // The select's texts travel in selectChoices, a list separate from the choices checked above.
    PatternSelectOption select(0, 2, 45, kThreeTexts);
    std::unique_ptr<PatternSelectOption> sel = RoundTrip<PatternSelectOption>(select);
    ASSERT_TRUE(sel);
    EXPECT_EQ(3, sel->selectChoices.Count());
    EXPECT_EQ(TextAuto, sel->selectChoices.At(2));
    EXPECT_EQ(2.0, sel->value);
}

TEST(PatternOption, DamagedCountsRaiseAnError)
{
    // A select record whose text count, then a plain record whose choice
    // count, runs past the object.
    struct Case { uint32_t id; bool selectCount; int32_t count; };
    // Both lists are tried with a count that is too large and with a negative one.
    const Case cases[] = {
        {PatternSelectOption::ClassIdValue, true, 0x40000000},
        {PatternSelectOption::ClassIdValue, true, -2},
        {PatternOption::ClassIdValue, false, 1000},
        {PatternOption::ClassIdValue, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The order of the transfers is the record layout. A select has its text count ahead of
        // the common fields, a plain option has its choice count after them, so moving one line
        // would shift the fields behind it.
        Forged forged(c.id, [c](StoreArchive& a) {
            int32_t n = c.count, word = 0, kind = c.selectCount ? 2 : 3, one = 1;
            double value = 0;
            if (c.selectCount)
                a.Transfer(n);
            a.Transfer(word);
            a.Transfer(word);
            a.TransferDouble(value);
            a.Transfer(word);
            a.Transfer(kind);
            a.Transfer(one);
            if (!c.selectCount)
                a.Transfer(n);
            a.Transfer(word);
        });
        ByteBuffer bytes;
        ASSERT_TRUE(WriteTo(forged, bytes));
        uint32_t errors = 0;
        std::unique_ptr<PatternOption> back = ReadFrom<PatternOption>(bytes, &errors);
        // Only the damage bit is tested, since other bits may be set too. The reader may return an
        // object or none, but an object must not hold choices from the bad count.
        EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged);
        if (back) {
            EXPECT_EQ(0, back->choices.Count());
        }
    }
}

TEST(PatternOption, ParsingRefusesWhatTheOptionCannotHold)
{
    AddChoiceTexts();
    PatternRealOption real(0, 12, 10, 20, 0, 0);
    real.SetValueList(kTwoChoices, false, 0, false);
    PatternSelectOption select(0, 0, 0, kThreeTexts);
    PatternOption plain;

    struct Case { PatternOption* option; const char16_t* text; bool ok; double value; };
    // Choice texts match without regard to case, so "off" gives 1000000 + 1. A number must lie in
    // the range or name an existing choice, which rules out 25 and 1000002. The select takes texts
    // only, so "1" fails although 1 is a valid index.
    const Case cases[] = {
        {&real, u"off", true, 1000001},  {&real, u"15", true, 15},
        {&real, u"25", false, 0},        {&real, u"1000002", false, 0},
        {&real, u"ten", false, 0},       {&select, u"AUTO", true, 2},
        {&select, u"1", false, 0},       {&plain, u"-4.5", true, -4.5},
        {&plain, u"", false, 0},         {&plain, u"7 x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VokTestNarrow(c.text));
        // The marker -99 shows that a refused text leaves the output untouched.
        double out = -99;
        EXPECT_EQ(c.ok, c.option->ParseValue(VokText(c.text), out));
        EXPECT_EQ(c.ok ? c.value : -99, out);
    }

    // Scripts meet the same limits: 1000005 would be the sixth of two choices. Property names
    // match in either case.
    ScriptValue number;
    number.SetNumber(1000005);
    EXPECT_FALSE(real.SetProperty(number, u"VALUE", nullptr));
    number.SetNumber(18);
    EXPECT_TRUE(real.SetProperty(number, u"value", nullptr));
    EXPECT_EQ(18.0, real.value);
    // A text value selects the choice, and reading the property gives the text back instead of
    // 1000000.
    EXPECT_TRUE(real.SetProperty(ScriptValue(u"On"), u"VALUE", nullptr));
    EXPECT_EQ(1000000.0, real.value);
    EXPECT_EQ("On", VokTestNarrow(real.GetProperty(u"VALUE", nullptr).Text().CStr()));
    // The number is still 18, which was accepted above, so only the hidden flag can cause this
    // refusal.
    real.hidden = 1;
    EXPECT_FALSE(real.SetProperty(number, u"VALUE", nullptr)) << "hidden options refuse";
    EXPECT_EQ("Hidden", VokTestNarrow(real.GetProperty(u"STATUS", nullptr).Text().CStr()));
}

TEST(PatternOption, DisplayNameAndInchDefaults)
{
    TextHolder::Instance()->AddText(u"Splitters", 990210);
    PatternOption option(0, 500, 990210, 1, 0);
    // The prefix counts from one, so number 4 is shown as O5. A group other than 0 adds its number
    // as a suffix.
    option.number = 4;
    EXPECT_EQ("O5) Splitters", VokTestNarrow(option.GetDisplayName(true).CStr()));
    option.group = 2;
    EXPECT_EQ("Splitters #2", VokTestNarrow(option.GetDisplayName(false).CStr()));
    // The result is a round figure: 500 / 25.4 would be about 19.69, and 20 is expected.
    option.ScaleDefaultToInches();
    EXPECT_EQ(20.0, option.value);

    option.value = 2.25;
    VokText text;
    option.FormatValue(text, 99);
    EXPECT_EQ("2", VokTestNarrow(text.CStr())) << "no decimals below 0";
    option.value = 2.125;
    option.FormatValue(text, 0);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // 2.1 and leaves further digits open.
    EXPECT_EQ(0u, VokTestNarrow(text.CStr()).rfind("2.1", 0)) << VokTestNarrow(text.CStr());
}
