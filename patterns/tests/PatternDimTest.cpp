/*
 * Checks how a pattern dimension is built, stored, copied, named, parsed and reached from scripts.
 * One double carries both plain numbers and codes: 1000000 plus an index picks an entry of the
 * choice list, and 1100000 stands for the table held in the properties. Stream tests either send a
 * real object through RoundTrip or have a Forged writer put down a record field by field, so that
 * counts, flags and classes can contradict each other, and then read it with ReadFrom. The tests
 * that match choices by text need AddChoiceTexts first.
 */
#include "testing/VokTest.h"

#include <cstring>
#include <functional>
#include <memory>

#include "app/TextHolder.h"
#include "core/ByteBuffer.h"
#include "core/VokLocale.h"
#include "patterns/model/PatternDim.h"
#include "patterns/model/PatternFactory.h"
#include "patterns/tests/PatternModelTestSupport.h"
#include "persist/ScriptValue.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

using namespace modeltest;

namespace {

// Text ids of the test's own choices.
constexpr int32_t TextLeft = 990101;
// The ids run on from TextLeft, so that TextLeft + i in ForgedDim gives Left, Right and Both in
// turn.
constexpr int32_t TextRight = 990102;
constexpr int32_t TextBoth = 990103;

// Needed by tests that match or show a choice by its text. The stream tests compare ids alone and
// do without it.
void AddChoiceTexts()
{
    TextHolder::Instance()->AddText(u"Left", TextLeft);
    TextHolder::Instance()->AddText(u"Right", TextRight);
    TextHolder::Instance()->AddText(u"Both", TextBoth);
}

// Describes a record that need not agree with itself: the count and the number of ids are set
// apart, as are each flag and its object. The pointers are only borrowed, so their objects must
// live until the record is written.
struct DimRecord
{
    double value = 0;
    int32_t choiceCount = 0;       // as written
    int32_t choicesWritten = 0;    // ids that follow it
    int32_t blockFlag = 0;
    Storable* block = nullptr;     // written when blockFlag is 1
    int32_t propertiesFlag = 0;
    Storable* properties = nullptr;
    int32_t marker = -1;
};

// A PatternDim record field by field.
Forged ForgedDim(const DimRecord& r)
{
    // The record is captured by copy, so the writer stays valid after r is gone. The order of the
    // transfers is the file format; moving one would shift every field read after it.
    return Forged(PatternDim::ClassIdValue, [r](StoreArchive& a) {
        int32_t caption = 7, position = 2, unit = 1, status = 0, hasChoices = 1;
        double value = r.value;
        a.Transfer(caption);
        a.Transfer(position);
        a.TransferDouble(value);
        a.Transfer(unit);
        a.Transfer(status);
        DimLockInfo lock;
        a.TransferObject(&lock);
        a.Transfer(hasChoices);
        int32_t n = r.choiceCount;
        a.Transfer(n);
        // Writes as many ids as choicesWritten says, whatever count was put before them. A count
        // of 50 with 2 ids makes the reader run into the fields that follow.
        for (int32_t i = 0; i < r.choicesWritten; ++i) {
            int32_t id = TextLeft + i;
            a.Transfer(id);
        }
        VokText name(u"n");
        a.TransferText(name);
        int32_t flag = r.blockFlag;
        a.Transfer(flag);
        // An object follows only a flag of 1, so a flag of 7 is written with nothing behind it.
        if (flag == 1 && r.block)
            a.WriteObject(r.block);
        int32_t group = 0;
        a.Transfer(group);
        double resolved = 1000000.0;
        a.TransferDouble(resolved);
        flag = r.propertiesFlag;
        a.Transfer(flag);
        if (flag == 1 && r.properties)
            a.WriteObject(r.properties);
        // The marker tells the format: -1 is the current one, while 0 and 3 are read as earlier
        // ones.
        int32_t marker = r.marker;
        a.Transfer(marker);
    });
}

// Stands for the measured block of a user-defined pattern.
class TestBlock : public Storable
{
public:
    uint32_t ClassId() const override { return PatternDim::BlockClassId; }
    void Serialise(StoreArchive& archive) override
    {
        archive.TransferDouble(measured);
        archive.EndObject();
    }
    // The registry calls this to make an empty block when a stream holds its class id.
    static Storable* Create() { return new TestBlock(); }

    double measured = 0;
};

void RegisterTestBlock()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The registry is shared by the whole process, so the class is added only if its id is not yet
    // taken.
    if (!registry->HasClass(PatternDim::BlockClassId))
        RegisterStorableClass(registry, &TestBlock::Create, PatternDim::BlockClassId, u"PudBlock");
}

// Builds a table with rows 100 to 0.5, 200 to 1.5 and so on. The caller takes over the object,
// either in a unique_ptr or by setting it as the properties of a dim. With 0 rows the table is
// empty.
PatternDimProperties* TableProperties(int32_t rows)
{
    PatternDimProperties* p = new PatternDimProperties();
    p->linkedDimId = 0;
    for (int32_t i = 0; i < rows; ++i)
        p->entries.InsertAt(new PatternDimDependentEntry(100.0 * (i + 1), i + 0.5), -1);
    return p;
}

} // namespace

TEST(PatternDim, NewDimHasTheConstructionDefaults)
{
    PatternDim dim(3, 250, 17, PatternDim::UnitLength, PatternDim::Display, 2);
    EXPECT_EQ(-1, dim.id);
    EXPECT_EQ(-1, dim.letterIndex);
    EXPECT_EQ(0x100, dim.flags);
    EXPECT_EQ(1000000.0, dim.resolvedValue);
    EXPECT_EQ(nullptr, dim.properties);
    EXPECT_FALSE(dim.IsLocked());
    // A Display dim is shown but does not count as input.
    EXPECT_TRUE(dim.IsShown());
    EXPECT_FALSE(dim.IsInput());
}

TEST(PatternDim, StreamRoundTripKeepsEveryField)
{
    // The value 1000001 is a choice code, index 1, which is TextRight in the list set below.
    PatternDim dim(4, 1000001, 55, PatternDim::UnitLengthPositive, PatternDim::Input, 3, 9);
    // The -1 ends the list and is not stored, so three choices are expected.
    const int32_t ids[] = {TextLeft, TextRight, TextBoth, -1};
    dim.SetValueList(ids, false);
    dim.id = 12;
    dim.name = u"Throat";
    dim.resolvedValue = 42.5;
    // Of these bits only 0x080 comes back; 0x100, which a new dim has set, is gone after reading.
    dim.flags = 0x180;
    dim.lockInfo.locked = 1;
    dim.properties = TableProperties(2);
    dim.properties->name = u"Over";
    dim.properties->formula = u"D1+D2";
    dim.properties->includeFixed = 1;
    dim.properties->spare = 0;

    uint32_t errors = 0;
    std::unique_ptr<PatternDim> back = RoundTrip<PatternDim>(dim, &errors);
    ASSERT_TRUE(back);
    EXPECT_EQ(0u, errors);
    EXPECT_EQ(55, back->captionTextId);
    EXPECT_EQ(4, back->position);
    EXPECT_EQ(1000001.0, back->value);
    EXPECT_EQ(PatternDim::UnitLengthPositive, back->unitKind);
    EXPECT_EQ(PatternDim::Input, back->status);
    EXPECT_EQ(1, back->lockInfo.locked);
    EXPECT_EQ(1, back->hasChoices);
    ASSERT_EQ(3, back->choices.Count());
    EXPECT_EQ(TextBoth, back->choices.At(2));
    EXPECT_EQ("Throat", VokTestNarrow(back->name.CStr()));
    EXPECT_EQ(3, back->group);
    EXPECT_EQ(42.5, back->resolvedValue);
    EXPECT_EQ(0x080, back->flags) << "a fixed mask means annotated";
    EXPECT_EQ(12, back->id);
    EXPECT_EQ(9, back->reserved);
    ASSERT_TRUE(back->properties);
    EXPECT_EQ("Over", VokTestNarrow(back->properties->name.CStr()));
    EXPECT_EQ("D1+D2", VokTestNarrow(back->properties->formula.CStr()));
    EXPECT_EQ(0, back->properties->linkedDimId);
    EXPECT_EQ(1, back->properties->includeFixed);
    EXPECT_EQ(0, back->properties->spare);
    ASSERT_EQ(2, back->properties->entries.Count());
    // Row 1 of TableProperties: key 100 * (1 + 1) and result 1 + 0.5.
    EXPECT_EQ(200.0, back->properties->entries.At(1)->key);
    EXPECT_EQ(1.5, back->properties->entries.At(1)->result);
}

TEST(PatternDim, EmptyPropertiesAreNotWritten)
{
    PatternDim dim;
    dim.properties = new PatternDimProperties();
    std::unique_ptr<PatternDim> back = RoundTrip<PatternDim>(dim);
    ASSERT_TRUE(back);
    EXPECT_EQ(nullptr, back->properties);
    // Writing also removes the empty properties from the dim being written, so a pointer to them
    // must not be kept across a save.
    EXPECT_EQ(nullptr, dim.properties);
}

TEST(PatternDim, OlderRecordsTurnTheOldTableCodeIntoTheTableValue)
{
    struct Case { int32_t marker; int32_t entries; double expected; };
    // With one choice the only valid choice code is 1000000, so 1000001 is one past the list,
    // which earlier formats used for the table. It becomes 1100000 only if the marker is an
    // earlier one and the table has a row.
    const Case cases[] = {
        {0, 1, 1100000.0},   // earlier format, table with a row: 1000000 + 1 choice
        {-1, 1, 1000001.0},  // current format keeps the choice
        {3, 0, 1000001.0},   // earlier format but no table rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        std::unique_ptr<PatternDimProperties> props(TableProperties(c.entries));
        // Gives the properties some content even in the case without rows.
        props->name = u"kept";
        DimRecord r;
        r.value = 1000001;
        r.choiceCount = r.choicesWritten = 1;
        r.propertiesFlag = 1;
        // The unique_ptr stays the owner; the record only borrows the object until WriteTo is
        // done.
        r.properties = props.get();
        r.marker = c.marker;
        Forged forged = ForgedDim(r);
        ByteBuffer bytes;
        ASSERT_TRUE(WriteTo(forged, bytes));
        std::unique_ptr<PatternDim> back = ReadFrom<PatternDim>(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(c.expected, back->value);
    }
}

TEST(PatternDim, DamagedRecordsRaiseAnErrorAndLeaveNoBadObjects)
{
    // A storable object of the wrong class for both places, used once as the block and once as the
    // properties.
    DimLockInfo notABlock;
    std::unique_ptr<PatternDimProperties> props(TableProperties(1));
    struct Case { const char* what; DimRecord record; };
    DimRecord hugeCount;
    hugeCount.choiceCount = 0x7FFFFFFF;
    hugeCount.choicesWritten = 2;
    DimRecord negativeCount;
    negativeCount.choiceCount = -4;
    DimRecord shortCount;
    shortCount.choiceCount = 50;
    shortCount.choicesWritten = 2;
    DimRecord wrongBlock;
    wrongBlock.blockFlag = 1;
    wrongBlock.block = &notABlock;
    DimRecord badBlockFlag;
    badBlockFlag.blockFlag = 7;
    DimRecord propertiesOfWrongClass;
    propertiesOfWrongClass.propertiesFlag = 1;
    propertiesOfWrongClass.properties = &notABlock;
    const Case cases[] = {
        {"choice count past the object", hugeCount},
        {"negative choice count", negativeCount},
        {"choice count beyond the ids written", shortCount},
        {"block of another class", wrongBlock},
        {"block flag neither 0 nor 1", badBlockFlag},
        {"properties of another class", propertiesOfWrongClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Forged forged = ForgedDim(c.record);
        ByteBuffer bytes;
        ASSERT_TRUE(WriteTo(forged, bytes));
        uint32_t errors = 0;
        std::unique_ptr<PatternDim> back = ReadFrom<PatternDim>(bytes, &errors);
        // Only the damage bit is tested, so other error bits may be set beside it.
        EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged);
        // The reader may return nothing or an object read in part. If there is an object, it must
        // hold neither wrong object, and no more than the two ids that were written at most.
        if (back) {
            EXPECT_EQ(nullptr, back->block);
            EXPECT_EQ(nullptr, back->properties);
            EXPECT_LE(back->choices.Count(), 2);
        }
    }

    // A table whose row count runs past the object.
    Forged badTable(PatternDimProperties::ClassIdValue, [](StoreArchive& a) {
        VokText name(u"x");
        // Claims 100000 rows, and the object ends right after the count.
        int32_t linked = 0, n = 100000;
        a.TransferText(name);
        a.Transfer(linked);
        a.Transfer(n);
    });
    ByteBuffer bytes;
    ASSERT_TRUE(WriteTo(badTable, bytes));
    uint32_t errors = 0;
    std::unique_ptr<PatternDimProperties> back = ReadFrom<PatternDimProperties>(bytes, &errors);
    EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged);
    if (back) {
        EXPECT_EQ(0, back->entries.Count());
    }
}

TEST(PatternDim, FormulaIsStoredWithAPointAndTheMemberKeepsTheUsersCharacter)
{
    // Makes the comma the user's decimal character for the whole process; the call with 0 at the
    // end takes that back for later tests.
    VokLocale::SetDecimal(u',');
    PatternDimProperties props;
    props.formula = u"D1*1,5";
    ByteBuffer bytes;
    ASSERT_TRUE(WriteTo(props, bytes));
    EXPECT_EQ("D1*1,5", VokTestNarrow(props.formula.CStr())) << "writing changed the member";
    const char16_t stored[] = u"D1*1.5";
    // Searches the raw bytes at every offset, since the text may start at an odd one. The 2 taken
    // off sizeof is the closing zero character, which leaves 12 bytes for the six characters.
    bool found = false;
    for (uint64_t i = 0; i + sizeof(stored) - 2 <= bytes.Size() && !found; ++i)
        found = std::memcmp(bytes.Data() + i, stored, sizeof(stored) - 2) == 0;
    EXPECT_TRUE(found) << "the file holds a point";
    std::unique_ptr<PatternDimProperties> back = ReadFrom<PatternDimProperties>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ("D1*1,5", VokTestNarrow(back->formula.CStr()));
    VokLocale::SetDecimal(0);
}

TEST(PatternDim, CloneIsADeepCopy)
{
    PatternDim dim(1, 1000002, 8, PatternDim::UnitLength, PatternDim::Fixed, 4, 6);
    const int32_t ids[] = {TextLeft, TextRight, TextBoth, -1};
    dim.SetValueList(ids, false);
    // These fields get values that differ from those of a new dim, so that one which Clone forgets
    // shows up in the checks.
    dim.id = 5;
    dim.letterIndex = 3;
    dim.name = u"own";
    dim.flags = 0x83;
    dim.resolvedValue = 7;
    dim.lockInfo.locked = 1;
    dim.properties = TableProperties(2);
    dim.properties->formula = u"D2";

    std::unique_ptr<PatternDim> copy(dim.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(1000002.0, copy->value);
    EXPECT_EQ(PatternDim::Fixed, copy->status);
    EXPECT_EQ(4, copy->group);
    EXPECT_EQ(6, copy->reserved);
    EXPECT_EQ(5, copy->id);
    EXPECT_EQ(3, copy->letterIndex);
    EXPECT_EQ(0x83, copy->flags);
    EXPECT_EQ(7.0, copy->resolvedValue);
    EXPECT_TRUE(copy->IsLocked());
    EXPECT_EQ(3, copy->choices.Count());
    EXPECT_EQ("own", VokTestNarrow(copy->name.CStr()));
    ASSERT_TRUE(copy->properties);
    // Different addresses with equal contents show that both the properties and their rows were
    // copied, not shared.
    EXPECT_NE(dim.properties, copy->properties);
    EXPECT_EQ(2, copy->properties->entries.Count());
    EXPECT_NE(dim.properties->entries.At(0), copy->properties->entries.At(0));
    EXPECT_EQ("D2", VokTestNarrow(copy->properties->formula.CStr()));
}

TEST(PatternDim, BlockIsStoredAndCopiedWithTheDim)
{
    // Has to come before the round trip, because the reader finds the block's class through the
    // registry.
    RegisterTestBlock();
    PatternDim dim(0, 12);
    TestBlock* block = new TestBlock();
    block->measured = 31.5;
    dim.block = block;
    uint32_t errors = 0;
    std::unique_ptr<PatternDim> back = RoundTrip<PatternDim>(dim, &errors);
    ASSERT_TRUE(back);
    EXPECT_EQ(0u, errors);
    ASSERT_TRUE(back->block);
    EXPECT_EQ(PatternDim::BlockClassId, back->block->ClassId());
    EXPECT_EQ(31.5, static_cast<TestBlock*>(back->block)->measured);
    std::unique_ptr<PatternDim> copy(dim.Clone());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->block);
    EXPECT_NE(dim.block, copy->block);
    EXPECT_EQ(31.5, static_cast<TestBlock*>(copy->block)->measured);
}

TEST(PatternDim, LettersNamesAndInchDefaults)
{
    struct LetterCase { int32_t index; char16_t letter; };
    // Indexes 0 to 25 give capitals and 26 to 51 small letters; 52 starts again at A.
    for (LetterCase c : {LetterCase{0, u'A'}, {25, u'Z'}, {26, u'a'}, {51, u'z'}, {52, u'A'}}) {
        PatternDim dim;
        dim.letterIndex = c.index;
        EXPECT_EQ(c.letter, dim.GetLetter()) << c.index;
    }

    TextHolder::Instance()->AddText(u"Width", 990110);
    PatternDim dim(0, 0, 990110, PatternDim::UnitLength, PatternDim::Input, 2);
    dim.id = 0;
    // The id counts from 0 and the label from 1, so id 0 shows as D1. The #2 comes from the group,
    // and passing false below leaves the label out.
    EXPECT_EQ("D1) Width #2", VokTestNarrow(dim.GetDisplayName(true).CStr()));
    dim.properties = new PatternDimProperties();
    dim.properties->name = u"Over";
    EXPECT_EQ("Over", VokTestNarrow(dim.GetDisplayName(false).CStr()));
    dim.SetName(u"Own");
    EXPECT_EQ("D1) Own", VokTestNarrow(dim.GetDisplayName(true).CStr()));

    struct ScaleCase { int32_t unit; double value; bool choices; double expected; };
    // Lengths are divided by 25: 500 becomes 20 and 50 becomes 2. A negative value of the positive
    // unit, a value without a unit and a choice code stay as they are.
    const ScaleCase scales[] = {
        {PatternDim::UnitLength, 500, false, 20},
        {PatternDim::UnitLengthPositive, -5, false, -5},
        {PatternDim::UnitLengthPositive, 50, false, 2},
        {PatternDim::UnitNone, 90, false, 90},
        {PatternDim::UnitLength, 1000002, true, 1000002},
    };
    for (const ScaleCase& c : scales) {
        PatternDim d(0, c.value, 0, c.unit);
        if (c.choices)
            d.hasChoices = 1;
        d.ScaleDefaultToInches();
        EXPECT_EQ(c.expected, d.value) << c.value;
    }
}

TEST(PatternDim, ParseValueAcceptsChoicesAndNumbersAndRefusesTheRest)
{
    AddChoiceTexts();
    PatternDim dim;
    const int32_t ids[] = {TextLeft, TextRight, -1};
    // With true the value is set to the first choice, 1000000; the other tests pass false and keep
    // the value they have.
    dim.SetValueList(ids, true);
    EXPECT_EQ(1000000.0, dim.value);

    struct Case { const char16_t* text; bool ok; double value; };
    // Choices match without regard to case, blanks around a number are dropped, and text after a
    // line break is ignored. Both is a known text but not in this dim's list, 1000005 is past its
    // two choices, and 1100000 needs a table.
    const Case cases[] = {
        {u"right", true, 1000001},   {u"  250 ", true, 250},  {u"12.5\nrest", true, 12.5},
        {u"Both", false, 0},         {u"12abc", false, 0},    {u"", false, 0},
        {u"1000005", false, 0},      {u"1100000", false, 0},  {u"1000001", true, 1000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VokTestNarrow(c.text));
        double out = -99;
        EXPECT_EQ(c.ok, dim.ParseValue(VokText(c.text), out));
        // The -99 must survive a refused text, which shows that ParseValue leaves out alone when
        // it returns false.
        EXPECT_EQ(c.ok ? c.value : -99, out);
    }
    dim.properties = TableProperties(1);
    double out = 0;
    EXPECT_TRUE(dim.ParseValue(VokText(u"1100000"), out)) << "a dim with a table takes its code";
}

TEST(PatternDim, ScriptPropertiesReadAndWriteOnlyWhatTheDimCanHold)
{
    AddChoiceTexts();
    PatternDim dim(0, 1000001, 0, PatternDim::UnitLength, PatternDim::Input);
    const int32_t ids[] = {TextLeft, TextRight, -1};
    dim.SetValueList(ids, false);
    dim.resolvedValue = 33;
    // Index 27 is the second small letter, 27 - 26 = 1, so the annotation reads b.
    dim.letterIndex = 27;

    // VALUE gives the text of the choice, since 1000001 is a code, while NUMVALUE gives
    // resolvedValue. The names are matched without regard to case.
    EXPECT_EQ("Right", VokTestNarrow(dim.GetProperty(u"value", nullptr).Text().CStr()));
    EXPECT_EQ(33.0, dim.GetProperty(u"NUMVALUE", nullptr).GetNumber());
    EXPECT_EQ("b", VokTestNarrow(dim.GetProperty(u"Annotation", nullptr).Text().CStr()));
    EXPECT_EQ("Input", VokTestNarrow(dim.GetProperty(u"STATUS", nullptr).Text().CStr()));

    EXPECT_TRUE(dim.SetProperty(ScriptValue(u"left"), u"VALUE", nullptr));
    EXPECT_EQ(1000000.0, dim.value);
    ScriptValue outside;
    // With two choices only 1000000 and 1000001 are valid codes. The refusal must leave the old
    // value in place.
    outside.SetNumber(1000007);
    EXPECT_FALSE(dim.SetProperty(outside, u"VALUE", nullptr)) << "no such choice";
    EXPECT_EQ(1000000.0, dim.value);
    ScriptValue number;
    number.SetNumber(640);
    EXPECT_TRUE(dim.SetProperty(number, u"VALUE", nullptr));
    EXPECT_EQ(640.0, dim.value);
    // The text is neither a choice nor a number, and NUMVALUE can be read but not set.
    EXPECT_FALSE(dim.SetProperty(ScriptValue(u"wide"), u"VALUE", nullptr));
    EXPECT_FALSE(dim.SetProperty(number, u"NUMVALUE", nullptr));
    ScriptValue yes;
    yes.SetBool(true);
    EXPECT_TRUE(dim.SetProperty(yes, u"LOCKED", nullptr));
    EXPECT_TRUE(dim.IsLocked());
    EXPECT_TRUE(dim.SetProperty(number, u"VALUE", nullptr)) << "the lock binds the editors only";

    // A dim that is only displayed refuses a new value, though its properties can still be read.
    dim.status = PatternDim::Display;
    EXPECT_FALSE(dim.SetProperty(number, u"VALUE", nullptr));
    EXPECT_EQ("Display", VokTestNarrow(dim.GetProperty(u"STATUS", nullptr).Text().CStr()));
}
