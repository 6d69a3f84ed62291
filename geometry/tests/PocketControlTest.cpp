/*
 * Checks the pocket record: what storage keeps and drops, what Assign copies, and how tool
 * diameters are looked up in a machine. Storage tests write to a memory buffer with one archive
 * and read it with a second. A stand-alone class writes a stream under the same class id but with
 * a false count, to show that the reader refuses it.
 */
#include "testing/VokTest.h"
#include "core/ByteBuffer.h"
#include "geometry/flat/PocketControl.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/machines/ToolInfo.h"
#include "persist/StoreArchive.h"

#include <memory>
#include <vector>

namespace {

// The class is registered first so that the reading archive can create the object from its id. The
// cast gives null when nothing, or something of another class, was read, so callers must test the
// result, which they own. Error bits are handed out only on request.
std::unique_ptr<PocketControl> RoundTrip(PocketControl& record, uint32_t* errors = nullptr)
{
    PocketControl::RegisterStoredClass();
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(&record, bytes));
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    Storable* made = in.ReadObjectFromBuffer(bytes);
    if (errors)
        *errors = in.ErrorBits();
    return std::unique_ptr<PocketControl>(dynamic_cast<PocketControl*>(made));
}

// Copies the values into a vector so that count, order and contents are compared in one go.
std::vector<double> Values(PocketControl& p)
{
    std::vector<double> v;
    for (int32_t i = 0; i < p.passValues.Count(); ++i)
        v.push_back(p.passValues.At(i));
    return v;
}

// A pocket record whose pass count claims far more values than follow.
class DamagedPocket : public Storable
{
public:
    // Uses the id of the real record, so the reader creates a PocketControl and lets it read these
    // bytes.
    uint32_t ClassId() const override { return PocketControl::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        double d = 1;
        VokText name(u"CT1");
        // At 8 bytes per double this claims 400 MB, yet the object ends directly after the count.
        int32_t count = 50000000;
        archive.TransferDouble(d);
        archive.TransferDouble(d);
        archive.TransferText(name);
        archive.TransferInt32(count);
        archive.EndObject();
    }
};

} // namespace

TEST(PocketControlTest, StoredAndReadBackWithoutRoughDiameter)
{
    PocketControl record(0.75, u"CT1(plasma)", PocketControl::MethodContour, 30, 1.5);
    record.roughTool = u"CT2";
    record.finishDiameter = 6;
    // This value comes back as 0, so a record that was read needs RefreshRoughDiameter before the
    // rough diameter is used.
    record.roughDiameter = 10;
    record.passValues.InsertAt(1.25, -1);
    record.passValues.InsertAt(-2.5, -1);

    auto back = RoundTrip(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(0.75, back->pocketValue);
    EXPECT_EQ(6, back->finishDiameter);
    EXPECT_EQ(0, back->roughDiameter);     // not stored
    EXPECT_TRUE(back->finishTool == VokText(u"CT1(plasma)"));
    EXPECT_TRUE(back->roughTool == VokText(u"CT2"));
    EXPECT_EQ((std::vector<double>{1.25, -2.5}), Values(*back));
    EXPECT_EQ(PocketControl::MethodContour, back->method);
    EXPECT_EQ(30, back->rasterAngle);
    EXPECT_EQ(1.5, back->overlap);
}

TEST(PocketControlTest, AssignCopiesEveryFieldAndReplacesPassValues)
{
    PocketControl source(2, u"CT1", 1, 45, 0.5);
    source.roughTool = u"CT3";
    source.finishDiameter = 3;
    source.roughDiameter = 8;
    source.passValues.InsertAt(7, -1);

    PocketControl target(0, nullptr, 0, 0, 0);
    // The target holds two values and the source one. If Assign appended, the result would be 99,
    // 98, 7 instead of just 7.
    target.passValues.InsertAt(99, -1);
    target.passValues.InsertAt(98, -1);
    target.Assign(source);
    EXPECT_EQ(2, target.pocketValue);
    EXPECT_TRUE(target.finishTool == VokText(u"CT1"));
    EXPECT_TRUE(target.roughTool == VokText(u"CT3"));
    EXPECT_EQ(1, target.method);
    EXPECT_EQ(45, target.rasterAngle);
    EXPECT_EQ(0.5, target.overlap);
    EXPECT_EQ(3, target.finishDiameter);
    // Assign does copy the rough diameter, unlike storage.
    EXPECT_EQ(8, target.roughDiameter);
    EXPECT_EQ((std::vector<double>{7}), Values(target));
}

TEST(PocketControlTest, IslandDefaultsHaveNoToolsAndNoPocketValue)
{
    // A null tool name is accepted and gives empty texts for both tools.
    PocketControl record(0, nullptr, 0, 0, 0);
    EXPECT_TRUE(record.finishTool.IsEmpty());
    EXPECT_TRUE(record.roughTool.IsEmpty());
    EXPECT_EQ(0, record.pocketValue);
    EXPECT_EQ(0, record.passValues.Count());
}

TEST(PocketControlTest, DiametersComeFromTheMachinesTools)
{
    MachineInfo machine;
    // Item TI133 supplies the diameter in this test, and MT1 is left without it on purpose. The
    // first default tool is then set to CT2, so an unknown CT code resolves to 12.
    machine.AddTool(u"Plasma", u"CT1")->SetItem(u"TI133", 4);
    machine.AddTool(u"Router", u"CT2")->SetItem(u"TI133", 12);
    machine.AddTool(u"No diameter", u"MT1");
    *machine.defaultTools.At(0) = u"CT2";

    struct Case {
        const char16_t* tool;
        double diameter;
    } cases[] = {
        {u"CT1", 4},
        {u"CT1(plasma fine)", 4},   // the comment is not part of the code
        {u"CT9", 12},               // unknown code: the cut type's default tool
        {u"MT1", 0},                // tool without a diameter item
        {u"XY5", 0},                // nothing of that cut type
        {u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VokText(c.tool).Length());
        PocketControl record(1, c.tool, 0, 0, 0);
        // Starting from 99 shows that a failed lookup writes 0 and does not leave the old diameter
        // in place.
        record.finishDiameter = 99;
        record.roughDiameter = 99;
        EXPECT_EQ(c.diameter, record.RefreshFinishDiameter(machine));
        EXPECT_EQ(c.diameter, record.finishDiameter);
        // Just one tool name was given to the constructor, yet the rough diameter comes out equal
        // to the finish diameter.
        EXPECT_EQ(c.diameter, record.RefreshRoughDiameter(machine));
        EXPECT_EQ(c.diameter, record.roughDiameter);
    }
}

TEST(PocketControlTest, DamagedPassCountIsRefused)
{
    // This test does not go through RoundTrip, so it has to register the class itself.
    PocketControl::RegisterStoredClass();
    DamagedPocket damaged;
    ByteBuffer bytes;
    StoreArchive out(StoreArchive::Writing, 0, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(out.WriteObjectToBuffer(&damaged, bytes));
    StoreArchive in(StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, 0);
    std::unique_ptr<Storable> made(in.ReadObjectFromBuffer(bytes));
    EXPECT_NE(0u, in.ErrorBits());
    // Both outcomes are accepted, no record or one without pass values, as long as an error bit is
    // set.
    if (auto* pocket = dynamic_cast<PocketControl*>(made.get())) {
        EXPECT_EQ(0, pocket->passValues.Count());
    }
}
