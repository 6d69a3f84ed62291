/*
 * Tests the damper record against a database holding two dampers, Iris as 1 and Blade as 2. The
 * fixture replaces both the current database and the source of interface texts, so placeholder
 * names are predictable, and restores both afterwards. The tests cover name lookup, sizes,
 * placement, script keys and streaming; the last one maps a connector's material between two
 * databases.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>

#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/DamperDatabase.h"
#include "item/ConnDef.h"
#include "item/DamperDef.h"
#include "item/ItemClasses.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

const char16_t* NumberedTexts(int32_t id)
{
    // Text 38 is the placeholder name; another id shows up as a question mark in a failed
    // comparison.
    return id == 38 ? u"None" : u"?";
}

// A database with two dampers installed as the one in use.
class DamperDefTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = VokDatabase::GetCurrentOverride();
        // The call returns the source it replaces, which TearDown puts back.
        m_texts = SetUiTextSource(NumberedTexts);
        VokDatabase::RegisterStoredClasses();
        RegisterDatabaseClasses();
        RegisterItemClasses();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        iris = new DamperInfo();
        iris->name = u"Iris";
        // The clearance of 10 is what ClearSize takes off, and the gauge of 18 is what a new
        // record copies; Blade keeps its defaults for contrast.
        iris->bladeClearance = 10;
        iris->bladeGauge = 18;
        iris->developBlade = 1;
        iris->axisAngle = 0;
        m_database.dampers->Add(iris);
        blade = new DamperInfo();
        blade->name = u"Blade";
        m_database.dampers->Add(blade);
    }
    void TearDown() override
    {
        VokDatabase::SetCurrent(m_previous);
        SetUiTextSource(m_texts);
    }

    VokDatabase m_database;
    VokDatabase* m_previous = nullptr;
    UiTextSource m_texts = nullptr;
    DamperInfo* iris = nullptr;
    DamperInfo* blade = nullptr;
};

std::u16string Text(const VokText& text)
{
    // Turns a null text into an empty string, since building a u16string from a null pointer is
    // not allowed.
    return text.CStr() ? text.CStr() : u"";
}

} // namespace

TEST_F(DamperDefTest, GivesItsEntryOrThePlaceholderByName)
{
    EXPECT_EQ(iris, DamperDef(1).GetDamperInfo());
    EXPECT_EQ(u"Iris", Text(DamperDef(1).EntryName()));
    EXPECT_EQ(u"None", Text(DamperDef(0).GetDamperInfo()->name));
    EXPECT_EQ(u"None*", Text(DamperDef(3).GetDamperInfo()->name));
    // Number 3 has just produced the starred name, so this shows that the star does not stick to
    // the placeholder for 0.
    EXPECT_EQ(u"None", Text(DamperDef(0).EntryName())) << "asked again after a missing number";
    EXPECT_EQ(18, DamperDef(1, 0, u"D1").entryValue) << "the blade gauge is copied";
    // Number 9 has no entry to copy a gauge from.
    EXPECT_EQ(0, DamperDef(9).entryValue);
}

TEST_F(DamperDefTest, SizesFollowTheEntry)
{
    struct Case
    {
        // Iris at 300 leaves 300 - 10 = 290. At 8 it leaves -2, so there is still an opening but
        // the damper is not usable; at 0 the result is 0, not -10. Number 5 has no entry and keeps
        // the full 300, while number 0 gives 0.
        int32_t number;
        double fitted;
        double clear;
        bool opening;
        bool usable;
    } cases[] = {
        {1, 300, 290, true, true}, {1, 0, 0, false, false}, {0, 300, 0, false, false},
        {2, 300, 300, false, true}, {1, 8, -2, true, false}, {5, 300, 300, false, true},
    };
    for (const Case& c : cases) {
        DamperDef d(c.number);
        d.fittedSize = c.fitted;
        EXPECT_EQ(c.clear, d.ClearSize()) << c.number << " " << c.fitted;
        EXPECT_EQ(c.opening, d.HasOpening()) << c.number << " " << c.fitted;
        EXPECT_EQ(c.usable, d.IsUsable()) << c.number << " " << c.fitted;
    }
}

TEST_F(DamperDefTest, PlacementSnapsToQuarterTurnsAtRectangularEnds)
{
    ConnDef rect(0, nullptr, 1);
    rect.SetEndSize(600, 300);
    ConnDef round(0, nullptr, 2);
    round.SetEndSize(400, 400);
    DamperDef d(1);
    // Differs from both ends, so a result of 250 shows that the record's own size was used.
    d.size = 250;
    struct Case
    {
        // At the rectangular end 85 goes to 90 and 265 to 270, which swaps 600 x 300 into 300 x
        // 600, while 170 goes to 180 and leaves it as it is. The round end only brings -30 into
        // the range of a full turn, as 330, and without an end 85 stays.
        const ConnDef* end;
        double base;
        double angle, width, height;
    } cases[] = {
        {&rect, 85, 90, 300, 600},  {&rect, 170, 180, 600, 300}, {&rect, 265, 270, 300, 600},
        {&round, -30, 330, 250, 250}, {nullptr, 85, 85, 250, 250},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a value that Placement leaves unset cannot pass on the previous
        // result.
        double w = 0, h = 0, a = 0;
        d.Placement(c.end, c.base, w, h, a);
        EXPECT_DOUBLE_EQ(c.angle, a) << c.base;
        EXPECT_EQ(c.width, w) << c.base;
        EXPECT_EQ(c.height, h) << c.base;
    }
}

TEST_F(DamperDefTest, ScriptKeysReadAndSetTheEntry)
{
    DamperDef d(2);
    // Lower case on purpose, here and in "iris" below: keys and entry names match regardless of
    // case.
    EXPECT_EQ(u"Blade", Text(d.GetProperty(u"value", nullptr).Text()));
    EXPECT_TRUE(d.SetProperty(ScriptValue(u"iris"), u"VALUE", nullptr));
    EXPECT_EQ(1, d.damper);
    EXPECT_FALSE(d.SetProperty(ScriptValue(u"Gate"), u"VALUE", nullptr));
    // A name that is not found is refused and the earlier number stays.
    EXPECT_EQ(1, d.damper);
    ScriptValue number;
    number.SetNumber(-1);
    EXPECT_FALSE(d.SetProperty(number, u"VALUE", nullptr));
    // Numbers lose their fraction, so 7.6 becomes 7. It is accepted although no such entry exists,
    // and the name then reads as the starred placeholder; only the negative number is refused.
    number.SetNumber(7.6);
    EXPECT_TRUE(d.SetProperty(number, u"VALUE", nullptr));
    EXPECT_EQ(7, d.damper);
    EXPECT_EQ(u"None*", Text(d.GetProperty(u"VALUE", nullptr).Text()));
    EXPECT_TRUE(d.SetProperty(ScriptValue(u"NONE"), u"VALUE", nullptr));
    EXPECT_EQ(0, d.damper);

    EXPECT_TRUE(d.SetProperty(ScriptValue(u"yes"), u"LOCKED", nullptr));
    EXPECT_EQ(1, d.locked);
    EXPECT_TRUE(d.GetProperty(u"LOCKED", nullptr).IsTrue());
    // The record has no WIDTH key, so nothing takes the value.
    EXPECT_FALSE(d.SetProperty(ScriptValue(u"1"), u"WIDTH", nullptr));
}

TEST_F(DamperDefTest, StreamAndCloneKeepEveryField)
{
    DamperDef d(1, 2, u"Inlet");
    d.fittedSize = 290;
    d.size = 300;
    d.locked = 1;
    // Unlike the 18 copied from Iris at construction, so the checks would notice if cloning or
    // reading took the gauge from the database again.
    d.entryValue = 1.5;
    std::unique_ptr<DamperDef> copy(d.Clone());
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    // The clone is written rather than the original, so one pass covers Clone and both directions
    // of streaming.
    ASSERT_TRUE(out.WriteObjectToBuffer(copy.get(), block));
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    // The object is created from the class stored in the block, which needs the registration done
    // in SetUp; the cast then checks that it is a damper record.
    std::unique_ptr<Storable> read(in.ReadObjectFromBuffer(block));
    DamperDef* back = dynamic_cast<DamperDef*>(read.get());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(0u, in.ErrorBits());
    EXPECT_EQ(1, back->damper);
    EXPECT_EQ(2, back->end);
    EXPECT_EQ(290, back->fittedSize);
    EXPECT_EQ(300, back->size);
    EXPECT_EQ(1, back->locked);
    EXPECT_EQ(1.5, back->entryValue);
    EXPECT_EQ(u"Inlet", Text(back->name));
}

TEST_F(DamperDefTest, ConnectorMaterialMapsThroughTheConverter)
{
    VokDatabase file;
    MaterialDef* galv = new MaterialDef();
    galv->name = u"Galvanised";
    galv->AddGauge(new GaugeDef(1.0, 20));
    file.materials.AddMaterial(galv);
    // Leaves the target with a single unnamed material at index 0, so the galvanised one cannot be
    // matched by name and is added at index 1.
    m_database.materials.Clear();
    m_database.materials.AddMaterial(new MaterialDef());
    DatabaseConverter converter(&file, &m_database, DatabaseConverter::DirectionToCurrent, nullptr,
                                DatabaseConverter::ModeByName, nullptr);
    ConnDef end;
    // Material indexes start at 0, and -1 means none; index 0 of the file has to come back as 1 in
    // the target.
    end.material = 0;
    EXPECT_EQ(1, end.MapMaterial(converter));
    EXPECT_EQ(1, end.material) << "added beside the target's own material";
    EXPECT_EQ(u"Galvanised", Text(m_database.materials.GetMaterial(1, true)->name));

    ConnDef none;
    EXPECT_EQ(1, none.MapMaterial(converter));
    EXPECT_EQ(-1, none.material);
    ConnDef missing;
    // The file has only material 0, so 4 cannot be mapped and the record falls back to -1.
    missing.material = 4;
    EXPECT_EQ(1, missing.MapMaterial(converter)) << "the record reports done either way";
    EXPECT_EQ(-1, missing.material);
}
