/*
 * Checks how an item is read and changed by textual key: SetProperty takes a value, a key and an
 * index and answers whether the value was accepted, and GetProperty reads one back. The fixture
 * fills a small database and makes it the current one, so that names in script values resolve to
 * the numbers an item stores. Those numbers follow from the order or the ids given in SetUp, so
 * reordering its entries breaks the expectations. Refusals are checked by comparing the item's
 * stored bytes before and after, successes by the raw fields and by the text read back.
 */
#include "testing/VokTest.h"

#include <string>

#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "database/SectionDatabase.h"
#include "database/SpecInfo.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/ServiceEntry.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "estimating/PriceList.h"
#include "estimating/SupplierGroupDatabase.h"
#include "item/ItemClasses.h"
#include "item/ConnDef.h"
#include "item/CustomDataDef.h"
#include "item/UniData.h"
#include "item/ItemStruct.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

// Fixed words by id, installed as the UI text source so that expected texts do not depend on a
// language. Any other id gives "?".
const char16_t* ScriptTestTexts(int32_t id)
{
    switch (id) {
    case 38: return u"None";
    case 2009: return u"Standard";
    case 2605: return u"Price only";
    case 8252: return u"Fixed";
    case 177: return u"Plasma";
    default: return u"?";
    }
}

class ItemScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current database and the text source outlive a single test, so the earlier ones are
        // kept here for TearDown to put back.
        m_previous = VokDatabase::GetCurrentOverride();
        m_texts = SetUiTextSource(ScriptTestTexts);
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        RegisterItemClasses();

        // Tests address materials by zero-based position: Galv is 0 and Alu is 1, so the order of
        // adding matters.
        MaterialDef* steel = new MaterialDef();
        steel->name = u"Galv";
        for (double t : {0.8})
            steel->gauges.InsertAt(new GaugeDef(t, 22), -1);
        m_database.materials.AddMaterial(steel);
        MaterialDef* alu = new MaterialDef();
        alu->name = u"Alu";
        alu->group = u"Light";
        for (double t : {0.6, 0.9, 1.0})
            alu->gauges.InsertAt(new GaugeDef(t, 20), -1);
        m_database.materials.AddMaterial(alu);

        // The same name in two groups makes a bare name ambiguous on purpose. Specifications count
        // from 1 in the item: North is 1, South is 2.
        for (const char16_t* group : {u"North", u"South"}) {
            SpecInfo* spec = new SpecInfo(SpecInfo::KindNone, u"Low pressure");
            spec->group = group;
            m_database.specs.Add(spec);
        }

        ServiceType* supply = new ServiceType(0, u"Supply air");
        m_database.services->services.services.InsertAt(supply, -1);
        // An item stores a service's id, not its position; the tests use 7 both in item.service
        // and in GetService.
        supply->id = 7;
        m_database.services->statuses.SetEntry(3, u"Drawn");
        m_database.services->statuses.SetEntry(5, u"Made");

        SupplierGroup* group = new SupplierGroup();
        group->name = u"Acme";
        PriceList* list = new PriceList();
        list->name = u"Trade";
        group->AddPriceList(list);
        m_database.suppliers = new SupplierGroupDatabase();
        m_database.suppliers->AddGroup(group);
    }
    // Runs before the fixture's members are destroyed, so the current database never points at a
    // dead m_database.
    void TearDown() override
    {
        VokDatabase::SetCurrent(m_previous);
        SetUiTextSource(m_texts);
    }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    UiTextSource m_texts = nullptr;
};

// Text and number are separate kinds, and a key may refuse one of them: SERVICE takes the text
// "supply air" but not the number 7.
ScriptValue ScriptTestText(const char16_t* s)
{
    ScriptValue v;
    v.Set(VokText(s), ScriptValue::KindText);
    return v;
}

ScriptValue ScriptTestNumber(double x)
{
    ScriptValue v;
    v.SetNumber(x);
    return v;
}

// Writes the item to memory and returns the raw bytes, so a comparison notices a change in any
// stored field, not just those a test names. The size is passed along because the data may contain
// zero bytes.
std::string ScriptTestBytes(ItemStruct& item)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&item, block));
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// The text form of a key's value.
std::u16string ScriptTestGet(ItemStruct& item, const char16_t* key, const char16_t* index = u"")
{
    const ScriptValue value = item.GetProperty(key, index);
    return value.IsSet() ? std::u16string(value.Text().CStr()) : u"<none>";
}

} // namespace

TEST_F(ItemScriptTest, RefusedValuesLeaveTheItemAsItWas)
{
    ItemStruct item;
    // The fields start with valid settings, so a refused call that cleared or replaced one of them
    // would show in the bytes.
    item.service = 7;
    item.costType = 2;
    item.material = 1;
    item.gauge = 1;
    item.status.SetStatus(3);
    item.specification = 1;
    struct Case
    {
        const char16_t* key;
        ScriptValue value;
    };
    // Some cases are refused for their kind alone: 7 is the service's id and 0.9 is a thickness
    // Alu has, but the first comes as a number and the second as text. "Light: Copper" has a known
    // group with an unknown name. The number 0.7 is refused although 0.6 is close; only a change
    // of material settles for the nearest gauge.
    const Case cases[] = {
        {u"SERVICE", ScriptTestText(u"No such service")},
        {u"SERVICE", ScriptTestNumber(7)},
        {u"COSTTYPE", ScriptTestNumber(5)},
        {u"COSTTYPE", ScriptTestText(u"Unheard of")},
        {u"MATERIAL", ScriptTestText(u"Light: Copper")},
        {u"GAUGE", ScriptTestText(u"0.9")},
        {u"GAUGE", ScriptTestNumber(0.7)},
        {u"SPECIFICATION", ScriptTestText(u"High pressure")},
        {u"STATUS", ScriptTestText(u"Shipped")},
        {u"CUTTYPE", ScriptTestNumber(1)},
        {u"DIMSIDE", ScriptTestText(u"Left")},
        {u"EXTRAFTIMEUNITS", ScriptTestNumber(4)},
        {u"EXTRAFTIME", ScriptTestText(u"5")},
        {u"FILENAME", ScriptTestText(u"")},
        {u"NOSUCHKEY", ScriptTestNumber(1)},
    };
    // Taken once, so all cases are measured against the same state; if one case altered the item,
    // the later comparisons would fail too. The first failing number, counted from 0, is the one
    // to look at.
    const std::string before = ScriptTestBytes(item);
    int32_t at = 0;
    for (const Case& c : cases) {
        EXPECT_FALSE(item.SetProperty(c.value, c.key, u"")) << "case " << at;
        EXPECT_EQ(before, ScriptTestBytes(item)) << "case " << at;
        ++at;
    }
    EXPECT_EQ(7, item.service);
    EXPECT_EQ(2, item.costType);
}

// SetProperty has no argument for a user, so the number must come from CurrentUser(). The item
// starts at status 3 set by user 7; after the change 42 belongs to the current status and 7 is
// found in history entry 1.
TEST_F(ItemScriptTest, StatusChangeRecordsTheCurrentUser)
{
    UserInfo someone(42), nobody(0);
    CurrentUser().AdoptAccount(someone, CurrentUser());
    ItemStruct item;
    item.status.SetStatus(3, nullptr, 7);
    // Key and status name are both written in a different case than registered, and still match.
    EXPECT_TRUE(item.SetProperty(ScriptTestText(u"made"), u"Status", u""));
    // The current user is shared beyond this test, so it is set to number 0 before any ASSERT can
    // end the test early.
    CurrentUser().AdoptAccount(nobody, CurrentUser());

    EXPECT_EQ(5, item.status.GetValue());
    EXPECT_EQ(42, item.status.userNumber);
    ASSERT_NE(item.status.GetHistoryEntry(1), nullptr);
    EXPECT_EQ(7, item.status.GetHistoryEntry(1)->userNumber);
    EXPECT_EQ(u"Made", ScriptTestGet(item, u"STATUS"));
    EXPECT_EQ(u"Made", std::u16string(item.GetFieldText(5).CStr()));
    // The current status and the two before it.
    EXPECT_EQ(u"3", ScriptTestGet(item, u"MANYOLDSTATUS"));
}

TEST_F(ItemScriptTest, ReferencesAreSetByNameAndReadBack)
{
    ItemStruct item;
    // The nearest gauge of the new material.
    item.material = 0;
    item.gauge = 0;
    // The item leaves Galv's 0.8. Alu offers 0.6, 0.9 and 1.0, at distances 0.2, 0.1 and 0.2, so
    // gauge index 1 is chosen.
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"Light: Alu"), u"MATERIAL", u""));
    EXPECT_EQ(1, item.material);
    EXPECT_EQ(1, item.gauge);
    EXPECT_EQ(u"Light: Alu", ScriptTestGet(item, u"MATERIAL"));
    // Thickness 0 is accepted although no gauge has it: the index becomes -1 and gaugeLock is set
    // to 1.
    ASSERT_TRUE(item.SetProperty(ScriptTestNumber(0), u"GAUGE", u""));
    EXPECT_EQ(-1, item.gauge);
    EXPECT_EQ(1, item.gaugeLock);

    // A bare name takes the first; an unknown group the last of the name.
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"Low pressure"), u"SPECIFICATION", u""));
    EXPECT_EQ(1, item.specification);
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"West: Low pressure"), u"SPECIFICATION", u""));
    EXPECT_EQ(2, item.specification);
    // Reading back gives the group of the entry found, not the "West" that was asked for.
    EXPECT_EQ(u"South: Low pressure", ScriptTestGet(item, u"SPECIFICATION"));

    // A group without the list named keeps the group alone.
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u" acme : Retail "), u"PRICELIST", u""));
    // Case and the blanks around the colon are ignored. Groups count from 1, and a price list of 0
    // means none, so the text read back is the group name alone.
    EXPECT_EQ(1, item.supplierGroup);
    EXPECT_EQ(0, item.priceList);
    EXPECT_EQ(u"Acme", ScriptTestGet(item, u"PRICELIST"));
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"Acme: Trade"), u"PRICELIST", u""));
    EXPECT_EQ(u"Acme: Trade", ScriptTestGet(item, u"PRICELIST"));

    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"supply air"), u"SERVICE", u""));
    EXPECT_EQ(7, item.service);
    ServiceType* supply = m_database.services->GetService(7);
    // The entry has to exist before GetEntry(3) is dereferenced. Field 0 is then reached through
    // service 7, its entry 3 and that entry's firstLayer.
    supply->AddEntry(3);
    supply->GetEntry(3)->firstLayer = u"M-DUCT";
    item.serviceType = 3;
    EXPECT_EQ(u"M-DUCT", std::u16string(item.GetFieldText(0).CStr()));
    EXPECT_TRUE(item.GetFieldText(4).IsEmpty());
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"none"), u"SERVICE", u""));
    EXPECT_EQ(0, item.service);
    EXPECT_EQ(u"None", ScriptTestGet(item, u"SERVICE"));
}

TEST_F(ItemScriptTest, FieldsAndSmallKeys)
{
    ItemStruct item;
    item.handle = 0x2aF0;
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"Elbow"), u"description", u""));
    EXPECT_EQ(u"Elbow", ScriptTestGet(item, u"DESCRIPTION"));
    ASSERT_TRUE(item.SetProperty(ScriptTestNumber(3), u"QTY", u""));
    EXPECT_EQ(3, item.quantity);
    // A handle reads as lower-case hexadecimal digits without a prefix.
    EXPECT_EQ(u"2af0", ScriptTestGet(item, u"HANDLE"));

    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"Fixed"), u"COSTTYPE", u""));
    EXPECT_EQ(4, item.costType);
    // Assigning the field directly bypasses the check in SetProperty, which refuses 5. Reading
    // such a value gives an unset result instead of a text.
    item.costType = 5;
    EXPECT_EQ(u"<none>", ScriptTestGet(item, u"COSTTYPE"));

    item.doubleWall = 0;
    // Starts at 1 so that the change to 0 is visible; choosing a side also sets dimSideLock.
    item.dimInsideSingle = 1;
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"OUTSIDE"), u"DIMSIDE", u""));
    EXPECT_EQ(0, item.dimInsideSingle);
    EXPECT_EQ(1, item.dimSideLock);
    EXPECT_EQ(u"Outside", ScriptTestGet(item, u"DIMSIDE"));

    // The file name after the last separator is dropped and backslashes come back as forward
    // slashes. FILENAME in turn drops the extension.
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"C:\\jobs\\a\\duct.itm"), u"PATH", u""));
    EXPECT_EQ(u"C:/jobs/a/", ScriptTestGet(item, u"PATH"));
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"duct.itm"), u"FILENAME", u""));
    EXPECT_EQ(u"duct", ScriptTestGet(item, u"FILENAME"));

    // Counts answer only without an index; list entries need one.
    item.AddConnector(1, u"a", 1);
    item.AddConnector(1, u"b", 1);
    EXPECT_EQ(u"2", ScriptTestGet(item, u"CONNECTORS"));
    EXPECT_EQ(u"<none>", ScriptTestGet(item, u"CONNECTORS", u"1"));
    EXPECT_EQ(u"<none>", ScriptTestGet(item, u"CONNECTOR"));
    // Script indexes count from 1, with or without "#", so "#2" is At(1). With two connectors, "3"
    // is past the end and yields a null object.
    EXPECT_EQ(static_cast<Storable*>(item.connectors.At(1)),
              item.GetProperty(u"CONNECTOR", u"#2").GetObject());
    EXPECT_EQ(nullptr, item.GetProperty(u"CONNECTOR", u"3").GetObject());

    // The index of PARTCUT is a part number, not a position: 4 is in the list and answers 1, while
    // 2 is absent and answers 0.
    item.partsCut.InsertAt(4, -1);
    EXPECT_EQ(u"1", ScriptTestGet(item, u"PARTCUT", u"4"));
    EXPECT_EQ(u"0", ScriptTestGet(item, u"PARTCUT", u"2"));
    EXPECT_EQ(u"<none>", ScriptTestGet(item, u"NOSUCHKEY"));
}

TEST_F(ItemScriptTest, SectionAndCustomDataByName)
{
    // Sections 1 and 3 are "Level 1" in two groups; slot 2 is empty.
    SectionDatabase& sections = *m_database.jobSections;
    // The cast is needed because a bare nullptr has a type of its own, and the list's element type
    // could not be deduced. The null entry keeps its slot, so West is section 3.
    for (const char16_t* group : {u"East", static_cast<const char16_t*>(nullptr), u"West"}) {
        ItemSectionInfo* info = nullptr;
        if (group) {
            info = new ItemSectionInfo(u"Level 1");
            info->group = group;
        }
        sections.slots.InsertAt(info, -1);
    }
    auto* definitions = new CustomDataDef();
    definitions->SetDef(UniData::KindText, 4, u"Colour", 0);
    definitions->SetDef(UniData::KindInteger, 9, u"Count", 0);
    // The slot holds a plain pointer, so the old record must be deleted before it is replaced or
    // it would leak.
    delete m_database.setup.keptRecords[SetupInfo::KeptItemCustomData];
    m_database.setup.keptRecords[SetupInfo::KeptItemCustomData] = definitions;

    ItemStruct item;
    item.section = 3;
    // The item gets a value only for Count. Colour stays defined without a value, which the last
    // checks tell apart from a name that has no definition.
    UniData* count = new UniData();
    count->kind = UniData::KindInteger;
    count->id = 9;
    item.customData.values.InsertAt(count, -1);
    EXPECT_EQ(u"West: Level 1", ScriptTestGet(item, u"SECTION"));
    EXPECT_EQ(u"Level 1", std::u16string(item.GetFieldText(2).CStr()));

    struct Case
    {
        const char16_t* key;
        const char16_t* index;
        ScriptValue value;
    };
    // SECTION refuses the number 1 although section 1 exists, as it goes by name. CUSTOMDATA
    // refuses a number even for Count, which the item holds, whether addressed by name or by id.
    const Case refused[] = {
        {u"SECTION", u"", ScriptTestText(u"Level 9")},
        {u"SECTION", u"", ScriptTestText(u"East: Level 9")},
        {u"SECTION", u"", ScriptTestNumber(1)},
        {u"CUSTOMDATA", u"\"Count\"", ScriptTestNumber(3)},
        {u"CUSTOMDATA", u"\"Nothing\"", ScriptTestText(u"x")},
        {u"CUSTOMDATA", u"9", ScriptTestNumber(3)},
    };
    const std::string before = ScriptTestBytes(item);
    int32_t at = 0;
    for (const Case& c : refused) {
        EXPECT_FALSE(item.SetProperty(c.value, c.key, c.index)) << "case " << at;
        EXPECT_EQ(before, ScriptTestBytes(item)) << "case " << at;
        ++at;
    }

    // A known group picks its own; an unknown group the last of the name.
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"east: level 1"), u"SECTION", u""));
    EXPECT_EQ(1, item.section);
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"North: Level 1"), u"SECTION", u""));
    EXPECT_EQ(3, item.section);
    // A bare name takes the first match, so the section goes from 3 back to 1.
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"Level 1"), u"SECTION", u""));
    EXPECT_EQ(1, item.section);
    ASSERT_TRUE(item.SetProperty(ScriptTestText(u"None"), u"SECTION", u""));
    EXPECT_EQ(0, item.section);
    EXPECT_EQ(u"None", ScriptTestGet(item, u"SECTION"));

    // A quoted name finds the definition's id; a plain index is the id.
    EXPECT_EQ(count, item.GetProperty(u"CUSTOMDATA", u"\"count\"").Ref().Object());
    // Pointers are compared, so the property must refer to the item's own record; a copy with
    // equal contents would fail.
    EXPECT_EQ(count, item.GetProperty(u"CUSTOMDATA", u"9").Ref().Object());
    EXPECT_EQ(nullptr, item.GetProperty(u"CUSTOMDATA", u"\"Colour\"").Ref().Object())
        << "defined, but the item holds no value of it";
    EXPECT_EQ(nullptr, item.GetProperty(u"CUSTOMDATA", u"\"Nothing\"").Ref().Object());
}
