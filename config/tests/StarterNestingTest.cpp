// The shipped configuration's nesting options: read from their own file at
// load, used by Auto Nest and carried by the batch processes; and the
// options file itself.
#include "testing/VokTest.h"
#include "testing/VokTestFolder.h"
#include "testing/VokTestRights.h"
#include "config/tests/StarterTestSupport.h"

#include <windows.h>

#include <string>

#include "config/StarterConfig.h"
#include "config/StarterNesting.h"
#include "database/DatabaseIds.h"
#include "database/services/ButtonItemRequest.h"
#include "database/services/ServiceType.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemDef.h"
#include "core/Box2D.h"
#include "item/ItemStruct.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/StoredNestingOptions.h"
#include "job/document/JobSheetNesting.h"
#include "job/document/ManualNestJob.h"
#include "manufacture/nesting/NestGroup.h"
#include "manufacture/nesting/NestingOptions.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/sheets/SheetArchive.h"

namespace {

// Replaces whatever the path held with exactly the given bytes and returns true only when all of
// them were written. The handle is opened without sharing, so it must be closed before anything
// else can open the file.
bool WriteBytes(const std::u16string& path, const char* bytes, DWORD size)
{
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A write that succeeds but stores fewer bytes than asked counts as a failure too.
    const bool ok = WriteFile(h, bytes, size, &written, nullptr) && written == size;
    CloseHandle(h);
    return ok;
}

} // namespace

// Follows the edge clearance and part spacing from the loaded configuration through three users:
// the sheets that Auto Nest lays out, the options held by the batch processes, and the
// configuration's own check. The last part alters the loaded options, so it has to come after the
// other two.
TEST(StarterNesting, AutoNestKeepsTheShippedEdgeClearanceAndSpacing)
{
    StarterConfig::RegisterItemWriting();
    StarterInstall install(StarterWide(VOK_STARTER_CONFIG));
    VokDatabase& database = install.database;
    ASSERT_TRUE(database.LoadAll(nullptr));
    ASSERT_NE(nullptr, database.nesting);
    EXPECT_FALSE(database.SectionFileDamaged(VokDatabase::SectionNesting));
    // The options came from the configuration, not the built-in defaults.
    const NestingOptions& options = *database.nesting;
    // Copied by value because options refers to the database's own object, whose edge clearance is
    // overwritten near the end of the test.
    const double edge = options.EdgeClearance;
    const double spacing = options.PartSpacing;
    // With zero values the geometry checks below would accept parts touching each other or the
    // sheet's edge, so both must be positive first.
    ASSERT_GT(edge, 0);
    ASSERT_GT(spacing, 0);

    // Fittings off the duct service's buttons, nested by the program's Auto Nest.
    ServicingInfo& services = *database.services;
    ServiceType* service = services.services.GetAt(0);
    ASSERT_NE(nullptr, service);
    // The service refers to its buttons' template by id, and the codes below are looked up in that
    // template.
    SystemDef* used = services.GetTemplate(service->templateId);
    ASSERT_NE(nullptr, used);
    ManualNestJob job;
    DynPtrArray<ItemStruct> items(false);
    for (const char16_t* code : {u"R-BEND", u"R-STRAIGHT", u"C-BEND"}) {
        VokText message;
        ItemStruct* item =
            service->CreateItemForButton(ButtonItemRequest(code), used, &message);
        ASSERT_NE(nullptr, item) << StarterNarrow(message);
        item->quantity = 2;
        // The job and the list hold the same item pointers: the job is what the nesting works on,
        // the list says which items to nest.
        job.AddItem(item, false, 0, nullptr);
        items.InsertAt(item, -1);
    }
    JobSheetNesting nesting(job, database);
    const int32_t placed = nesting.Run(items);
    ASSERT_GT(placed, 0) << StarterNarrow(nesting.problems);
    EXPECT_EQ(nesting.partsToNest > 0, true);
    ASSERT_GT(job.sheetArchives.Count(), 0);

    int32_t positions = 0;
    for (int32_t s = 0; s < job.sheetArchives.Count(); ++s) {
        SheetArchive* sheet = dynamic_cast<SheetArchive*>(job.sheetArchives.Items()[s]);
        ASSERT_NE(nullptr, sheet);
        const Box2D plate = sheet->SheetBounds();
        DynPtrArray<PartPosition>& placedParts = sheet->nestGroup.Positions;
        for (int32_t i = 0; i < placedParts.Count(); ++i) {
            const Box2D a = placedParts.Items()[i]->GetExtent(false);
            ++positions;
            // The part's extent must lie inside the plate shrunk by the edge on all four sides:
            // with an edge of 10 and a plate from 0 to 2500, X must stay within 10 to 2490. The
            // 1e-6 absorbs floating-point rounding.
            EXPECT_GE(a.MinX(), plate.MinX() + edge - 1e-6) << "sheet " << s << " part " << i;
            EXPECT_GE(a.MinY(), plate.MinY() + edge - 1e-6) << "sheet " << s << " part " << i;
            EXPECT_LE(a.MaxX(), plate.MaxX() - edge + 1e-6) << "sheet " << s << " part " << i;
            EXPECT_LE(a.MaxY(), plate.MaxY() - edge + 1e-6) << "sheet " << s << " part " << i;
            // Comparing only with earlier parts of the same sheet tests each pair once.
            for (int32_t k = 0; k < i; ++k) {
                const Box2D b = placedParts.Items()[k]->GetExtent(false);
                // Two boxes are far enough apart if a full spacing separates them along at least
                // one axis, in either direction. With a spacing of 10 and a ending at X 100, b
                // passes by starting at X 110, whatever its Y. Extents are compared rather than
                // outlines, so a part set into another's hollow would fail.
                EXPECT_TRUE(a.MaxX() + spacing <= b.MinX() + 1e-6 ||
                            b.MaxX() + spacing <= a.MinX() + 1e-6 ||
                            a.MaxY() + spacing <= b.MinY() + 1e-6 ||
                            b.MaxY() + spacing <= a.MinY() + 1e-6)
                    << "sheet " << s << ": parts " << k << " and " << i;
            }
        }
    }
    // The count returned by the run must equal the positions found over all sheets of the job.
    EXPECT_EQ(placed, positions);

    // The batch processes that nest carry the same options into their run.
    BatchList processes;
    ASSERT_TRUE(LoadBatchList(processes));
    int32_t nestingProcesses = 0;
    for (int32_t i = 0; i < processes.Count(); ++i) {
        BatchConfig* process = processes.At(i);
        if (!process || !process->nestingOn)
            continue;
        ++nestingProcesses;
        EXPECT_EQ(edge, process->nesting.options.EdgeClearance);
        EXPECT_EQ(spacing, process->nesting.options.PartSpacing);
    }
    // Keeps the loop above from passing without having compared anything.
    EXPECT_GT(nestingProcesses, 0);

    // The check names options that keep no clearance, or leave no room on a sheet.
    VokText errors;
    StarterNesting::Check(database, nullptr, errors);
    EXPECT_TRUE(errors.IsEmpty()) << StarterNarrow(errors);
    NestingOptions written;
    // Copied before the change below, so it still holds the shipped clearance. The check then
    // finds 0 in the database where this has a positive value and reports both the mismatch and
    // the absent clearance.
    CopyNestingOptions(written, options);
    database.nesting->EdgeClearance = 0;
    StarterNesting::Check(database, &written, errors);
    EXPECT_NE(std::string::npos, StarterNarrow(errors).find("read back as spacing"))
        << StarterNarrow(errors);
    EXPECT_NE(std::string::npos, StarterNarrow(errors).find("no edge clearance"))
        << StarterNarrow(errors);
    // Emptied so that the next message can only come from the next check.
    errors.Clear();
    // Taken from both sides, 5000 uses up 10000 of each sheet dimension.
    database.nesting->EdgeClearance = 5000;
    StarterNesting::Check(database, nullptr, errors);
    EXPECT_NE(std::string::npos, StarterNarrow(errors).find("leaves no room inside the edge"))
        << StarterNarrow(errors);
}

TEST(StarterNesting, TheOptionsFileReadsBackAndADamagedOneIsNeitherTakenNorWrittenOver)
{
    RegisterDatabaseClasses();
    VokTestFolder folder("nestingfile_");
    ASSERT_TRUE(folder.Made());
    VokTestRights rights(kRightEditDatabase);
    VokDatabase database;
    // Save is given no database, so the archived flag set on this one reaches it through the
    // current database.
    VokDatabase::SetCurrent(&database);
    database.SetArchived(false);

    NestingOptions written;
    // These values are exact in binary, so they can be compared for equality after the round trip.
    // The divisor below covers the nested automatic options as well.
    written.PartSpacing = 7.5;
    written.EdgeClearance = 22;
    written.AutoOptions.GridDivisor = 4;
    ASSERT_TRUE(nestingfile::Save(written, false, folder.Folder().c_str()));
    NestingOptions read;
    EXPECT_EQ(SectionFile::Read, nestingfile::Load(read, false, folder.Folder().c_str()));
    EXPECT_EQ(7.5, read.PartSpacing);
    EXPECT_EQ(22, read.EdgeClearance);
    EXPECT_EQ(4, read.AutoOptions.GridDivisor);

    // A file cut short: the options held stay, and saving over it is refused.
    const std::u16string path = folder.Path(nestingfile::OwnFileName);
    // The length is passed explicitly because the bytes include zeros, at which a string length
    // would stop.
    ASSERT_TRUE(WriteBytes(path, "\x01\x00\x00\x00\xff", 5));
    NestingOptions kept;
    // Differs from the 22 saved earlier, so a load that took over anything from that file would
    // show.
    kept.EdgeClearance = 3;
    EXPECT_EQ(SectionFile::Damaged, nestingfile::Load(kept, false, folder.Folder().c_str()));
    EXPECT_EQ(3, kept.EdgeClearance);
    EXPECT_FALSE(nestingfile::Save(written, true, folder.Folder().c_str()));

    // No file: Missing, and nothing changes.
    DeleteFileW(reinterpret_cast<LPCWSTR>(path.c_str()));
    EXPECT_EQ(SectionFile::Missing, nestingfile::Load(kept, false, folder.Folder().c_str()));
    EXPECT_EQ(3, kept.EdgeClearance);

    // An archived database writes nothing.
    database.SetArchived(true);
    EXPECT_FALSE(nestingfile::Save(written, false, folder.Folder().c_str()));
    // Holds only because the options file was deleted above; the refused save must not leave any
    // other file behind either.
    EXPECT_EQ(0, folder.FileCount());
    VokDatabase::ClearCurrent();
}
