/*
 * Builds ancillary parts, size tables, kit breaks and price links in memory, changes them, and
 * checks the outcome of lookups, sorting, storage, reference resolution, comparison and
 * conversion. Storage tests write an object to a byte block and read it into a second object that
 * often holds data already, which shows whether loading replaces or leaves it. Two small writer
 * classes report the part's class id to feed the loader older layouts. Tests that need numbered
 * parts, suppliers or time tables build them first in an AncillaryUse. Message boxes raised while
 * loading land in shared globals, which a scope guard resets before use.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>

#include "core/ByteBuffer.h"
#include "core/UiMessage.h"
#include "database/DatabaseConverter.h"
#include "database/DbLocker.h"
#include "database/ancillaries/AncillaryLookup.h"
#include "database/ancillaries/AncillaryPart.h"
#include "database/tests/AncillaryUseFixture.h"
#include "estimating/DbPriceLink.h"
#include "persist/StoreArchive.h"

// Declared outside the unnamed namespace below; a declaration inside it would name a different,
// internal function that has no definition.
void RegisterDatabaseClasses();

namespace {

// Writes the object at the version and reads it back into target; the
// archive's error bits.
uint32_t RoundTrip(Storable& source, Storable& target, int32_t version = 2)
{
    // The block is the only link between the two archives, so whatever turns up in the target has
    // passed through the stored bytes.
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, version, 0, nullptr, StoreArchive::TextModeUnicode);
    // A failed write comes back as all bits set. Callers compare the result with 0, so this counts
    // as a failure just as a read error does.
    if (!out.WriteObjectToBuffer(&source, block))
        return 0xFFFFFFFFu;
    RegisterDatabaseClasses();
    // The array is passed without a length; -1 follows the two versions that callers ask for, 1
    // and 2.
    const int32_t accepted[] = {1, 2, -1};
    StoreArchive in(StoreArchive::Reading, version, 0xFFFFFFFFu, accepted, 0);
    // Trouble while reading shows up in the error bits, which the callers expect to be 0 before
    // they look at the target.
    in.ReadIntoObjectFromBuffer(&target, block);
    return in.ErrorBits();
}

// The layout of a part as version 1 wrote it.
class OldAncillaryPart : public Storable
{
public:
    // Reporting the part's id lets the block pass for a stored AncillaryPart, so the part's own
    // loading code is what reads these bytes.
    uint32_t ClassId() const override { return AncillaryPart::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        archive.Transfer(classCode);
        archive.TransferText(name);
        for (double& v : values)
            archive.TransferDouble(v);
        archive.EndObject();
    }
    int32_t classCode = 0;
    VokText name{u"old"};
    // Four different numbers, so a value that lands in the wrong field is noticed. In stream order
    // they are cost, fabrication time, installation time and weight, as the version 1 test checks.
    double values[4] = {1, 2, 3, 4};
};

// A kit as an older writer left it: breaks in the transitional list too.
class TransitionalKit : public Storable
{
public:
    uint32_t ClassId() const override { return AncillaryPart::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t kitClass = AncillaryPart::KitClass;
        archive.Transfer(kitClass);
        archive.TransferText(name);
        // From here to the locker the writer fills the part's ordinary fields with empty data. The
        // number and order of these writes must follow the version 2 layout: one text too few and
        // the loader would take each later field from the wrong bytes.
        double value = 0;
        for (int i = 0; i < 8; ++i)
            archive.TransferDouble(value);
        VokText empty;
        for (int i = 0; i < 3; ++i)
            archive.TransferText(empty);
        ProductSizeTable table;
        archive.TransferObject(&table);
        for (int i = 0; i < 4; ++i)
            archive.TransferText(empty);
        DbLocker locker;
        archive.TransferObject(&locker);
        int32_t mode = AncillaryPart::BreakByWidth;
        archive.Transfer(mode);
        // The kit data sits in a section of its own behind the ordinary fields, so the section
        // change has to come before the first break count.
        archive.NextSection();
        // Both lists have the same form, a count of 1 and then one break. The transitional list
        // with oldBreak comes first in the stream, the regular one with newBreak second, yet the
        // loader is expected to put newBreak at index 0 and oldBreak after it.
        int32_t one = 1;
        archive.Transfer(one);
        archive.WriteObject(&oldBreak);
        archive.Transfer(one);
        archive.WriteObject(&newBreak);
        archive.EndObject();
    }
    // The name is looked for again in the text of the recovery message, so the two must change
    // together.
    VokText name{u"Hanger kit"};
    AncillaryKitBreak oldBreak;
    AncillaryKitBreak newBreak;
};

// The message sink is a plain function that gets nothing but the request, so what it saw has to be
// kept in globals. The texts are copied, which frees the tests from the lifetime of the request's
// pointers.
std::u16string g_lastBoxText;
std::u16string g_lastBoxCaption;
int32_t g_boxes = 0;

// Keeps the latest message, counts them all, and answers IDOK as a user pressing the button would,
// so the code that raised the box carries on.
int32_t CaptureBox(const UiMessageRequest& request)
{
    ++g_boxes;
    // Assigning a null pointer to a std::u16string is undefined, so a missing text or caption is
    // stored as an empty one.
    g_lastBoxText = request.text ? request.text : u"";
    g_lastBoxCaption = request.caption ? request.caption : u"";
    return IDOK;
}

// Scope guard that sends message boxes to CaptureBox while it lives. Being a local object, it puts
// the earlier settings back even when a failed ASSERT leaves the test early. Create it before the
// code whose messages are to be caught.
class QuietBoxes
{
public:
    // The old flag is read in the initialiser list, before the body switches quiet mode on. Read
    // any later it would be true, and the destructor would leave quiet mode on for the following
    // tests.
    QuietBoxes() : m_wasQuiet(IsUiQuiet())
    {
        // Reset for each guard, so a test can expect an exact number of boxes, such as 0 or 1,
        // whatever ran before it.
        g_boxes = 0;
        g_lastBoxText.clear();
        SetUiQuiet(true);
        m_previous = SetUiQuietSink(&CaptureBox);
    }
    ~QuietBoxes()
    {
        // Undone in reverse order: the handler goes back first, then the quiet flag.
        SetUiQuietSink(m_previous);
        SetUiQuiet(m_wasQuiet);
    }

private:
    bool m_wasQuiet;
    UiMessageHandler m_previous;
};

// Makes a heap object to be put straight into a kitBreaks array. The tests don't delete a break
// after inserting it.
AncillaryKitBreak* Break(double width, double height)
{
    AncillaryKitBreak* kitBreak = new AncillaryKitBreak();
    kitBreak->breakSize = Size2D(width, height);
    return kitBreak;
}

// Adds one row per tuple of width, height and code behind the rows already there, since position
// -1 appends. Nothing is sorted, so a test decides for itself whether Sort runs. A 0 for width or
// height stands for any size in that dimension.
ProductSizeTable& Rows(ProductSizeTable& table,
                       std::initializer_list<std::tuple<double, double, const char16_t*>> rows)
{
    for (const auto& row : rows)
        table.maps.InsertAt(new ProductSizeMap(std::get<0>(row), std::get<1>(row),
                                               VokText(std::get<2>(row))),
                            -1);
    return table;
}

} // namespace

// ---- records -----------------------------------------------------------

TEST(AncillaryPartTest, ConstructionAndResetFollowTheClassTable)
{
    // Declared first in the scope, so it is destroyed last and outlives the parts built after it.
    InstalledDatabase installed;
    // A null name is allowed: the constructor puts text 136 in its place.
    AncillaryPart unnamed(0x8002, nullptr);
    EXPECT_EQ(Text(unnamed.name), IdText(136));
    EXPECT_EQ(unnamed.valueMask, 0xF00);
    EXPECT_EQ(unnamed.locker.GetOwner(), DbLocker::NoOwner);

    AncillaryPart part(0x8005, u"Vane rail");
    // The mask has one bit for each value the class uses. The eight bits together make 0xF0F;
    // 0x707 is 0x007 plus 0x700, so this class goes without 0x8 and 0x800.
    EXPECT_EQ(part.valueMask, 0x707);
    part.costEach = 3;
    part.supplierGroupIndex = 2;
    part.productCode = u"VR-1";
    part.source = u"import";
    part.supplierGroupName = u"Trade";
    part.useCount = 4;
    // Reset draws a line through the part: values, numbers, product code and use count are
    // cleared, while source and supplier group name stay. The group name and its index can
    // therefore disagree until ResolveReferences looks the name up again.
    part.Reset();
    EXPECT_EQ(part.costEach, 0);
    EXPECT_EQ(part.supplierGroupIndex, 0);
    EXPECT_EQ(part.useCount, 0);
    EXPECT_TRUE(part.productCode.IsEmpty());
    EXPECT_EQ(Text(part.source), u"import");
    EXPECT_EQ(Text(part.supplierGroupName), u"Trade");

    // Class 4 is accepted but has an empty mask, so none of the eight values counts for it.
    EXPECT_EQ(AncillaryPart(4, u"obsolete").valueMask, 0);
    EXPECT_EQ(AncillaryPart().classCode, 0);
}

TEST(AncillaryPartTest, ValueQueriesByClassAndView)
{
    AncillaryPart flange(0x8001, u"Flange");
    // The second argument can widen the answer beyond the class's own values. With 0 the flange
    // has no FabTimeEach, with 0x08 it has. It doesn't open everything: for the sealant even 0x18
    // leaves CostEach out.
    EXPECT_TRUE(flange.HasValue(AncillaryPart::CostPerLength, 0));
    EXPECT_FALSE(flange.HasValue(AncillaryPart::FabTimeEach, 0));
    EXPECT_TRUE(flange.HasValue(AncillaryPart::FabTimeEach, 0x08));
    EXPECT_TRUE(flange.HasValue(AncillaryPart::InstallTimePerLength, 0x10));
    AncillaryPart sealant(0x8002, u"Sealant");
    EXPECT_FALSE(sealant.HasValue(AncillaryPart::CostEach, 0x18));

    struct Case { int32_t partClass, asked; bool unclassified, kit, expected; };
    // An equal class matches with both flags off, and class 3 is not class 2 even with both on.
    // Each flag helps only its own kind: class 0 passes for class 2 when unclassified is set, a
    // kit when kit is set, and swapping the two flags makes either fail.
    const Case cases[] = {
        {3, 3, false, false, true},       {3, 2, true, true, false},
        {0, 2, true, false, true},        {0, 2, false, true, false},
        {AncillaryPart::KitClass, 2, false, true, true},
        {AncillaryPart::KitClass, 2, true, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AncillaryPart(c.partClass, u"p").IsOfClass(c.asked, c.unclassified, c.kit),
                  c.expected)
            << c.partClass << " as " << c.asked;

    // Values outside the class's mask do not count.
    AncillaryPart bolt(3, u"Bolt");
    bolt.costEach = 0.5;
    bolt.weightEach = 0.1;
    // After the class, the numbers come in pairs of which a bolt uses only the first, so the 99s
    // must not spoil the match. The two lines below each change one thing that does count, weight
    // 0.1 to 0.2 and class 3 to 2.
    EXPECT_TRUE(bolt.MatchesValues(3, 0.5, 99, 0.1, 99, 0, 99, 0, 99));
    EXPECT_FALSE(bolt.MatchesValues(3, 0.5, 0, 0.2, 0, 0, 0, 0, 0));
    EXPECT_FALSE(bolt.MatchesValues(2, 0.5, 0, 0.1, 0, 0, 0, 0, 0));
}

TEST(AncillaryPartTest, ValueLabelsNameQuantityAndUnit)
{
    InstalledDatabase installed;
    SetupInfo& setup = installed.Setup();
    // A label is the quantity's name, a blank and the unit text. The expected text is put together
    // from the same lookups instead of fixed wording, so the test holds for whatever units the
    // setup uses. Values counted per item take 0x50000 as the second unit code, those per length
    // 0x100.
    EXPECT_EQ(Text(AncillaryPart::ValueLabel(AncillaryPart::CostEach)),
              IdText(11) + u" " + Text(setup.GetUnitText(0x40000, 0x50000)));
    EXPECT_EQ(Text(AncillaryPart::ValueLabel(AncillaryPart::WeightPerLength)),
              IdText(1233) + u" " + Text(setup.GetUnitText(0x10100, 0x100)));
    EXPECT_EQ(Text(AncillaryPart::ValueLabel(AncillaryPart::InstallTimeEach)),
              IdText(1252) + u" " + Text(setup.GetUnitText(0x20100, 0x50000)));
    // 0x10 is none of the eight value bits, and the answer to an unknown bit is an empty label.
    EXPECT_TRUE(AncillaryPart::ValueLabel(0x10).IsEmpty());
}

TEST(AncillaryPartTest, DisplayNameShowsLockerTagAndKitSuffix)
{
    InstalledDatabase installed;
    AncillaryPart kit(AncillaryPart::KitClass, u"Hanger kit");
    // The first argument asks for the kit suffix, the second for the locker's text. The locker is
    // still unchanged here, so asking for its text adds nothing.
    EXPECT_EQ(Text(kit.DisplayName(false, true)), u"Hanger kit");
    EXPECT_EQ(Text(kit.DisplayName(true, true)), u"Hanger kit (" + IdText(6552) + u")");

    kit.source = u"site";
    EXPECT_EQ(Text(kit.DisplayName(false, true)), u"Hanger kit {site}");

    kit.locker.Change(3, 0, VokText());
    // The owner's wording is taken from Describe and not fixed here. It only has to contain v3,
    // from the version 3 passed to Change above.
    const std::u16string owner = Text(kit.locker.Describe());
    ASSERT_NE(owner.find(u"v3"), std::u16string::npos);
    // Locker text and source share one pair of braces, locker first and joined by " - ", and the
    // kit suffix follows outside them.
    EXPECT_EQ(Text(kit.DisplayName(true, true)),
              u"Hanger kit {" + owner + u" - site} (" + IdText(6552) + u")");
    // Without the locker the tag alone stays.
    EXPECT_EQ(Text(kit.DisplayName(false, false)), u"Hanger kit {site}");
    // With no source, no owner and a class other than kit, both flags on still give the bare name.
    AncillaryPart plain(3, u"Bolt");
    EXPECT_EQ(Text(plain.DisplayName(true, true)), u"Bolt");
}

TEST(AncillaryPartTest, ProductCodeComesFromTheSizeTableWhereTheClassHasOne)
{
    InstalledDatabase installed;
    AncillaryPart flange(0x8004, u"Flange");
    flange.productCode = u"FL";
    // The first row changes the rule for all sizes. While the table is empty, FL answers for any
    // size; afterwards a size without a row, such as 300 x 100, gives an empty code and not FL. FL
    // then answers only when both dimensions are NoSize; one alone is not enough.
    EXPECT_EQ(Text(flange.ProductCodeFor(200, 100)), u"FL");   // no rows
    Rows(flange.sizeTable, {{200, 100, u"FL-200"}});
    EXPECT_EQ(Text(flange.ProductCodeFor(200, 100)), u"FL-200");
    EXPECT_EQ(Text(flange.ProductCodeFor(300, 100)), u"");
    EXPECT_EQ(Text(flange.ProductCodeFor(AncillaryPart::NoSize, AncillaryPart::NoSize)), u"FL");
    EXPECT_EQ(Text(flange.ProductCodeFor(AncillaryPart::NoSize, 100)), u"");

    AncillaryPart bolt(3, u"Bolt");
    bolt.productCode = u"B";
    // A row for any size would match 200 x 100, so getting B shows that class 3 passes its table
    // by altogether.
    Rows(bolt.sizeTable, {{0, 0, u"any"}});
    EXPECT_EQ(Text(bolt.ProductCodeFor(200, 100)), u"B");
    EXPECT_FALSE(bolt.UsesSizeTable());
    EXPECT_TRUE(AncillaryPart(AncillaryPart::KitClass, u"k").UsesSizeTable());
}

// ---- product size tables -----------------------------------------------

TEST(ProductSizeTableTest, LookupTakesTheLastMatchingRow)
{
    InstalledDatabase installed;
    ProductSizeTable table;
    // Inserted out of order on purpose. Sort compares width first and puts height 0 behind real
    // heights, so A (200 x 100) comes before B (200 x any), then D.
    Rows(table, {{200, 0, u"B"}, {300, 150, u"D"}, {200, 100, u"A"}});
    table.Sort();
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(Text(table.maps.At(0)->productCode), u"A");
    EXPECT_EQ(Text(table.maps.At(1)->productCode), u"B");
    EXPECT_EQ(Text(table.maps.At(2)->productCode), u"D");

    struct Case { double w, h; const char16_t* code; };
    // 200 x 100 fits both A and B, and B wins because it comes later. A width 0.0005 off still
    // matches and one 0.002 off doesn't, so the tolerance lies between. 250 finds nothing: sizes
    // are not rounded to the nearest row.
    const Case cases[] = {
        {200, 100, u"B"}, {200, 50, u"B"}, {300, 150, u"D"},
        {200.0005, 100, u"B"}, {300.002, 150, u""}, {250, 100, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(table.Lookup(c.w, c.h)), c.code) << c.w << " x " << c.h;

    // Appended after sorting, so it is the last row and fits every size. Since the last match
    // counts, it now answers even for sizes that have a row of their own.
    Rows(table, {{0, 0, u"Z"}});
    EXPECT_EQ(Text(table.Lookup(999, 1)), u"Z");
}

TEST(ProductSizeTableTest, ImperialToleranceIsFiner)
{
    InstalledDatabase installed(true);
    ProductSizeTable table;
    // Being 0.00004 off is accepted and 0.0001 off is not, whereas the default installation in the
    // test above still accepts 0.0005.
    Rows(table, {{8, 4, u"A"}});
    EXPECT_EQ(Text(table.Lookup(8.00004, 4)), u"A");
    EXPECT_EQ(Text(table.Lookup(8.0001, 4)), u"");
}

TEST(ProductSizeTableTest, SortPutsAnyLastInEachDimension)
{
    ProductSizeTable table;
    Rows(table, {{0, 0, u"any"}, {0, 50, u"w0"}, {100, 0, u"h0"}, {100, 50, u"a"},
                 {50, 70, u"first"}});
    table.Sort();
    // Width 50 comes before 100, and 0 after both. Within width 100 the height 50 precedes 0,
    // giving a then h0; within width 0 the same rule gives w0 then any.
    const char16_t* order[] = {u"first", u"a", u"h0", u"w0", u"any"};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Text(table.maps.At(i)->productCode), order[i]) << i;
}

TEST(ProductSizeTableTest, CopiesCompareAndSurviveTheStream)
{
    InstalledDatabase installed;
    ProductSizeTable table;
    Rows(table, {{200, 100, u"A"}, {0, 0, u"Z"}});
    // The clone belongs to the caller, hence the delete further down.
    ProductSizeTable* copy = table.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Equals(table));
    // Equals is more generous than Lookup: 0.005 passes here, while Lookup already misses at
    // 0.002.
    copy->maps.At(0)->size.Width() = 200.005;   // within the default 0.01
    EXPECT_TRUE(copy->Equals(table));
    // Z and z count as different, so product codes are compared with regard to case.
    copy->maps.At(1)->productCode = u"z";
    EXPECT_FALSE(copy->Equals(table));
    copy->Assign(table);
    table.maps.At(0)->productCode = u"changed";
    EXPECT_EQ(Text(copy->maps.At(0)->productCode), u"A");   // deep copy
    delete copy;

    ProductSizeTable loaded;
    // Loading has to replace this row. If it appended instead, the table would end with three rows
    // and differ from the two that were written.
    Rows(loaded, {{1, 1, u"stale"}});
    ASSERT_EQ(RoundTrip(table, loaded), 0u);
    EXPECT_TRUE(loaded.Equals(table));
}

// ---- stream --------------------------------------------------------------

TEST(AncillaryPartTest, CurrentLayoutKeepsEveryStoredField)
{
    InstalledDatabase installed;
    AncillaryPart part(0x8004, u"Flange");
    // All eight values differ, so two fields swapped between writing and reading would be caught
    // by the loop over the bits.
    part.costEach = 1.5;
    part.costPerLength = 2.5;
    part.weightEach = 3.5;
    part.weightPerLength = 4.5;
    part.fabTimeEach = 5.5;
    part.fabTimePerLength = 6.5;
    part.installTimeEach = 7.5;
    part.installTimePerLength = 8.5;
    part.source = u"tag";
    part.group = u"Flanges";
    part.productCode = u"FL";
    part.supplierGroupName = u"Trade";
    part.priceListName = u"Fixings";
    part.supplierGroupIndex = -1;   // not found: names kept
    part.priceListIndex = -1;
    part.fabTableRef = u"[Q]Fab";
    part.installTableRef = u"Site";
    part.fabTableIndex = -1;
    part.installTableIndex = -1;
    part.breakMode = 1;
    part.locker.Change(2, 1, VokText());
    Rows(part.sizeTable, {{200, 100, u"FL-200"}});

    AncillaryPart loaded;
    // Put in beforehand to show what loading a part other than a kit does to existing breaks.
    loaded.kitBreaks.InsertAt(Break(1, 1), -1);
    ASSERT_EQ(RoundTrip(part, loaded), 0u);
    EXPECT_EQ(loaded.classCode, 0x8004);
    EXPECT_EQ(Text(loaded.name), u"Flange");
    for (int32_t bit : {0x1, 0x2, 0x4, 0x8, 0x100, 0x200, 0x400, 0x800})
        EXPECT_EQ(loaded.Value(bit), part.Value(bit)) << bit;
    // The target was built without a class, so its mask has to follow the class code that was
    // read.
    EXPECT_EQ(loaded.valueMask, 0xF0F);
    EXPECT_EQ(Text(loaded.source), u"tag");
    EXPECT_EQ(Text(loaded.group), u"Flanges");
    EXPECT_EQ(Text(loaded.productCode), u"FL");
    EXPECT_EQ(Text(loaded.supplierGroupName), u"Trade");
    EXPECT_EQ(Text(loaded.priceListName), u"Fixings");
    EXPECT_EQ(Text(loaded.fabTableRef), u"[Q]Fab");
    EXPECT_EQ(Text(loaded.installTableRef), u"Site");
    EXPECT_EQ(loaded.supplierGroupIndex, 0);   // rebuilt after loading, not stored
    EXPECT_EQ(loaded.breakMode, 1);
    EXPECT_TRUE(loaded.locker.Equals(part.locker));
    EXPECT_TRUE(loaded.sizeTable.Equals(part.sizeTable));
    EXPECT_EQ(loaded.kitBreaks.Count(), 1);    // not a kit: no kit section read
}

TEST(AncillaryPartTest, VersionOneValuesGoToItemOrLengthFieldsByClass)
{
    InstalledDatabase installed;
    struct Case { int32_t partClass; bool perLength; };
    // The old layout has one set of four values, and the class decides whether it lands in the
    // per-length or the per-item fields. 0x8002 and 0x8000 take the first way, 3 the second.
    for (const Case& c : {Case{0x8002, true}, Case{3, false}, Case{0x8000, true}}) {
        OldAncillaryPart old;
        old.classCode = c.partClass;
        AncillaryPart loaded;
        // The old layout stores no group and no breaks, so loading it must clear what the target
        // held. The breaks go even though these classes aren't kits, unlike in the current layout,
        // where the existing break stays.
        loaded.group = u"stale";
        loaded.kitBreaks.InsertAt(Break(1, 1), -1);
        ASSERT_EQ(RoundTrip(old, loaded, 1), 0u) << c.partClass;
        EXPECT_EQ(loaded.classCode, c.partClass);
        EXPECT_EQ(Text(loaded.name), u"old");
        const double* cost = c.perLength ? &loaded.costPerLength : &loaded.costEach;
        const double* fab = c.perLength ? &loaded.fabTimePerLength : &loaded.fabTimeEach;
        const double* install =
            c.perLength ? &loaded.installTimePerLength : &loaded.installTimeEach;
        const double* weight = c.perLength ? &loaded.weightPerLength : &loaded.weightEach;
        EXPECT_EQ(*cost, 1) << c.partClass;
        EXPECT_EQ(*fab, 2) << c.partClass;
        EXPECT_EQ(*install, 3) << c.partClass;
        EXPECT_EQ(*weight, 4) << c.partClass;
        // Adding both fields catches a cost stored twice: 1 + 0 gives 1, but 1 + 1 would give 2.
        EXPECT_EQ(loaded.costEach + loaded.costPerLength, 1);
        EXPECT_TRUE(loaded.group.IsEmpty());
        EXPECT_EQ(loaded.kitBreaks.Count(), 0);
    }
}

TEST(AncillaryPartTest, UnbrokenKitWritesOneEntryList)
{
    AncillaryUse use;
    int32_t bolt = 0;
    use.Add(3, u"Bolt", &bolt);
    AncillaryPart kit(AncillaryPart::KitClass, u"Kit");
    ASSERT_EQ(kit.kitBreaks.Count(), 0);

    // No break: one empty break is made and written.
    AncillaryPart loaded;
    ASSERT_EQ(RoundTrip(kit, loaded), 0u);
    // The empty break is added to the kit being saved, so writing changes its source: the count
    // has gone from 0 to 1.
    EXPECT_EQ(kit.kitBreaks.Count(), 1);
    ASSERT_EQ(loaded.kitBreaks.Count(), 1);
    EXPECT_EQ(loaded.kitBreaks.At(0)->entries.Count(), 0);

    // Only the first break's entries are stored in mode 0; gaps are skipped.
    kit.kitBreaks.At(0)->entries.InsertAt(use.Entry(bolt, 3), -1);
    kit.kitBreaks.At(0)->entries.InsertAt(nullptr, -1);
    kit.kitBreaks.At(0)->entries.InsertAt(use.Entry(bolt, 5), -1);
    // Index 2 counts the null slot at 1. The gap isn't stored, so this entry comes back at index
    // 1.
    kit.kitBreaks.At(0)->entries.At(2)->length = 250;
    kit.kitBreaks.At(0)->entries.At(2)->sizeOverride = Size2D(40, 30);
    // A second break whose quantity of 9 must not turn up among the loaded entries.
    kit.kitBreaks.InsertAt(Break(500, 500), -1);
    kit.kitBreaks.At(1)->entries.InsertAt(use.Entry(bolt, 9), -1);
    AncillaryPart again;
    // The target starts with an entry of quantity 7. The loaded list must hold exactly 3 and 5, so
    // old entries may not survive in front of or behind the new ones.
    again.kitBreaks.InsertAt(Break(1, 1), -1);
    again.kitBreaks.At(0)->entries.InsertAt(use.Entry(bolt, 7), -1);
    ASSERT_EQ(RoundTrip(kit, again), 0u);
    // Only the first break matters in this mode, so the test asks for at least one and leaves the
    // total open.
    ASSERT_GE(again.kitBreaks.Count(), 1);
    DynPtrArray<AncillaryEntry>& entries = again.kitBreaks.At(0)->entries;
    ASSERT_EQ(entries.Count(), 2);
    EXPECT_EQ(entries.At(0)->quantity, 3);
    EXPECT_EQ(entries.At(1)->quantity, 5);
    EXPECT_EQ(entries.At(1)->ancillaryIndex, bolt);
    EXPECT_EQ(entries.At(1)->entryClass, 3);
    EXPECT_EQ(entries.At(1)->length, 250);
    EXPECT_EQ(entries.At(1)->lengthUnit.Get(), 0x100);
    EXPECT_EQ(entries.At(1)->sizeOverride.Width(), 40);
    EXPECT_EQ(entries.At(1)->sizeOverride.Height(), 30);
    // No length was set on the first entry, and it must come back as the Inherit marker and not as
    // a real length of 0.
    EXPECT_EQ(entries.At(0)->length, AncillaryEntry::Inherit);
}

TEST(AncillaryPartTest, BrokenKitRoundTripsItsBreaksWithoutTransitionalData)
{
    AncillaryUse use;
    // Kits saved in the current layout must not set off the recovery message, which the box count
    // at the end confirms.
    QuietBoxes boxes;
    AncillaryPart kit(AncillaryPart::KitClass, u"Kit");
    kit.breakMode = AncillaryPart::BreakByWidthHeight;
    kit.kitBreaks.InsertAt(Break(300, 200), -1);
    // Empty slots are skipped when breaks are written: three slots become two breaks, and the 600
    // x 400 one moves from index 2 to 1.
    kit.kitBreaks.InsertAt(nullptr, -1);
    kit.kitBreaks.InsertAt(Break(600, 400), -1);
    kit.kitBreaks.At(2)->entries.InsertAt(new AncillaryEntry(3), -1);

    AncillaryPart loaded;
    loaded.breakMode = 2;
    loaded.kitBreaks.InsertAt(Break(1, 1), -1);
    ASSERT_EQ(RoundTrip(kit, loaded), 0u);
    ASSERT_EQ(loaded.kitBreaks.Count(), 2);
    EXPECT_EQ(loaded.kitBreaks.At(0)->breakSize.Width(), 300);
    EXPECT_EQ(loaded.kitBreaks.At(1)->breakSize.Height(), 400);
    EXPECT_EQ(loaded.kitBreaks.At(1)->entries.Count(), 1);
    EXPECT_EQ(g_boxes, 0);
}

TEST(AncillaryPartTest, TransitionalKitIsRecoveredAndReported)
{
    AncillaryUse use;
    QuietBoxes boxes;
    TransitionalKit old;
    // The two sizes tell the lists apart after loading: 900 went through the transitional list,
    // 100 through the regular one.
    old.oldBreak.breakSize = Size2D(900, 900);
    old.newBreak.breakSize = Size2D(100, 100);
    AncillaryPart loaded;
    ASSERT_EQ(RoundTrip(old, loaded), 0u);
    ASSERT_EQ(loaded.kitBreaks.Count(), 2);
    EXPECT_EQ(loaded.kitBreaks.At(0)->breakSize.Width(), 100);   // read normally first
    EXPECT_EQ(loaded.kitBreaks.At(1)->breakSize.Width(), 900);   // recovered after
    EXPECT_EQ(g_boxes, 1);
    EXPECT_EQ(g_lastBoxCaption, u"!!! IMPORTANT  !!!");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins this way. The file name that follows is left open.
    EXPECT_EQ(g_lastBoxText.rfind(u"Transitional Ancillary Kit detected & recovered!\n\nHanger kit "
                                  u"in file ", 0),
              0u);
}

TEST(AncillaryPartTest, DamagedCountsStopTheReadCleanly)
{
    InstalledDatabase installed;
    ProductSizeTable table;
    Rows(table, {{1, 2, u"A"}});
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 2, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&table, block));
    // The row count is the first word after the header of the object: make
    // it huge and negative in turn.
    std::string bytes(reinterpret_cast<const char*>(block.Data()), block.Size());
    const int32_t one = 1;
    // Finds the count by its value: one row was written, so the first four bytes equal to 1 are
    // taken. The table must keep exactly one row for this, and nothing ahead of the count may hold
    // the same four bytes.
    size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&one), 4));
    ASSERT_NE(at, std::string::npos);
    for (int32_t bad : {-5, 0x7FFFFFFF}) {
        // Each round starts from the intact bytes, so only one bad count is in play at a time.
        std::string damaged = bytes;
        damaged.replace(at, 4, std::string(reinterpret_cast<const char*>(&bad), 4));
        RegisterDatabaseClasses();
        StoreArchive in(StoreArchive::Reading, 2, 0xFFFFFFFFu, nullptr, 0);
        ProductSizeTable loaded;
        in.ReadIntoObjectFromMemory(&loaded, damaged.data(), damaged.size());
        // Which error is reported is left open, but there must be one, and the table must end up
        // empty and not partly filled.
        EXPECT_NE(in.ErrorBits(), 0u) << bad;
        EXPECT_EQ(loaded.Count(), 0) << bad;
    }
}

// ---- references -------------------------------------------------------------

TEST(AncillaryPartTest, ReferencesResolveFromNamesAndRefreshFromNumbers)
{
    AncillaryUse use;
    AncillaryPart bolt(3, u"Bolt");
    use.CodePriceList(bolt);                       // group 1 "Trade", list 1 "Fixings"
    use.CodeTimes(true, u"B", 2, false).group = u"Shop";   // fab table 1 "[Shop]Times"
    // Bears the same name as the first table, so only the group can tell them apart.
    TimesTable* second = new TimesTable(UnitCode(0x20100));
    second->name = u"Times";
    second->group = u"Site";
    use.fabTimes.Add(second);                      // fab table 2 "[Site]Times"
    use.CodeTimes(false, u"B", 3, false);          // install table 1 "[]Times"

    // A null parts database is enough here: a part that isn't a kit takes its names only from the
    // suppliers and time tables. A table reference is written as the group in brackets and then
    // the name, so a table without a group gives "[]Times".
    bolt.RefreshReferenceNames(nullptr, &use.suppliers, &use.fabTimes, &use.installTimes);
    EXPECT_EQ(Text(bolt.supplierGroupName), u"Trade");
    EXPECT_EQ(Text(bolt.priceListName), u"Fixings");
    EXPECT_EQ(Text(bolt.fabTableRef), u"");        // index 0: none
    bolt.fabTableIndex = 2;
    bolt.installTableIndex = 1;
    bolt.RefreshReferenceNames(nullptr, &use.suppliers, &use.fabTimes, &use.installTimes);
    EXPECT_EQ(Text(bolt.fabTableRef), u"[Site]Times");
    EXPECT_EQ(Text(bolt.installTableRef), u"[]Times");

    struct Case { const char16_t* ref; int32_t number; };
    // Case and blanks inside the brackets don't matter. A bare name takes the first table of that
    // name, 1, while an unknown group falls to 2. A name that isn't found gives -1 and an empty
    // reference 0, which keeps "lost" apart from "none".
    const Case cases[] = {
        {u"[Site]Times", 2}, {u"[ site ]TIMES", 2}, {u"[Shop]Times", 1}, {u"Times", 1},
        {u"[Other]Times", 2},   // unknown qualifier: the last of the name
        {u"[Site]Nothing", -1}, {u"", 0},
    };
    for (const Case& c : cases) {
        bolt.fabTableRef = c.ref;
        bolt.ResolveReferences(nullptr, &use.suppliers, &use.fabTimes, &use.installTimes);
        EXPECT_EQ(bolt.fabTableIndex, c.number) << Text(VokText(c.ref)).size();
    }
    EXPECT_EQ(bolt.supplierGroupIndex, 1);
    EXPECT_EQ(bolt.priceListIndex, 1);

    bolt.priceListName = u"fixings";               // case ignored
    bolt.supplierGroupName = u"Nobody";
    bolt.ResolveReferences(nullptr, &use.suppliers, &use.fabTimes, &use.installTimes);
    EXPECT_EQ(bolt.supplierGroupIndex, -1);

    // A missing price list of an existing group shows the placeholder name.
    bolt.supplierGroupIndex = 1;
    bolt.priceListIndex = 7;
    bolt.RefreshReferenceNames(nullptr, &use.suppliers, &use.fabTimes, &use.installTimes);
    EXPECT_EQ(Text(bolt.priceListName), IdText(38));
}

TEST(AncillaryPartTest, UnresolvedNamesSurviveSaveAndReload)
{
    AncillaryUse use;
    AncillaryPart bolt(3, u"Bolt");
    bolt.supplierGroupName = u"Gone Ltd";
    bolt.priceListName = u"2019";
    bolt.fabTableRef = u"[X]Old";
    // Nothing here is found, and -1 rather than 0 is what records it. A refresh with table index 0
    // yields an empty reference, as the test above shows, so the number must not pass for "none".
    bolt.ResolveReferences(nullptr, &use.suppliers, &use.fabTimes, &use.installTimes);
    EXPECT_EQ(bolt.supplierGroupIndex, -1);
    EXPECT_EQ(bolt.fabTableIndex, -1);

    AncillaryPart loaded;
    ASSERT_EQ(RoundTrip(bolt, loaded), 0u);
    EXPECT_EQ(Text(loaded.supplierGroupName), u"Gone Ltd");
    EXPECT_EQ(Text(loaded.priceListName), u"2019");
    EXPECT_EQ(Text(loaded.fabTableRef), u"[X]Old");
}

TEST(AncillaryPartTest, KitReferencesAreRefreshedThroughTheDatabase)
{
    AncillaryUse use;
    int32_t boltNumber = 0;
    AncillaryPart* bolt = use.Add(3, u"Bolt", &boltNumber);
    use.CodePriceList(*bolt);
    // Each pair is a part number and a quantity. Number 99 belongs to no part, and both calls
    // below have to get past that entry.
    AncillaryPart* kit = use.Kit(u"Kit", {{boltNumber, 2}, {99, 1}});
    kit->RefreshReferenceNames(&use.parts, &use.suppliers, &use.fabTimes, &use.installTimes);
    // Refreshing the kit works on the member itself, in the database, and not on a copy held by
    // the kit.
    EXPECT_EQ(Text(bolt->supplierGroupName), u"Trade");
    // Zeroed so that only a lookup by name, reached through the kit, can bring back the 1s.
    bolt->supplierGroupIndex = 0;
    bolt->priceListIndex = 0;
    kit->ResolveReferences(&use.parts, &use.suppliers, &use.fabTimes, &use.installTimes);
    EXPECT_EQ(bolt->supplierGroupIndex, 1);
    EXPECT_EQ(bolt->priceListIndex, 1);
}

TEST(AncillaryPartTest, UseCountsReachKitMembersAndPriceSources)
{
    AncillaryUse use;
    int32_t boltNumber = 0;
    AncillaryPart* bolt = use.Add(3, u"Bolt", &boltNumber);
    PriceList& list = use.CodePriceList(*bolt);
    TimesTable& times = use.CodeTimes(true, u"B", 1, false);
    // CodeTimes makes the table but leaves the bolt's index at 0, so the link has to be set by
    // hand before the table's use can be counted. CodePriceList does link the part it is given.
    bolt->fabTableIndex = 1;
    AncillaryPart* kit = use.Kit(u"Kit", {{boltNumber, 2}});
    ASSERT_FALSE(kit->locker.HasOwner());

    kit->CountUses(&use.installed.Database(), false);
    EXPECT_EQ(kit->useCount, 0);
    EXPECT_EQ(bolt->useCount, 1);   // an unowned kit still holds its member
    EXPECT_EQ(use.suppliers.GetGroup(1, true)->useCount, 1);
    EXPECT_EQ(list.useCount, 1);
    EXPECT_EQ(times.useCount, 1);
    // Counting adds to what is there: the kit brought the bolt to 1, and counting the bolt itself
    // makes it 2.
    bolt->CountUses(&use.installed.Database(), true);
    EXPECT_EQ(bolt->useCount, 2);
}

TEST(AncillaryPartTest, KitEntriesAreFoundAndRemovedByNumber)
{
    AncillaryPart kit(AncillaryPart::KitClass, u"Kit");
    kit.kitBreaks.InsertAt(Break(100, 100), -1);
    kit.kitBreaks.InsertAt(Break(200, 200), -1);
    // InsertAt hands back the inserted entry, so its number can be set in the same expression.
    for (int32_t number : {2, 5, 2})
        kit.kitBreaks.At(0)->entries.InsertAt(new AncillaryEntry(3), -1)->ancillaryIndex = number;
    kit.kitBreaks.At(1)->entries.InsertAt(new AncillaryEntry(3), -1)->ancillaryIndex = 2;
    EXPECT_TRUE(kit.KitUses(5));
    EXPECT_FALSE(kit.KitUses(3));
    // Both entries numbered 2 in the first break and the one in the second have to go. True means
    // that something was removed, which is why the repeated call at the end gives false.
    EXPECT_TRUE(kit.RemoveKitReferences(2));
    EXPECT_FALSE(kit.KitUses(2));
    EXPECT_EQ(kit.kitBreaks.At(0)->entries.Count(), 1);
    EXPECT_EQ(kit.kitBreaks.At(0)->entries.At(0)->ancillaryIndex, 5);   // not renumbered
    EXPECT_EQ(kit.kitBreaks.At(1)->entries.Count(), 0);
    EXPECT_FALSE(kit.RemoveKitReferences(2));

    AncillaryPart notKit(3, u"Bolt");
    // The class is what counts: an entry 5 is really there, but a part of class 3 doesn't use it
    // as a kit would.
    notKit.kitBreaks.InsertAt(Break(1, 1), -1);
    notKit.kitBreaks.At(0)->entries.InsertAt(new AncillaryEntry(3), -1)->ancillaryIndex = 5;
    EXPECT_FALSE(notKit.KitUses(5));
}

// ---- copies and comparison ----------------------------------------------

TEST(AncillaryPartTest, CloneIsDeepAndKeepLocalValuesCopiesOnlySetValues)
{
    InstalledDatabase installed;
    AncillaryPart kit(AncillaryPart::KitClass, u"Kit");
    kit.kitBreaks.InsertAt(Break(100, 50), -1);
    kit.kitBreaks.At(0)->entries.InsertAt(new AncillaryEntry(3), -1)->quantity = 4;
    Rows(kit.sizeTable, {{1, 2, u"K"}});
    kit.locker.Change(2, 1, VokText());
    kit.priceListIndex = 3;
    kit.fabTableRef = u"[a]b";
    kit.useCount = 6;
    AncillaryPart* copy = kit.Clone();
    ASSERT_NE(copy, nullptr);
    // The clone takes over the running use count too, not just the data a user enters.
    EXPECT_EQ(copy->useCount, 6);
    EXPECT_EQ(copy->priceListIndex, 3);
    EXPECT_EQ(Text(copy->fabTableRef), u"[a]b");
    EXPECT_TRUE(copy->locker.Equals(kit.locker));
    EXPECT_TRUE(copy->sizeTable.Equals(kit.sizeTable));
    ASSERT_EQ(copy->kitBreaks.Count(), 1);
    EXPECT_NE(copy->kitBreaks.At(0), kit.kitBreaks.At(0));
    EXPECT_EQ(copy->kitBreaks.At(0)->breakSize.Height(), 50);
    EXPECT_EQ(copy->kitBreaks.At(0)->entries.At(0)->quantity, 4);
    delete copy;

    AncillaryPart local(3, u"Bolt");
    local.costEach = 2;
    local.installTimePerLength = 7;
    AncillaryPart incoming(3, u"Bolt");
    incoming.costEach = 5;
    incoming.weightEach = 1;
    // The values flow from local into the argument. Cost 2 replaces 5 and installation time 7 is
    // carried over, but local's weight is 0, which counts as not set and leaves the incoming 1
    // alone.
    local.KeepLocalValues(incoming);
    EXPECT_EQ(incoming.costEach, 2);
    EXPECT_EQ(incoming.weightEach, 1);
    EXPECT_EQ(incoming.installTimePerLength, 7);
}

TEST(AncillaryPartTest, SameAsComparesIdentityThenVersionThenContent)
{
    InstalledDatabase installed;
    VokDatabase* db = &installed.Database();
    AncillaryPart a(3, u"Bolt"), b(3, u"Bolt");
    a.costEach = 1;
    b.costEach = 2;
    // Without SameDeep the costs 1 and 2 are not compared; class and name are enough.
    EXPECT_TRUE(a.SameAs(db, b, 0));
    EXPECT_FALSE(a.SameAs(db, b, AncillaryPart::SameDeep));
    b.costEach = 1;
    EXPECT_TRUE(a.SameAs(db, b, AncillaryPart::SameDeep));
    b.productCode = u"X";
    EXPECT_FALSE(a.SameAs(db, b, AncillaryPart::SameDeep));
    b.productCode.Clear();

    AncillaryPart other(2, u"Bolt");
    EXPECT_FALSE(a.SameAs(db, other, 0));              // same group, other class
    // The class counts against a part only within the same group. Once the groups differ, an equal
    // name is enough.
    other.group = u"Elsewhere";
    EXPECT_TRUE(a.SameAs(db, other, 0));
    EXPECT_FALSE(a.SameAs(db, AncillaryPart(3, u"Nut"), 0));

    // Owned and versioned: the older is not the same as the newer.
    a.locker.Change(1, 1, VokText());
    EXPECT_FALSE(a.SameAs(db, b, 0));                  // owners differ
    // Same owner 1, but version 1 in a and 2 in b, which makes the comparison one-sided: b passes
    // as the same as the older a, while a does not pass for the newer b. Costs of 1 and 9 play no
    // part, even with SameDeep.
    b.locker.Change(2, 1, VokText());
    b.costEach = 9;
    EXPECT_FALSE(a.SameAs(db, b, AncillaryPart::SameDeep));
    EXPECT_TRUE(b.SameAs(db, a, AncillaryPart::SameDeep));
}

TEST(AncillaryPartTest, KitsAreSameAsWhenTheirBreaksMatchAsSets)
{
    AncillaryUse use;
    VokDatabase* db = &use.installed.Database();
    int32_t bolt = 0, nut = 0;
    use.Add(3, u"Bolt", &bolt);
    use.Add(3, u"Nut", &nut);
    AncillaryPart a(AncillaryPart::KitClass, u"Kit"), b(AncillaryPart::KitClass, u"Kit");
    a.breakMode = b.breakMode = 1;
    a.kitBreaks.InsertAt(Break(100, 0), -1);
    a.kitBreaks.InsertAt(Break(200, 0), -1);
    // b gets the same breaks in reverse order, with 100.0005 for 100, and later the same members
    // in reverse with other quantities. None of this may matter to SameAs.
    b.kitBreaks.InsertAt(Break(200, 0), -1);
    b.kitBreaks.InsertAt(Break(100.0005, 0), -1);
    a.kitBreaks.At(0)->entries.InsertAt(use.Entry(bolt, 1), -1);
    a.kitBreaks.At(0)->entries.InsertAt(use.Entry(nut, 1), -1);
    b.kitBreaks.At(1)->entries.InsertAt(use.Entry(nut, 3), -1);
    b.kitBreaks.At(1)->entries.InsertAt(use.Entry(bolt, 2), -1);
    EXPECT_TRUE(a.SameAs(db, b, AncillaryPart::SameDeep));

    // Both breaks still have two entries, and each of b's is found in a. Only checking the other
    // way round shows that the nut is missing.
    b.kitBreaks.At(1)->entries.At(0)->ancillaryIndex = bolt;   // bolt twice, no nut
    EXPECT_FALSE(a.SameAs(db, b, AncillaryPart::SameDeep));
    b.kitBreaks.At(1)->entries.At(0)->ancillaryIndex = nut;
    b.kitBreaks.InsertAt(Break(300, 0), -1);                   // an extra break
    EXPECT_FALSE(a.SameAs(db, b, AncillaryPart::SameDeep));
    // Position -1 is the last break, the extra one just added. Without it the sets match again and
    // the mode alone can make the difference.
    b.kitBreaks.RemoveAt(-1, true);
    b.breakMode = 2;
    EXPECT_FALSE(a.SameAs(db, b, AncillaryPart::SameDeep));
}

TEST(AncillaryPartTest, ContentEqualsAndMatchesAcrossDatabases)
{
    AncillaryUse use;
    AncillaryDatabase theirs;
    int32_t mineBolt = 0;
    use.Add(3, u"Bolt", &mineBolt)->costEach = 1;
    // Takes up a number first, so the two bolts don't share one. The kits can then be equal only
    // if the entries are followed to the parts they name.
    theirs.AddAncillary(new AncillaryPart(3, u"Filler"));
    AncillaryPart* theirBolt = new AncillaryPart(3, u"Bolt");
    theirBolt->costEach = 1;
    int32_t theirBoltNumber = theirs.AddAncillary(theirBolt);

    AncillaryPart a(AncillaryPart::KitClass, u"Kit"), b(AncillaryPart::KitClass, u"Kit");
    a.kitBreaks.InsertAt(Break(10, 10), -1);
    b.kitBreaks.InsertAt(Break(99, 99), -1);   // break sizes are not compared
    a.kitBreaks.At(0)->entries.InsertAt(new AncillaryEntry(3), -1)->ancillaryIndex = mineBolt;
    b.kitBreaks.At(0)->entries.InsertAt(new AncillaryEntry(3), -1)->ancillaryIndex =
        theirBoltNumber;
    // Mind the order of arguments: ContentEquals takes a's database and then b's, Matches takes
    // b's first and a's after the part.
    EXPECT_TRUE(a.ContentEquals(b, &use.parts, &theirs));
    EXPECT_EQ(a.Matches(&theirs, b, &use.parts, 1), 1);
    // The kits themselves are unchanged; the difference sits in the part an entry points to. With
    // a last argument of 1 Matches notices it, with 0 it doesn't.
    theirBolt->costEach = 1.1;
    EXPECT_FALSE(a.ContentEquals(b, &use.parts, &theirs));
    EXPECT_EQ(a.Matches(&theirs, b, &use.parts, 1), 0);
    EXPECT_EQ(a.Matches(&theirs, b, &use.parts, 0), 1);
    // A cost 1e-9 off counts as equal again, so the quantity is the only difference left. Here it
    // matters, unlike in SameAs.
    theirBolt->costEach = 1 + 1e-9;
    b.kitBreaks.At(0)->entries.At(0)->quantity = 2;
    EXPECT_FALSE(a.ContentEquals(b, &use.parts, &theirs));

    // Non-kits in one database compare their reference numbers too.
    AncillaryPart x(3, u"Bolt"), y(3, u"Bolt");
    y.fabTableIndex = 1;
    // Null for the second database means that both parts live in the same one, where table numbers
    // 0 and 1 can be compared. Numbers from two databases have no common meaning and are passed
    // over.
    EXPECT_FALSE(x.ContentEquals(y, &use.parts, nullptr));
    EXPECT_TRUE(x.ContentEquals(y, &use.parts, &theirs));
    Rows(y.sizeTable, {{1, 1, u"S"}});
    EXPECT_FALSE(x.ContentEquals(y, &use.parts, &theirs));

    // Versioned parts: the locker decides.
    x.locker.Change(1, 2, VokText());
    y.locker.Change(2, 2, VokText());
    // x is version 1 and y version 2 of the same owner. The result 2 says that the argument is the
    // newer one, 1 that the part asked is at least a match for it. y's table number and extra row
    // no longer count.
    EXPECT_EQ(x.Matches(&theirs, y, &use.parts, 1), 2);
    EXPECT_EQ(y.Matches(&theirs, x, &use.parts, 1), 1);
    EXPECT_EQ(x.Matches(&theirs, AncillaryPart(2, u"Bolt"), &use.parts, 0), 0);
}

TEST(AncillaryKitBreakTest, BreaksSortByWidthThenHeight)
{
    InstalledDatabase installed;
    struct Case { double aw, ah, bw, bh; bool before; };
    // The first four cases are two pairs asked both ways round, so the answers must flip. In the
    // fifth the widths count as equal and height 50 against 49 decides. In the sixth both
    // dimensions are equal, and neither break may come first, as sorting needs false for equals.
    const Case cases[] = {
        {100, 50, 200, 10, true},  {200, 10, 100, 50, false},
        {100, 50, 100, 80, true},  {100, 80, 100, 50, false},
        {100, 50, 100.0004, 49, false},  // widths equal within the tolerance
        {100, 50, 100, 50.0004, false},
    };
    for (const Case& c : cases) {
        AncillaryKitBreak a, b;
        a.breakSize = Size2D(c.aw, c.ah);
        b.breakSize = Size2D(c.bw, c.bh);
        EXPECT_EQ(AncillaryKitBreak::SortBefore(a, b), c.before)
            << c.aw << "x" << c.ah << " / " << c.bw << "x" << c.bh;
    }
}

TEST(AncillaryPartTest, KitEntriesAreTranslatedIntoAnotherDatabase)
{
    AncillaryUse use;   // the source database, in use
    VokDatabase target;
    AncillaryDatabase targetParts;
    SupplierGroupDatabase targetSuppliers;
    target.ancillaries = &targetParts;
    target.suppliers = &targetSuppliers;
    SupplierGroup* group = new SupplierGroup();
    group->name = u"Trade";
    targetSuppliers.AddGroup(group);
    PriceList* list = new PriceList();
    list->name = u"Fixings";
    group->AddPriceList(list);
    // Added ahead of the nut so that its number there differs from the one in the source.
    targetParts.AddAncillary(new AncillaryPart(3, u"Washer"));
    int32_t nutThere = targetParts.AddAncillary(new AncillaryPart(3, u"Nut"));

    int32_t nut = 0, bolt = 0;
    use.Add(3, u"Nut", &nut);
    use.Add(3, u"Bolt", &bolt);
    AncillaryPart* kit = use.Kit(u"Kit", {{bolt, 2}, {nut, 1}});
    // Written in another case than the target's names, so the lookup has to ignore case to find
    // group 1 and list 1.
    kit->supplierGroupName = u"trade";
    kit->priceListName = u"FIXINGS";

    DatabaseConverter converter(&use.installed.Database(), &target,
                                DatabaseConverter::DirectionToCopy, nullptr,
                                DatabaseConverter::ModeAlwaysAdd, nullptr);
    // Mapping rewrites the numbers of the part it is called on, so a clone is mapped and the kit
    // keeps its source numbers for the second converter.
    AncillaryPart* copy = kit->Clone();
    ASSERT_TRUE(copy->MapKitReferences(&converter));
    EXPECT_EQ(copy->supplierGroupIndex, 1);    // resolved against the target
    EXPECT_EQ(copy->priceListIndex, 1);
    DynPtrArray<AncillaryEntry>& entries = copy->kitBreaks.At(0)->entries;
    // The target had no bolt, so the one found here was added by the conversion.
    AncillaryPart* boltThere = FindAncillary(&targetParts, entries.At(0)->ancillaryIndex);
    ASSERT_NE(boltThere, nullptr);
    EXPECT_EQ(Text(boltThere->name), u"Bolt");
    AncillaryPart* nutCopy = FindAncillary(&targetParts, entries.At(1)->ancillaryIndex);
    ASSERT_NE(nutCopy, nullptr);
    EXPECT_EQ(Text(nutCopy->name), u"Nut");   // always-add: a new copy
    EXPECT_NE(entries.At(1)->ancillaryIndex, nutThere);
    delete copy;

    // By name the target's own part is taken.
    DatabaseConverter byName(&use.installed.Database(), &target,
                             DatabaseConverter::DirectionToCopy, nullptr,
                             DatabaseConverter::ModeByName, nullptr);
    // The target now holds two nuts, its own and the copy added above. The lookup by name is
    // expected to take the one that was there first.
    copy = kit->Clone();
    ASSERT_TRUE(copy->MapKitReferences(&byName));
    EXPECT_EQ(copy->kitBreaks.At(0)->entries.At(1)->ancillaryIndex, nutThere);
    delete copy;
    // target was declared before the two databases it points to, so it is destroyed after them.
    // The pointers are cleared while the objects still exist.
    target.ancillaries = nullptr;
    target.suppliers = nullptr;
}

TEST(AncillaryPartTest, PriceLinksCarryTheProductCodesPerReference)
{
    InstalledDatabase installed;
    AncillaryPart flange(0x8004, u"Flange");
    flange.productCode = u"FL";
    // With the part's own code there are four codes to collect, but one repeats FL and one is
    // empty, which leaves FL and FL-200.
    Rows(flange.sizeTable, {{200, 100, u"FL-200"}, {300, 0, u"FL"}, {0, 0, u""}});
    PriceLinkList links;
    flange.AddPriceLinks(links);
    EXPECT_EQ(links.Count(), 0);   // no references

    flange.supplierGroupIndex = 2;
    flange.priceListIndex = 1;
    flange.fabTableIndex = 3;
    flange.AddPriceLinks(links);
    // Shares supplier group 2 and price list 1 with the flange but has no fabrication table, so
    // its code joins the existing price link and no third link is made.
    AncillaryPart other(0x8004, u"Other");
    other.productCode = u"OT";
    other.supplierGroupIndex = 2;
    other.priceListIndex = 1;
    other.AddPriceLinks(links);
    ASSERT_EQ(links.Count(), 2);
    DbPriceLink* price = links.At(0);
    EXPECT_EQ(price->supplierGroup, 2);
    EXPECT_EQ(price->priceList, 1);
    ASSERT_EQ(price->names.Count(), 3);   // each code once, empty ones left out
    EXPECT_EQ(Text(price->names.At(0)), u"FL");
    EXPECT_EQ(Text(price->names.At(1)), u"FL-200");
    EXPECT_EQ(Text(price->names.At(2)), u"OT");
    // Each kind of reference gets a link of its own: this one carries only the table, with the
    // supplier group at 0, and lists just the flange's two codes because OT never referred to
    // table 3.
    EXPECT_EQ(links.At(1)->fabricationTable, 3);
    EXPECT_EQ(links.At(1)->supplierGroup, 0);
    EXPECT_EQ(links.At(1)->names.Count(), 2);

    // A link survives the stream.
    DbPriceLink loaded;
    loaded.names.InsertAt(VokText(u"stale"), -1);
    ASSERT_EQ(RoundTrip(*price, loaded), 0u);
    EXPECT_TRUE(loaded.SameReference(*price));
    EXPECT_EQ(loaded.names.Count(), 3);
    // The owner is part of what makes two references the same, so changing it alone is enough to
    // set the links apart.
    loaded.ownerId = 5;
    EXPECT_FALSE(loaded.SameReference(*price));
}
