/*
 * Covers the design defaults kept with a service: the item values, the flags that say which values
 * carry over to the next item, the units and the custom fields. Records are streamed through an
 * in-memory archive and back, or forged field by field to pin the stored order and the handling of
 * short or damaged data. The remaining tests work on objects directly: comparing, combining and
 * taking over records, following custom field definitions, and renumbering references for another
 * database. DesignLineCarryOver compares its flags but not its values, so the tests check those
 * separately.
 */
#include "testing/VokTest.h"

#include <functional>
#include <memory>

#include "core/ByteBuffer.h"
#include "database/DatabaseConverter.h"
#include "database/DbEntry.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "database/services/DesignItemInfo.h"
#include "database/services/DesignUnits.h"
#include "database/tests/DatabaseTestSupport.h"
#include "item/CustomDataDef.h"
#include "item/CustomUniData.h"
#include "item/UniData.h"
#include "persist/StoreArchive.h"
#include "persist/tests/StoreTestSupport.h"

namespace {

// Reads what the object writes into a new object of its class; the error
// bits of the read go to errors.
template <class T>
std::unique_ptr<T> DesignReadBack(Storable& written, uint32_t* errors = nullptr)
{
    // The archive creates objects from their stored class, so the classes have to be registered
    // before the read.
    RegisterDatabaseClasses();
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&written, block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(block);
    if (errors)
        *errors = in.ErrorBits();
    else
        EXPECT_EQ(0u, in.ErrorBits());
    // An object of another class gives a null result and is deleted here, because no one else
    // holds it.
    T* object = dynamic_cast<T*>(made);
    if (made && !object)
        delete made;
    return std::unique_ptr<T>(object);
}

// Appends one value and leaves its text untouched when text is null. An id of 0 stands for a value
// without an id, which gets a number when it is streamed.
UniData* AddValue(CustomUniData& data, int32_t id, int32_t kind, const char16_t* text,
                  int32_t n = 0, double x = 0.0)
{
    UniData* value = new UniData();
    value->kind = kind;
    value->id = id;
    if (text)
        value->text = text;
    value->intValue = n;
    value->realValue = x;
    data.values.InsertAt(value, -1);
    return value;
}

std::string Ids(const DynArray<int32_t>& list)
{
    // Count and At cannot be called on a const list, so constness is cast away; the list is only
    // read.
    DynArray<int32_t>& l = const_cast<DynArray<int32_t>&>(list);
    std::string out;
    for (int32_t i = 0; i < l.Count(); ++i)
        out += (i ? "," : "") + std::to_string(l.At(i));
    return out;
}

// Gives each value as id:kind, so 1:1,2:2,4:3 is a text, an integer and a real value with the ids
// 1, 2 and 4.
std::string ValueIds(const CustomUniData& data)
{
    DynPtrArray<UniData>& l = const_cast<DynPtrArray<UniData>&>(data.values);
    std::string out;
    for (int32_t i = 0; i < l.Count(); ++i)
        out += (i ? "," : "") + std::to_string(l.At(i)->id) + ":" + std::to_string(l.At(i)->kind);
    return out;
}

// A record with every field away from its default.
void FillValues(DesignItemInfo& v)
{
    v.section = 3;
    v.specification = 4;
    v.insulationSpecification = 5;
    v.material = 6;
    v.gauge = 7;
    v.doubleWall = 1;
    v.skinMaterial = 8;
    v.skinGauge = 9;
    v.dimensionSide = 1;
    // The default is 1, so 0 is the value that stands out here.
    v.skinSide = 0;
    v.insulationMaterial = 10;
    v.insulationGauge = 11;
    v.insulation = 2;
    v.insulationFacing = 12;
    v.structureType = 101;
    v.facing = 13;
    v.spool = u"SP-1";
    v.drawing = u"DWG";
    v.zone = u"Z1";
    v.eTag = u"AHU-2";
    v.alternate = 2.5;
    v.spoolColour = 14;
    AddValue(v.customData, 1, UniData::KindText, u"north");
    AddValue(v.customData, 2, UniData::KindInteger, nullptr, 42);
    // Id 3 is left out on purpose of the list's order: after a round trip the third value must
    // still be 4, which shows that existing ids are not renumbered.
    AddValue(v.customData, 4, UniData::KindReal, nullptr, 0, 1.25);
}

} // namespace

TEST(ServiceDesignDefaultsTest, NewRecordsHoldTheirDefaults)
{
    InstalledDatabase metric;
    DesignItemInfo v;
    // Material numbers start at 0, as the conversion test shows, so an unset material needs -1.
    // The skin and insulation materials start at 0 instead.
    EXPECT_EQ(-1, v.material);
    EXPECT_EQ(-1, v.gauge);
    EXPECT_EQ(1, v.skinSide);
    for (int32_t n : {v.section, v.specification, v.insulationSpecification, v.doubleWall,
                      v.skinMaterial, v.skinGauge, v.dimensionSide, v.insulationMaterial,
                      v.insulationGauge, v.insulation, v.insulationFacing, v.structureType,
                      v.facing, v.spoolColour})
        EXPECT_EQ(0, n);
    EXPECT_EQ(0.0, v.alternate);
    EXPECT_EQ(0, v.customData.Count());

    DesignLineCarryOver c;
    DesignLineCarryOver all;
    all.SetAll(1);
    all.active = 1;
    all.Clear();
    // Equals looks at the flags and not at the values, so this covers what SetAll and Clear do to
    // the flags.
    EXPECT_TRUE(c.Equals(all)) << "Clear gives the new record's flags";
    EXPECT_EQ(0, all.active);

    // Units follow the unit system of the database in use.
    DesignUnits m;
    EXPECT_EQ(0x20080000u, m.units[DesignUnits::SlotFlow]);
    EXPECT_EQ(0x20090000u, m.units[DesignUnits::SlotVelocity]);
    EXPECT_EQ(0x20000100u, m.units[DesignUnits::SlotLineLength]);
    EXPECT_EQ(DesignUnits::NoUnit, m.units[9]);
    EXPECT_EQ(DesignUnits::DarcyWeisbach, m.frictionMethod);
    {
        // The inner database is the one in use until the block ends. Units are picked when the
        // object is built, so m keeps its metric units while i gets the imperial ones.
        InstalledDatabase imperial(true);
        DesignUnits i;
        EXPECT_EQ(0x40080000u, i.units[DesignUnits::SlotFlow]);
        EXPECT_EQ(0x40090100u, i.units[DesignUnits::SlotVelocity]);
        EXPECT_EQ(0x40070000u, i.units[DesignUnits::SlotPressureDrop]);
        EXPECT_EQ(DesignUnits::NoUnit, i.units[9]);
        EXPECT_FALSE(i.Equals(m));
    }
}

TEST(ServiceDesignDefaultsTest, CarryOverStreamsBackEqualWithValuesAndCustomData)
{
    InstalledDatabase installed;
    DesignLineCarryOver c;
    FillValues(c.values);
    c.active = 1;
    c.SetAll(1);
    // Two flags are moved off the common 1, so a reader that mixes up the order or writes one
    // value everywhere is noticed.
    c.materialFlag = 2;
    c.eTagFlag = 0;
    // Ids and flags are parallel lists: field 1 has flag 2 and field 4 has flag 1. Both must be
    // filled in the same order.
    c.customFieldIds.InsertAt(1, -1);
    c.customFieldIds.InsertAt(4, -1);
    c.customFieldFlags.InsertAt(2, -1);
    c.customFieldFlags.InsertAt(1, -1);

    std::unique_ptr<DesignLineCarryOver> back = DesignReadBack<DesignLineCarryOver>(c);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(c));
    // Checked on its own, since the carry-over's Equals would pass even if the values were lost.
    EXPECT_TRUE(back->values.Equals(c.values));
    EXPECT_EQ("1,4", Ids(back->customFieldIds));
    EXPECT_EQ("2,1", Ids(back->customFieldFlags));
    EXPECT_EQ(2, back->materialFlag);
    EXPECT_EQ(0, back->eTagFlag);
    EXPECT_EQ(u"AHU-2", Text(back->values.eTag));
    EXPECT_EQ(14, back->values.spoolColour);
    EXPECT_EQ("1:1,2:2,4:3", ValueIds(back->values.customData));
    EXPECT_EQ(42, back->values.customData.values.At(1)->intValue);

    // The copy constructor is deep: changing the copy leaves the original.
    DesignLineCarryOver copy(c);
    EXPECT_TRUE(copy.Equals(c));
    EXPECT_TRUE(copy.values.Equals(c.values));
    copy.values.customData.values.At(0)->text = u"south";
    EXPECT_EQ(u"north", Text(c.values.customData.values.At(0)->text));
    EXPECT_FALSE(copy.values.Equals(c.values));

    DesignUnits units(true);
    units.units[DesignUnits::SlotLineLength] = 0x20000200;
    units.frictionMethod = DesignUnits::HazenWilliams;
    std::unique_ptr<DesignUnits> unitsBack = DesignReadBack<DesignUnits>(units);
    ASSERT_TRUE(unitsBack);
    EXPECT_TRUE(unitsBack->Equals(units));
    DesignUnits unitsCopy(units);
    EXPECT_TRUE(unitsCopy.Equals(units));
    // Only the line length slot differs.
    unitsCopy.units[DesignUnits::SlotLineLength] = 0x20000100;
    EXPECT_FALSE(unitsCopy.Equals(units));
}

TEST(ServiceDesignDefaultsTest, ItemInfoReadsTheStoredFieldOrderAndOlderRecords)
{
    InstalledDatabase installed;
    // Fields in file order; each number is its position.
    storetest::Forged full(DesignItemInfo::ClassIdValue, [](StoreArchive& a) {
        for (int32_t n = 1; n <= 12; ++n)
            a.Transfer(n);
        // The three texts are positions 13 to 15 and the alternate is 16, which is why the numbers
        // go on at 17. The tag, the custom data and the colour then take 21 to 23.
        VokText spool(u"S"), drawing(u"D"), zone(u"Z"), eTag(u"E");
        double alternate = 16.0;
        a.TransferText(spool);
        a.TransferText(drawing);
        a.TransferText(zone);
        a.TransferDouble(alternate);
        for (int32_t n = 17; n <= 20; ++n)
            a.Transfer(n);
        a.TransferText(eTag);
        CustomUniData data;
        AddValue(data, 0, UniData::KindText, u"x");
        a.TransferObject(&data);
        int32_t colour = 23;
        a.Transfer(colour);
    });
    std::unique_ptr<DesignItemInfo> v = DesignReadBack<DesignItemInfo>(full);
    ASSERT_TRUE(v);
    // Listed in stored order, which differs from the order FillValues uses: the skin side comes
    // eighth, and the structure type is 11, ahead of the insulation at 12.
    const int32_t got[] = {v->section, v->material, v->gauge, v->doubleWall, v->skinMaterial,
                           v->skinGauge, v->dimensionSide, v->skinSide, v->insulationMaterial,
                           v->insulationGauge, v->structureType, v->insulation};
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(i + 1, got[i]) << "field " << i;
    EXPECT_EQ(u"S", Text(v->spool));
    EXPECT_EQ(u"D", Text(v->drawing));
    EXPECT_EQ(u"Z", Text(v->zone));
    EXPECT_EQ(16.0, v->alternate);
    EXPECT_EQ(17, v->insulationFacing);
    EXPECT_EQ(18, v->facing);
    EXPECT_EQ(19, v->specification);
    EXPECT_EQ(20, v->insulationSpecification);
    EXPECT_EQ(u"E", Text(v->eTag));
    EXPECT_EQ("1:1", ValueIds(v->customData)) << "a value without an id is numbered";
    EXPECT_EQ(23, v->spoolColour);

    // Written before the spool colour and the custom data existed.
    storetest::Forged older(DesignItemInfo::ClassIdValue, [](StoreArchive& a) {
        // The block ends after two numbers. The fields not reached must keep what the constructor
        // gave them, such as -1 for the gauge and 1 for the skin side, and the early end must not
        // raise an error bit.
        int32_t section = 5;
        a.Transfer(section);
        int32_t material = 2;
        a.Transfer(material);
    });
    std::unique_ptr<DesignItemInfo> o = DesignReadBack<DesignItemInfo>(older);
    ASSERT_TRUE(o);
    EXPECT_EQ(5, o->section);
    EXPECT_EQ(2, o->material);
    EXPECT_EQ(-1, o->gauge);
    EXPECT_EQ(1, o->skinSide);
    EXPECT_EQ(0, o->spoolColour);
    EXPECT_EQ(0, o->customData.Count());
}

TEST(ServiceDesignDefaultsTest, CarryOverReadsTheStoredFlagOrderAndRefusesDamagedLists)
{
    InstalledDatabase installed;
    // A count far beyond the record.
    storetest::Forged huge(DesignLineCarryOver::ClassIdValue, [](StoreArchive& a) {
        for (int32_t i = 0; i < 14; ++i) {
            int32_t flag = 1;
            a.Transfer(flag);
        }
        // Nothing follows this count, so a reader that trusted it would reserve room for fifty
        // million ids.
        int32_t count = 50000000;
        a.Transfer(count);
    });
    uint32_t errors = 0;
    std::unique_ptr<DesignLineCarryOver> bad = DesignReadBack<DesignLineCarryOver>(huge, &errors);
    EXPECT_NE(0u, errors & StoreArchive::ErrorDamaged);
    // The reader may return no object or a partly read one. If there is one, its id list must be
    // empty.
    if (bad) {
        EXPECT_EQ(0, bad->customFieldIds.Count());
    }

    // Flags in file order, each holding its position; more ids than flags:
    // every id keeps a flag of its own (0 for the missing ones).
    storetest::Forged uneven(DesignLineCarryOver::ClassIdValue, [](StoreArchive& a) {
        for (int32_t i = 0; i < 14; ++i) {
            // Distinct values from 100 to 113 tie each flag to its place, and show that the reader
            // takes flag numbers as they are, without limiting them to 0, 1 and 2.
            int32_t flag = 100 + i;
            a.Transfer(flag);
        }
        int32_t ids[] = {3, 7, 9};
        int32_t n = 3;
        a.Transfer(n);
        for (int32_t& id : ids)
            a.Transfer(id);
        // One flag for three ids: id 3 gets the 2, while 7 and 9 are filled up with 0. This keeps
        // the lists equally long, as code that indexes both by one position needs.
        int32_t m = 1, flag = 2;
        a.Transfer(m);
        a.Transfer(flag);
    });
    std::unique_ptr<DesignLineCarryOver> u = DesignReadBack<DesignLineCarryOver>(uneven);
    ASSERT_TRUE(u);
    const int32_t flags[] = {u->active, u->materialFlag, u->sectionFlag, u->insulationFlag,
                             u->structureTypeFlag, u->spoolFlag, u->drawingFlag, u->zoneFlag,
                             u->alternateFlag, u->insulationFacingFlag, u->facingFlag,
                             u->specificationFlag, u->insulationSpecificationFlag, u->eTagFlag};
    for (int32_t i = 0; i < 14; ++i)
        EXPECT_EQ(100 + i, flags[i]) << "flag " << i;
    EXPECT_EQ("3,7,9", Ids(u->customFieldIds));
    EXPECT_EQ("2,0,0", Ids(u->customFieldFlags));
}

TEST(ServiceDesignDefaultsTest, ItemInfoEqualityComparesEveryField)
{
    DesignItemInfo base;
    FillValues(base);
    DesignItemInfo same(base);
    EXPECT_TRUE(same.Equals(base));

    // Zones compare with case, so Z1 and z1 differ, while custom texts ignore it, so north equals
    // NORTH. The alternate has a small tolerance: a difference of 5e-8 still counts as equal, one
    // of 1e-6 does not.
    struct Case
    {
        const char* what;
        std::function<void(DesignItemInfo&)> change;
        bool equal;
    } cases[] = {
        {"section", [](DesignItemInfo& v) { v.section = 9; }, false},
        {"insulation spec", [](DesignItemInfo& v) { v.insulationSpecification = 1; }, false},
        {"skin side", [](DesignItemInfo& v) { v.skinSide = 1; }, false},
        {"spool colour", [](DesignItemInfo& v) { v.spoolColour = 1; }, false},
        {"zone case", [](DesignItemInfo& v) { v.zone = u"z1"; }, false},
        {"etag", [](DesignItemInfo& v) { v.eTag = u"AHU-3"; }, false},
        {"alternate tiny", [](DesignItemInfo& v) { v.alternate += 5e-8; }, true},
        {"alternate", [](DesignItemInfo& v) { v.alternate += 1e-6; }, false},
        {"custom value", [](DesignItemInfo& v) { v.customData.values.At(1)->intValue = 43; }, false},
        {"custom text case", [](DesignItemInfo& v) { v.customData.values.At(0)->text = u"NORTH"; }, true},
        {"custom kind", [](DesignItemInfo& v) { v.customData.values.At(1)->kind = UniData::KindReal; }, false},
        {"custom count", [](DesignItemInfo& v) { v.customData.values.RemoveAt(2, true); }, false},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh copy, so one change cannot hide another. The cases that
        // edit custom values rely on the copy being deep, or they would change base too.
        DesignItemInfo changed(base);
        c.change(changed);
        EXPECT_EQ(c.equal, changed.Equals(base)) << c.what;
        EXPECT_EQ(!c.equal, changed.NotEquals(base)) << c.what;
    }
}

TEST(ServiceDesignDefaultsTest, IntersectCombinesTheFlagsOfServices)
{
    DesignLineCarryOver frame;
    frame.SetAll(1);
    frame.customFieldIds.InsertAt(1, -1);
    frame.customFieldIds.InsertAt(2, -1);
    frame.customFieldIds.InsertAt(3, -1);
    for (int32_t f : {1, 1, 2})
        frame.customFieldFlags.InsertAt(f, -1);
    frame.values.zone = u"kept";

    DesignLineCarryOver service;
    service.SetAll(1);
    service.materialFlag = 2;
    service.sectionFlag = 0;
    service.values.zone = u"other";
    service.customFieldIds.InsertAt(1, -1);
    service.customFieldIds.InsertAt(2, -1);
    for (int32_t f : {0, 2})
        service.customFieldFlags.InsertAt(f, -1);

    // A 0 on the service's side turns a 1 off, and a 2 raises a 1 to 2. For the custom flags 1,1,2
    // against 0,2 the first becomes 0, the second 2, and the third has no partner and stays 2.
    // Values are not combined, so the frame keeps its own zone.
    frame.Intersect(service);
    EXPECT_EQ(2, frame.materialFlag);
    EXPECT_EQ(0, frame.sectionFlag);
    EXPECT_EQ(1, frame.zoneFlag);
    EXPECT_EQ("0,2,2", Ids(frame.customFieldFlags)) << "positions only one side has stay";
    EXPECT_EQ(u"kept", Text(frame.values.zone));
}

TEST(ServiceDesignDefaultsTest, CarryOverEqualityMatchesCustomFlagsById)
{
    DesignLineCarryOver a;
    DesignLineCarryOver b;
    for (int32_t id : {4, 8, 15})
        a.customFieldIds.InsertAt(id, -1);
    for (int32_t f : {1, 2, 0})
        a.customFieldFlags.InsertAt(f, -1);
    // Other order, an id of its own, and other values.
    for (int32_t id : {8, 99, 4})
        b.customFieldIds.InsertAt(id, -1);
    for (int32_t f : {2, 1, 1})
        b.customFieldFlags.InsertAt(f, -1);
    b.values.zone = u"elsewhere";
    // The ids both sides share are 4, with flag 1 on each, and 8, with flag 2 on each. Ids 15 and
    // 99 exist on one side and are ignored, as are the values, so equal here does not mean
    // identical.
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(b.Equals(a));
    b.customFieldFlags.At(2) = 0;   // id 4
    EXPECT_FALSE(a.Equals(b));
    // Puts the flag back, so that active is the one difference left for the last check.
    b.customFieldFlags.At(2) = 1;
    b.active = 1;
    EXPECT_TRUE(a.NotEquals(b));
}

TEST(ServiceDesignDefaultsTest, TakeFromKeepsTheCurrentValuesOfFlagsTwo)
{
    DesignLineCarryOver source;
    source.values.zone = u"source zone";
    source.values.material = 3;
    source.values.gauge = 1;
    source.values.section = 4;
    // Flag 2 keeps what the current record holds, and flag 1 takes the source's value. The gauge
    // has no flag of its own and goes with the material, since a gauge number means something only
    // within its material.
    source.zoneFlag = 2;
    source.materialFlag = 2;
    source.sectionFlag = 1;
    source.customFieldIds.InsertAt(7, -1);
    source.customFieldFlags.InsertAt(2, -1);
    AddValue(source.values.customData, 7, UniData::KindText, u"from source");

    DesignLineCarryOver current;
    current.values.zone = u"user zone";
    current.values.material = 5;
    current.values.gauge = 2;
    current.values.section = 9;
    AddValue(current.values.customData, 7, UniData::KindText, u"user value");

    DesignLineCarryOver taken;
    // Zone and material have flag 2, so the user's zone and material 5 with gauge 2 are kept.
    // Section has flag 1 and becomes 4 instead of 9. Custom field 7 has flag 2 and keeps the
    // user's text, still as a single value.
    taken.TakeFrom(source, &current);
    EXPECT_EQ(u"user zone", Text(taken.values.zone));
    EXPECT_EQ(5, taken.values.material);
    EXPECT_EQ(2, taken.values.gauge);
    EXPECT_EQ(4, taken.values.section) << "flag 1 carries the source's value";
    EXPECT_EQ(u"user value", Text(taken.values.customData.values.At(0)->text));
    EXPECT_EQ(1, taken.values.customData.Count());
    EXPECT_TRUE(taken.Equals(source)) << "flags come from the source";

    DesignLineCarryOver plain;
    // With no current record there is nothing to keep, so even the fields with flag 2 take the
    // source's values.
    plain.TakeFrom(source, nullptr);
    EXPECT_EQ(u"source zone", Text(plain.values.zone));
    EXPECT_EQ(u"from source", Text(plain.values.customData.values.At(0)->text));

    // The record switching services may be the current one itself.
    current.TakeFrom(source, &current);
    // Here the record being overwritten is also the one whose values are kept, so TakeFrom must
    // not lose them before it has used them. The section still changes from 9 to 4.
    EXPECT_EQ(u"user zone", Text(current.values.zone));
    EXPECT_EQ(4, current.values.section);
    EXPECT_EQ(u"user value", Text(current.values.customData.values.At(0)->text));
}

TEST(ServiceDesignDefaultsTest, CustomFieldsFollowTheDefinitions)
{
    CustomDataDef defs;
    // The last argument marks a field as optional, which decides below whether a missing value is
    // added.
    defs.SetDef(UniData::KindText, 7, u"Area", 0);
    defs.SetDef(UniData::KindInteger, 9, u"Floor", 0);
    defs.FindById(9)->defaultValue.intValue = 1;
    defs.SetDef(UniData::KindText, 11, u"Optional", 1);

    DesignLineCarryOver c;
    c.customFieldIds.InsertAt(3, -1);
    c.customFieldIds.InsertAt(7, -1);
    c.customFieldFlags.InsertAt(1, -1);
    c.customFieldFlags.InsertAt(2, -1);
    AddValue(c.values.customData, 3, UniData::KindText, u"gone");
    AddValue(c.values.customData, 7, UniData::KindText, u"east");
    // Field 3 has no definition and goes, along with its flag and value. Field 7 keeps its flag 2
    // although it moves to the front, so flags must move with their ids. Fields 9 and 11 are new
    // and start with flag 0.
    c.SyncCustomFields(defs);
    EXPECT_EQ("7,9,11", Ids(c.customFieldIds));
    EXPECT_EQ("2,0,0", Ids(c.customFieldFlags));
    // Values: the deleted field's is gone, the new non-optional one added
    // with its default, the optional one not.
    EXPECT_EQ("7:1,9:2", ValueIds(c.values.customData));
    EXPECT_EQ(u"east", Text(c.values.customData.values.At(0)->text));
    EXPECT_EQ(1, c.values.customData.values.At(1)->intValue);

    // A definition that changed kind converts the value.
    defs.FindById(7)->defaultValue.kind = UniData::KindInteger;
    // A definition's kind is that of its default value, so the line above turns field 7 into an
    // integer. Converting reads the number at the start of the text and stops there, giving 12.
    c.values.customData.values.At(0)->text = u"12\nrest";
    c.values.SyncCustomData(defs);
    EXPECT_EQ(UniData::KindInteger, c.values.customData.values.At(0)->kind);
    EXPECT_EQ(12, c.values.customData.values.At(0)->intValue);
}

TEST(ServiceDesignDefaultsTest, CustomValuesChangeKindKeepingTheirContents)
{
    struct Case
    {
        int32_t from;
        const char16_t* text;
        int32_t n;
        double x;
        int32_t to;
        const char16_t* wantText;
        int32_t wantInt;
        double wantReal;
    } cases[] = {
        {UniData::KindReal, nullptr, 0, 2.5, UniData::KindInteger, u"", 2, 0},
        {UniData::KindInteger, nullptr, 7, 0, UniData::KindText, u"7", 0, 0},
        {UniData::KindReal, nullptr, 0, 2.5, UniData::KindText, u"2.5", 0, 0},
        {UniData::KindReal, nullptr, 0, 3.0, UniData::KindText, u"3.0", 0, 0},
        {UniData::KindInteger, nullptr, -100000, 0, UniData::KindReal, u"", 0, -100000.0},
        {UniData::KindText, u"-15 kg\nsecond", 0, 0, UniData::KindInteger, u"", -15, 0},
        {UniData::KindText, u"4.75", 0, 0, UniData::KindReal, u"", 0, 4.75},
    };
    for (const Case& c : cases) {
        UniData v;
        v.kind = c.from;
        v.id = 4;
        if (c.text)
            v.text = c.text;
        v.intValue = c.n;
        v.realValue = c.x;
        CustomDataDef::ChangeKind(v, c.to);
        EXPECT_EQ(c.to, v.kind);
        EXPECT_EQ(4, v.id);
        EXPECT_EQ(std::u16string(c.wantText), Text(v.text)) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(c.wantInt, v.intValue);
        EXPECT_EQ(c.wantReal, v.realValue);
    }
}

TEST(ServiceDesignDefaultsTest, CustomValueListsNumberValuesWithoutIds)
{
    InstalledDatabase installed;
    CustomUniData data;
    AddValue(data, 0, UniData::KindText, u"a");
    AddValue(data, 5, UniData::KindInteger, nullptr, 2);
    AddValue(data, 0, UniData::KindReal, nullptr, 0, 1.5);
    std::unique_ptr<CustomUniData> back = DesignReadBack<CustomUniData>(data);
    ASSERT_TRUE(back);
    // A value without an id takes its place in the list, counted from 1. The third one therefore
    // gets 3, and not 2, the lowest free number, or 6, the next after 5.
    EXPECT_EQ("1:1,5:2,3:3", ValueIds(*back));

    CustomDataDef defs;
    // Definitions without an id are numbered the same way, so this first one comes back with id 1.
    defs.SetDef(UniData::KindText, 0, u"First", 0);
    defs.SetDef(UniData::KindReal, 8, u"Second", 1);
    std::unique_ptr<CustomDataDef> defsBack = DesignReadBack<CustomDataDef>(defs);
    ASSERT_TRUE(defsBack);
    ASSERT_EQ(2, defsBack->Count());
    EXPECT_EQ(1, defsBack->defs.At(0)->Id());
    EXPECT_EQ(u"Second", Text(defsBack->defs.At(1)->name));
    EXPECT_EQ(1, defsBack->defs.At(1)->optional);
    EXPECT_EQ(UniData::KindReal, defsBack->defs.At(1)->Kind());
}

TEST(ServiceDesignDefaultsTest, ConvertingMovesEveryReferenceWhateverTheFlags)
{
    InstalledDatabase inUse;
    VokDatabase file;
    file.materials.Clear();
    const char16_t* names[] = {u"Steel", u"Wool", u"Galv"};
    for (const char16_t* name : names) {
        MaterialDef* m = new MaterialDef();
        m->name = name;
        // In the file 0.8 is gauge 0 and 1.0 is gauge 1. The database in use has them the other
        // way round, so a gauge number copied over unchanged would pick the wrong thickness.
        m->AddGauge(new GaugeDef(0.8, 22));
        m->AddGauge(new GaugeDef(1.0, 20));
        file.materials.AddMaterial(m);
    }
    // The database in use holds the same materials in another order.
    inUse.Database().materials.Clear();
    for (const char16_t* name : {u"Galv", u"Wool", u"Steel"}) {
        MaterialDef* m = new MaterialDef();
        m->name = name;
        m->AddGauge(new GaugeDef(1.0, 20));
        m->AddGauge(new GaugeDef(0.8, 22));
        inUse.Database().materials.AddMaterial(m);
    }

    // Facings: the file's second is the target's first.
    for (const char16_t* name : {u"Foil", u"Scrim"}) {
        DbEntry* f = new DbEntry();
        f->name = name;
        file.facings.AddEntry(f);
    }
    DbEntry* own = new DbEntry();
    own->name = u"Scrim";
    inUse.Database().facings.AddEntry(own);

    DesignLineCarryOver c;   // no flag set: nothing is carried over
    // Facings are numbered from 1, unlike materials and gauges, which are numbered from 0. Facing
    // 2 is therefore Scrim, the file's last entry, and becomes 1 in the database in use.
    c.values.facing = 2;
    c.values.insulationFacing = 2;
    c.values.material = 0;
    c.values.gauge = 0;
    c.values.skinMaterial = 2;
    c.values.skinGauge = 1;
    c.values.insulationMaterial = 1;
    c.values.insulationGauge = 0;
    DatabaseConverter converter(&file, &inUse.Database(), DatabaseConverter::DirectionToCurrent,
                                nullptr, DatabaseConverter::ModeByName, nullptr);
    // Steel goes from 0 to 2 and Galv from 2 to 0, while Wool stays at 1. Each gauge follows
    // within its own material, so Steel's 0 becomes 1 and Galv's 1 becomes 0. Wool's gauge changes
    // from 0 to 1 even though the material number stays the same.
    c.values.ConvertDatabaseRefs(converter);
    EXPECT_EQ(2, c.values.material);
    EXPECT_EQ(1, c.values.gauge);
    EXPECT_EQ(0, c.values.skinMaterial);
    EXPECT_EQ(0, c.values.skinGauge);
    EXPECT_EQ(1, c.values.insulationMaterial);
    EXPECT_EQ(1, c.values.insulationGauge);
    EXPECT_EQ(3, inUse.Database().materials.Count()) << "matched by name, nothing added";
    EXPECT_EQ(1, c.values.facing);
    EXPECT_EQ(1, c.values.insulationFacing);
}
