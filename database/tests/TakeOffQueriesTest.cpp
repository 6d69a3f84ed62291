/*
 * Checks the questions the take-off record answers with the help of others: the machine named in
 * its options and the item being given specifications. A machine is found by name, and its own
 * take-off values replace the record's only while its ownTakeOff flag is set; without the flag the
 * record can push its values into the machine. For items, RememberSpecs stores the chosen numbers
 * by category and ApplyDefaultSpecs later puts them on another item. TestSpecItem plays the item,
 * with the tests deciding which numbers exist and which fit.
 */
#include "testing/VokTest.h"

#include <map>

#include "database/TakeOffInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "manufacture/machines/MachineInfo.h"

namespace {

// Each slot gets a value made from its type, so a result shows which slot it came from: text 13 is
// M13, value 14 is 140 and whole number 19 is 119. The slot functions turn these scattered types
// into array positions.
MachineInfo* AddTakeOffMachine(VokDatabase& db, const char16_t* name, int32_t kind)
{
    MachineInfo* machine = new MachineInfo();
    machine->name = name;
    machine->kind = kind;
    machine->switchSize = 750;
    for (int32_t type : {0, 1, 2, 11, 12, 13, 14, 15, 16, 21}) {
        VokText text;
        text.Format(u"M%i", int(type));
        machine->takeOffTexts[MachineInfo::TakeOffTextSlot(type)] = text;
    }
    for (int32_t type : {11, 12, 13, 14, 21})
        machine->takeOffValues[MachineInfo::TakeOffValueSlot(type)] = type * 10.0;
    for (int32_t type : {17, 18, 19})
        machine->takeOffInts[MachineInfo::TakeOffIntSlot(type)] = type + 100;
    // The list keeps the pointer; the one returned is for the test to change the machine in place
    // and must not be deleted.
    db.machines.InsertAt(machine, -1);
    return machine;
}

// An item with category flags, two specification slots and the numbers
// the specification databases hold and accept.
class TestSpecItem : public TakeOffSpecItem
{
public:
    explicit TestSpecItem(int32_t flags) : categories(flags) {}

    int32_t CategoryFlags() const override { return categories; }
    int32_t GetSpec(int32_t kind, int32_t& state) const override
    {
        // Kind 0 is the specification and kind 1 the insulation; the mask keeps other kinds inside
        // the two-element arrays.
        state = states[kind & 1];
        return numbers[kind & 1];
    }
    void SetSpec(int32_t kind, int32_t number, int32_t state) override
    {
        numbers[kind & 1] = number;
        states[kind & 1] = state;
    }
    bool SpecExists(int32_t kind, int32_t number) const override
    {
        // Kind and number share one key, so insulation 23 is stored as 1023; this holds for
        // numbers below 1000. Only the presence of a key counts, not the bool behind it.
        return existing.count(kind * 1000 + number) != 0;
    }
    bool SpecFits(int32_t kind, int32_t number) const override
    {
        return fitting.count(kind * 1000 + number) != 0;
    }

    int32_t categories;
    int32_t numbers[2] = {0, 0};
    int32_t states[2] = {0, 0};
    std::map<int32_t, bool> existing;
    std::map<int32_t, bool> fitting;
};

} // namespace

TEST(TakeOffQueriesTest, MachineOfTheOptionsOverridesOnlyWithItsFlag)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    TakeOffInfo& t = db.takeOff;
    t.machineTextA = u"A";
    t.machineLimitB = 44;
    t.machineFlag17 = 7;

    // No machine named: the record answers; no switch size.
    EXPECT_EQ(t.FindTakeOffMachine(), nullptr);
    EXPECT_EQ(t.GetMachineSwitchSize(0), 0);
    AddTakeOffMachine(db, u"", 0);
    EXPECT_EQ(t.FindTakeOffMachine(), nullptr) << "an empty name names no machine";

    // The same name with kind 1 comes first in the list, so a search by name alone would stop at
    // the wrong machine.
    AddTakeOffMachine(db, u"Plasma", 1);
    MachineInfo* plasma = AddTakeOffMachine(db, u"Plasma", 0);
    t.kdMachineName = u"PLASMA";
    EXPECT_EQ(t.FindTakeOffMachine(), plasma) << "kind 0, case ignored";

    // Found but not overriding: the record's values, the machine's switch size.
    EXPECT_EQ(Text(t.GetMachineText(13)), u"A");
    EXPECT_EQ(t.GetMachineText(21).Length(), 0);
    EXPECT_EQ(t.GetMachineLimit(14), 44);
    EXPECT_EQ(t.GetMachineInt(17), 7);
    // The switch size comes from the machine even while ownTakeOff is off, and only for argument
    // 0.
    EXPECT_EQ(t.GetMachineSwitchSize(0), 750);
    EXPECT_EQ(t.GetMachineSwitchSize(1), 0);

    plasma->ownTakeOff = 1;
    struct TextCase { int32_t type; const char16_t* expected; };
    // The last two types have no text slot and must give an empty text, not a neighbour's.
    for (const TextCase& k : {TextCase{0, u"M0"}, TextCase{2, u"M2"}, TextCase{13, u"M13"},
                              TextCase{21, u"M21"}, TextCase{3, u""}, TextCase{17, u""}})
        EXPECT_EQ(Text(t.GetMachineText(k.type)), k.expected) << "text type " << k.type;
    EXPECT_EQ(t.GetMachineLimit(14), 140);
    EXPECT_EQ(t.GetMachineLimit(21), 210);
    // Types without a slot give 0, here 15 for limits and 20 for whole numbers.
    EXPECT_EQ(t.GetMachineLimit(15), 0);
    EXPECT_EQ(t.GetMachineInt(19), 119);
    EXPECT_EQ(t.GetMachineInt(20), 0);
}

TEST(TakeOffQueriesTest, DefaultsArePushedOnlyIntoAMachineWithoutItsOwn)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    TakeOffInfo& t = db.takeOff;
    t.machineTextA = u"A";
    t.machineTextD = u"D";
    t.machineTextF = u"F";
    t.machineLimitC = 33;
    t.machineFlag18 = 0;
    t.machineFlag19 = 5;
    MachineInfo* machine = AddTakeOffMachine(db, u"Shear", 0);
    t.kdMachineName = u"Shear";

    machine->ownTakeOff = 1;
    // With ownTakeOff set the machine's values are its own, so the push must leave M13 in place.
    t.PushDefaultsToMachine();
    EXPECT_EQ(Text(machine->takeOffTexts[MachineInfo::TakeOffTextSlot(13)]), u"M13");

    machine->ownTakeOff = 0;
    t.PushDefaultsToMachine();
    // The letters do not follow the type numbers: A goes to 13, D to 12 and F to 16. Types 0 and
    // 21 receive nothing and keep the values from AddTakeOffMachine.
    EXPECT_EQ(Text(machine->takeOffTexts[MachineInfo::TakeOffTextSlot(13)]), u"A");
    EXPECT_EQ(Text(machine->takeOffTexts[MachineInfo::TakeOffTextSlot(12)]), u"D");
    EXPECT_EQ(Text(machine->takeOffTexts[MachineInfo::TakeOffTextSlot(16)]), u"F");
    EXPECT_EQ(Text(machine->takeOffTexts[MachineInfo::TakeOffTextSlot(0)]), u"M0");
    EXPECT_EQ(machine->takeOffValues[MachineInfo::TakeOffValueSlot(11)], 33);
    EXPECT_EQ(machine->takeOffValues[MachineInfo::TakeOffValueSlot(21)], 210);
    // A 0 is pushed like any other value and replaces 118, while type 19 is not pushed and keeps
    // 119 although machineFlag19 is 5.
    EXPECT_EQ(machine->takeOffInts[MachineInfo::TakeOffIntSlot(18)], 0);
    EXPECT_EQ(machine->takeOffInts[MachineInfo::TakeOffIntSlot(19)], 119);
}

TEST(TakeOffQueriesTest, RememberedSpecificationsAreAppliedToTheNextItem)
{
    InstalledDatabase installed;
    TakeOffInfo& t = installed.Database().takeOff;

    // Two bits are set and 256 is the main category, so the numbers go to the pipework fields and
    // not to the rectangular ones.
    TestSpecItem chosen(256 | 2);
    EXPECT_EQ(chosen.MainCategory(), 256);
    chosen.SetSpec(0, 7, TakeOffSpecItem::StateUser);
    chosen.SetSpec(1, 4, TakeOffSpecItem::StateDefault);
    t.RememberSpecs(chosen, false);
    EXPECT_EQ(t.lastCategory, 256);
    EXPECT_EQ(t.defaultSpecPipework, 7);
    EXPECT_EQ(t.defaultInsulSpecPipework, 0) << "a default insulation is not remembered";

    // lastCategory is set, but without useCategoryDefaults the item's own
    // category decides.
    TestSpecItem next(256);
    // The remembered 7 is put on the item with the default state, so a later unforced
    // RememberSpecs will not take it for the user's choice. No insulation was remembered, so that
    // slot stays at 0.
    EXPECT_TRUE(t.ApplyDefaultSpecs(next));
    int32_t state = 0;
    EXPECT_EQ(next.GetSpec(0, state), 7);
    EXPECT_EQ(state, TakeOffSpecItem::StateDefault);
    EXPECT_EQ(next.GetSpec(1, state), 0);
    EXPECT_EQ(state, 0);

    // A chosen specification stays.
    TestSpecItem kept(256);
    kept.SetSpec(0, 2, TakeOffSpecItem::StateUser);
    // False means that nothing on the item was changed.
    EXPECT_FALSE(t.ApplyDefaultSpecs(kept));
    EXPECT_EQ(kept.numbers[0], 2);

    // Forced: numbers of every state become the defaults.
    TestSpecItem forced(4);
    forced.SetSpec(0, 3, TakeOffSpecItem::StateDefault);
    forced.SetSpec(1, 9, TakeOffSpecItem::StateDefault);
    t.RememberSpecs(forced, true);
    EXPECT_EQ(t.lastCategory, 4);
    EXPECT_EQ(t.defaultSpecRound, 3);
    EXPECT_EQ(t.defaultInsulSpecRound, 9);
}

TEST(TakeOffQueriesTest, CategoryDefaultsAndFallbacks)
{
    InstalledDatabase installed;
    TakeOffInfo& t = installed.Database().takeOff;
    t.defaultSpecRect = 11;
    t.defaultSpecRectMix = 12;
    t.defaultSpecRound = 13;
    t.defaultInsulSpecRect = 21;
    t.defaultInsulSpecRound = 23;
    t.useCategoryDefaults = 1;
    t.lastCategory = 4;

    // The last category's default when it fits the item.
    TestSpecItem fits(2);
    // The numbers 13 and 23 belong to category 4, the last one used, and are accepted for an item
    // of category 2 because SpecFits agrees.
    fits.fitting[13] = true;
    fits.fitting[1000 + 23] = true;
    EXPECT_TRUE(t.ApplyDefaultSpecs(fits));
    EXPECT_EQ(fits.numbers[0], 13);
    EXPECT_EQ(fits.numbers[1], 23);

    // Not fitting: the item's full category mask (2 + 4 is the mixed one).
    TestSpecItem mixed(2 | 4);
    // Nothing is marked as fitting, so the 13 of the last category is passed over. Mask 6 then
    // leads to 12, which is used because it exists.
    mixed.existing[12] = true;
    EXPECT_TRUE(t.ApplyDefaultSpecs(mixed));
    EXPECT_EQ(mixed.numbers[0], 12);
    EXPECT_EQ(mixed.numbers[1], 21) << "insulation by the main category";

    // The mask's default missing from the database: the main category's.
    TestSpecItem missing(2 | 4);
    EXPECT_TRUE(t.ApplyDefaultSpecs(missing));
    EXPECT_EQ(missing.numbers[0], 11);

    // A category without a field gives nothing and keeps nothing.
    t.useCategoryDefaults = 0;
    TestSpecItem none(0);
    EXPECT_FALSE(t.ApplyDefaultSpecs(none));
    none.SetSpec(0, 5, TakeOffSpecItem::StateUser);
    t.RememberSpecs(none, false);
    // The last category is still updated, to 0, but the 5 has no field to go to, so asking for
    // category 0 gives 0.
    EXPECT_EQ(t.lastCategory, 0);
    EXPECT_EQ(t.DefaultSpecFor(0), 0);
}
