/*
 * Exercises the numbered layer table and the editor dialog's model on top of it. A layer is known
 * by its slot number, starting at 1, so deleting leaves a hole and later layers keep their
 * numbers. The helpers build layers, place them in slots and flatten a database to one string, so
 * a single comparison covers order, holes and contents. The persistence cases push such databases
 * through the archive, the section file and the whole-database stream. The editor cases first
 * build the tag choices, then show a tab, then change rows, and only Accept carries the result
 * into the target database.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>
#include <windows.h>

#include "app/UserInfo.h"
#include "core/ByteBuffer.h"
#include "database/LayerDatabase.h"
#include "database/cad/LayerTableEdit.h"
#include "database/tests/DatabaseTestSupport.h"
#include "manufacture/machines/MachineInfo.h"
#include "persist/StoreArchive.h"

namespace {

// Allocates a layer that the caller passes on to a database through Add or Append. A layer that
// goes into no database, like the probe in the search test, has to be held by a smart pointer
// instead.
LayerInfo* Layer(const char16_t* name, const char16_t* tag, const char16_t* description,
                 int32_t kind = 0)
{
    LayerInfo* layer = new LayerInfo(name, tag, description, RGBColour(), -3, nullptr);
    layer->LineType = kind;
    return layer;
}

// Takes the number from FreeSlot first, so a hole is filled before the table grows. With slots
// A,-,C the next layer gets 2, and the one after that gets 4.
int32_t Add(LayerDatabase& db, LayerInfo* layer)
{
    const int32_t n = db.FreeSlot();
    db.SetLayer(n, layer);
    return n;
}

// Appends behind every slot, holes included.
void Append(LayerDatabase& db, LayerInfo* layer)
{
    // Index -1 means the end of the array. Passing null creates a trailing hole, which Add could
    // not do, and a following Append still lands behind it.
    db.slots.InsertAt(layer, -1);
}

// Slot contents by description, "-" for an empty slot.
std::string Slots(LayerDatabase& db)
{
    std::string s;
    // Count(true) includes the holes, so the loop reaches layers behind a deleted one. The raw
    // GetLayer returns null for a hole instead of the placeholder, and that null becomes the "-".
    for (int32_t n = 1; n <= db.Count(true); ++n) {
        LayerInfo* layer = db.GetLayer(n, true);
        s += (n > 1 ? "," : "") + (layer ? VokTestNarrow(layer->Description.CStr()) : "-");
    }
    return s;
}

// Walks the slots as Slots does but prints the tags, because the editor tests change tags while
// the descriptions stay the same.
std::string Tags(LayerDatabase& db)
{
    std::string s;
    for (int32_t n = 1; n <= db.Count(true); ++n) {
        LayerInfo* layer = db.GetLayer(n, true);
        s += (n > 1 ? "," : "") + (layer ? VokTestNarrow(layer->Tag.CStr()) : "-");
    }
    return s;
}

// A layer record of the old layout: no marker, no attribute object.
class OldLayer : public Storable
{
public:
    explicit OldLayer(int32_t colour) : colour(colour) {}
    // Answers with the id of LayerInfo, so the archive accepts this record when it is read back
    // into a real LayerInfo.
    uint32_t ClassId() const override { return LayerInfo::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        // The order of the transfers is the record layout: three texts, the colour number, then
        // six integers. Moving one would shift every value read after it.
        VokText name(u"old"), tag(u"CT"), description(u"Old");
        archive.TransferText(name);
        archive.TransferText(tag);
        archive.TransferText(description);
        archive.TransferInt32(colour);
        // The values are mixed so that a reader that skips or shifts a flag shows up: the test
        // expects 0 in DoPoints and 1 in LineType afterwards.
        int32_t flags[6] = {1, 1, 0, 1, 0, 1};
        for (int32_t& f : flags)
            archive.TransferInt32(f);
        archive.EndObject();
    }
    int32_t colour;
};

} // namespace

TEST(LayerDatabaseTest, MissingLayersGiveThePlaceholderUnlessRaw)
{
    InstalledDatabase installed;
    LayerDatabase db;
    for (int i = 0; i < 5; ++i)
        Add(db, Layer(u"L", u"NT0", u"L"));
    // Slot 5 stays occupied, so 4 is a hole inside the range, while 7 and -1 lie outside it. All
    // three get the same starred name; number 0 gets the name without the star.
    db.Delete(4);
    struct Case
    {
        int32_t number;
        const char16_t* name;
    } cases[] = {{0, u"#38"}, {7, u"#38*"}, {4, u"#38*"}, {-1, u"#38*"}};
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, db.GetLayer(c.number, true)) << c.number;
        LayerInfo* shown = db.GetLayer(c.number, false);
        // One placeholder object serves every missing number and GetLayer rewrites its name, so
        // the name has to be checked before the next request.
        EXPECT_EQ(&db.placeholder, shown) << c.number;
        EXPECT_EQ(std::u16string(c.name), Text(shown->Name)) << c.number;
    }
    // For an occupied slot the raw flag makes no difference: both calls return the stored layer
    // itself.
    EXPECT_EQ(db.GetLayer(5, true), db.GetLayer(5, false));
}

TEST(LayerDatabaseTest, NumbersNeverMoveAndFreedSlotsAreReused)
{
    LayerDatabase db;
    Add(db, Layer(u"a", u"NT0", u"A"));
    Add(db, Layer(u"b", u"NT0", u"B"));
    Add(db, Layer(u"c", u"NT0", u"C"));
    EXPECT_TRUE(db.Delete(2));
    // A hole cannot be deleted again, and 0 and 4 are just outside the numbers 1 to 3. Each of
    // these calls reports false and leaves the slots as they were.
    EXPECT_FALSE(db.Delete(2));
    EXPECT_FALSE(db.Delete(0));
    EXPECT_FALSE(db.Delete(4));
    EXPECT_EQ("A,-,C", Slots(db));
    EXPECT_EQ(3, db.Count(true));
    // Count(false) leaves the hole out, so it gives 2 where Count(true) gives 3. It must not be
    // used as the upper bound of a loop over layer numbers.
    EXPECT_EQ(2, db.Count(false));
    EXPECT_EQ(2, Add(db, Layer(u"d", u"NT0", u"D")));
    EXPECT_EQ(4, Add(db, Layer(u"e", u"NT0", u"E")));
    EXPECT_EQ("A,D,C,E", Slots(db));
}

TEST(LayerDatabaseTest, FindsByNameDescriptionEqualityAndIdentity)
{
    LayerDatabase db;
    Add(db, Layer(u"", u"CT", u"Cut"));
    // The hole at number 2 makes every search step over an empty slot, and it puts the two marking
    // layers at 3 and 4, so a result that ignored holes would be one too low.
    Append(db, nullptr);
    LayerInfo* marks = Layer(u"Marks", u"MT", u"Marking");
    Append(db, marks);
    LayerInfo* second = Layer(u"MARKS", u"PT", u"Marking");
    Append(db, second);

    // Letter case is ignored, so both "Marks" and "MARKS" match, and the lower slot wins. The
    // description search below behaves the same way.
    EXPECT_EQ(marks, db.FindByName(u"marks"));
    EXPECT_EQ(nullptr, db.FindByName(u""));   // even though layer 1 has no name
    EXPECT_EQ(nullptr, db.FindByName(nullptr));
    EXPECT_EQ(marks, db.FindByDescription(u"MARKING"));
    EXPECT_EQ(nullptr, db.FindByDescription(u"none"));

    std::unique_ptr<LayerInfo> probe(Layer(u"x", u"PT", u"Marking"));
    // The probe carries tag PT, as layer 4 does. With 0 the tag is not compared and layer 3, tag
    // MT, already matches; with 1 layer 3 drops out and 4 is returned.
    EXPECT_EQ(3, db.FindEqual(probe.get(), 0));   // description and kind only
    EXPECT_EQ(4, db.FindEqual(probe.get(), 1));   // the tag too
    probe->LineType = 1;
    // Changing the kind alone is enough to lose both matches. Since numbers start at 1, a result
    // of 0 can stand for "not found".
    EXPECT_EQ(0, db.FindEqual(probe.get(), 0));
    EXPECT_EQ(0, db.FindEqual(nullptr, 0));

    // IndexOf is given the very objects that were appended, and its numbers count the hole too. An
    // object outside the database and a null pointer both give 0.
    EXPECT_EQ(4, db.IndexOf(second));
    EXPECT_EQ(3, db.IndexOf(marks));
    EXPECT_EQ(0, db.IndexOf(probe.get()));
    EXPECT_EQ(0, db.IndexOf(nullptr));
}

TEST(LayerDatabaseTest, StoredDatabaseKeepsHolesAndDropsTrailingEmptySlots)
{
    LayerDatabase db;
    LayerInfo* first = Layer(u"Cut", u"CT1", u"Outer cut");
    first->attributes.colour = RGBColour(10, 20, 30);
    first->attributes.lineWeight = 35;
    first->attributes.lineStyle = u"Dashed";
    first->Visible = 0;
    first->DoText = 2;
    Add(db, first);
    Add(db, Layer(u"gap", u"NT0", u"gap"));
    Add(db, Layer(u"Show", u"NT0", u"Display", 2));
    Add(db, Layer(u"t1", u"NT0", u"t1"));
    Add(db, Layer(u"t2", u"NT0", u"t2"));
    // Leaves one hole in the middle and two at the end, so both rules of the stored form can be
    // seen in one pass.
    db.Delete(2);
    db.Delete(4);
    db.Delete(5);

    LayerDatabase back;
    // Reading has to replace what the target already holds; if it appended, this layer would still
    // be in slot 1.
    Add(back, Layer(u"stale", u"NT0", u"stale"));
    EXPECT_EQ(0u, StoreRoundTrip(db, back));
    // Five slots come back as three: the empty slots 4 and 5 are cut off, but the hole at 2 is
    // kept, since without it "Display" would move from number 3 to 2.
    EXPECT_EQ("Outer cut,-,Display", Slots(back));
    LayerInfo* cut = back.GetLayer(1, true);
    EXPECT_EQ(u"Cut", Text(cut->Name));
    EXPECT_EQ(u"CT1", Text(cut->Tag));
    EXPECT_EQ(RGBColour(10, 20, 30).Word(), cut->attributes.colour.Word());
    EXPECT_EQ(35, cut->attributes.lineWeight);
    EXPECT_EQ(u"Dashed", Text(cut->attributes.lineStyle));
    EXPECT_EQ(0, cut->Visible);
    EXPECT_EQ(2, cut->DoText);
    EXPECT_EQ(2, back.GetLayer(3, true)->LineType);
}

TEST(LayerDatabaseTest, OldLayerRecordsTakeTheirColourFromTheDefaultPalette)
{
    struct Case
    {
        int32_t number;
        // The negative number -3 also finds a palette entry, pure green, instead of being refused
        // or falling back to a default.
        uint32_t colour;
    } cases[] = {
        {1, RGBColour(255, 0, 0).Word()},    {-3, RGBColour(0, 255, 0).Word()},
        {7, RGBColour(0, 0, 0).Word()},      {15, RGBColour(152, 76, 76).Word()},
        {251, RGBColour(42, 42, 42).Word()},
    };
    for (const Case& c : cases) {
        OldLayer old(c.number);
        LayerInfo back;
        // None of the cases expects this colour, so a read that left the colour alone would fail
        // the comparison below.
        back.attributes.colour = RGBColour(1, 2, 3);
        EXPECT_EQ(0u, StoreRoundTrip(old, back)) << c.number;
        EXPECT_EQ(c.colour, back.attributes.colour.Word()) << c.number;
        EXPECT_EQ(u"Old", Text(back.Description));
        EXPECT_EQ(0, back.DoPoints);
        EXPECT_EQ(1, back.LineType);
    }
}

TEST(LayerDatabaseTest, FileSavesOnlyWithTheRightAndAFailedLoadKeepsTheLayers)
{
    InstalledDatabase installed;
    installed.Database().SetArchived(false);
    DatabaseFolder folder(u"layers_file_");
    LayerDatabase db;
    Add(db, Layer(u"Cut", u"CT", u"Cut"));
    // A hole between two layers, so that the file has to keep "Mark" at number 3.
    Append(db, nullptr);
    Append(db, Layer(u"Mark", u"MT", u"Mark"));
    // Everything below depends on the saved bytes, so a failed save ends the test here.
    ASSERT_TRUE(db.SaveToFile());
    const std::string saved = folder.Read(u"layers.VOK");
    ASSERT_NE("<missing>", saved);

    LayerDatabase loaded;
    EXPECT_TRUE(loaded.LoadFromFile(true));
    EXPECT_EQ("Cut,-,Mark", Slots(loaded));
    // The shared helper knows nothing of layers. It gets the good bytes, the filled database, the
    // load and save calls, and Slots as a way to turn the contents into comparable text.
    ExpectSectionFileGuards(
        installed, folder, u"layers.VOK", saved, loaded,
        [&](bool report) { return loaded.LoadFromFile(report); },
        [&] { return loaded.SaveToFile(); }, [](LayerDatabase& db) { return Slots(db); });
}

TEST(LayerDatabaseTest, DatabaseSavesLoadsAndStreamsItsLayers)
{
    DatabaseFolder folder(u"layers_db_");
    InstalledDatabase source;
    source.Database().SetArchived(false);
    ASSERT_NE(nullptr, source.Database().layers);
    Add(*source.Database().layers, Layer(u"Cut", u"CT", u"Cut"));
    Append(*source.Database().layers, nullptr);
    Append(*source.Database().layers, Layer(u"Show", u"NT0", u"Show", 1));
    DynArray<int32_t> ids;
    // Only the layer section is listed, so the save is directed at that section alone.
    ids.InsertAt(VokDatabase::SectionLayers, -1);
    EXPECT_TRUE(source.Database().SaveSections(&ids, 0, nullptr));
    EXPECT_NE("<missing>", folder.Read(u"layers.VOK"));

    InstalledDatabase loaded;
    // A second database reads the section back from the folder, so the result can't come from
    // objects still held by the first one.
    loaded.Database().LoadAll(nullptr);
    EXPECT_EQ("Cut,-,Show", Slots(*loaded.Database().layers));

    // The whole-database stream carries them as well.
    InstalledDatabase streamed;
    EXPECT_EQ(0u, StoreRoundTrip(source.Database(), streamed.Database()));
    EXPECT_EQ("Cut,-,Show", Slots(*streamed.Database().layers));
}

namespace {

// A database with one profile-cutting machine whose tools are listed, and
// the setup's default tool tag.
class TagChoiceDatabase
{
public:
    // A null tag leaves the database without any machine. Any other tag, even an empty one,
    // becomes the setup's default and brings in the two machines with their tools.
    explicit TagChoiceDatabase(const char16_t* defaultTag)
    {
        VokDatabase& db = m_installed.Database();
        // Machines already present would add their own tools to the choices, so the list is
        // emptied before anything else.
        db.machines.DeleteAll();
        if (!defaultTag)
            return;
        db.setup.toolText1 = defaultTag;
        MachineInfo* machine = new MachineInfo();
        machine->kind = 0;
        machine->name = u"Plasma";
        machine->AddTool(u"Null", u"NT0");
        machine->AddTool(u"Torch", u"CT2");
        machine->AddTool(u"Pen", u"MT1");
        machine->AddTool(u"Lower", u"ct9");   // letter case counts
        db.machines.InsertAt(machine, -1);
        MachineInfo* other = new MachineInfo();
        other->kind = 1;
        other->name = u"Other";
        other->AddTool(u"Torch", u"CT5");     // the same display text is listed once
        other->AddTool(u"Drill", u"DT1");
        db.machines.InsertAt(other, -1);
        // Has to come after the insertions, because it refers to a machine that must already be in
        // the list.
        db.SetCurrentMachine(0, 0);
    }
    VokDatabase& Database() { return m_installed.Database(); }

private:
    InstalledDatabase m_installed;
};

// Gives "text=tag" pairs joined by "|", so one string shows the wording, the tag and the position
// of each choice.
std::string Choices(const LayerTableEdit& edit)
{
    std::string s;
    for (int32_t i = 0; i < edit.ChoiceCount(); ++i)
        s += (i ? "|" : "") + VokTestNarrow(edit.ChoiceText(i).CStr()) + "=" +
             VokTestNarrow(edit.ChoiceTag(i).CStr());
    return s;
}

} // namespace

TEST(LayerDatabaseTest, TagChoiceListsCutTypesAndToolsWithTheDefaultFirst)
{
    {
        TagChoiceDatabase none(nullptr);
        LayerDatabase layers;
        LayerTableEdit edit(layers);
        edit.BuildTagChoice(none.Database());
        // With no machine there is nothing to offer but the NT0 entry.
        EXPECT_EQ("#43=NT0", Choices(edit));
    }
    TagChoiceDatabase db(u"MT1");
    LayerDatabase layers;
    LayerTableEdit edit(layers);
    edit.BuildTagChoice(db.Database());
    // The default MT1 moves to the front and is not repeated behind the general MT entry. Other
    // tools follow the general entry of their two-letter type: Torch after CT, Drill after DT.
    // "Lower" is missing because ct9 matches no type, and the second Torch, CT5, is missing
    // because its text equals that of CT2.
    EXPECT_EQ("Pen #219=MT1|#43=NT0|#1604 #218=CT|Torch #218=CT2|#1604 #219=MT|"
              "#1604 #220=PT|#1604 #221=BT|#1604 #222=DT|Drill #222=DT1|#1604 #223=TT|"
              "#1604 #224=NT|#1604 #6128=GT|#1604 #6564=UT",
              Choices(edit));
}

TEST(LayerDatabaseTest, TableEditKeepsUnlistedTagsAndWritesOnlyChangedChoices)
{
    // The null pass offers NT0 as the single choice. The second pass puts CT at entry 0, so the
    // row for an unlisted tag and the row for a real CT show the same index.
    for (const char16_t* defaultTag : {static_cast<const char16_t*>(nullptr), u"CT"}) {
        TagChoiceDatabase db(defaultTag);
        LayerDatabase target;
        Add(target, Layer(u"a", u"CT", u"A"));
        Add(target, Layer(u"b", u"XT7", u"B"));   // in no entry
        Add(target, Layer(u"c", u"NT0", u"C"));
        Add(target, Layer(u"d", u"NT0", u"D", 1));
        LayerTableEdit edit(target);
        edit.BuildTagChoice(db.Database());
        edit.ShowTab(LayerTableEdit::TabTools);
        // The fourth layer is of kind 1 and belongs to the other tab, so four layers give three
        // rows.
        ASSERT_EQ(3, edit.RowCount());
        EXPECT_EQ(0, *edit.RowChoice(1));   // the unlisted tag shows entry 0

        // Untouched rows keep their tags, whatever entry 0 is.
        edit.Accept(target);
        // Accept writes a row only if its choice differs from the one first shown. Otherwise XT7,
        // displayed as entry 0, would turn into NT0 in one pass and into CT in the other.
        EXPECT_EQ("CT,XT7,NT0,NT0", Tags(target));

        // A changed choice is written.
        const int32_t nt0 = edit.FindTag(VokText(u"NT0"));
        *edit.RowChoice(0) = nt0;
        // Without machines the list has no CT entry to pick, so only row 0 is touched in that
        // pass.
        if (edit.ChoiceCount() > 1)
            *edit.RowChoice(2) = edit.FindTag(VokText(u"CT"));
        edit.Accept(target);
        // Without a machine "CT" is unlisted too: picking entry 0 changes nothing.
        EXPECT_EQ(defaultTag ? "NT0,XT7,CT,NT0" : "CT,XT7,NT0,NT0", Tags(target));
    }
}

TEST(LayerDatabaseTest, TableEditRowsFollowTheTabsThroughAddsAndDeletes)
{
    InstalledDatabase installed;
    TagChoiceDatabase db(u"");
    LayerDatabase target;
    Add(target, Layer(u"a", u"CT", u"A"));
    Add(target, Layer(u"b", u"MT", u"B"));
    Add(target, Layer(u"c", u"PT", u"C"));
    Add(target, Layer(u"s", u"NT0", u"Shown", 1));
    Add(target, Layer(u"t", u"NT0", u"Slice", 2));
    LayerTableEdit edit(target);
    edit.BuildTagChoice(db.Database());
    edit.ShowTab(LayerTableEdit::TabTools);
    ASSERT_EQ(3, edit.RowCount());
    const int32_t bt = edit.FindTag(VokText(u"BT"));
    const int32_t dt = edit.FindTag(VokText(u"DT"));
    *edit.RowChoice(0) = bt;
    *edit.RowChoice(2) = dt;

    // Deleting the middle row keeps each remaining choice with its layer.
    EXPECT_TRUE(edit.DeleteRow(1));
    // Two rows are left, 0 and 1, so row 2 no longer exists and nothing is deleted.
    EXPECT_FALSE(edit.DeleteRow(2));
    ASSERT_EQ(2, edit.RowCount());
    // Row numbers close up but layer numbers don't: row 1 now shows layer 3, still with the DT
    // chosen when it was row 2.
    EXPECT_EQ(3, edit.RowLayerNumber(1));
    EXPECT_EQ(dt, *edit.RowChoice(1));

    // Switching tabs stores the choices; the second tab lists kinds 1 and 2.
    edit.ShowTab(LayerTableEdit::TabOthers);
    ASSERT_EQ(2, edit.RowCount());
    // This tab has no tag column, so there is no choice to point at, and callers must expect null
    // here.
    EXPECT_EQ(nullptr, edit.RowChoice(0));
    EXPECT_EQ(4, edit.RowLayerNumber(0));
    EXPECT_EQ(5, edit.RowLayerNumber(1));

    // A new layer takes the freed number and the kind and tag of the tab.
    EXPECT_EQ(2, edit.AddLayer());
    LayerInfo* added = edit.Working().GetLayer(2, true);
    // The number in the name is the new row count of the tab, padded to two places: two rows plus
    // this one give " 3". The layer number, 2, plays no part in it.
    EXPECT_EQ(u"#4040 3", Text(added->Name));
    EXPECT_EQ(u"#4040 3", Text(added->Description));
    EXPECT_EQ(u"NT0", Text(added->Tag));
    EXPECT_EQ(1, added->LineType);
    EXPECT_EQ(1, added->Visible);
    EXPECT_EQ(-3, added->attributes.lineWeight);

    edit.ShowTab(LayerTableEdit::TabTools);
    for (int i = 0; i < 9; ++i)
        edit.AddLayer();
    // Layers 1 and 3 plus nine new ones. Layer 2 is taken by the other tab, so the new ones get
    // the numbers 6 to 14.
    ASSERT_EQ(11, edit.RowCount());
    EXPECT_EQ(u"#404011", Text(edit.RowLayer(10)->Name));
    EXPECT_EQ(u"NT0", Text(edit.RowLayer(10)->Tag));   // the first entry's tag
    EXPECT_EQ(0, edit.RowLayer(10)->LineType);

    // Cancel: nothing reached the target; OK copies the working layers.
    EXPECT_EQ("A,B,C,Shown,Slice", Slots(target));
    edit.Accept(target);
    EXPECT_EQ(14, target.Count(true));
    // The first 17 characters cover the five original slots. BT and DT were set before the tab
    // changed, so they also show that ShowTab stored them.
    EXPECT_EQ("BT,NT0,DT,NT0,NT0", Tags(target).substr(0, 17));
    EXPECT_EQ(u"#4040 3", Text(target.GetLayer(2, true)->Name));
}
