/*
 * Checks the small attribute records that hang on an item, from seams and splitters to insulation,
 * against a miniature database that the fixture installs as the current one. A list of factories
 * supplies a filled object of each class, and helpers turn an object into a byte block and back.
 * The broad tests compare such blocks instead of fields, so one loop can cover round trips, clones
 * and refused property keys. Other tests write payloads by hand under a record's class id, to show
 * what reading does with damaged counts and older layouts. The remaining tests pin down property
 * keys, lookups in the database and small calculations with worked numbers.
 */
#include "testing/VokTest.h"

#include <malloc.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "database/AirturnInfo.h"
#include "database/SeamInfo.h"
#include "database/SplitterInfo.h"
#include "database/VokDatabase.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryPart.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDef.h"
#include "item/AirturnDef.h"
#include "item/CollarDef.h"
#include "item/DamperDef.h"
#include "item/DecoilerInfo.h"
#include "item/DisplayableInformation.h"
#include "item/FlowInfo.h"
#include "item/InsulationInfo.h"
#include "item/ItemClasses.h"
#include "item/SealantDef.h"
#include "item/SeamDef.h"
#include "item/SilencerDef.h"
#include "item/SplitterDef.h"
#include "item/StiffenerDef.h"
#include "item/SupportDef.h"
#include "persist/ScriptValue.h"
#include "persist/StoreArchive.h"

namespace {

// Only id 38 has a real text, so a lookup with another id yields "?" and fails the comparisons
// with "None" further down.
const char16_t* AttrRecordTexts(int32_t id)
{
    return id == 38 ? u"None" : u"?";
}

// Uses a fresh archive for each call, so no state carries over between writes. The check is an
// EXPECT because a fatal assertion cannot be used in a function that returns a value; after a
// failed write the caller still gets the block.
ByteBuffer WriteRecord(Storable* record)
{
    ByteBuffer block;
    StoreArchive out(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    EXPECT_TRUE(out.WriteObjectToBuffer(record, block));
    return block;
}

// Passing the size explicitly keeps zero bytes inside the block; building the string from the
// pointer alone would stop at the first one and hide later differences.
std::string Bytes(const ByteBuffer& block)
{
    return std::string(reinterpret_cast<const char*>(block.Data()), size_t(block.Size()));
}

// Reads one object; errors gets the archive's error bits.
std::unique_ptr<Storable> ReadRecord(const void* data, uint64_t size, uint32_t* errors)
{
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    // The archive creates the object from the class id in the data, so the class must be
    // registered first. The caller owns the result and has to expect null.
    std::unique_ptr<Storable> read(in.ReadObjectFromMemory(data, size));
    // The bits are copied after the read and before the local archive goes away. Callers that only
    // care about the object pass null.
    if (errors)
        *errors = in.ErrorBits();
    return read;
}

// In calls such as ReadRecord(WriteRecord(x), nullptr) the temporary block lives until the whole
// expression ends, so the pointer passed on stays valid during the read.
std::unique_ptr<Storable> ReadRecord(const ByteBuffer& block, uint32_t* errors)
{
    return ReadRecord(block.Data(), block.Size(), errors);
}

ScriptValue Text(const char16_t* s)
{
    ScriptValue v;
    v.Set(VokText(s), ScriptValue::KindText);
    return v;
}

ScriptValue Number(double x)
{
    ScriptValue v;
    v.SetNumber(x);
    return v;
}

// Writes the leading fields of an older, shorter record under another
// class's id.
class ShortRecord : public Storable
{
public:
    // The id is that of the class meant to read the data, so reading back creates an object of
    // that class and not a ShortRecord.
    ShortRecord(uint32_t id, std::function<void(StoreArchive&)> fields)
        : m_id(id), m_fields(std::move(fields))
    {
    }
    uint32_t ClassId() const override { return m_id; }
    // The callback transfers the payload and EndObject closes the record right behind it. The real
    // class then meets the end of the record where its later fields would be. Transfer takes its
    // argument by reference, hence the named locals in the callbacks.
    void Serialise(StoreArchive& archive) override
    {
        m_fields(archive);
        archive.EndObject();
    }

private:
    uint32_t m_id;
    std::function<void(StoreArchive&)> m_fields;
};

// Compares the class id before the static cast, so a null object or one of a different class gives
// null instead of a wrong cast. The id must match exactly. Ownership stays with the unique_ptr.
template <class T> T* As(const std::unique_ptr<Storable>& p)
{
    return p && p->ClassId() == T::ClassIdValue ? static_cast<T*>(p.get()) : nullptr;
}

// A database with a few entries of every section the records name.
class ItemAttrRecordsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both the database override and the text source are saved here so that TearDown can put
        // them back; otherwise later tests would run with pointers into a destroyed fixture.
        m_previous = VokDatabase::GetCurrentOverride();
        m_texts = SetUiTextSource(AttrRecordTexts);
        // The three registrations have to come before the first read, since the archive can only
        // create objects of classes it knows.
        VokDatabase::RegisterStoredClasses();
        RegisterDatabaseClasses();
        RegisterItemClasses();
        m_database.InitDefaults();
        VokDatabase::SetCurrent(&m_database);
        // The order of these AddEntry calls fixes the numbers used in the tests. Entry numbers
        // count from 1, so Snaplock is seam 2, Double is splitter 2, Vanes is airturn 1 and Strap
        // is support 2; 0 means no entry.
        m_database.seams.AddEntry(new SeamInfo(u"Pittsburgh"));
        m_database.seams.AddEntry(new SeamInfo(u"Snaplock"));
        for (const char16_t* name : {u"Single", u"Double"}) {
            SplitterInfo* s = new SplitterInfo();
            s->name = name;
            m_database.splitters.AddEntry(s);
        }
        AirturnInfo* vanes = new AirturnInfo();
        vanes->name = u"Vanes";
        m_database.airturns.AddEntry(vanes);
        for (const char16_t* name : {u"Trapeze", u"Strap"}) {
            DbEntry* e = new DbEntry();
            e->name = name;
            m_database.supports.AddEntry(e);
        }
        DbEntry* angle = new DbEntry();
        angle->name = u"Angle";
        m_database.stiffeners.AddEntry(angle);
        DbEntry* foil = new DbEntry();
        foil->name = u"Foil";
        m_database.facings.AddEntry(foil);
        m_database.ancillaries = &m_parts;
        // Cleat becomes ancillary 1, Mastic 2 and Universal 3. Cleat has a class that is not the
        // sealant one, which gives the sealant tests a name and a number that must be refused.
        m_parts.AddAncillary(new AncillaryPart(1, u"Cleat"));
        m_parts.AddAncillary(new AncillaryPart(SealantDef::SealantClass, u"Mastic"));
        m_parts.AddAncillary(new AncillaryPart(SealantDef::AnyClass, u"Universal"));
        MaterialDef* wool = new MaterialDef(MaterialDef::KindInsulation);
        wool->name = u"Wool";
        wool->code = u"MW";
        // Gauges are addressed by position, so thickness 25 is gauge 0 and thickness 50 is gauge
        // 1.
        wool->AddGauge(new GaugeDef(25, 0));
        wool->AddGauge(new GaugeDef(50, 0));
        // Material numbers start at 0, unlike the entry numbers above. The returned index is kept
        // so that the insulation test need not assume it.
        m_woolIndex = m_database.materials.AddMaterial(wool);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so m_parts goes before m_database. Clearing the
        // pointer first keeps the database from holding an ancillary database that no longer
        // exists.
        m_database.ancillaries = nullptr;
        VokDatabase::SetCurrent(m_previous);
        SetUiTextSource(m_texts);
    }

    // One record of every class, with every field away from its default.
    static std::vector<std::function<Storable*()>> FilledRecords()
    {
        // Factories are returned instead of objects, so a test can make the same record again
        // after changing or destroying the first. Some tests pick by position (0 seam, 1 splitter,
        // 9 display information, 10 stiffener), so inserting a factory before these shifts what
        // they get.
        return {
            [] {
                // The third argument ends up in lastEnd, which the read-back test expects to be 3.
                SeamDef* s = new SeamDef(2, 1, 3, u"#1");
                s->flags = 3;
                s->length = 812.5;
                s->lengthKnown = 1;
                s->spare = 9;
                s->altName = u"Alt";
                return s;
            },
            [] {
                SplitterDef* s = new SplitterDef(2);
                // Index -1 appends, so the positions keep the order in which they are written
                // here; the read-back test relies on the first X being 1500 and the last Y being
                // 400.
                s->positions.InsertAt(Point2D(1500, 100), -1);
                s->positions.InsertAt(Point2D(900, 250), -1);
                s->positions.InsertAt(Point2D(700, 400), -1);
                s->locked = 1;
                return s;
            },
            [] {
                AirturnDef* a = new AirturnDef(1);
                a->sideA = 600;
                a->sideB = 400;
                a->span = 350;
                a->angle = 90;
                a->locked = 1;
                return a;
            },
            [] {
                SupportDef* s = new SupportDef();
                s->support = 2;
                s->locked = 1;
                // Not the quantity that the spacing rule would give: 1500 over a length of 6000
                // yields 5. A read that wrongly recalculated a current record would therefore
                // change the bytes.
                s->quantity = 4;
                s->spacing = 1500;
                s->fixingDrop = 300;
                s->shape = 1;
                s->width = 400;
                s->depth = 300;
                s->length = 6000;
                s->innerWidth = 350;
                s->innerDepth = 250;
                return s;
            },
            [] {
                DamperDef* d = new DamperDef(1, 2, u"VCD");
                d->fittedSize = 280;
                d->size = 300;
                d->locked = 1;
                return d;
            },
            [] {
                SilencerDef* s = new SilencerDef(1, 2, 3, 0);
                s->SetSizes(900, 600, 100);
                s->silencer = 4;
                s->material = 0;
                s->facing = 1;
                s->spacingMode = 1;
                s->length = 1200;
                return s;
            },
            [] {
                SealantDef* s = new SealantDef();
                s->sealant = 2;
                s->lengthFixed = 1;
                s->locked = 1;
                s->length = 44.5;
                return s;
            },
            [] {
                CollarDef* c = new CollarDef(800, 500, 150, 3, 2, u"Spigot", 25, CollarDef::ShapeOval);
                c->seam = 1;
                c->shapeSwitch = 1;
                c->paired = 1;
                c->SetThirdSize(700);
                c->reserved1 = 5;
                c->reserved2 = 6;
                return c;
            },
            [] {
                FlowInfo* f = new FlowInfo();
                f->flow = 1.25;
                f->loss = 40;
                f->value2 = 7;
                f->point = Point2D(3, 4);
                // A record that lacks these trailing fields reads back with useRule 1, option 1
                // and lossUnit 0x60000, so the values chosen here differ from what a skipped field
                // would leave.
                f->useRule = 0;
                f->calculate = 0;
                f->coefficient = 0.3;
                f->ruleName = u"Elbow";
                f->option = 2;
                f->basis = 1;
                f->lossUnit = 0x60100;
                return f;
            },
            [] {
                DisplayableInformation* d = new DisplayableInformation(3, 1);
                // The second text is set on purpose although writing drops it; the read-back test
                // expects it to be empty afterwards.
                d->SetPlacement(1, 12.5, Point3D(1, 2, 3), Point3D(4, 5, 6), Point3D(7, 8, 9), 2.5,
                                VokText(u"Label"), VokText(u"Second"));
                d->SetPlacement(77, 10, Point3D(), Point3D(1, 1, 1), Point3D(), 0, VokText(u"B"),
                                VokText());
                // These fields are not arguments of SetPlacement, so they are set directly on the
                // second entry, the one for layout 77.
                d->layouts.Items()[1]->visible = 0;
                d->layouts.Items()[1]->tag = 4;
                d->layouts.Items()[1]->layoutOnly = 1;
                // Goes through the setter because it also marks the third point as placed, which
                // the read-back test checks through placedC.
                d->layouts.Items()[1]->SetPointC(Point3D(0, 0, 9));
                return d;
            },
            [] {
                StiffenerDef* s = new StiffenerDef(0);
                s->stiffenerEntry = 1;
                s->spacing = 500;
                s->pitch = 400;
                s->quantity = 2;
                s->locked = 1;
                s->pieceLength = 1200;
                // Creates three zeros and then sets the first and last, leaving 1, 0, 3. The zero
                // in the middle is a genuine element and has to survive storage like the others.
                s->endNumbers.AppendCopies(3, 0);
                s->endNumbers.At(0) = 1;
                s->endNumbers.At(2) = 3;
                s->endSizesB.InsertAt(Size2D(600, 400), -1);
                s->endSizesB.InsertAt(Size2D(500, 300), -1);
                s->endSizesB.InsertAt(Size2D(450, 250), -1);
                s->endSizesA.InsertAt(Size2D(610, 410), -1);
                s->endSizesA.InsertAt(Size2D(510, 310), -1);
                s->endSizesA.InsertAt(Size2D(460, 260), -1);
                for (int32_t k = 0; k < 2; ++k) {
                    StiffenerPos* p = new StiffenerPos();
                    p->kind = k;
                    p->endNumber = k + 1;
                    p->offset = 400.0 * k;
                    p->sizeA = Size2D(600, 400);
                    p->sizeB = Size2D(590, 390);
                    p->keepAlways = 0;
                    // The count depends on k so that the two positions differ: the first has 2
                    // rods and the second 3. Mixed-up or repeated sub-records would show when read
                    // back.
                    p->section.axis1.rodCount = 2 + k;
                    p->section.axis2.holeDiameter = 12;
                    p->section.frameSection = 5;
                    s->positions.InsertAt(p, -1);
                }
                return s;
            },
            [] {
                DecoilerInfo* d = new DecoilerInfo();
                d->coilWidth = 1250;
                d->foldsReset = 1;
                d->standardQuantity = 3;
                d->shortLength = 400;
                d->standardLength = 1500;
                d->beading = 1;
                d->formCode = 4;
                d->widthFixed = 1;
                DynArray<double> positions;
                positions.InsertAt(100, -1);
                positions.InsertAt(350, -1);
                DecoilerFolds* f = d->AddFold(1400, positions, 1);
                // Fold seams default to -1 and sides to 2, so 1, 0, 2 and 1 are all
                // distinguishable from fields that were never read.
                f->firstSeam = 1;
                f->firstSide = 0;
                f->secondSeam = 2;
                f->secondSide = 1;
                // A fold without positions puts a count of zero into the stored form, next to the
                // fold above with two.
                d->AddFold(900, DynArray<double>(), 2);
                return d;
            },
            [] {
                InsulationInfo* i = new InsulationInfo();
                i->status = 2;
                i->statusLock = 1;
                i->material = 0;
                i->gauge = 1;
                i->materialLock = 1;
                i->facing = 1;
                i->facingLock = 1;
                i->area = 3.5;
                i->isCut = 1;
                return i;
            },
        };
    }

    // Declared before m_parts and therefore destroyed after it, which is why TearDown has to
    // detach the ancillaries.
    VokDatabase m_database;
    AncillaryDatabase m_parts;
    VokDatabase* m_previous = nullptr;
    UiTextSource m_texts = nullptr;
    int32_t m_woolIndex = -1;
};

// Writes each record, reads it and writes the copy again. Equal blocks mean that the stored fields
// came back, but a field that writing skips cannot be noticed this way; the next test looks at
// such fields directly.
TEST_F(ItemAttrRecordsTest, EveryRecordReadsBackAsWritten)
{
    for (auto& make : FilledRecords()) {
        std::unique_ptr<Storable> record(make());
        const ByteBuffer written = WriteRecord(record.get());
        uint32_t errors = 0;
        std::unique_ptr<Storable> read = ReadRecord(written, &errors);
        const std::string name = VokTestNarrow(record->ClassName().CStr());
        // Fatal, because the lines below dereference the result.
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(errors, 0u) << name;
        EXPECT_FALSE(name.empty()) << record->ClassId() << " is registered under a name";
        EXPECT_EQ(read->ClassId(), record->ClassId()) << name;
        // Every field read lands where it was written: the copy writes the same.
        EXPECT_EQ(Bytes(WriteRecord(read.get())), Bytes(written)) << name;
    }
}

TEST_F(ItemAttrRecordsTest, ReadBackKeepsSubRecordsAndTexts)
{
    auto records = FilledRecords();
    std::unique_ptr<Storable> seam(records[0]());
    std::unique_ptr<Storable> readSeam = ReadRecord(WriteRecord(seam.get()), nullptr);
    ASSERT_NE(As<SeamDef>(readSeam), nullptr);
    EXPECT_EQ(VokTestNarrow(As<SeamDef>(readSeam)->name.CStr()), "#1");
    EXPECT_EQ(VokTestNarrow(As<SeamDef>(readSeam)->altName.CStr()), "Alt");
    EXPECT_EQ(As<SeamDef>(readSeam)->lastEnd, 3);

    // Reading into a splitter that already had positions replaces them.
    std::unique_ptr<Storable> splitter(records[1]());
    const ByteBuffer block = WriteRecord(splitter.get());
    // Starts with another splitter number and one position, so leftovers would show: the count
    // would be 4 if reading appended instead of replacing, and splitter would stay 1.
    SplitterDef target(1);
    target.positions.InsertAt(Point2D(5, 5), -1);
    // The archive is used directly here because ReadRecord creates a new object and cannot fill an
    // existing one.
    StoreArchive in(StoreArchive::Reading, 1, 0xFFFFFFFFu, nullptr, 0);
    ASSERT_TRUE(in.ReadIntoObjectFromBuffer(&target, block));
    ASSERT_EQ(target.positions.Count(), 3);
    EXPECT_EQ(target.positions.At(0).X(), 1500);
    EXPECT_EQ(target.positions.At(2).Y(), 400);
    EXPECT_EQ(target.splitter, 2);

    std::unique_ptr<Storable> display(records[9]());
    std::unique_ptr<Storable> readDisplay = ReadRecord(WriteRecord(display.get()), nullptr);
    DisplayableInformation* d = As<DisplayableInformation>(readDisplay);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->layouts.Count(), 2);
    EXPECT_EQ(d->layouts.Items()[0]->layoutId, 1u);
    // The second point passed to SetPlacement was (4, 5, 6), so this shows that the three points
    // are stored in their own order and not swapped.
    EXPECT_EQ(d->layouts.Items()[0]->pointB.z, 6);
    EXPECT_EQ(d->layouts.Items()[1]->pointC.z, 9);
    EXPECT_EQ(d->layouts.Items()[1]->placedC, 1);
    EXPECT_TRUE(d->layouts.Items()[0]->text2.IsEmpty()) << "the second text is not stored";
    EXPECT_EQ(d->variant, 1);

    std::unique_ptr<Storable> stiffener(records[10]());
    std::unique_ptr<Storable> readStiffener = ReadRecord(WriteRecord(stiffener.get()), nullptr);
    StiffenerDef* s = As<StiffenerDef>(readStiffener);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->positions.Count(), 2);
    // The second position was built with k = 1, giving 2 + 1 rods.
    EXPECT_EQ(s->positions.Items()[1]->section.axis1.rodCount, 3);
    EXPECT_EQ(s->positions.Items()[0]->section.axis2.holeDiameter, 12);
    ASSERT_EQ(s->endSizesB.Count(), 3);
    EXPECT_EQ(s->endSizesB.At(2).Width(), 450);
    EXPECT_EQ(s->endNumbers.At(2), 3);
    EXPECT_EQ(s->endSizesA.At(1).Height(), 310);
    // A current record brings its own value of 0, while one from before the format mark reads as
    // 1; the test of older records checks that side.
    EXPECT_EQ(s->sideStiffening, 0);
    EXPECT_EQ(s->recalcNeeded, 0) << "a record of this version needs no recalculation";
}

// Feeds each record back cut at every length and with every single byte replaced, then looks at
// the heap to see whether failed reads left objects behind. The loops are quadratic in the record
// size, so large filled records make this test slow.
TEST_F(ItemAttrRecordsTest, TruncatedOrGarbledStreamsFailCleanlyWithoutLeaking)
{
    for (auto& make : FilledRecords()) {
        std::unique_ptr<Storable> record(make());
        const ByteBuffer written = WriteRecord(record.get());
        const std::string name = VokTestNarrow(record->ClassName().CStr());
        size_t before = 0;
        // The first round is a warm-up in which one-time allocations may settle. The baseline is
        // taken at the start of the second, so nine rounds are measured.
        for (int round = 0; round < 10; ++round) {
            if (round == 1)
                before = mallinfo2().uordblks;
            // Runs from an empty input up to one byte short of the full block. The full length is
            // left out because that read succeeds, while each shorter one has to report an error.
            for (uint64_t cut = 0; cut < written.Size(); ++cut) {
                uint32_t errors = 0;
                std::unique_ptr<Storable> read = ReadRecord(written.Data(), cut, &errors);
                EXPECT_NE(errors, 0u) << name << " cut at " << cut;
            }
            // Every byte in turn set to values that make counts, lengths and
            // class ids absurd: the read may succeed or fail, but must not
            // crash or leak.
            for (uint64_t at = 0; at < written.Size(); ++at) {
                // Which value hurts depends on the byte it hits. For a count of 3 held in four
                // plain bytes, 0x7F in the top byte makes 2130706435 and 0xFF makes -16777213, so
                // both huge and negative counts are tried. 0x01 gives changes that look more
                // plausible.
                for (uint8_t garbage : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x01)}) {
                    // Starts again from the intact block, so exactly one byte is altered at a
                    // time.
                    ByteBuffer garbled(written);
                    *garbled.At(at) = garbage;
                    // The result is destroyed at once, which also runs the destructors of objects
                    // that were only partly read.
                    std::unique_ptr<Storable> read = ReadRecord(garbled, nullptr);
                }
            }
        }
        // Measured while record, written and name are still alive, as they were at the baseline.
        // Over nine rounds the allowance of 4096 bytes is used up by a path that loses 456 bytes a
        // round (9 * 456 = 4104); smaller losses go unnoticed.
        const size_t after = mallinfo2().uordblks;
        EXPECT_LT(after, before + 4096) << name << " leaks on failed reads";
    }
}

TEST_F(ItemAttrRecordsTest, DamagedCountsAreRefusedBeforeUse)
{
    // A stiffener record that claims a hundred million old positions, or
    // fifty positions of which none follow.
    for (int32_t variant = 0; variant < 2; ++variant) {
        // The calls must follow the field order of a stored stiffener: entry, six doubles, two
        // integers, the old position count, one double, the position count. A shift by one field
        // would put the bad number somewhere harmless and test nothing.
        ShortRecord damaged(StiffenerDef::ClassIdValue, [variant](StoreArchive& a) {
            int32_t entry = 1, n = 0;
            double d = 0;
            a.Transfer(entry);
            for (int i = 0; i < 6; ++i)
                a.TransferDouble(d);
            a.Transfer(n);
            a.Transfer(n);
            int32_t oldCount = variant == 0 ? 100000000 : 0;
            a.Transfer(oldCount);
            a.TransferDouble(d);
            // In the second variant the count itself is modest, but the record ends right behind
            // it, so the reader must notice that the 50 objects are absent.
            int32_t positions = variant == 1 ? 50 : 0;
            a.Transfer(positions);
        });
        uint32_t errors = 0;
        std::unique_ptr<Storable> read = ReadRecord(WriteRecord(&damaged), &errors);
        EXPECT_NE(errors & StoreArchive::ErrorDamaged, 0u) << variant;
        // Both outcomes are accepted, no object or an object without positions; what may not
        // happen is a list that keeps part of the claimed entries.
        if (StiffenerDef* s = As<StiffenerDef>(read)) {
            EXPECT_EQ(s->positions.Count(), 0) << variant;
        }
    }
    // A splitter claiming more positions than its object holds.
    ShortRecord splitter(SplitterDef::ClassIdValue, [](StoreArchive& a) {
        int32_t count = 40000;
        a.Transfer(count);
    });
    uint32_t errors = 0;
    std::unique_ptr<Storable> read = ReadRecord(WriteRecord(&splitter), &errors);
    EXPECT_NE(errors, 0u);
    if (SplitterDef* s = As<SplitterDef>(read)) {
        EXPECT_EQ(s->positions.Count(), 0);
    }
}

TEST_F(ItemAttrRecordsTest, OlderShorterRecordsKeepTheirDefaults)
{
    // A support of the older layout: its number first, none at the end.
    ShortRecord oldSupport(SupportDef::ClassIdValue, [](StoreArchive& a) {
        // Quantity is 0 here on purpose, so the 5 expected below has to come from the reader and
        // not from the data.
        int32_t number = 3, locked = 0, shape = 1, quantity = 0;
        double spacing = 1500, width = 400, depth = 300, length = 6000, drop = 0, thickness = 25;
        a.Transfer(number);
        a.Transfer(locked);
        a.TransferDouble(spacing);
        a.TransferDouble(width);
        a.TransferDouble(depth);
        a.TransferDouble(length);
        a.Transfer(shape);
        a.Transfer(quantity);
        a.TransferDouble(drop);
        a.TransferDouble(thickness);
    });
    std::unique_ptr<Storable> read = ReadRecord(WriteRecord(&oldSupport), nullptr);
    SupportDef* support = As<SupportDef>(read);
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->support, 3);
    // Records that the number came from its old place at the front, whereas a current record
    // returns to the idle state once read.
    EXPECT_EQ(support->legacyNumber, SupportDef::LegacyRead);
    // Spacing 1500 over length 6000 makes four gaps, and with a support at both ends that is 5.
    EXPECT_EQ(support->quantity, 5);
    // The old layout has a thickness instead of inner sizes. They follow by taking it off both
    // sides: 400 - 2 * 25 = 350 and 300 - 2 * 25 = 250.
    EXPECT_EQ(support->innerWidth, 350);
    EXPECT_EQ(support->innerDepth, 250);
    // A current record writes its number in both places and reads back idle.
    SupportDef current;
    current.support = 2;
    // Assigning to read destroys the older support, so the pointer named support must not be used
    // from here on. The later assignments do the same to the pointers before them.
    read = ReadRecord(WriteRecord(&current), nullptr);
    ASSERT_NE(As<SupportDef>(read), nullptr);
    EXPECT_EQ(As<SupportDef>(read)->support, 2);
    EXPECT_EQ(As<SupportDef>(read)->legacyNumber, SupportDef::LegacyIdle);

    // A fold record that ends after its positions.
    ShortRecord oldFold(DecoilerFolds::ClassIdValue, [](StoreArchive& a) {
        double length = 1000, p = 250;
        int32_t n = 1;
        a.TransferDouble(length);
        a.Transfer(n);
        a.TransferDouble(p);
    });
    read = ReadRecord(WriteRecord(&oldFold), nullptr);
    DecoilerFolds* fold = As<DecoilerFolds>(read);
    ASSERT_NE(fold, nullptr);
    ASSERT_EQ(fold->foldPositions.Count(), 1);
    EXPECT_EQ(fold->foldPositions.At(0), 250);
    // The seams and sides are absent from the record, so they must keep what the constructor gave
    // them: -1 for a seam and 2 for a side.
    EXPECT_EQ(fold->firstSeam, -1);
    EXPECT_EQ(fold->firstSide, 2);
    EXPECT_EQ(fold->secondSeam, -1);
    EXPECT_EQ(fold->secondSide, 2);
    EXPECT_EQ(fold->piece, 0);

    // A flow record without its trailing fields.
    ShortRecord oldFlow(FlowInfo::ClassIdValue, [](StoreArchive& a) {
        double flow = 2;
        a.TransferDouble(flow);
    });
    read = ReadRecord(WriteRecord(&oldFlow), nullptr);
    FlowInfo* flow = As<FlowInfo>(read);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->flow, 2);
    EXPECT_EQ(flow->option, 1);
    EXPECT_EQ(flow->lossUnit.Get(), 0x60000);
    EXPECT_EQ(flow->useRule, 1);

    // Display information of the one-placement form: no entries in the second
    // section, so the first section's placement is the only entry.
    ShortRecord oldDisplay(DisplayableInformation::ClassIdValue, [](StoreArchive& a) {
        // The order is annotation, point, size, point, visible, point. Visible is 0 because that
        // differs from a shown placement, so the entry built from this section must have taken the
        // flag from the data.
        int32_t annotation = 5, visible = 0;
        Point3D p(1, 2, 3);
        double size = 20;
        a.Transfer(annotation);
        a.TransferObject(&p);
        a.TransferDouble(size);
        a.TransferObject(&p);
        a.Transfer(visible);
        a.TransferObject(&p);
    });
    read = ReadRecord(WriteRecord(&oldDisplay), nullptr);
    DisplayableInformation* display = As<DisplayableInformation>(read);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->annotation, 5);
    ASSERT_EQ(display->layouts.Count(), 1);
    EXPECT_EQ(display->layouts.Items()[0]->visible, 0);
    EXPECT_EQ(display->layouts.Items()[0]->size, 20);

    // A stiffener written before the format mark, with a position.
    ShortRecord oldStiffener(StiffenerDef::ClassIdValue, [](StoreArchive& a) {
        int32_t entry = 1, zero = 0, one = 1;
        double d = 0;
        a.Transfer(entry);
        for (int i = 0; i < 6; ++i)
            a.TransferDouble(d);
        a.Transfer(zero);
        a.Transfer(zero);
        a.Transfer(zero);
        a.TransferDouble(d);
        a.Transfer(one);
        StiffenerPos p;
        // The position is written as a complete object with its own class id, not as loose fields,
        // because the reader has to create it from the stream.
        a.WriteObject(&p);
    });
    read = ReadRecord(WriteRecord(&oldStiffener), nullptr);
    StiffenerDef* stiffener = As<StiffenerDef>(read);
    ASSERT_NE(stiffener, nullptr);
    EXPECT_EQ(stiffener->positions.Count(), 1);
    // Without the format mark the reader keeps the position but flags the record for recalculation
    // and turns side stiffening on; a current record reads back with 0 for both.
    EXPECT_EQ(stiffener->recalcNeeded, 1);
    EXPECT_EQ(stiffener->sideStiffening, 1);
    // The record holds no end sizes at all, so these two entries are supplied by the reader.
    EXPECT_EQ(stiffener->endSizesB.Count(), 2);
}

// Checks clones in two ways: by comparing stored bytes for each class, and by changing one side
// and looking at the other for the parts that bytes cannot prove.
TEST_F(ItemAttrRecordsTest, ClonesAreDeepAndIndependent)
{
    for (auto& make : FilledRecords()) {
        std::unique_ptr<Storable> source(make());
        const std::string name = VokTestNarrow(source->ClassName().CStr());
        const ByteBuffer sourceBytes = WriteRecord(source.get());
        std::unique_ptr<Storable> copy;
        // Clone is called through the concrete class, so the object is cast according to its id. A
        // class added to FilledRecords needs a case here too, or the default branch fails the
        // test.
        switch (source->ClassId()) {
        case SeamDef::ClassIdValue: copy.reset(static_cast<SeamDef*>(source.get())->Clone()); break;
        case SplitterDef::ClassIdValue: copy.reset(static_cast<SplitterDef*>(source.get())->Clone()); break;
        case AirturnDef::ClassIdValue: copy.reset(static_cast<AirturnDef*>(source.get())->Clone()); break;
        case SupportDef::ClassIdValue: copy.reset(static_cast<SupportDef*>(source.get())->Clone()); break;
        case DamperDef::ClassIdValue: copy.reset(static_cast<DamperDef*>(source.get())->Clone()); break;
        case SilencerDef::ClassIdValue: copy.reset(static_cast<SilencerDef*>(source.get())->Clone()); break;
        case SealantDef::ClassIdValue: copy.reset(static_cast<SealantDef*>(source.get())->Clone()); break;
        case CollarDef::ClassIdValue: copy.reset(static_cast<CollarDef*>(source.get())->Clone()); break;
        case FlowInfo::ClassIdValue: copy.reset(static_cast<FlowInfo*>(source.get())->Clone()); break;
        case DisplayableInformation::ClassIdValue:
            copy.reset(static_cast<DisplayableInformation*>(source.get())->Clone());
            break;
        case StiffenerDef::ClassIdValue: copy.reset(static_cast<StiffenerDef*>(source.get())->Clone()); break;
        case DecoilerInfo::ClassIdValue: copy.reset(static_cast<DecoilerInfo*>(source.get())->Clone()); break;
        case InsulationInfo::ClassIdValue: copy.reset(static_cast<InsulationInfo*>(source.get())->Clone()); break;
        default: FAIL() << name << " has no clone case";
        }
        ASSERT_NE(copy, nullptr) << name;
        // A clone starts with no references, whatever its source had; here it is owned by the
        // unique_ptr alone.
        EXPECT_EQ(copy->RefCount(), 0) << name;
        // The stiffener's format mark is set by writing, not copied.
        if (source->ClassId() != StiffenerDef::ClassIdValue) {
            EXPECT_EQ(Bytes(WriteRecord(copy.get())), Bytes(sourceBytes)) << name;
        }
        // The copy outlives its source: nothing of it is shared.
        source.reset();
        // The source is gone, so a fresh object from the same factory provides the expected bytes.
        // A clone that still pointed into its source would now read freed memory.
        std::unique_ptr<Storable> again(make());
        EXPECT_EQ(Bytes(WriteRecord(copy.get())), Bytes(WriteRecord(again.get()))) << name;
    }

    // Sub-records and texts are the copy's own.
    std::unique_ptr<Storable> made(FilledRecords()[10]());
    StiffenerDef* stiffener = As<StiffenerDef>(made);
    std::unique_ptr<StiffenerDef> stiffenerCopy(stiffener->Clone());
    ASSERT_EQ(stiffenerCopy->positions.Count(), 2);
    // Different addresses show that the position was copied, and the write through the clone shows
    // that the nested section belongs to it too.
    EXPECT_NE(stiffenerCopy->positions.Items()[0], stiffener->positions.Items()[0]);
    stiffenerCopy->positions.Items()[0]->section.axis1.rodCount = 40;
    EXPECT_EQ(stiffener->positions.Items()[0]->section.axis1.rodCount, 2);
    EXPECT_EQ(stiffenerCopy->formatMark, 0);

    SeamDef seam(1, 0, 1, u"#2");
    std::unique_ptr<SeamDef> seamCopy(seam.Clone());
    seamCopy->name = u"changed";
    EXPECT_EQ(VokTestNarrow(seam.name.CStr()), "#2");

    DisplayableInformation display(2);
    display.SetPlacement(1, 5, Point3D(), Point3D(), Point3D(), 0, VokText(u"t"), VokText(u"t2"));
    std::unique_ptr<DisplayableInformation> displayCopy(display.Clone());
    ASSERT_EQ(displayCopy->layouts.Count(), 1);
    EXPECT_NE(displayCopy->layouts.Items()[0], display.layouts.Items()[0]);
    // Clone does copy the second text even though writing drops it, so only a direct look can
    // prove this.
    EXPECT_EQ(VokTestNarrow(displayCopy->layouts.Items()[0]->text2.CStr()), "t2");

    CollarDef collar(200, 100, 1, 1, nullptr, 0, CollarDef::ShapeRound);
    collar.attached.InsertAt(new SealantDef(), -1);
    std::unique_ptr<CollarDef> collarCopy(collar.Clone());
    EXPECT_EQ(collarCopy->attached.Count(), 0) << "attached objects stay with their collar";
}

// A refused call must leave no trace, which is checked by comparing the stored bytes before and
// after. A null key is tried as well and has to be refused like an unknown one.
TEST_F(ItemAttrRecordsTest, UnknownKeysAreRefusedAndChangeNothing)
{
    for (auto& make : FilledRecords()) {
        std::unique_ptr<Storable> record(make());
        const std::string name = VokTestNarrow(record->ClassName().CStr());
        const std::string before = Bytes(WriteRecord(record.get()));
        EXPECT_FALSE(record->GetProperty(u"NOSUCHKEY", nullptr).IsSet()) << name;
        EXPECT_FALSE(record->SetProperty(Number(1), u"NOSUCHKEY", nullptr)) << name;
        EXPECT_FALSE(record->SetProperty(Text(u"x"), nullptr, nullptr)) << name;
        EXPECT_EQ(Bytes(WriteRecord(record.get())), before) << name;
    }
}

// Runs the same steps on the four records whose VALUE key holds an entry number. Names are matched
// without regard to case, and so are keys.
TEST_F(ItemAttrRecordsTest, ValueKeyFollowsTheEntryNumberRule)
{
    SeamDef seam(1);
    SplitterDef splitter(1);
    AirturnDef airturn(1);
    SupportDef support;
    support.support = 1;
    struct Target
    {
        Storable* record;
        // Points at the number field inside the record, so the loop can check and preset it
        // without knowing the class.
        int32_t* number;
        const char16_t* secondName;   // entry 2 (1 for the airturn)
        int32_t secondNumber;
        const char* missingReads;     // VALUE of number 7
    } targets[] = {
        {&seam, &seam.seam, u"snaplock", 2, "None"},
        {&splitter, &splitter.splitter, u"DOUBLE", 2, "None*"},
        {&airturn, &airturn.airturn, u"vanes", 1, "None*"},
        {&support, &support.support, u"Strap", 2, "None"},
    };
    for (Target& t : targets) {
        const std::string name = VokTestNarrow(t.record->ClassName().CStr());
        EXPECT_TRUE(t.record->SetProperty(Text(t.secondName), u"value", nullptr)) << name;
        EXPECT_EQ(*t.number, t.secondNumber) << name;
        EXPECT_FALSE(t.record->SetProperty(Text(u"Unknown"), u"VALUE", nullptr)) << name;
        EXPECT_FALSE(t.record->SetProperty(Number(-1), u"VALUE", nullptr)) << name;
        EXPECT_EQ(*t.number, t.secondNumber) << name << ": failures leave the number";
        // The fraction is cut off, not rounded, giving 7. No entry 7 exists in the fixture, so
        // setting a number does not check that the entry is there; only reading the name shows
        // that it is missing.
        EXPECT_TRUE(t.record->SetProperty(Number(7.9), u"VALUE", nullptr)) << name;
        EXPECT_EQ(*t.number, 7) << name;
        EXPECT_EQ(VokTestNarrow(t.record->GetProperty(u"VALUE", nullptr).Text().CStr()), t.missingReads)
            << name;
        // The number goes back to 1 before each try, so a call that reports success without
        // clearing it would be caught.
        for (const char16_t* none : {u"NONE", u"none", u""}) {
            *t.number = 1;
            EXPECT_TRUE(t.record->SetProperty(Text(none), u"VALUE", nullptr)) << name;
            EXPECT_EQ(*t.number, 0) << name;
        }
        EXPECT_TRUE(t.record->SetProperty(Number(1), u"LOCKED", nullptr)) << name;
        EXPECT_TRUE(t.record->GetProperty(u"locked", nullptr).IsTrue()) << name;
    }
    EXPECT_EQ(splitter.locked, 1) << "the registry's LOCKED writes the record's flag";
    EXPECT_EQ(airturn.locked, 1);

    // Sealant names only count among sealant ancillaries.
    SealantDef sealant;
    EXPECT_FALSE(sealant.SetProperty(Text(u"Cleat"), u"VALUE", nullptr));
    // The stored number is the position among all ancillaries, not among the sealants: Mastic is
    // the first sealant but gets 2, because Cleat comes before it.
    EXPECT_TRUE(sealant.SetProperty(Text(u"mastic"), u"VALUE", nullptr));
    EXPECT_EQ(sealant.sealant, 2);
    EXPECT_TRUE(sealant.SetProperty(Text(u"Universal"), u"VALUE", nullptr));
    EXPECT_EQ(sealant.sealant, 3);
    // Number 1 is Cleat, which exists but is no sealant, so it reads like a missing entry.
    sealant.sealant = 1;
    EXPECT_EQ(VokTestNarrow(sealant.GetProperty(u"VALUE", nullptr).Text().CStr()), "None");
    EXPECT_TRUE(sealant.EntryName().IsEmpty());
    // The call counts as a success although 0.5 becomes 0 and the lock stays off.
    EXPECT_TRUE(sealant.SetProperty(Number(0.5), u"LOCKED", nullptr));
    EXPECT_EQ(sealant.locked, 0) << "the integer part is tested";
    sealant.locked = 1;
    sealant.Assign(2);
    EXPECT_EQ(sealant.sealant, 1) << "a locked sealant ignores automatic assignment";

    // The stiffener takes names only.
    StiffenerDef stiffener;
    EXPECT_FALSE(stiffener.SetProperty(Number(1), u"VALUE", nullptr));
    EXPECT_TRUE(stiffener.SetProperty(Text(u"angle"), u"VALUE", nullptr));
    EXPECT_EQ(stiffener.stiffenerEntry, 1);
    EXPECT_FALSE(stiffener.SetProperty(Number(300), u"SPACING", nullptr));
}

TEST_F(ItemAttrRecordsTest, RecordKeysOfTheirOwn)
{
    // Seam: LOCKED reads the whole flags word and writing false clears it.
    SeamDef seam(1, 0, 1, u"#3");
    // A flag other than a plain lock is enough to make LOCKED read true, because the word as a
    // whole is tested; writing 0 then drops this flag too.
    seam.flags = SeamDef::FlagSwitchedOff;
    EXPECT_TRUE(seam.GetProperty(u"LOCKED", nullptr).IsTrue());
    EXPECT_TRUE(seam.SetProperty(Number(0), u"LOCKED", nullptr));
    EXPECT_EQ(seam.flags, 0);
    // The index passed in counts from 0 and the label from 1, so 2 becomes S3. Without a name the
    // prefix and its space are left out.
    EXPECT_EQ(VokTestNarrow(seam.Label(2).CStr()), "#3 S3");
    EXPECT_EQ(VokTestNarrow(SeamDef().Label(2).CStr()), "S3");

    // Support: spacing sets the quantity; a fixing drop below 1 is stored but
    // reported as failed.
    SupportDef support;
    // The length must be set before the spacing, since writing SPACING computes the quantity at
    // once: 6000 / 1500 gives four gaps and 5 supports. A spacing of 0 is accepted and gives 0
    // instead of a division.
    support.length = 6000;
    EXPECT_TRUE(support.SetProperty(Number(1500), u"SPACING", nullptr));
    EXPECT_EQ(support.quantity, 5);
    EXPECT_TRUE(support.SetProperty(Number(0), u"SPACING", nullptr));
    EXPECT_EQ(support.quantity, 0);
    // False does not mean unchanged for this key, so a caller cannot rely on the old value after a
    // failure.
    EXPECT_FALSE(support.SetProperty(Number(0.5), u"FIXINGDROP", nullptr));
    EXPECT_EQ(support.fixingDrop, 0.5);
    EXPECT_TRUE(support.SetProperty(Number(250), u"FIXINGDROP", nullptr));

    // Decoiler: read only.
    DecoilerInfo decoiler;
    decoiler.coilWidth = 1250;
    EXPECT_EQ(decoiler.GetProperty(u"coilwidth", nullptr).GetNumber(), 1250);
    EXPECT_FALSE(decoiler.SetProperty(Number(300), u"COILWIDTH", nullptr));
    EXPECT_EQ(decoiler.coilWidth, 1250);

    // Insulation.
    InsulationInfo insulation;
    // Starts from a set status so that clearing it by name is a visible change.
    insulation.status = InsulationInfo::StatusInside;
    EXPECT_TRUE(insulation.SetProperty(Text(u"none"), u"STATUS", nullptr));
    EXPECT_EQ(insulation.status, 0);
    // Writing the status by key also locks it, and the same happens to the material below.
    EXPECT_EQ(insulation.statusLock, 1);
    EXPECT_FALSE(insulation.SetProperty(Text(u"sideways"), u"STATUS", nullptr));
    EXPECT_TRUE(insulation.SetProperty(Text(u"Outside"), u"STATUS", nullptr));
    // The key reads back in capitals, however the value was spelled when it was set.
    EXPECT_EQ(VokTestNarrow(insulation.GetProperty(u"STATUS", nullptr).Text().CStr()), "OUTSIDE");
    EXPECT_TRUE(insulation.SetProperty(Text(u"wool"), u"MATERIAL", nullptr));
    EXPECT_EQ(insulation.material, m_woolIndex);
    EXPECT_EQ(insulation.materialLock, 1);
    // The value given is a thickness, while the field stores its position in the material's list:
    // 50 is the second gauge, so 1. That makes the order matter, as a material has to be chosen
    // before its gauge can be looked up.
    EXPECT_TRUE(insulation.SetProperty(Number(50), u"GAUGE", nullptr));
    EXPECT_EQ(insulation.gauge, 1);
    EXPECT_EQ(insulation.GetProperty(u"GAUGE", nullptr).GetNumber(), 50);
    // No gauge of Wool is 33 thick, so the call is refused and the earlier choice stays; no
    // nearest gauge is picked.
    EXPECT_FALSE(insulation.SetProperty(Number(33), u"GAUGE", nullptr));
    EXPECT_EQ(insulation.gauge, 1);
    EXPECT_EQ(VokTestNarrow(insulation.GetProperty(u"ABRV", nullptr).Text().CStr()), "MW");
    EXPECT_FALSE(insulation.SetProperty(Text(u"Cork"), u"FACING", nullptr));
    EXPECT_TRUE(insulation.SetProperty(Text(u"FOIL"), u"FACING", nullptr));
    // Facings count from 1, unlike materials and gauges.
    EXPECT_EQ(insulation.facing, 1);
    insulation.area = 7.5;
    EXPECT_EQ(insulation.GetProperty(u"area", nullptr).GetNumber(), 7.5);
    EXPECT_FALSE(insulation.SetProperty(Number(1), u"AREA", nullptr)) << "the area is read only";
    // An empty name removes the material. The gauge goes back to -1 with it, because its position
    // only has meaning within a material.
    EXPECT_TRUE(insulation.SetProperty(Text(u""), u"MATERIAL", nullptr));
    EXPECT_EQ(insulation.material, -1);
    EXPECT_EQ(insulation.gauge, -1);
}

// A status without a material counts as no insulation, so two records that differ only in that are
// treated as equal. A facing is enough to make a difference.
TEST_F(ItemAttrRecordsTest, InsulationDiffersOnlyWhenSetOrFaced)
{
    InsulationInfo a;
    InsulationInfo b;
    b.status = 1;   // not set: no material
    EXPECT_FALSE(a.Differs(b));
    b.facing = 1;
    EXPECT_TRUE(a.Differs(b));
    a.facing = 1;
    a.status = 2;
    a.material = 0;
    a.gauge = 0;
    EXPECT_TRUE(a.Differs(b));
    // Plain assignment has to carry over the fields that Differs looks at, gauge included.
    b = a;
    EXPECT_FALSE(a.Differs(b));
    EXPECT_EQ(b.gauge, 0);
}

TEST_F(ItemAttrRecordsTest, SmallMeasures)
{
    const double pi = 3.14159265358979323846;
    // Expected perimeters: a round 200 gives 200 * pi. An oval of 300 by 600 has two half circles
    // of diameter 300 and two straights of 600 - 300, so 300 * pi + 600. With 700 as third size
    // the straight parts are 2 * (500 - 300) + 2 * (700 - 300) = 400 + 800. A rectangle gives 2 *
    // (300 + 500) = 1600.
    struct Collar
    {
        int32_t shape;
        double s1, s2, s3;
        bool third;
        double perimeter;
    } collars[] = {
        {CollarDef::ShapeRound, 200, 0, 0, false, 200 * pi},
        {CollarDef::ShapeOval, 300, 600, 0, false, 2 * 300 + 300 * pi},
        {CollarDef::ShapeOval, 300, 500, 700, true, 300 * pi + 400 + 800},
        {CollarDef::ShapeRectangular, 300, 500, 0, false, 1600},
    };
    for (const Collar& c : collars) {
        CollarDef collar(c.s1, 0, 1, 1, nullptr, 0, c.shape);
        // Set as a field because this constructor takes a single size; the one with two sizes
        // would sort them.
        collar.size2 = c.s2;
        if (c.third)
            collar.SetThirdSize(c.s3);
        EXPECT_NEAR(collar.Perimeter(false), c.perimeter, 1e-9) << c.shape << " " << c.s1;
    }
    CollarDef twoSizes(800, 500, 100, 1, 1, nullptr, 0, CollarDef::ShapeRectangular);
    // The sizes were passed as 800 and 500, so the constructor puts the smaller one first.
    EXPECT_EQ(twoSizes.size1, 500);
    EXPECT_EQ(twoSizes.size2, 800);

    SilencerDef silencer(1, 2, 3, 0);
    silencer.SetSizes(900, 600, 50);
    EXPECT_EQ(silencer.AlongSize(false), 600);
    EXPECT_EQ(silencer.AcrossSize(), 900);
    silencer.length = 1800;
    // With true the length is returned in place of the size along the silencer, which was 600
    // above.
    EXPECT_EQ(silencer.AlongSize(true), 1800);

    // Flow from a design calculation.
    FlowInfo manual;
    manual.calculate = 0;
    manual.loss = 9;
    // With calculate off, flow and the second value are taken over but the loss typed in by hand
    // stays at 9, and the result is false.
    EXPECT_FALSE(manual.SetFromCalculation(5, 6, 100, 4, VokText(u"R"), 1));
    EXPECT_EQ(manual.flow, 5);
    EXPECT_EQ(manual.value2, 6);
    EXPECT_EQ(manual.loss, 9);
    FlowInfo own;
    own.useRule = 0;
    own.coefficient = 2;
    EXPECT_FALSE(own.SetFromCalculation(1, 0, 100, 4, VokText(u"R"), 1));
    // The loss is scaled by the record's own coefficient over the one passed in: 100 * 2 / 4 = 50.
    // When 0 is passed the ratio cannot be formed, and the loss is taken as it is, 100.
    EXPECT_EQ(own.loss, 50);
    EXPECT_FALSE(own.SetFromCalculation(1, 0, 100, 0, VokText(u"R"), 1));
    EXPECT_EQ(own.loss, 100);
    EXPECT_TRUE(own.ruleName.IsEmpty());
    FlowInfo ruled;
    // By default the record follows the rule, so it takes over the coefficient and the rule name
    // and reports this with true.
    EXPECT_TRUE(ruled.SetFromCalculation(1, 0, 80, 0.7, VokText(u"Tee"), 1));
    EXPECT_EQ(ruled.coefficient, 0.7);
    EXPECT_EQ(VokTestNarrow(ruled.ruleName.CStr()), "Tee");

    // Stiffener counts over a length (metric tolerance 0.001).
    StiffenerDef stiffener;
    // A stiffener is not counted at the very end. Spacing 250 over 1000 would reach 250, 500, 750
    // and 1000, and the last is dropped, leaving 3. With 1000.2 the fourth lies 0.2 before the
    // end, more than the tolerance, and counts. A spacing of 0 gives 0.
    struct Count
    {
        double spacing, length;
        int32_t count;
    } counts[] = {{250, 1000, 3}, {250, 1000.2, 4}, {0, 1000, 0}, {500, 600, 1}, {500, 400, 0}};
    for (const Count& c : counts) {
        stiffener.spacing = c.spacing;
        EXPECT_EQ(stiffener.CountForLength(c.length), c.count) << c.spacing << " " << c.length;
    }
    stiffener.endSizesB.InsertAt(Size2D(600, 400), -1);
    stiffener.endSizesB.InsertAt(Size2D(400, 200), -1);
    EXPECT_EQ(stiffener.SizeAt(500, StiffenerDef::SizesB).Width(), 600) << "no length: end 0";
    stiffener.sectionLength = 1000;
    // Sizes are interpolated between the ends: 250 of 1000 is a quarter of the way, so the width
    // is 600 - 200 / 4 = 550 and the height 400 - 200 / 4 = 350.
    EXPECT_EQ(stiffener.SizeAt(250, StiffenerDef::SizesB).Width(), 550);
    EXPECT_EQ(stiffener.SizeAt(250, StiffenerDef::SizesB).Height(), 350);
    EXPECT_EQ(stiffener.SizeAt(250, StiffenerDef::SizesA).Width(), 0) << "missing ends read as zero";
}

TEST_F(ItemAttrRecordsTest, SplitterFixingsFollowTheEntryPitch)
{
    // The two lengths together divided by the pitch give the expected counts: (1500 + 900) / 400 =
    // 6 and (2000 + 1600) / 400 = 9. With a pitch of 0 the same 3600 still yields 6, so the zero
    // is not used as a divisor.
    struct Case
    {
        double pitch;
        double first, second;
        int32_t fixings;
    } cases[] = {{400, 1500, 900, 6}, {400, 2000, 1600, 9}, {0, 2000, 1600, 6}};
    for (const Case& c : cases) {
        // FixingCount looks the pitch up through the current database, so it must be changed in
        // the fixture's entry before counting.
        m_database.splitters.GetSplitter(1)->fixingSpacing = c.pitch;
        SplitterDef splitter(1);
        EXPECT_EQ(splitter.FixingCount(), 0) << "no splitters, no fixings";
        splitter.positions.InsertAt(Point2D(c.first, 0), -1);
        splitter.positions.InsertAt(Point2D(c.second, 0), -1);
        EXPECT_EQ(splitter.FixingCount(), c.fixings) << c.pitch << " " << c.first;
        splitter.splitter = 9;
        EXPECT_EQ(splitter.FixingCount(), 0) << "a missing entry fixes nothing";
    }
}

TEST_F(ItemAttrRecordsTest, DisplayPlacementsByLayout)
{
    DisplayableInformation info(1);
    info.SetPlacement(1, 5, Point3D(), Point3D(), Point3D(), 1, VokText(), VokText());
    // The second call for layout 1 updates the existing entry, hence a count of 1 and the newer
    // size of 6.
    info.SetPlacement(1, 6, Point3D(1, 0, 0), Point3D(), Point3D(), 2, VokText(u"x"), VokText());
    ASSERT_EQ(info.layouts.Count(), 1);
    EXPECT_EQ(info.layouts.Items()[0]->size, 6);
    EXPECT_EQ(info.layouts.Items()[0]->placedValue, 1);
    // The marks exclude each other: setting point B and then point A leaves only A marked, and the
    // mark for the value set earlier is gone too.
    info.layouts.Items()[0]->SetPointB(Point3D());
    info.layouts.Items()[0]->SetPointA(Point3D());
    EXPECT_EQ(info.layouts.Items()[0]->placedA, 1);
    EXPECT_EQ(info.layouts.Items()[0]->placedB + info.layouts.Items()[0]->placedValue, 0);

    // Inserts straight into the list because SetPlacement would merge the three into one entry.
    // Hiding and removing must act on each entry of a layout, not just on the first.
    for (int i = 0; i < 3; ++i)
        info.layouts.InsertAt(new DisplayableInformationByLayout(9, 1, Point3D(), Point3D(),
                                                                 Point3D(), 0, VokText(), VokText()),
                              -1);
    EXPECT_TRUE(info.IsShown(9));
    info.SetShown(9, false);
    EXPECT_FALSE(info.IsShown(9));
    // Hidden entries still count as present for HasLayout, while FindShown passes over them.
    EXPECT_TRUE(info.HasLayout(9));
    EXPECT_EQ(info.FindShown(9), nullptr);
    EXPECT_EQ(info.RemoveLayout(9), 3);
    EXPECT_EQ(info.layouts.Count(), 1);
    EXPECT_FALSE(info.HasLayout(9));
    EXPECT_EQ(info.RemoveLayout(9), 0);

    // The first section carries the visible flag of the first visible entry.
    info.layouts.Items()[0]->visible = 0;
    // The only entry left is hidden, so there is no visible one to take the flag from, and the
    // entry has to come back hidden.
    std::unique_ptr<Storable> read = ReadRecord(WriteRecord(&info), nullptr);
    ASSERT_NE(As<DisplayableInformation>(read), nullptr);
    EXPECT_EQ(As<DisplayableInformation>(read)->layouts.Items()[0]->visible, 0);
}

} // namespace
