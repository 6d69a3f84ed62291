/*
 * Checks how lead styles are chosen for an island, copied between arrays, and carried through the
 * stream and the lead file. Each test sets up the database fixture first, fills a LeadArray with
 * styles from one helper, and reads the result back by index. The last test hands a write step and
 * a read step to a shared checker that works on the stored file.
 */
#include "testing/VokTest.h"

#include <memory>

#include "database/cad/CustomLead.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Section.h"
#include "manufacture/leads/LeadsStyle.h"
#include "manufacture/tests/NestTestSupport.h"
#include "database/tests/DatabaseTestSupport.h"
#include "testing/VokStreamCuts.h"

namespace {

// Answers a raw new style that the tests hand straight to InsertStyle and never delete themselves.
// Only the external leads are set, the rest keeps its defaults.
LeadsStyle* Style(const char16_t* name, int32_t inKind, double inLength)
{
    LeadsStyle* style = new LeadsStyle();
    style->name = name;
    style->externalLeads.leadInKind = inKind;
    style->externalLeads.leadInLength = inLength;
    return style;
}

} // namespace

TEST(LeadsStyleTest, TheBestStyleScoresHighestAndEarliest)
{
    nesttest::Database db;
    LeadArray array;
    std::unique_ptr<Island> outline(nesttest::Box(Island::Outer, 0, 0, 50, 50));
    // Kind 4 matches neither A (2) nor B (3), so the two tie and the lower index has to win.
    outline->leads.leadInKind = 4;
    array.InsertStyle(Style(u"A", 2, 30), -1);
    array.InsertStyle(Style(u"B", 3, 30), -1);
    EXPECT_EQ(0, array.BestStyleFor(*outline));      // the same scores: the first

    array.InsertStyle(Style(u"C", 4, 10), -1);
    array.InsertStyle(Style(u"D", 4, 10), -1);
    // C and D both have the island's kind and are equally far from 10.5, so they tie above A and
    // B; index 2 is the earlier of them.
    outline->leads.leadInLength = 10.5;
    EXPECT_EQ(2, array.BestStyleFor(*outline));

    // An index past the end still gives a pointer that can be dereferenced; it is the slot behind
    // it that is null.
    EXPECT_EQ(nullptr, *array.StyleAt(9));
    // Removing at -1 takes the last style, D: C is still found at index 2 below.
    array.RemoveStyle(-1);
    EXPECT_EQ(3, array.StyleCount());
    LeadArray copy;
    copy.ReplaceStyles(array);
    ASSERT_EQ(3, copy.StyleCount());
    // Different pointers show that ReplaceStyles clones the styles, so that neither array holds
    // the other's objects.
    EXPECT_NE(array.styles.Items()[0], copy.styles.Items()[0]);
    EXPECT_EQ(u"C", std::u16string((*copy.StyleAt(2))->name.CStr()));
}

TEST(LeadsStyleTest, StylesAndCustomLeadsSurviveTheStream)
{
    nesttest::Database db;
    LeadArray::RegisterStoredClasses();
    LeadArray array;
    LeadsStyle* style = Style(u"Plasma", 1, 5);
    // Each lead group gets its own value in a different field, so a group read back in the wrong
    // place would show.
    style->openLeads.leadOutKind = 2;
    style->internalLeads.cornerKind = 3;
    array.InsertStyle(style, -1);
    CustomLead* lead = new CustomLead();
    lead->name = u"hook";
    lead->geometry = new Section(u"", 0);
    lead->geometry->InsertElement(new LineDef(0, 0, 5, 0, 0));
    array.customLeads.InsertAt(lead, -1);
    std::unique_ptr<LeadArray> back = nesttest::RoundTrip<LeadArray>(array);
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(1, back->StyleCount());
    const LeadsStyle* read = *back->StyleAt(0);
    EXPECT_EQ(u"Plasma", std::u16string(const_cast<VokText&>(read->name).CStr()));
    EXPECT_EQ(2, read->openLeads.leadOutKind);
    EXPECT_EQ(3, read->internalLeads.cornerKind);
    ASSERT_EQ(1, back->customLeads.Count());
    EXPECT_EQ(1, back->customLeads.Items()[0]->ElementCount());

    // A record naming custom lead 0 takes its name and geometry.
    LeadsInfo leads;
    leads.leadInKind = LeadsInfo::CustomKind;
    // CustomKind + n picks entry n, so + 4 asks for a fifth entry where the list holds one. The
    // call still answers true for the lead-in, while the lead-out is left without geometry or
    // name.
    leads.leadOutKind = LeadsInfo::CustomKind + 4;      // past the list
    EXPECT_TRUE(leads.ResolveCustomLeads(back->customLeads));
    EXPECT_EQ(u"hook", std::u16string(leads.customLeadInName.CStr()));
    ASSERT_NE(nullptr, leads.customLeadIn);
    EXPECT_EQ(nullptr, leads.customLeadOut);
    EXPECT_TRUE(leads.customLeadOutName.IsEmpty());
}

TEST(LeadsStyleTest, EveryCutOrDamagedLeadFileFailsAndIsNeverSavedOver)
{
    nesttest::Database db;
    DatabaseFolder folder(u"leads");
    db.database.SetArchived(false);
    LeadArray array;
    array.InsertStyle(Style(u"Plasma", 1, 5), -1);
    CustomLead* lead = new CustomLead();
    lead->name = u"hook";
    lead->geometry = new Section(u"", 0);
    lead->geometry->InsertElement(new LineDef(0, 0, 5, 0, 0));
    array.customLeads.InsertAt(lead, -1);
    ASSERT_TRUE(array.Save());
    // The good bytes are kept in memory because the write step below has to put them back after
    // the file was changed.
    const std::string good = folder.Read(LeadArray::FileName);
    VokCheckStoredKind({"lead styles",
                        [&good, &folder](const std::u16string&) {
                            folder.Write(LeadArray::FileName, good);
                            return true;
                        },
                        [](const std::u16string&) {
                            LeadArray read;
                            const bool ok = read.Load(false);
                            // Save runs whatever Load answered. After a failed Load it must leave
                            // the file alone, or the unread styles on disk would be replaced by an
                            // incomplete list.
                            read.Save();
                            return ok;
                        }},
                       folder.Path(LeadArray::FileName));
}
