/*
 * Tests how a database reports which source packs its entries came from, releases the entries of a
 * pack, and closes numbering gaps. Two tests drive UsageReport alone; the others use a fixture
 * with a database in its own folder, which Fill loads with tagged entries, gaps and references by
 * number. Removing an entry leaves its number empty so that other references stay valid, and
 * Compact later renumbers the lists and must update each reference. The checks after it therefore
 * look records up by name. A source's tick decides whether ReleaseTickedSources acts on it.
 */
#include "testing/VokTest.h"

#include <memory>
#include <string>

#include "core/UiMessage.h"
#include "database/ConnectorInfo.h"
#include "database/SeamInfo.h"
#include "database/UsageReport.h"
#include "database/services/ServicingInfo.h"
#include "database/ancillaries/AncillaryDatabase.h"
#include "database/ancillaries/AncillaryKit.h"
#include "database/ancillaries/DamperDatabase.h"
#include "database/tests/DatabaseTestSupport.h"
#include "core/VokPath.h"

namespace {

// Answers each message request with 1 and shows nothing, so a test run cannot stop at a dialog.
int32_t QuietMessage(const UiMessageRequest&)
{
    return 1;
}

std::u16string At(const DynPtrArray<VokText>& list, int32_t i)
{
    // The cast lets callers pass a const list; the element is only read.
    return Text(*const_cast<DynPtrArray<VokText>&>(list).At(i));
}

// What the services' type lists, services and frame layouts add to a report.
int32_t ServiceEntries(VokDatabase& db)
{
    // Counting into a separate report keeps these entries out of the report under test. The
    // expected totals then follow the service lists, whatever they hold.
    UsageReport services;
    db.services->CollectSourceTags(services);
    return services.entries;
}

TEST(UsageReportTest, SectionGapTexts)
{
    // The share is gaps / (entries + gaps), with one decimal that is dropped when it is zero: 1 /
    // (7 + 1) is 12.5%, 1 / (2 + 1) is 33.3%, and 2 gaps without entries are 100%.
    struct Case {
        int32_t entries, gaps;
        const char16_t* text;   // null: no gap text
    } cases[] = {
        {3, 1, u"T 25%"},
        {7, 1, u"T 12.5%"},
        {2, 1, u"T 33.3%"},
        {0, 2, u"T 100%"},
        {3, 0, nullptr},
        {0, 0, nullptr},
    };
    for (const Case& c : cases) {
        UsageReport report;
        // The earlier section shows that totals add up while the share stays per section. If its
        // entry counted in the first case, 1 of 5 would give 20% instead of 25%.
        report.AddSection(u"Other", 1, 0);
        const int32_t texts = report.AddSection(u"T", c.entries, c.gaps);
        EXPECT_EQ(report.entries, 1 + c.entries);
        EXPECT_EQ(report.gaps, c.gaps);
        // This has to stop the test on a mismatch, because reading gapTexts at 0 needs a text to
        // be there.
        ASSERT_EQ(texts, c.text ? 1 : 0) << c.entries << "/" << c.gaps;
        if (c.text) {
            EXPECT_EQ(At(report.gapTexts, 0), c.text);
        }
    }
}

TEST(UsageReportTest, SourcesCollectTheirSectionsOnce)
{
    UsageReport report;
    // The result tells whether the call added something: a new tag or a new section for a known
    // tag. A repeated section, or a null or empty one, adds nothing.
    EXPECT_TRUE(report.AddSource(u"Pack A", 1, u"Seams"));
    EXPECT_FALSE(report.AddSource(u"Pack A", 1, u"Seams"));
    EXPECT_TRUE(report.AddSource(u"Pack A", 1, u"Connectors"));
    EXPECT_FALSE(report.AddSource(u"Pack A", 1, nullptr));
    EXPECT_FALSE(report.AddSource(u"Pack A", 1, u""));
    // Tags are told apart by their exact text.
    EXPECT_TRUE(report.AddSource(u"pack a", 0, u"Notches"));
    ASSERT_EQ(report.SourceCount(), 2);
    EXPECT_EQ(At(report.sourceSections, 0), u"Seams, Connectors");
    EXPECT_EQ(report.ticks.At(1), 0);

    // Reset clears the ticks along with the sources, since the two lists are matched by index.
    report.Reset();
    EXPECT_EQ(report.SourceCount(), 0);
    EXPECT_EQ(report.ticks.Count(), 0);
    EXPECT_EQ(report.entries + report.gaps, 0);
}

// A database in a folder of its own with tagged entries and gaps:
//   ancillaries  1 Bolt {Pack A}, 2 gap, 3 Nut, 4 Kit (entries: 2, 3)
//   notches      1 N-a, 2 gap, 3 N-b (seam 3)
//   seams        1 gap, 2 S-x {Pack A} (ancillary 3), 3 S-y {Pack A} (oversize notch 32002)
//   connectors   1 gap, 2 C-r {Pack A} (notches 3 and 32000, fixing A 3, corner 1)
//   cut-outs     1 Hole
//   specs        1 Duct {Pack B}: connector 2, seam 3
//   materials    0 Wool {Pack C}, insulation
class UsageDatabaseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder.reset(new DatabaseFolder(u"usage_"));
        // The previous handler is kept so that TearDown can put it back; the handler is shared
        // beyond this fixture.
        m_handler = SetUiMessageHandler(QuietMessage);
        Db().SetArchived(false);
        RegisterDatabaseClasses();
    }
    void TearDown() override
    {
        SetUiMessageHandler(m_handler);
        m_folder.reset();
    }

    VokDatabase& Db() { return m_db.Database(); }

    // The records are created with new and handed to the lists, which own them from then on, so
    // nothing here deletes them. Numbers follow the order of adding, so reordering these calls
    // breaks the references written as plain numbers.
    void Fill()
    {
        VokDatabase& db = Db();
        AncillaryDatabase& parts = *db.ancillaries;
        AncillaryPart* bolt = new AncillaryPart(3, u"Bolt");
        bolt->source = u"Pack A";
        parts.AddAncillary(bolt);
        parts.AddAncillary(new AncillaryPart(3, u"gone"));
        parts.AddAncillary(new AncillaryPart(3, u"Nut"));
        AncillaryPart* kit = new AncillaryPart(AncillaryPart::KitClass, u"Kit");
        AncillaryKitBreak* kitBreak = new AncillaryKitBreak();
        // InsertAt returns the new entry, and -1 appends, so entry 0 refers to part 2 and entry 1
        // to part 3. The compaction test relies on that order.
        for (int32_t number : {2, 3})
            kitBreak->entries.InsertAt(new AncillaryEntry(3), -1)->ancillaryIndex = number;
        kit->kitBreaks.InsertAt(kitBreak, -1);
        parts.AddAncillary(kit);
        parts.RemoveEntry(2);   // the kit's entry is left dangling

        db.notches.AddEntry(new CNotchInfo(u"N-a", NotchKind::Profile, 0));
        db.notches.AddEntry(new CNotchInfo(u"N-gap", NotchKind::Profile, 0));
        // Seam 3 does not exist yet. References are bare numbers, so this one becomes valid once
        // S-y has been added below.
        db.notches.AddEntry(new CNotchInfo(u"N-b", NotchKind::Profile, 3));
        db.notches.RemoveEntry(2);

        db.seams.AddEntry(new SeamInfo(u"S-gap"));
        SeamInfo* x = new SeamInfo(u"S-x");
        x->source = u"Pack A";
        x->ancillary = 3;
        db.seams.AddEntry(x);
        SeamInfo* y = new SeamInfo(u"S-y");
        y->source = u"Pack A";
        // A fresh OversizeStruct already carries the fixed notch 32002, which is not a position in
        // the notch list.
        y->SetOversize(new OversizeStruct());
        db.seams.AddEntry(y);
        db.seams.RemoveEntry(1);

        db.connectors.AddEntry(new RectangularConnector(u"C-gap"));
        RectangularConnector* c = new RectangularConnector(u"C-r");
        c->source = u"Pack A";
        c->firstNotch = 3;
        // 32000 is a reserved number, not an entry. Compact must leave it alone while it moves
        // firstNotch.
        c->secondNotch = NotchDatabase::FixedBothSides;
        c->fixingA = 3;
        c->cornerPiece = 1;
        db.connectors.AddEntry(c);
        db.connectors.RemoveEntry(1);

        CutoutInfo* hole = new CutoutInfo();
        hole->name = u"Hole";
        // Cleared explicitly so that the hole counts as untagged whatever its constructor sets.
        hole->source.Clear();
        db.cutouts.AddEntry(hole);

        SpecInfo* spec = new SpecInfo(SpecInfo::KindItem);
        spec->name = u"Duct";
        spec->tag = u"Pack B";
        SpecCauseEffect* rule = spec->AddRule(-1);
        // Field 1000 is a condition, 2000 holds a connector number and 2001 a seam number. Compact
        // has to follow the last two into the rule.
        SetNumber(rule, 1000, 2);
        SetNumber(rule, 2000, 2);
        SetNumber(rule, 2001, 3);
        db.specs.Add(spec);

        MaterialDef* wool = new MaterialDef(MaterialDef::KindInsulation);
        wool->name = u"Wool";
        // Materials carry the pack tag in note and specs carry it in tag, unlike the records above
        // that use source. A collector of tags has to read all three.
        wool->note = u"Pack C";
        db.materials.AddMaterial(wool);

        // The take-off settings refer to the lists by number as well: connector C-r, seam S-x and
        // notch N-b, plus one reserved notch.
        db.takeOff.defaultRectConnector = 2;
        db.takeOff.seamChoice1 = 2;
        db.takeOff.markerNotchNotch1 = 3;
        db.takeOff.markerNotchNotch2 = NotchDatabase::FixedBothSides;
    }

    // Sets the value in place if the rule already has the field and adds it otherwise, so a field
    // is not entered twice.
    static void SetNumber(SpecCauseEffect* rule, int32_t field, double value)
    {
        if (field == 1000) {
            if (SpecCause* cause = rule->GetCondition(field))
                cause->value = value;
            else
                rule->AddCondition(field, value, 0, -1);
            return;
        }
        if (SpecEffect* result = rule->GetResult(field))
            result->number = value;
        else
            rule->AddNumberResult(field, value, -1);
    }

    static double Result(SpecInfo* spec, int32_t field)
    {
        SpecEffect* result = spec && spec->RuleAt(0) ? spec->RuleAt(0)->GetResult(field) : nullptr;
        // -1 marks a missing rule or result; no list entry has that number, so a failed lookup
        // cannot pass for a real reference.
        return result ? result->number : -1;
    }

    static std::u16string NameOf(DbHolder& holder, int32_t number)
    {
        DbEntry* entry = holder.GetEntry(number, true);
        return entry ? Text(entry->name) : u"<none>";
    }

    // The folder starts fresh and Fill writes no section, so a file that exists was saved by the
    // call under test.
    bool Saved(const VokText& path) const { return FileExists(path.CStr()); }

    InstalledDatabase m_db;
    std::unique_ptr<DatabaseFolder> m_folder;
    UiMessageHandler m_handler = nullptr;
};

TEST_F(UsageDatabaseTest, ReportListsSourcesInSectionOrderAndGaps)
{
    Fill();
    VokDatabase& db = Db();
    UsageReport report;
    // Pack A new, then found in connectors and seams; Pack C; Pack B.
    EXPECT_EQ(db.ReportUsage(report), 5);

    ASSERT_EQ(report.SourceCount(), 3);
    EXPECT_EQ(At(report.sources, 0), u"Pack A");
    EXPECT_EQ(At(report.sourceSections, 0), IdText(1416) + u", " +
                                                 Text(db.connectors.Title()) + u", " +
                                                 Text(db.seams.Title()));
    EXPECT_EQ(At(report.sources, 1), u"Pack C");
    EXPECT_EQ(At(report.sourceSections, 1), IdText(1217));
    EXPECT_EQ(At(report.sources, 2), u"Pack B");
    EXPECT_EQ(At(report.sourceSections, 2), IdText(1446));
    // ReportUsage leaves a source ticked, so a caller that wants to spare one must clear its tick.
    EXPECT_EQ(report.ticks.At(0), 1);

    // Entries: 3 parts, 1 material, 2 notches, 2 seams, 1 connector, 1 cut-out,
    // 1 spec, and the entries of the services' lists.
    EXPECT_EQ(report.entries, 11 + ServiceEntries(db));
    // Ancillaries, notches, seams and connectors have one gap each; the other lists have none.
    EXPECT_EQ(report.gaps, 4);
    ASSERT_EQ(report.gapTexts.Count(), 4);
    // Ancillaries hold 3 entries and 1 gap, so 1 / 4 is 25%. Seams hold 2 and 1, so 1 / 3 is
    // 33.3%, and they come last.
    EXPECT_EQ(At(report.gapTexts, 0), IdText(1416) + u" 25%");
    EXPECT_EQ(At(report.gapTexts, 3), Text(db.seams.Title()) + u" 33.3%");
}

TEST_F(UsageDatabaseTest, RemoveDeletesTaggedEntriesAndSavesOnlyTheirSections)
{
    Fill();
    VokDatabase& db = Db();
    // Here the tag matches in spite of its case, whereas a report keeps "Pack A" and "pack a"
    // apart. The 4 are Bolt, S-x, S-y and C-r.
    EXPECT_EQ(db.ReleaseSource(DbHolder::ReleaseDelete, u"pack a"), 4);

    EXPECT_EQ(db.ancillaries->GetAncillary(1, true), nullptr);
    EXPECT_EQ(db.seams.CountEntries(false), 0);
    EXPECT_EQ(db.connectors.CountEntries(false), 0);
    EXPECT_EQ(NameOf(db.notches, 1), u"N-a");
    EXPECT_TRUE(Saved(db.seams.FileName()));
    EXPECT_TRUE(Saved(db.connectors.FileName()));
    // Sections that lost nothing must not be written, so their files do not exist.
    EXPECT_FALSE(Saved(db.notches.FileName()));
    EXPECT_FALSE(Saved(db.cutouts.FileName()));
    EXPECT_FALSE(Saved(db.specs.FileName()));
}

TEST_F(UsageDatabaseTest, KeepClearsTagsOfTickedSourcesOnly)
{
    Fill();
    VokDatabase& db = Db();
    UsageReport report;
    db.ReportUsage(report);
    // Ticks are matched to sources by index, in the order the report found them: materials are
    // visited before specs, so Pack C comes before Pack B.
    report.ticks.At(0) = 0;   // Pack A
    report.ticks.At(1) = 1;   // Pack C
    report.ticks.At(2) = 1;   // Pack B
    // Adopting keeps the entry and empties its tag. Wool and Duct make 2, and Pack A keeps its tag
    // for want of a tick.
    EXPECT_EQ(db.ReleaseTickedSources(report, DbHolder::ReleaseAdopt), 2);

    EXPECT_TRUE(db.materials.GetMaterial(0, true)->note.IsEmpty());
    EXPECT_TRUE(db.specs.GetSpec(1, true)->tag.IsEmpty());
    EXPECT_EQ(Text(db.seams.GetSeam(2, true)->source), u"Pack A");
    EXPECT_EQ(db.specs.Count(false), 1);
}

TEST_F(UsageDatabaseTest, EmptySourceOrUnknownModeChangesNothing)
{
    Fill();
    VokDatabase& db = Db();
    // Untagged entries such as Hole have an empty tag, so an empty source would match and delete
    // them if it were not refused first.
    EXPECT_EQ(db.ReleaseSource(DbHolder::ReleaseDelete, u""), 0);
    EXPECT_EQ(db.ReleaseSource(DbHolder::ReleaseDelete, nullptr), 0);
    // The tag exists here, so the mode alone has to stop the call.
    EXPECT_EQ(db.ReleaseSource(3, u"Pack A"), 0);
    EXPECT_EQ(NameOf(db.cutouts, 1), u"Hole");
    EXPECT_EQ(NameOf(db.notches, 1), u"N-a");
    EXPECT_EQ(Text(db.seams.GetSeam(2, true)->source), u"Pack A");
}

TEST_F(UsageDatabaseTest, CompactClosesGapsAndReferencesFollow)
{
    Fill();
    VokDatabase& db = Db();
    // The result is the number of gaps closed, one in each of four lists.
    EXPECT_EQ(db.Compact(), 4);

    UsageReport report;
    db.ReportUsage(report);
    EXPECT_EQ(report.gaps, 0);
    // Closing gaps must not lose an entry, so the total equals the one before compaction.
    EXPECT_EQ(report.entries, 11 + ServiceEntries(db));

    AncillaryDatabase& parts = *db.ancillaries;
    auto partName = [&](int32_t number) { return NameOf(parts, number); };
    // Kit was number 4 and its number may have changed, so it is looked up by name. 0 means not
    // found.
    const int32_t kitNumber = parts.FindByName(VokText(u"Kit"), AncillaryPart::KitClass, true);
    ASSERT_NE(kitNumber, 0);
    const AncillaryKitBreak* kitBreak = parts.GetAncillary(kitNumber, true)->kitBreaks.Items()[0];
    // The dangling entry is none now; the one after it still names the nut.
    EXPECT_EQ(kitBreak->entries.Items()[0]->ancillaryIndex, 0);
    EXPECT_EQ(partName(kitBreak->entries.Items()[1]->ancillaryIndex), u"Nut");

    // Passing true counts the empty slots too, so 1 shows that no gap is left in front of C-r.
    ASSERT_EQ(db.connectors.CountEntries(true), 1);
    RectangularConnector* c = dynamic_cast<RectangularConnector*>(db.connectors.GetConnector(1, true));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(NameOf(db.notches, c->firstNotch), u"N-b");
    EXPECT_EQ(c->secondNotch, NotchDatabase::FixedBothSides);
    EXPECT_EQ(partName(c->fixingA), u"Nut");
    EXPECT_EQ(partName(c->cornerPiece), u"Bolt");

    const int32_t x = db.seams.FindByName(VokText(u"S-x"), nullptr);
    const int32_t y = db.seams.FindByName(VokText(u"S-y"), nullptr);
    ASSERT_TRUE(x != 0 && y != 0);
    EXPECT_EQ(partName(db.seams.GetSeam(x, true)->ancillary), u"Nut");
    EXPECT_EQ(db.seams.GetSeam(y, true)->oversize->notch, NotchDatabase::FixedOversize);
    const int32_t b = db.notches.FindByName(VokText(u"N-b"), nullptr);
    // References run between lists in several directions: notch to seam here, connector to notch
    // above. The new numbers of all lists must be known before the references are rewritten.
    EXPECT_EQ(NameOf(db.seams, db.notches.GetNotch(b, true)->seam), u"S-y");

    SpecInfo* spec = db.specs.GetSpec(1, true);
    // Rule results are stored as double, so the number is cast back before the lookup.
    EXPECT_EQ(NameOf(db.connectors, int32_t(Result(spec, 2000))), u"C-r");
    EXPECT_EQ(NameOf(db.seams, int32_t(Result(spec, 2001))), u"S-y");

    EXPECT_EQ(NameOf(db.connectors, db.takeOff.defaultRectConnector), u"C-r");
    EXPECT_EQ(NameOf(db.seams, db.takeOff.seamChoice1), u"S-x");
    EXPECT_EQ(NameOf(db.notches, db.takeOff.markerNotchNotch1), u"N-b");
    EXPECT_EQ(db.takeOff.markerNotchNotch2, NotchDatabase::FixedBothSides);
    EXPECT_TRUE(Saved(db.seams.FileName()));
}

TEST_F(UsageDatabaseTest, CompactClosesDamperGapsToo)
{
    VokDatabase& db = Db();
    ASSERT_NE(db.dampers, nullptr);
    const char16_t* names[] = {u"D1", u"D2", u"D3"};
    for (const char16_t* name : names) {
        DamperInfo* d = new DamperInfo();
        d->name = name;
        db.dampers->Add(d);
    }
    ASSERT_TRUE(db.dampers->Remove(1));
    // Count(true) includes the emptied slot; 2 here would mean that Remove had already shifted the
    // later dampers.
    ASSERT_EQ(db.dampers->Count(true), 3);

    EXPECT_EQ(db.Compact(), 1);
    ASSERT_EQ(db.dampers->Count(true), 2);
    // The remaining dampers keep their order: D2 moves from 2 to 1 and D3 from 3 to 2.
    EXPECT_EQ(Text(db.dampers->GetDamper(1, true)->name), u"D2");
    EXPECT_EQ(Text(db.dampers->GetDamper(2, true)->name), u"D3");
}

TEST_F(UsageDatabaseTest, CompactWithoutGapsKeepsEveryNumber)
{
    VokDatabase& db = Db();
    db.seams.AddEntry(new SeamInfo(u"A"));
    db.seams.AddEntry(new SeamInfo(u"B"));
    db.notches.AddEntry(new CNotchInfo(u"N", NotchKind::Profile, 2));
    db.takeOff.seamChoice1 = 1;
    // With no gap, 0 comes back and the numbers stay put, so the notch and take-off references
    // still fit without being rewritten.
    EXPECT_EQ(db.Compact(), 0);
    EXPECT_EQ(NameOf(db.seams, 1), u"A");
    EXPECT_EQ(NameOf(db.seams, 2), u"B");
    EXPECT_EQ(db.notches.GetNotch(1, true)->seam, 2);
    EXPECT_EQ(db.takeOff.seamChoice1, 1);
}

TEST_F(UsageDatabaseTest, CompactChangesNothingWhenARecordCannotBeCopied)
{
    Fill();
    VokDatabase& db = Db();
    db.facings.AddEntry(new DbEntry());   // the base record has no copy
    // Compaction is all or nothing. The facings have no gap themselves, but one record that cannot
    // be copied must leave the other lists and every reference checked below as they were, so seam
    // 1 stays empty and S-x stays 2.
    EXPECT_EQ(db.Compact(), 0);
    EXPECT_EQ(db.facings.CountEntries(false), 1);
    EXPECT_EQ(db.seams.CountEntries(true), 3);
    EXPECT_EQ(NameOf(db.seams, 2), u"S-x");
    EXPECT_EQ(db.takeOff.seamChoice1, 2);
    EXPECT_EQ(int32_t(Result(db.specs.GetSpec(1, true), 2001)), 3);
}

} // namespace
