/*
 * Writes jobs to memory buffers, reads them into fresh ManualNestJob objects, and compares fields
 * or the bytes of repeated writes. A test that keeps freshly made items compares the second write
 * with the third; one that takes out everything a first read changes can compare the first with
 * the second. The job kind is handed to the reader separately, so it must match the kind the job
 * was filled with. The later tests feed in hand-encoded, shortened and overwritten streams. The
 * fixture registers the stored classes and makes the bench database before a job is touched.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "design/DesignObj.h"
#include "estimating/CostVariation.h"
#include "geometry/shell/Shell3D.h"
#include "item/ItemStruct.h"
#include "item/SubAssemblyInfo.h"
#include "job/document/DuplicatedItem.h"
#include "job/document/JobClasses.h"
#include "job/document/JobObjects.h"
#include "job/document/ManualNestJob.h"
#include "job/document/TimeLineJobInfo.h"
#include "job/tests/JobArchiveFixture.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/sheets/SheetArchive.h"
#include "persist/KeptRecord.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "testing/patternbench/PatternBench.h"
#include "views/layout/ExtJobLink.h"
#include "views/layout/Layout3DObj.h"

namespace {

class JobArchiveTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        InstallPatternBench();
        RegisterJobClasses();
        RegisterTestNestClasses();
        m_database = new BenchDatabase(false);
    }
    void TearDown() override
    {
        // The database goes before the base class takes down its environment, the reverse of the
        // order in SetUp.
        delete m_database;
        JobTestEnvironment::TearDown();
    }

    BenchDatabase* m_database = nullptr;
};

TEST_F(JobArchiveTest, FullJobReadsBackEqual)
{
    ManualNestJob job;
    FillSampleJob(job, 0);
    ByteBuffer first;
    ASSERT_TRUE(WriteJobToBuffer(job, first));
    // This looks at the job that was written, not at the copy: after a write its own
    // savedByVersion holds the program's version text.
    EXPECT_EQ(ManualNestJob::ProgramVersionText(), VokText(job.savedByVersion.CStr()));

    ManualNestJob back;
    ASSERT_TRUE(ReadJobFromBuffer(back, first, 0));
    // A job read back writes what it read: items settle some of their
    // values when first read, so the second and third writes are compared.
    ByteBuffer second, third;
    ASSERT_TRUE(WriteJobToBuffer(back, second));
    ManualNestJob again;
    ASSERT_TRUE(ReadJobFromBuffer(again, second, 0));
    ASSERT_TRUE(WriteJobToBuffer(again, third));
    // The sizes are printed on failure to tell a stream of another length from one of equal length
    // with other content.
    EXPECT_TRUE(SameBytes(second, third)) << second.Size() << " bytes, then " << third.Size();

    EXPECT_EQ(job.nextObjectId, back.nextObjectId);
    ASSERT_EQ(job.items.Count(), back.items.Count());
    for (int32_t i = 0; i < job.items.Count(); ++i) {
        // Items are compared position by position, so the order of the list has to survive as well
        // as the handles.
        EXPECT_EQ(job.items.At(i)->handle, back.items.At(i)->handle);
        EXPECT_EQ(job.items.At(i)->GetPatternNumber(), back.items.At(i)->GetPatternNumber());
    }
    ASSERT_EQ(2, back.sheetArchives.Count());
    SheetArchive* sheet = dynamic_cast<SheetArchive*>(back.sheetArchives.At(1));
    ASSERT_NE(nullptr, sheet);
    EXPECT_EQ(2, sheet->materialIndex);
    EXPECT_EQ(VokText(u"Plant room"), sheet->sheetText);
    ASSERT_EQ(1, sheet->machineNames.Count());
    ASSERT_EQ(3, sheet->nestGroup.Positions.Count());
    // Three positions run from 0 to 2, so this is the last one placed, and it refers to the third
    // item of the job by index. The doubles are compared exactly because a stored value must come
    // back without rounding.
    PartPosition* last = sheet->nestGroup.Positions.At(2);
    EXPECT_EQ(2, last->ItemIndex);
    EXPECT_EQ(240.0, last->Position.X());
    EXPECT_EQ(180.0, last->Angle);
    EXPECT_EQ(sheet->nestGroup.NextLinkId,
              static_cast<SheetArchive*>(job.sheetArchives.At(1))->nestGroup.NextLinkId);
    ASSERT_EQ(2, back.layouts3D.Count());
    Layout3DObj* level = back.layouts3D.At(1);
    EXPECT_EQ(0, level->key);                 // only the global layout keeps its key
    // Taking over the original's key removes the one expected difference, so that Equals judges
    // the rest of the layout.
    level->key = job.layouts3D.At(1)->key;
    EXPECT_TRUE(level->Equals(*job.layouts3D.At(1)));
    EXPECT_EQ(2, level->MemberCount());
    EXPECT_EQ(job.costVariations.Count(), back.costVariations.Count());
    EXPECT_EQ(1, back.shells.Count());
    ASSERT_EQ(1, back.designObjects.Count());
    DesignObj* design = dynamic_cast<DesignObj*>(back.designObjects.At(0));
    ASSERT_NE(nullptr, design);
    EXPECT_EQ(VokText(u"Supply"), design->name);
    // A null entry in the original gives an expected id of 0 instead of a call on a null pointer.
    EXPECT_EQ(job.designObjects.At(0) ? JobObjectId(job.designObjects.At(0)) : 0, JobObjectId(design));
    EXPECT_TRUE(back.info.Equals(job.info));
    // The sub-assembly finds its member again.
    ItemStruct* assembly = back.items.At(back.items.Count() - 2);
    // The sample job ends with the assembly followed by its member, hence Count() - 2 and Last().
    // The link is checked both ways, down through GetSubItem and up through parentItem, and by
    // pointer: both must lead to the items in the list of the job read back, not to further
    // copies.
    ItemStruct* member = back.items.Last();
    ASSERT_NE(nullptr, assembly->subAssembly);
    EXPECT_EQ(member, assembly->subAssembly->GetSubItem(0));
    EXPECT_EQ(assembly, member->parentItem);
}

TEST_F(JobArchiveTest, JobWithoutItemsWritesBackByteForByte)
{
    ManualNestJob job;
    FillSampleJob(job, 0);
    // What a first read would change is removed or zeroed here, so that the first write can be
    // held directly against the second.
    job.items.DeleteAll();
    job.referenceItems.DeleteAll();
    delete job.defaultItem;
    // Cleared after the delete so that the writer does not meet a freed item. The null is itself
    // part of the test: it must come back as null.
    job.defaultItem = nullptr;
    // Layouts other than the global one load without their key.
    job.layouts3D.At(1)->key = 0;
    // A new design object, like an item, settles its values when first read.
    job.designObjects.DeleteAll();
    // Records of classes this build does not hold go back as they were read.
    job.selectionSets.InsertAt(new TestJobObject(JobSelSetClassId, 7), -1);
    job.errorScans.InsertAt(new TestJobObject(JobErrScanClassId, 8), -1);
    ByteBuffer first, second;
    ASSERT_TRUE(WriteJobToBuffer(job, first));
    ManualNestJob back;
    ASSERT_TRUE(ReadJobFromBuffer(back, first, 0));
    EXPECT_EQ(nullptr, back.defaultItem);
    ASSERT_EQ(1, back.selectionSets.Count());
    // The reader puts a KeptRecord where a TestJobObject was written; the byte comparison below
    // shows that it writes out the same content.
    EXPECT_NE(nullptr, dynamic_cast<KeptRecord*>(back.selectionSets.At(0)));
    EXPECT_EQ(1, back.errorScans.Count());
    ASSERT_TRUE(WriteJobToBuffer(back, second));
    EXPECT_TRUE(SameBytes(first, second)) << first.Size() << " bytes, then " << second.Size();
}

TEST_F(JobArchiveTest, LeanJobCarriesNoCostingOrSheets)
{
    ManualNestJob job;
    FillSampleJob(job, JobKindLean);
    ByteBuffer first;
    ASSERT_TRUE(WriteJobToBuffer(job, first));
    // Writing stripped the job in memory as well.
    EXPECT_EQ(0, job.sheetArchives.Count());
    // These lists are emptied by the write itself, so a caller that still needs costing or sheets
    // must take them from the job before writing it as a lean one.
    EXPECT_EQ(0, job.costVariations.Count());
    EXPECT_EQ(0, job.referenceItems.Count());

    ManualNestJob back;
    ASSERT_TRUE(ReadJobFromBuffer(back, first, JobKindLean));
    ByteBuffer second, third;
    ASSERT_TRUE(WriteJobToBuffer(back, second));
    ManualNestJob again;
    ASSERT_TRUE(ReadJobFromBuffer(again, second, JobKindLean));
    ASSERT_TRUE(WriteJobToBuffer(again, third));
    EXPECT_TRUE(SameBytes(second, third));
    EXPECT_EQ(0, back.sheetArchives.Count());
    // The count less one is 1, so both layouts, the global one and the level, stay in a lean job.
    EXPECT_EQ(1, back.layouts3D.Count() - 1);
    EXPECT_EQ(job.items.Count(), back.items.Count());
    EXPECT_EQ(job.timeLine.Count(), back.timeLine.Count());
    EXPECT_EQ(job.nextObjectId, back.nextObjectId);

}

TEST_F(JobArchiveTest, ReferenceEncodedItemsExpandAndShortStreamsKeepDefaults)
{
    // A job whose item list names an earlier item for a duplicate, and which
    // ends after its third section.
    ItemStruct* a = SampleItem(0, 1);
    a->number = u"A1";
    a->quantity = 2;
    ItemStruct* b = SampleItem(1, 3);
    DuplicatedItem* copyOfA = new DuplicatedItem();
    copyOfA->number = u"A2";
    copyOfA->quantity = 2;
    copyOfA->objectId = 2;
    EncodedItemsJob writer;
    // Only the entries with -1 count as full items: a is 0 and b is 1. The second entry is
    // therefore a duplicate of a, while the last names full item 7, which does not exist. The
    // reader drops that one, and four entries give three items.
    writer.entries = {{-1, a}, {0, copyOfA}, {-1, b}, {7, new DuplicatedItem()}};
    ByteBuffer block;
    ASSERT_TRUE(WriteJobToBuffer(writer, block));

    ManualNestJob job;
    ASSERT_TRUE(ReadJobFromBuffer(job, block, 0));
    ASSERT_EQ(3, job.items.Count());
    EXPECT_EQ("A1", VokTestNarrow(job.items.At(0)->number.CStr()));
    EXPECT_EQ("A2", VokTestNarrow(job.items.At(1)->number.CStr()));
    // The objectId given to the duplicate before writing comes back as its handle, while its
    // pattern number is that of A1.
    EXPECT_EQ(2u, job.items.At(1)->handle);
    EXPECT_EQ(job.items.At(0)->GetPatternNumber(), job.items.At(1)->GetPatternNumber());
    EXPECT_EQ(3u, job.items.At(2)->handle);
    // Nothing of the later sections: the lists are as clearing left them.
    EXPECT_EQ(0, job.layouts3D.Count());
    EXPECT_EQ(0, job.spoolOutputs.Count());
    // No version text: an older job.
    EXPECT_EQ("1.1.1", VokTestNarrow(job.savedByVersion.CStr()));
}

TEST_F(JobArchiveTest, TruncatedOrDamagedStreamsReadWithAnError)
{
    ManualNestJob job;
    FillSampleJob(job, 0);
    ByteBuffer full;
    ASSERT_TRUE(WriteJobToBuffer(job, full));
    const uint8_t* bytes = static_cast<const uint8_t*>(full.Data());
    const uint64_t size = full.Size();

    // Every length short of the whole fails.
    for (uint64_t n = 0; n < size; ++n) {
        ByteBuffer cut;
        cut.Append(bytes, n);
        ManualNestJob part;
        EXPECT_FALSE(ReadJobFromBuffer(part, cut, 0)) << "cut at " << n;
    }
    // A damaged section length fails; every word made huge never crashes.
    // (The job object's own length is checked by the opener against the
    // file.)
    for (uint64_t at : {24u}) {
        ByteBuffer damaged;
        damaged.Append(bytes, size);
        // In a little-endian word the byte at offset 3 is the highest, so flipping 0x40 changes
        // the length by 2 to the power 30, or 1073741824.
        static_cast<uint8_t*>(damaged.Data())[at + 3] ^= 0x40;
        ManualNestJob part;
        EXPECT_FALSE(ReadJobFromBuffer(part, damaged, 0)) << "word at " << at;
    }
    // The bound keeps the four bytes written inside the buffer. Each word in turn becomes
    // 0xFFFFFFF0, which is 4294967280 as an unsigned count and -16 as a signed one. The result of
    // the read is not checked, because a word holding a plain value may still read; the test is
    // that the loop reaches its end.
    for (uint64_t at = 16; at + 4 <= size; at += 4) {
        ByteBuffer damaged;
        damaged.Append(bytes, size);
        uint8_t* word = static_cast<uint8_t*>(damaged.Data()) + at;
        word[0] = 0xF0;
        word[1] = word[2] = word[3] = 0xFF;
        ManualNestJob part;
        ReadJobFromBuffer(part, damaged, 0);
    }
}

} // namespace
