/*
 * Covers the workshop side of the database: current machines, tools and cut types, machine groups,
 * decoilers and filters. The machine list holds the machines, while a group holds only names, so a
 * search by kind goes from the groups' names to positions in the list. The setup remembers one
 * such position and a name per kind, and GetMachine falls back on the groups when that position is
 * of no use. Tests that read or write files do so inside a SettingsSandbox.
 */
#include "testing/VokTest.h"
#include "database/VokDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "database/tests/SettingsSandbox.h"
#include "manufacture/machines/DecoilerMachine.h"
#include "manufacture/machines/MachineGroup.h"
#include "manufacture/machines/MachineInfo.h"
#include "persist/VokFile.h"

#include <set>

namespace {

// Inserting at -1 appends, so a machine's position is the order of the calls. The expected indexes
// in the tests rely on this.
MachineInfo* AddMachine(VokDatabase& db, const char16_t* name, int32_t kind)
{
    MachineInfo* machine = new MachineInfo();
    machine->name = name;
    machine->kind = kind;
    db.machines.InsertAt(machine, -1);
    return machine;
}

// Stores names only, so a group may name a machine that does not exist; the search has to cope
// with that.
MachineGroup* AddGroup(VokDatabase& db, const char16_t* name,
                       std::initializer_list<const char16_t*> machines)
{
    MachineGroup* group = new MachineGroup(name);
    db.machineGroups.AddGroup(group);
    for (const char16_t* machine : machines)
        group->machineNames.InsertAt(new VokText(machine), -1);
    return group;
}

} // namespace

TEST(VokDatabaseMachinesTest, CurrentMachinePerKindAndUnknownKindsRefused)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    AddMachine(db, u"Plasma", 0);
    AddMachine(db, u"Shear", 1);
    AddMachine(db, u"Lathe", 3);
    AddMachine(db, u"Other", 2);
    AddGroup(db, u"All", {u"Plasma", u"Shear", u"Lathe", u"Other"});
    db.EnsureDefaults();

    // The argument is a kind, the answer a position in the list. Lathe is of kind 3 but was added
    // third, so kind 3 gives 2.
    EXPECT_EQ(0, db.setup.GetMachineIndex(0));
    EXPECT_EQ(1, db.setup.GetMachineIndex(1));
    EXPECT_EQ(2, db.setup.GetMachineIndex(3));
    EXPECT_EQ(db.machines.At(1), db.GetMachine(1, false));
    EXPECT_EQ(u"Lathe", Text(db.setup.GetMachineName(3)));

    // Kind 2 has no slot: the groups answer, nothing is remembered, and a
    // choice for it is refused.
    EXPECT_EQ(db.machines.At(3), db.GetMachine(2, true));
    EXPECT_EQ(-1, db.setup.GetMachineIndex(2));
    // Takes a position and a kind, and answers with the position in force afterwards, here -1
    // because kind 2 has none to remember.
    EXPECT_EQ(-1, db.SetCurrentMachine(3, 2));
    EXPECT_EQ(-1, db.setup.GetMachineIndex(2));
    EXPECT_EQ(nullptr, db.GetMachine(7, true));

    // An empty or missing slot changes nothing.
    db.machines.InsertAt(nullptr, -1);
    // Position 4 is the empty slot just added and 99 lies beyond the list. Both calls answer 1,
    // the choice that still stands.
    EXPECT_EQ(1, db.SetCurrentMachine(4, 1));
    EXPECT_EQ(1, db.SetCurrentMachine(99, 1));
    EXPECT_EQ(1, db.setup.GetMachineIndex(1));

    // A remembered index beyond the list: the groups' machine, remembered
    // only when asked.
    db.setup.SetMachine(1, 9, VokText(u"Gone"));
    EXPECT_EQ(db.machines.At(1), db.GetMachine(1, false));
    EXPECT_EQ(9, db.setup.GetMachineIndex(1));
    // Asked to remember, the call replaces both the position 9 and the name Gone, so the two stay
    // in step.
    EXPECT_EQ(db.machines.At(1), db.GetMachine(1, true));
    EXPECT_EQ(1, db.setup.GetMachineIndex(1));
    EXPECT_EQ(u"Shear", Text(db.setup.GetMachineName(1)));
}

TEST(VokDatabaseMachinesTest, MachineOfKindComesFromTheGroupsInOrder)
{
    // The expected value is a position in the machine list: P 0, Q 1, R 2, Z 3, Loose 4. In the
    // first row group A holds P and Q, both of kind 1, and the later one wins, giving 1; group B
    // is not consulted. In the second row A holds only Z of kind 0, so B's R gives 2.
    struct Case
    {
        const char* what;
        std::initializer_list<const char16_t*> groupA;
        std::initializer_list<const char16_t*> groupB;
        int32_t kind;
        int32_t expected;
    };
    // Machines: P kind 1, Q kind 1, R kind 1, Z kind 0, Loose kind 4 (no group).
    const Case cases[] = {
        {"last of the kind in the first group", {u"P", u"Q"}, {u"R"}, 1, 1},
        {"first group without the kind skipped", {u"Z"}, {u"R"}, 1, 2},
        {"missing names passed over", {u"Nobody", u"P"}, {}, 1, 0},
        {"names matched without case", {u"q"}, {}, 1, 1},
        {"machine in no group never found", {u"P"}, {u"Z"}, 4, -1},
        {"no group holds the kind", {u"P"}, {u"Q"}, 0, -1},
    };
    for (const Case& c : cases) {
        // A new database for each row, so that groups of an earlier row cannot answer.
        InstalledDatabase installed;
        VokDatabase& db = installed.Database();
        AddMachine(db, u"P", 1);
        AddMachine(db, u"Q", 1);
        AddMachine(db, u"R", 1);
        AddMachine(db, u"Z", 0);
        AddMachine(db, u"Loose", 4);
        AddGroup(db, u"A", c.groupA);
        AddGroup(db, u"B", c.groupB);
        EXPECT_EQ(c.expected, db.FindMachineOfKind(c.kind)) << c.what;
    }

    // On a database that is not the one in use nothing is found.
    InstalledDatabase installed;
    // The same kind of machine and group that would be found in the installed database, but this
    // one was never made current.
    VokDatabase other;
    AddMachine(other, u"P", 1);
    AddGroup(other, u"A", {u"P"});
    EXPECT_EQ(-1, other.FindMachineOfKind(1));
}

TEST(VokDatabaseMachinesTest, ToolsAndCutTypes)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    MachineInfo* first = AddMachine(db, u"First", 0);
    MachineInfo* second = AddMachine(db, u"Second", 0);
    MachineInfo* shear = AddMachine(db, u"Shear", 1);
    first->AddTool(u"Small nozzle", u"CT1");
    second->AddTool(u"Marker pen", u"MT2");
    shear->AddTool(u"Blade", u"BT1");

    // The part in brackets is ignored, so the code matches MT2. The tool sits on the second
    // machine of kind 0, so all machines of the kind are searched, but not the shear, which is of
    // kind 1.
    EXPECT_TRUE(db.HasToolCode(u"MT2(3mm)", 0));
    EXPECT_FALSE(db.HasToolCode(u"BT1", 0));
    EXPECT_TRUE(db.HasToolCode(u"BT1", 1));

    VokText name;
    // The first machine lacks this tool; the name comes from another machine of the same kind.
    // With no machine given, as in the next call, the search covers the kind from the start.
    db.GetToolName(name, u"MT2", first, 0);
    EXPECT_EQ(u"Marker pen", Text(name));
    db.GetToolName(name, u"CT1", nullptr, 0);
    EXPECT_EQ(u"Small nozzle", Text(name));
    // A code unknown to the kind empties the text, so the name of the previous call does not
    // linger.
    db.GetToolName(name, u"BT1", nullptr, 0);
    EXPECT_TRUE(name.IsEmpty());

    struct Case
    {
        const char16_t* code;
        bool wide;
        int32_t expected;
    };
    // The first two letters decide and case matters: GT1 gives 7 and UT9 gives 8, but ct1 is
    // unknown. An unknown, short or null code gives 6, or 9 when wide is set. The flag affects
    // only that fallback, since UT9 stays 8 with it.
    const Case cases[] = {{u"G", false, 6}, {u"G", true, 9},   {nullptr, false, 6},
                          {u"GT1", false, 7}, {u"CT", false, 0}, {u"UT9", true, 8},
                          {u"ct1", false, 6}, {u"XY", true, 9},  {u"XY", false, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, db.CutTypeFromCode(c.code, c.wide, 0))
            << VokTestNarrow(c.code ? c.code : u"(null)");
    // The way back from number to code gives the letters alone: GT1 led to 7, and 7 leads to GT.
    db.GetCutTypeCode(name, 7, 0);
    EXPECT_EQ(u"GT", Text(name));
    db.GetCutTypeName(name, 8, 0);
    EXPECT_EQ(IdText(6564), Text(name));
    db.GetCutTypeName(name, 9, 0);
    EXPECT_TRUE(name.IsEmpty());
}

TEST(VokDatabaseMachinesTest, DefaultsMadeOnceForAnEmptyDatabase)
{
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    // Two settings that cannot stand: a tool code no machine has, and a negative lead style, which
    // becomes 0.
    db.setup.toolText1 = u"XX9";
    db.setup.defaultLeadStyle = -4;
    db.EnsureDefaults();
    // The second call must find what the first one made; otherwise there would be two groups,
    // machines and decoilers below.
    db.EnsureDefaults();
    ASSERT_EQ(1, db.machineGroups.GroupCount());
    EXPECT_EQ(IdText(1664), Text(db.machineGroups.GetGroup(0)->Name()));
    ASSERT_EQ(1, db.machines.Count());
    EXPECT_EQ(0, db.machines.At(0)->kind);
    // The first free default name: text 136 alone while no folder has it.
    EXPECT_EQ(IdText(136), Text(db.machines.At(0)->name));
    EXPECT_EQ(db.machines.At(0), db.machineGroups.GetGroup(0)->GetMachine(0));
    EXPECT_EQ(1, db.machineGroups.GetGroup(0)->MachineCount());
    EXPECT_EQ(0, db.setup.GetMachineIndex(0));
    EXPECT_EQ(0, db.machines.At(0)->FindTool(u"NT0", false));
    EXPECT_EQ(1, db.decoilers.Count());
    EXPECT_EQ(u"Default", Text(db.GetDecoiler()->name));
    EXPECT_EQ(0, db.setup.defaultLeadStyle);
    // A tool code no machine knows becomes the first cut type's code; a
    // known one stays.
    EXPECT_EQ(u"CT", Text(db.setup.toolText1));
    // NT0 is the first tool of the default machine, so this code is known and must survive another
    // call.
    db.setup.toolText1 = u"NT0";
    db.EnsureDefaults();
    EXPECT_EQ(u"NT0", Text(db.setup.toolText1));
}

TEST(VokDatabaseMachinesTest, DecoilerFolderGivesTheFirstThatReads)
{
    // Declared first and therefore destroyed last, so the sandbox outlives the database and the
    // right that are used within it.
    SettingsSandbox box;
    InstalledDatabase installed;
    DatabaseRight right(true);
    VokDatabase& db = installed.Database();
    const VokText folder = SettingsSandbox::Folder(9) + u"DECOILER/";

    // Nothing there: no decoiler, still success.
    EXPECT_EQ(1, db.LoadDecoilers());
    EXPECT_EQ(nullptr, db.GetDecoiler());

    DecoilerMachine coil(u"Coil");
    coil.fileExtension = u"NC1";
    // Keys and values are parallel lists: key 8 and value 1 share position 0. GetOption(8) must
    // give 1 again after loading.
    coil.optionKeys.InsertAt(8, -1);
    coil.optionValues.InsertAt(1, -1);
    ASSERT_TRUE(coil.Save());
    // Stored under another file name, the machine takes the file's name.
    VokFile saved((folder + u"Coil.VOK").CStr());
    ASSERT_TRUE(saved.MoveTo((folder + u"Line.vok").CStr(), false, nullptr, false));
    // A file that cannot be read is passed over without a message, and the search goes on to the
    // next one.
    SettingsSandbox::WriteText(folder + u"Broken.vok", "damaged decoiler");

    EXPECT_EQ(1, db.LoadDecoilers());
    ASSERT_EQ(1, db.decoilers.Count());
    EXPECT_EQ(u"Line", Text(db.GetDecoiler()->name));
    EXPECT_EQ(u"NC1", Text(db.GetDecoiler()->fileExtension));
    EXPECT_EQ(1, db.GetDecoiler()->GetOption(8));
    EXPECT_TRUE(SettingsSandbox::Messages().empty());

    // Two good files: one decoiler only, and loading again replaces it.
    DecoilerMachine second(u"Second");
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(1, db.LoadDecoilers());
    ASSERT_EQ(1, db.decoilers.Count());
    // Either name is accepted, because which file is met first depends on the order in which the
    // folder is listed.
    std::set<std::u16string> names = {u"Line", u"Second"};
    EXPECT_EQ(1u, names.count(Text(db.GetDecoiler()->name)));
}

TEST(VokDatabaseMachinesTest, EveryFilterFileGivesAnEntry)
{
    SettingsSandbox box;
    InstalledDatabase installed;
    VokDatabase& db = installed.Database();
    // Without a filter folder the count is 0. Later each file counts whatever its extension, and
    // the entry keeps the full file name.
    EXPECT_EQ(0, db.LoadFilters());
    const VokText folder = SettingsSandbox::Folder(9) + u"FILTERS/";
    SettingsSandbox::MakeFolder(folder);
    SettingsSandbox::WriteText(folder + u"Fine.flt", "x");
    SettingsSandbox::WriteText(folder + u"coarse", "y");
    SettingsSandbox::WriteText(folder + u"Third.VOK", "z");
    EXPECT_EQ(3, db.LoadFilters());
    std::set<std::u16string> names;
    for (int32_t i = 0; i < db.filters.Count(); ++i)
        names.insert(Text(db.filters.At(i)->name));
    EXPECT_EQ((std::set<std::u16string>{u"Fine.flt", u"coarse", u"Third.VOK"}), names);
    // Loading again gives 3, not 6: the earlier entries do not add to the count.
    EXPECT_EQ(3, db.LoadFilters());
}

TEST(VokDatabaseMachinesTest, DecoilerOptionLookup)
{
    struct Case
    {
        std::initializer_list<int32_t> keys;
        std::initializer_list<int32_t> values;
        int32_t key;
        int32_t expected;
    };
    // Key 8 occurs twice in the first two rows. Found at the very first position, it gives way to
    // a later match, so 8,3,8 yields the last value, 0. Found further on, the first match stands,
    // so 3,8,8 yields 5. A key without a value at its position, or no key at all, yields 0.
    const Case cases[] = {
        {{8, 3, 8}, {1, 2, 0}, 8, 0},
        {{3, 8, 8}, {2, 5, 0}, 8, 5},
        {{8}, {4}, 8, 4},
        {{3, 8}, {2}, 8, 0},
        {{3}, {2}, 8, 0},
    };
    for (const Case& c : cases) {
        DecoilerMachine decoiler;
        for (int32_t k : c.keys)
            decoiler.optionKeys.InsertAt(k, -1);
        for (int32_t v : c.values)
            decoiler.optionValues.InsertAt(v, -1);
        EXPECT_EQ(c.expected, decoiler.GetOption(c.key));
    }
}

TEST(VokDatabaseMachinesTest, MachineGroupsStoredAndFilledWhenEmpty)
{
    SettingsSandbox box;
    InstalledDatabase installed;
    DatabaseRight right(true);
    VokDatabase& db = installed.Database();
    SettingsSandbox::MakeFolder(SettingsSandbox::Folder(9));
    AddMachine(db, u"Plasma", 0);
    AddMachine(db, u"Shear", 1);

    // Refused while the database is a job's archived copy.
    AddGroup(db, u"Cutting", {u"Plasma"});
    EXPECT_FALSE(db.machineGroups.Save());
    db.SetArchived(false);
    // The empty slot must be stored as well: it reads back as a null group 1, and Bending stays at
    // position 2.
    db.machineGroups.groups.InsertAt(nullptr, -1);   // an empty slot
    AddGroup(db, u"Bending", {});
    ASSERT_TRUE(db.machineGroups.Save());

    // A group naming a machine: read as written, other machines left out.
    MachineGroupInfo read;
    ASSERT_TRUE(read.Load(true));
    ASSERT_EQ(3, read.GroupCount());
    EXPECT_EQ(u"Cutting", Text(read.GetGroup(0)->Name()));
    EXPECT_EQ(nullptr, read.GetGroup(1));
    EXPECT_EQ(0, read.GetGroup(2)->MachineCount());
    EXPECT_EQ(1, read.GetGroup(0)->MachineCount());
    EXPECT_EQ(2, read.FindGroup(u"bending"));

    // Groups without any name: every machine goes into the default group.
    read.GetGroup(0)->RemoveMachine(u"PLASMA");
    db.machineGroups.Assign(read);
    ASSERT_TRUE(db.machineGroups.Save());
    ASSERT_TRUE(read.Load(false));
    // The three stored slots stay, empty one included, and the default group follows at position 3
    // with both Plasma and Shear.
    ASSERT_EQ(4, read.GroupCount());
    MachineGroup* fallback = read.GetGroup(3);
    EXPECT_EQ(IdText(1664), Text(fallback->Name()));
    ASSERT_EQ(2, fallback->MachineCount());
    EXPECT_EQ(db.machines.At(1), fallback->GetMachine(1));
    // A name listed already, in another case, is not added twice.
    EXPECT_EQ(-1, fallback->AddMachine(u"shear"));
    EXPECT_EQ(2, fallback->MachineCount());
}
