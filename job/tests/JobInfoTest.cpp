/*
 * Checks the job's information record: how a path fills it, how it survives storage, how status
 * lists merge and how project details compare. Stored data takes one route: a writing archive
 * fills a ByteBuffer in memory, and a reading archive opened with the same settings loads that
 * buffer into a second record. The test of the old layout swaps the written object for a hand-made
 * one under the same class id, so the reader meets an older record without a file on disk.
 */
#include "testing/VokTest.h"

#include "core/ByteBuffer.h"
#include "item/JobInfoStatus.h"
#include "job/document/JobClasses.h"
#include "job/jobinfo/JobInfo.h"
#include "persist/StoreArchive.h"

namespace {

// Narrows the text to a std::string, so that expectations compare with plain literals and print
// readably on failure.
std::string N(const VokText& text)
{
    return VokTestNarrow(text.CStr());
}

// Both numbers are int32_t, so the compiler accepts them swapped: active comes first and goes
// through the constructor, mode second. The callers put the new object straight into an array and
// never delete it themselves.
JobInfoStatus* Status(const char16_t* name, int32_t active, int32_t mode)
{
    JobInfoStatus* status = new JobInfoStatus(active);
    status->name = name;
    status->mode = mode;
    return status;
}

// Writes the record to memory and reads it into a fresh one.
void RoundTrip(JobInfo& from, JobInfo& to)
{
    RegisterJobClasses();
    ByteBuffer block;
    StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(writer.WriteObjectToBuffer(&from, block));
    // The reader repeats the writer's arguments, text mode included, because both sides must agree
    // on how the texts are laid out in the buffer.
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(reader.ReadIntoObjectFromBuffer(&to, block));
}

TEST(JobInfoTest, FileKindsAndLockExtensionsFollowTheExtension)
{
    struct Case
    {
        const char16_t* path;
        int32_t kind;
        int32_t archived;
        const char* lock;
    } cases[] = {
        {u"C:/Jobs/Plant.KVJ", 0, 0, "C:/Jobs/Plant.KLK"},
        {u"C:/Jobs/Plant.tqj", 0, 1, "C:/Jobs/Plant.TLK"},
        {u"C:/Jobs/Plant.jot", 1, 0, ""},
        {u"C:/Jobs/Plant.QLJ", 2, 0, "C:/Jobs/Plant.QLK"},
        {u"C:/Jobs/Plant.VNJ", 3, 1, "C:/Jobs/Plant.VLK"},
        {u"C:/Jobs/Plant.dwg", 4, 0, ""},
        {u"C:\\Jobs\\Plant.xyz", 0, 0, "C:/Jobs/Plant.KLK"},
    };
    for (const Case& c : cases) {
        JobInfo info;
        info.SetFromPath(c.path);
        EXPECT_EQ(c.kind, info.fileKind) << VokTestNarrow(c.path);
        EXPECT_EQ(c.archived, info.archive) << VokTestNarrow(c.path);
        EXPECT_EQ(c.lock, N(info.GetLockPath())) << VokTestNarrow(c.path);
        EXPECT_EQ("Plant", N(info.name));
    }
    // A model opened as a job takes the ordinary job extension.
    JobInfo model;
    model.SetFromPath(u"C:/Jobs/Plant.DWG");
    EXPECT_EQ("C:/Jobs/Plant.KVJ", N(model.path));
    JobInfo none;
    // Set beforehand, so that the 0 below has to come from SetFromPath and not from a default.
    none.archive = 1;
    none.SetFromPath(u"");
    EXPECT_EQ(0, none.archive);
}

TEST(JobInfoTest, StoredRecordReadsBackAndOlderFieldsMoveIntoTheirBlocks)
{
    JobInfo info;
    info.SetFromPath(u"C:/Jobs/Site/Plant.TQJ");
    info.reference = u"R-7";
    info.colour = 0x123456;
    info.numbering[JobInfo::Numbering12].current = 7;
    info.customerAddress.texts[AddressBookInfo::FieldName] = u"Acme";
    info.notes = u"Roof";
    info.restrictSpecs = 1;
    info.projectSpecs.InsertAt(new VokText(u"Spec A"), -1);
    info.statuses.InsertAt(Status(u"Done", 1, 2), -1);
    info.profileName = u"Shop";
    info.date.Year(2024);
    info.date.Month(5);
    info.date.Day(6);

    JobInfo back;
    RoundTrip(info, back);
    EXPECT_TRUE(back.Equals(info));
    EXPECT_EQ("C:/Jobs/Site/Plant.TQJ", N(back.path));

    // The old layout kept the customer's name and address and the company's
    // name as texts of their own; the reader moves them into the blocks.
    JobInfo old;
    // Both blocks hold values before reading, which shows what the reader does to an already
    // filled record: the customer's name must give way to Acme.
    old.customerAddress.texts[AddressBookInfo::FieldName] = u"Stale";
    old.companyAddress.texts[5] = u"Stale too";
    ByteBuffer block;
    {
        // Writes the header fields of an old record by hand.
        class OldRecord : public Storable
        {
        public:
            // Claims JobInfo's id, so that the reading archive can load these bytes into a
            // JobInfo.
            uint32_t ClassId() const override { return JobInfo::ClassIdValue; }
            void Serialise(StoreArchive& a) override
            {
                VokText none, base(u"C:/Jobs/"), name(u"Old"), date(u""), process, ref(u"Q"),
                    customer(u"Acme"), address(u"1 Road"), company(u"Shop");
                // No field names are passed, so position alone tells the texts apart; this order
                // is the old layout and must not be rearranged.
                a.TransferText(base);
                a.TransferText(none);
                a.TransferText(name);
                a.TransferText(date);
                a.TransferText(process);
                a.TransferText(ref);
                a.TransferText(customer);
                a.TransferText(address);
                a.TransferText(company);
                a.EndObject();
            }
        } record;
        StoreArchive writer(StoreArchive::Writing, 1, 0, nullptr, StoreArchive::TextModeUnicode);
        ASSERT_TRUE(writer.WriteObjectToBuffer(&record, block));
    }
    StoreArchive reader(StoreArchive::Reading, 1, 0, nullptr, StoreArchive::TextModeUnicode);
    ASSERT_TRUE(reader.ReadIntoObjectFromBuffer(&old, block));
    EXPECT_EQ("Acme", N(old.customerAddress.texts[AddressBookInfo::FieldName]));
    EXPECT_EQ("1 Road", N(old.customerAddress.texts[AddressBookInfo::FieldAddress]));
    EXPECT_EQ("Shop", N(old.companyAddress.texts[AddressBookInfo::FieldName]));
    EXPECT_EQ("", N(old.companyAddress.texts[5]));
    EXPECT_EQ("Q", N(old.reference));
    // Sections the old record lacks keep their defaults.
    EXPECT_EQ(1, old.numbering[JobInfo::Numbering12].first);
}

// Traces one merge: "a" matches the setup's "A" without regard to case, stays active and takes the
// setup's spelling and mode 2. "X" is unknown to the setup and goes, and "B" joins as inactive.
TEST(JobInfoTest, MergingStatusesKeepsStatesAndFollowsTheSetup)
{
    DynPtrArray<JobInfoStatus> setup(true), job(true);
    setup.InsertAt(Status(u"B", 0, 1), -1);
    setup.InsertAt(Status(u"A", 0, 2), -1);
    job.InsertAt(Status(u"a", 1, 0), -1);
    job.InsertAt(Status(u"X", 1, 0), -1);
    EXPECT_EQ(2, MergeStatuses(setup, job));
    EXPECT_EQ("A", N(job.At(0)->name));
    EXPECT_EQ(1, job.At(0)->active);
    EXPECT_EQ(2, job.At(0)->mode);
    EXPECT_EQ("B", N(job.At(1)->name));
    EXPECT_EQ(0, job.At(1)->active);
}

TEST(JobInfoTest, ProjectInformationComparesSpecificationsAsSets)
{
    JobInfo a, b;
    a.restrictSpecs = b.restrictSpecs = 1;
    a.projectSpecs.InsertAt(new VokText(u"A"), -1);
    a.projectSpecs.InsertAt(new VokText(u"B"), -1);
    b.projectSpecs.InsertAt(new VokText(u"B"), -1);
    b.projectSpecs.InsertAt(new VokText(u"A"), -1);
    EXPECT_TRUE(a.SameProjectInfo(b));
    *b.projectSpecs.At(0) = u"C";
    // The lists are now A, B against C, A, so they differ as sets and not just in order.
    EXPECT_FALSE(a.SameProjectInfo(b));
    EXPECT_FALSE(a.IsSpecAllowed(u"C"));
    // Without the restriction the lists no longer count, so the same differing lists compare as
    // equal.
    a.restrictSpecs = b.restrictSpecs = 0;
    EXPECT_TRUE(a.SameProjectInfo(b));
}

} // namespace
