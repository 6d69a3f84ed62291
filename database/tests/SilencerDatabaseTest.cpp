/*
 * Checks how silencers and the pods they are built from are numbered, sized, cut into pieces,
 * stored and converted. Both lists sit in a SilencerDatabase under numbers that start at 1, and a
 * silencer names its pods through the four numbers in PodRefs, with 0 for no pod. Since those
 * numbers are references, deleting an entry leaves an empty slot instead of moving its followers,
 * and several tests compare the slot pattern of both lists as a single string. Width and cut list
 * tests start from the pod widths and the airway between pods, so their expected numbers can be
 * worked out by hand.
 */
#include "testing/VokTest.h"

#include <string>

#include "database/DatabaseConverter.h"
#include "database/UsageReport.h"
#include "database/silencers/SilencerCutList.h"
#include "database/silencers/SilencerDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "persist/StoreArchive.h"

namespace {

// The caller gets a bare pointer; the tests hand it to a database list and do not delete it
// afterwards. The fixed end piece width of 40 is what shows up in the cut list lines of kind 0 and
// 1.
SilencerPodInfo* Pod(const char16_t* name, double width, int32_t kind = SilencerPodInfo::Outer,
                     double endDepth = 0, const char16_t* owner = u"")
{
    SilencerPodInfo* pod = new SilencerPodInfo();
    pod->Name = name;
    pod->Width = width;
    pod->Kind = kind;
    pod->EndDepth = endDepth;
    pod->EndPieceWidth = 40;
    pod->OwnerText = owner;
    return pod;
}

// p1 and p2 are the outer pods, p3 and p4 the inner ones, each given as a pod number in the same
// database.
SilencerInfo* Silencer(const char16_t* name, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                       double airway = 10, double maxWidth = 1000, const char16_t* owner = u"")
{
    SilencerInfo* silencer = new SilencerInfo();
    silencer->Name = name;
    const int32_t refs[4] = {p1, p2, p3, p4};
    for (int32_t i = 0; i < 4; ++i)
        silencer->PodRefs[i] = refs[i];
    silencer->Airway = airway;
    silencer->MaxWidth = maxWidth;
    silencer->OwnerText = owner;
    return silencer;
}

// Writes the silencers, a bar, then the pods, with "-" for an empty slot. Passing true to the
// getters makes an empty slot come back as null; without it they return a placeholder entry and
// holes could not be told from entries.
std::string Slots(SilencerDatabase& db)
{
    std::string s;
    for (int32_t n = 1; n <= db.Silencers.Count(); ++n) {
        SilencerInfo* entry = db.GetSilencer(n, true);
        s += (n > 1 ? "," : "") + (entry ? VokTestNarrow(entry->Name.CStr()) : "-");
    }
    s += "|";
    for (int32_t n = 1; n <= db.Pods.Count(); ++n) {
        SilencerPodInfo* pod = db.GetPod(n, true);
        s += (n > 1 ? "," : "") + (pod ? VokTestNarrow(pod->Name.CStr()) : "-");
    }
    return s;
}

// Pods P1..P4 of widths 100, 100, 50, 50 at positions 1 to 4.
void AddFourPods(SilencerDatabase& db, double innerWidth = 50)
{
    db.AddPod(Pod(u"P1", 100));
    db.AddPod(Pod(u"P2", 100));
    db.AddPod(Pod(u"P3", innerWidth, SilencerPodInfo::Inner));
    db.AddPod(Pod(u"P4", 50, SilencerPodInfo::Inner));
}

// Flattens a cut line to kind, two measures, thickness after "t", quantity after "q" and pod name,
// so that a whole list can be compared as text.
std::string Line(const SilencerCutLine& l)
{
    char text[160];
    snprintf(text, sizeof text, "%d %g x %g t%g q%d %s", l.Kind, l.Value1, l.Value2, l.Value3,
             l.Quantity, VokTestNarrow(l.PodName.CStr()).c_str());
    return text;
}

} // namespace

TEST(SilencerDatabaseTest, NumbersStayAndMissingOnesGiveThePlaceholder)
{
    InstalledDatabase installed;
    SilencerDatabase db;
    for (const char16_t* name : {u"A", u"B", u"C"})
        db.AddSilencer(Silencer(name, 0, 0, 0, 0));
    EXPECT_TRUE(db.DeleteSilencer(2));
    // The slot is already empty, so a second delete reports failure and the list stays as it is.
    EXPECT_FALSE(db.DeleteSilencer(2));
    EXPECT_EQ("A,-,C|", Slots(db));
    EXPECT_EQ(u"#38*", Text(db.GetSilencer(2)->Name));
    // Number 0 gets the placeholder without the star, while a nonzero number with no entry behind
    // it gets the starred one.
    EXPECT_EQ(u"#38", Text(db.GetSilencer(0)->Name));
    EXPECT_EQ(u"#38*", Text(db.GetPod(9)->Name));
    EXPECT_EQ(nullptr, db.GetSilencer(-1, true));
    // A new entry takes the first empty slot before the list grows, so D gets the freed number 2
    // and not 4.
    EXPECT_EQ(2, db.AddSilencer(Silencer(u"D", 0, 0, 0, 0)));
    // Deleting the last entry drops every empty slot behind the filled ones.
    db.DeleteSilencer(2);
    EXPECT_TRUE(db.DeleteSilencer(3));
    EXPECT_EQ("A|", Slots(db));
    EXPECT_EQ(2, db.AddSilencer(Silencer(u"E", 0, 0, 0, 0)));
    EXPECT_EQ(2, db.FindSilencerByName(u"e"));
    // 0 is never the number of an entry, so it can stand for "not found", also for a null name.
    EXPECT_EQ(0, db.FindSilencerByName(nullptr));
}

TEST(SilencerDatabaseTest, StreamKeepsHolesEntriesAndSettings)
{
    SilencerDatabase db;
    db.AddPod(Pod(u"Outer", 100, SilencerPodInfo::Outer, 80, u"Shop"));
    // Position -1 appends. The hole and the entry behind it go straight into the list because
    // AddPod would put the next pod into the empty slot.
    db.Pods.InsertAt(nullptr, -1);
    db.Pods.InsertAt(Pod(u"Inner", 50, SilencerPodInfo::Inner), -1);
    // Refers to pod 3, which sits behind the hole. If the stream closed the gap, this reference
    // would point past the end of the pods.
    db.AddSilencer(Silencer(u"S1", 1, 1, 3, 3, 12.5, 900, u"Shop"));
    db.Silencers.InsertAt(nullptr, -1);
    db.Silencers.InsertAt(Silencer(u"S3", 1, 0, 0, 0), -1);
    // An empty slot at the end is not expected back: four slots are written and three are read, as
    // "S1,-,S3".
    db.Silencers.InsertAt(nullptr, -1);
    db.SlabWidth = 600;
    db.FaceSheetGauge = 3;
    db.DoubleStrips = 1;
    db.MinimumSlabPiece = 150;
    db.CrossStripExtra = 7;

    SilencerDatabase read;
    read.AddSilencer(Silencer(u"replaced", 0, 0, 0, 0));
    ASSERT_EQ(0u, StoreRoundTrip(db, read));
    EXPECT_EQ("S1,-,S3|Outer,-,Inner", Slots(read));
    EXPECT_TRUE(read.GetSilencer(1, true)->Equals(db.GetSilencer(1, true), SilencerInfo::CompareContent));
    EXPECT_EQ(u"S1 {Shop}", Text(read.GetSilencer(1, true)->GetDisplayName()));
    EXPECT_TRUE(read.GetPod(1, true)->Equals(db.GetPod(1, true), SilencerPodInfo::CompareContent));
    EXPECT_EQ(80, read.GetPod(1, true)->EndDepth);
    EXPECT_EQ(600, read.SlabWidth);
    EXPECT_EQ(3, read.FaceSheetGauge);
    EXPECT_EQ(1, read.DoubleStrips);
    EXPECT_EQ(150, read.MinimumSlabPiece);
    EXPECT_EQ(7, read.CrossStripExtra);
    // This value and the next were not set above, so they are expected to be those a new database
    // starts with.
    EXPECT_EQ(75, read.EndDepthThreshold);
    EXPECT_EQ(50, read.FaceExtension);

    // Equality ignores the owner in content mode, not the width.
    SilencerPodInfo* copy = read.GetPod(1, true)->Clone();
    copy->OwnerText.Clear();
    EXPECT_TRUE(copy->Equals(read.GetPod(1, true), SilencerPodInfo::CompareContent));
    copy->Width = 101;
    EXPECT_FALSE(copy->Equals(read.GetPod(1, true), SilencerPodInfo::CompareContent));
    // With mode 0 the changed width no longer matters, so callers that need equal measures have to
    // pass CompareContent.
    EXPECT_TRUE(copy->Equals(read.GetPod(1, true), 0));
    // A clone belongs to the caller and is in no list, so it has to be deleted here.
    delete copy;

    SilencerDatabase held;
    held.CopyFrom(db);
    EXPECT_EQ("S1,-,S3|Outer,-,Inner", Slots(held));
    // The entries are duplicated, not shared, so changing or deleting one in the copy leaves the
    // source alone.
    EXPECT_NE(held.GetSilencer(1, true), db.GetSilencer(1, true));
    EXPECT_EQ(600, held.SlabWidth);
}

TEST(SilencerDatabaseTest, PodCountsWidthsAndDescriptions)
{
    InstalledDatabase installed;
    SilencerDatabase& db = *installed.Database().silencers;
    AddFourPods(db);
    db.AddSilencer(Silencer(u"S", 1, 2, 3, 4));
    SilencerInfo& s = *db.GetSilencer(1, true);

    // An airway lies only between pods. With an airway of 10, two outer pods give 100 + 100 + 10 =
    // 210, one inner pod more gives 250 + 20 = 270, and two give 300 + 30 = 330. An odd count has
    // the first outer pod at both ends, an even count ends with the second. Widths between these
    // totals, and one far beyond the maximum, give 0 pods and an empty description.
    struct Case
    {
        double width;
        int32_t pods;
        const char16_t* description;
    } cases[] = {
        {210, 2, u"P1-P2"}, {270, 3, u"P1-P3-P1"}, {330, 4, u"P1-P3-P4-P2"},
        {300, 0, u""}, {205, 0, u""}, {1e300, 0, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pods, s.PodCountForWidth(c.width)) << c.width;
        EXPECT_EQ(std::u16string(c.description), Text(s.GetDescription(c.width))) << c.width;
    }
    // Five pods repeat the inner pair from its start, P3-P4-P3, between two P1.
    EXPECT_EQ(u"P1-P3-P4-P3-P1", Text(s.GetDescription(s.TotalWidth(5))));

    // The nearest reachable width; ties keep the earlier candidate.
    EXPECT_EQ(270, db.NearestWidth(300));
    // Starts at a value the search does not return, so that an output left untouched would be
    // noticed.
    int32_t notExact = -1;
    double width = 0;
    DynArray<int32_t> found;
    db.FindSilencersForWidth(300, notExact, width, found);
    EXPECT_EQ(1, notExact);
    EXPECT_EQ(270, width);
    ASSERT_EQ(1, found.Count());
    // The result holds positions counted from 0, so silencer number 1 appears as 0 and needs 1
    // added before it goes to GetSilencer.
    EXPECT_EQ(0, found.At(0));
    db.FindSilencersForWidth(330, notExact, width, found);
    EXPECT_EQ(0, notExact);
    EXPECT_EQ(330, width);

    // Above the largest width nothing fits, even an exact total.
    s.MaxWidth = 300;
    EXPECT_EQ(0, s.PodCountForWidth(330));
    // No airway, no pod count; the spreading airway keeps the entry's then.
    s.MaxWidth = 1000;
    s.Airway = 0;
    EXPECT_EQ(0, s.PodCountForWidth(210));
    EXPECT_EQ(0, s.GetAirway(250, 300, true));
    s.Airway = 10;
    // The second argument, 210, decides the pod count of two; the first is the width to fill. Two
    // pods take 200, which leaves 30 for the single gap.
    EXPECT_EQ(30, s.GetAirway(230, 210, true)) << "two pods spread over 230";
    EXPECT_EQ(10, s.GetAirway(230, 210, false));
}

// Inner widths are added up first and the fraction is dropped from their sum. Five pods have inner
// widths 37.5 + 50 + 37.5 = 125, where truncating each one would give 124. Three pods have a
// single 37.5, which becomes 37.
TEST(SilencerDatabaseTest, InnerPodWidthsAreTruncatedTogether)
{
    InstalledDatabase installed;
    SilencerDatabase& db = *installed.Database().silencers;
    AddFourPods(db, 37.5);
    db.AddSilencer(Silencer(u"S", 1, 2, 3, 4));
    const SilencerInfo& s = *db.GetSilencer(1, true);
    EXPECT_EQ(200 + 37, s.PodWidthSum(3));
    EXPECT_EQ(200 + 75 + 50, s.PodWidthSum(5));
}

// Follows the pieces of one silencer through three slab layouts. An outer pod is faced on one side
// and an inner pod on both, which explains the quantities: two outer pods with two panels each
// need 4 face sheets, and so does the single inner pod.
TEST(SilencerDatabaseTest, CutListOfASilencer)
{
    InstalledDatabase installed;
    SilencerDatabase& db = *installed.Database().silencers;
    db.AddPod(Pod(u"Out", 100, SilencerPodInfo::Outer, 50));
    db.AddPod(Pod(u"In", 100, SilencerPodInfo::Inner, 50));
    db.AddSilencer(Silencer(u"S", 1, 1, 2, 2));
    // The allowances all differ, so each expected measure shows which one went into it: 605 is the
    // height plus 5, 602 the height plus 2, 103 and 104 the pod width plus 3 and 4.
    db.SlabWidth = 500;
    db.SlabLength = 1000;
    db.StripWidth = 30;
    db.EndPieceHeightAllowance = 5;
    db.FaceSheetHeightAllowance = 2;
    db.OuterCapAllowance = 3;
    db.InnerCapAllowance = 4;
    db.MaxUnstrippedHeight = 10000;
    SilencerInfo& s = *db.GetSilencer(1, true);

    // Three pods (two outer of one pod, one inner) 600 high and 1100 long:
    // faces of 1000 take two pieces either way, and a tie lays the panels
    // 500 along and 1000 across, so one row of 600 with a joint between.
    SilencerCutList list;
    // Three pods of 100 and two airways of 10 make 320. The faces are 1000 long because an end
    // depth of 50 comes off the 1100 at both ends.
    s.BuildCutList(list, 320, 600, 1100, false);
    std::string all;
    for (int32_t i = 0; i < list.Count(); ++i)
        all += Line(list.Line(i)) + "\n";
    EXPECT_EQ("0 40 x 605 t100 q4 Out\n"
              "2 103 x 1000 t100 q4 Out\n"
              "6 600 x 500 t100 q4 Out\n"
              "7 600 x 500 t100 q4 Out\n"
              "5 602 x 500 t100 q4 Out\n"
              "4 30 x 600 t100 q2 Out\n"
              "1 40 x 605 t100 q2 In\n"
              "3 104 x 1000 t100 q2 In\n"
              "6 600 x 500 t100 q2 In\n"
              "7 600 x 500 t100 q4 In\n"
              "5 602 x 500 t100 q4 In\n"
              "4 30 x 600 t100 q2 In\n",
              all);

    // Slabs 400 long lay 1000 as two full panels and a remainder of 200;
    // the wrapped facing grows by the pod width; a short remainder is spread.
    db.SlabLength = 400;
    db.SlabWidth = 700;
    db.FaceSheetLap = 10;
    // Building starts the list afresh, so the same object is reused and the indexes below count
    // from the new first line.
    s.BuildCutList(list, 320, 600, 1100, true);
    ASSERT_GE(list.Count(), 8);
    EXPECT_EQ("6 600 x 400 t100 q4 Out", Line(list.Line(2)));
    EXPECT_EQ("7 700 x 500 t100 q4 Out", Line(list.Line(3)));
    // Each full panel's sheet is a lap longer than its 400 slab and the last one makes up for it:
    // 410 + 410 + 180 = 1000.
    EXPECT_EQ("5 602 x 410 t100 q4 Out", Line(list.Line(4)));
    EXPECT_EQ("6 600 x 200 t100 q2 Out", Line(list.Line(5)));
    EXPECT_EQ("5 602 x 180 t100 q2 Out", Line(list.Line(7))) << "less a lap per full panel";
    // With a minimum piece of 250 both ways take two pieces: the turned one
    // (one row of 400, its 200 remainder spread over the face sheets) wins.
    db.MinimumSlabPiece = 250;
    s.BuildCutList(list, 320, 600, 1100, false);
    ASSERT_GE(list.Count(), 5);
    EXPECT_EQ("6 400 x 700 t100 q2 Out", Line(list.Line(2)));
    EXPECT_EQ("5 602 x 710 t100 q2 Out", Line(list.Line(4)));
    EXPECT_EQ(0, list.Line(99).Quantity) << "a line past the end is empty";
    EXPECT_EQ(u"#4627", std::u16string(GetPieceKindText(FaceSheet)));
    EXPECT_EQ(u"", std::u16string(GetPieceKindText(9)));

    // A width no pod count reaches gives no pieces.
    s.BuildCutList(list, 300, 600, 1100, false);
    EXPECT_EQ(0, list.Count());
}

TEST(SilencerDatabaseTest, OwnerEntriesAreSurveyedAndReleased)
{
    InstalledDatabase installed;
    SilencerDatabase db;
    db.AddPod(Pod(u"P", 100, SilencerPodInfo::Outer, 0, u"Job"));
    db.AddSilencer(Silencer(u"A", 1, 1, 0, 0, 10, 1000, u"Job"));
    db.AddSilencer(Silencer(u"B", 1, 1, 0, 0, 10, 1000, u"Other"));
    UsageReport report;
    // Pods and silencers are counted together: one pod and two silencers have an owner.
    EXPECT_EQ(3, db.SurveyOwners(report));
    EXPECT_EQ(3, report.entries);

    // A mode of 3 removes nothing, although entries of this owner exist.
    EXPECT_EQ(0, db.RemoveOwnerEntries(3, u"job"));
    // Owners are compared without regard to case. Clearing the owner keeps the entry, whose
    // display name then loses the part in braces.
    EXPECT_EQ(1, db.RemoveOwnerEntries(SilencerDatabase::RemoveClearOwner, u"OTHER"));
    EXPECT_EQ(u"B", Text(db.GetSilencer(2, true)->GetDisplayName()));
    // Takes pod P and silencer A. B still refers to pod 1, and that does not hold the pod back.
    // A's slot stays because B follows it, while the pod list ends up with no slots.
    EXPECT_EQ(2, db.RemoveOwnerEntries(SilencerDatabase::RemoveDelete, u"JOB"));
    EXPECT_EQ("-,B|", Slots(db));
}

// Destruction runs in reverse order of declaration, so the installed database goes before the
// folder that holds its files.
TEST(SilencerDatabaseTest, FileAndDatabaseKeepSilencersAndAFailedLoadIsNotWrittenOver)
{
    DatabaseFolder folder(u"silencers_db_");
    InstalledDatabase installed;
    installed.Database().SetArchived(false);
    SilencerDatabase& db = *installed.Database().silencers;
    AddFourPods(db);
    db.AddSilencer(Silencer(u"S", 1, 2, 3, 4));
    db.Silencers.InsertAt(nullptr, -1);
    db.Silencers.InsertAt(Silencer(u"T", 1, 1, 0, 0), -1);
    db.SlabLength = 1200;
    DynArray<int32_t> ids;
    ids.InsertAt(VokDatabase::SectionSilencers, -1);
    ASSERT_TRUE(installed.Database().SaveSections(&ids, 0, nullptr));
    const std::string saved = folder.Read(u"Silencer.VOK");
    ASSERT_NE("<missing>", saved);

    SilencerDatabase loaded;
    EXPECT_TRUE(loaded.Load(true));
    EXPECT_EQ("S,-,T|P1,P2,P3,P4", Slots(loaded));
    EXPECT_EQ(1200, loaded.SlabLength);
    {
        DatabaseRight none(false);
        EXPECT_FALSE(loaded.Save());
    }
    // A damaged file keeps what was loaded and is not saved over.
    folder.Write(u"Silencer.VOK", saved.substr(0, saved.size() / 2));
    const std::string damaged = folder.Read(u"Silencer.VOK");
    EXPECT_FALSE(loaded.Load(false));
    EXPECT_TRUE(loaded.LoadFailed());
    EXPECT_EQ("S,-,T|P1,P2,P3,P4", Slots(loaded));
    // After a failed load the memory may not match the file, so saving is refused until a load
    // succeeds.
    EXPECT_FALSE(loaded.Save());
    EXPECT_EQ(damaged, folder.Read(u"Silencer.VOK"));
    installed.Database().LoadAll(nullptr);
    EXPECT_TRUE(installed.Database().SectionFileDamaged(VokDatabase::SectionSilencers));
    // No file at all is no silencers, and the settings stay.
    folder.Remove(u"Silencer.VOK");
    // A missing file counts as a successful load, which also lifts the block on saving.
    EXPECT_TRUE(loaded.Load(true));
    EXPECT_EQ("|", Slots(loaded));
    EXPECT_EQ(1200, loaded.SlabLength);
    EXPECT_TRUE(loaded.Save());

    // The whole-database stream carries them as well.
    InstalledDatabase streamed;
    EXPECT_EQ(0u, StoreRoundTrip(installed.Database(), streamed.Database()));
    // The installed database went through LoadAll with the damaged file and still has its entries,
    // holes included.
    EXPECT_EQ("S,-,T|P1,P2,P3,P4", Slots(*streamed.Database().silencers));
}

// A silencer cannot be copied alone, since its pod numbers mean something else in the other
// database. The pods it names are matched or added first and the references rewritten: P3 exists
// as 1, P1 and P2 become 2 and 3, so 1, 2, 3, 0 turns into 2, 3, 1, 0. P4 is not named and stays
// behind.
TEST(SilencerDatabaseTest, ConverterCopiesASilencerWithItsPods)
{
    InstalledDatabase inUse;
    VokDatabase file;
    AddFourPods(*file.silencers);
    file.silencers->AddSilencer(Silencer(u"S", 1, 2, 3, 0));
    inUse.Database().silencers->AddPod(Pod(u"P3", 50, SilencerPodInfo::Inner));

    DatabaseConverter converter(&file, &inUse.Database(), DatabaseConverter::DirectionToCurrent,
                                nullptr, DatabaseConverter::ModeSameContent, nullptr);
    // Passed in as the number in the source and changed to the number in the target, or to 0 when
    // the source has no such entry.
    int32_t number = 1;
    EXPECT_EQ(1, converter.ConvertSilencer(number));
    EXPECT_EQ(1, number);
    int32_t missing = 5;
    EXPECT_EQ(0, converter.ConvertSilencer(missing));
    EXPECT_EQ(0, missing);
    SilencerDatabase& into = *inUse.Database().silencers;
    EXPECT_EQ("S|P3,P1,P2", Slots(into));
    const SilencerInfo* copied = into.GetSilencer(1, true);
    EXPECT_EQ(2, copied->PodRefs[0]);
    EXPECT_EQ(3, copied->PodRefs[1]);
    EXPECT_EQ(1, copied->PodRefs[2]) << "an equal pod is matched";
    EXPECT_EQ(0, copied->PodRefs[3]);
    EXPECT_GE(converter.changedSections.Find(VokDatabase::SectionSilencers), 0);
}
