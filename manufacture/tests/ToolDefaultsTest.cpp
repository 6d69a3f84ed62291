/*
 * Checks a table that keeps, for a tool code, three lead style names and two numbers in parallel
 * lists sharing one index. The first test follows a lookup of an unknown code, which adds an
 * entry, and the change from a stored name to a LeadsStyle in the attached collection. The second
 * sends lists of unequal length through a store round trip. The third goes through saving and
 * loading in order: rights, archive state, a damaged file, then a missing one.
 */
#include "testing/VokTest.h"

#include <string>

#include "app/UserInfo.h"
#include "database/tests/DatabaseTestSupport.h"
#include "manufacture/leads/LeadsStyle.h"
#include "manufacture/machines/ToolDefaults.h"

namespace {

std::u16string S(const VokText& text)
{
    return std::u16string(text.CStr());
}

// Makes a style known by its name alone. The raw pointer goes straight into the LeadArray, and the
// tests do not delete it.
LeadsStyle* Named(const char16_t* name)
{
    LeadsStyle* style = new LeadsStyle();
    style->name = name;
    return style;
}

} // namespace

TEST(ToolDefaultsTest, AMissingCodeGetsTheDefaultEntryAndStyle)
{
    InstalledDatabase db;
    // Index 2 is C1, the last of the three styles added below, so a default entry can be told from
    // one that merely takes the first style.
    db.Setup().defaultLeadStyle = 2;
    LeadArray leads;
    for (const char16_t* name : {u"A1", u"B1", u"C1"})
        leads.InsertStyle(Named(name), -1);
    ToolDefaultInfo defaults;
    defaults.leadsCollection = &leads;

    VokText s1, s2, s3;
    int32_t kind = -1, spare = -1;
    // CT3 is unknown, so this lookup adds it: the first name comes from the database's default
    // style, the other two name a new style that is appended to the collection as the fourth.
    EXPECT_EQ(1, defaults.GetEntry(VokText(u"CT3"), s1, s2, s3, kind, spare));
    ASSERT_EQ(4, leads.StyleCount());
    EXPECT_EQ(u"#38", S((*leads.StyleAt(3))->name));
    EXPECT_EQ(u"C1", S(s1));
    EXPECT_EQ(u"#38", S(s2));
    EXPECT_EQ(u"#38", S(s3));
    EXPECT_EQ(0, spare);

    EXPECT_EQ(0, defaults.FindEntry(VokText(u"ct3")));
    // Looking for an unknown code also adds it, here at index 1, but its first name is #38 and not
    // the database's C1 that GetEntry gave CT3.
    EXPECT_EQ(1, defaults.FindEntry(VokText(u"MT1")));
    EXPECT_EQ(u"#38", S(*defaults.styleNames1.At(1)));
    EXPECT_EQ(0, defaults.sectionKinds.At(1));
    EXPECT_EQ(4, leads.StyleCount());          // the default style is made once

    // Names: exact for the styles, case-blind for the codes using a style.
    defaults.SetEntry(VokText(u"MT1"), VokText(u"a1"), VokText(u"nobody"), VokText(u"B1"), 2, 1);
    // The stored a1 does not equal A1 exactly, so the result is the fallback to index 0. The
    // unknown second name has no such fallback and gives null.
    EXPECT_EQ(*leads.StyleAt(0), defaults.GetFirstStyle(VokText(u"MT1")));   // the first style
    EXPECT_EQ(nullptr, defaults.GetSecondStyle(VokText(u"mt1")));
    EXPECT_EQ(*leads.StyleAt(1), defaults.GetThirdStyle(VokText(u"MT1")));
    EXPECT_EQ(*leads.StyleAt(2), defaults.GetFirstStyle(VokText(u"CT3")));
    EXPECT_EQ(u"MT1", S(defaults.CodesUsingStyle(VokText(u"A1"))));
    EXPECT_EQ(u"CT3", S(defaults.CodesUsingStyle(VokText(u"c1"))));

    // Kinds past a short kind list read 0 and are not written.
    defaults.sectionKinds.RemoveAt(1);
    // One kind is left for two codes. The 2 passed here is dropped, while the last number is still
    // stored, and Assign later fills the copy's missing kind with 0.
    defaults.SetEntry(VokText(u"MT1"), VokText(u"A1"), VokText(u"A1"), VokText(u"A1"), 2, 1);
    EXPECT_EQ(1, defaults.GetEntry(VokText(u"MT1"), s1, s2, s3, kind, spare));
    EXPECT_EQ(0, kind);
    EXPECT_EQ(1, spare);
    ToolDefaultInfo copy;
    copy.Assign(defaults);
    ASSERT_EQ(2, copy.Count());
    EXPECT_EQ(2, copy.sectionKinds.Count());
    EXPECT_EQ(0, copy.sectionKinds.At(1));
}

TEST(ToolDefaultsTest, StoredNameListsAreBroughtToTheLengthOfTheCodes)
{
    InstalledDatabase db;
    ToolDefaultInfo::RegisterStoredClasses();
    ToolDefaultInfo defaults;
    for (const char16_t* code : {u"CT1", u"MT1", u"PT1"})
        defaults.AddEntry(VokText(code), VokText(u"A"), VokText(u"B"), VokText(u"C"), 1, 2);
    // The first list is now one name short and the third one too long. After the round trip the
    // gap at index 2 reads #38, and the surplus name is dropped from the end, so C keeps its
    // place.
    defaults.styleNames1.RemoveAt(2, true);
    defaults.styleNames3.InsertAt(new VokText(u"extra"), -1);
    ToolDefaultInfo back;
    EXPECT_EQ(0u, StoreRoundTrip(defaults, back));
    ASSERT_EQ(3, back.Count());
    ASSERT_EQ(3, back.styleNames1.Count());
    EXPECT_EQ(u"#38", S(*back.styleNames1.At(2)));
    EXPECT_EQ(3, back.styleNames3.Count());
    EXPECT_EQ(u"C", S(*back.styleNames3.At(2)));
    EXPECT_EQ(3, back.sectionKinds.Count());
}

TEST(ToolDefaultsTest, TheFileIsGuardedAndADamagedOneIsKeptAndNeverSavedOver)
{
    InstalledDatabase db;
    DatabaseFolder folder(u"tooldefaults");
    db.Database().SetArchived(false);
    ToolDefaultInfo defaults;
    defaults.AddEntry(VokText(u"CT1"), VokText(u"A"), VokText(u"B"), VokText(u"C"), 1, 2);
    ASSERT_EQ(1, SaveToolDefaults(defaults));
    const std::string saved = folder.Read(ToolDefaultInfo::FileName);
    {
        // CurrentUser() is shared state, so the rights are noted here and put back before the
        // block ends; the later saves need them.
        const uint32_t before = CurrentUser().Rights();
        UserInfo admin(UserInfo::AdministratorId);
        CurrentUser().SetRights(0, 0x2, admin);
        EXPECT_EQ(0, SaveToolDefaults(defaults));
        CurrentUser().SetRights(before, UserInfo::AllRights, admin);
    }
    db.Database().SetArchived(true);
    EXPECT_EQ(0, SaveToolDefaults(defaults));
    db.Database().SetArchived(false);

    ToolDefaultInfo read;
    ASSERT_EQ(1, LoadToolDefaults(read, false));
    ASSERT_EQ(1, read.Count());
    EXPECT_EQ(u"B", S(*read.styleNames2.At(0)));

    // Half of a good file stands for damage. The failed load must leave the entry already in
    // memory alone and also block the save that follows, so the bytes on disk stay as they were.
    folder.Write(ToolDefaultInfo::FileName, saved.substr(0, saved.size() / 2));
    const std::string damaged = folder.Read(ToolDefaultInfo::FileName);
    EXPECT_EQ(0, LoadToolDefaults(read, true));
    EXPECT_EQ(1, read.Count());                  // kept as it was
    EXPECT_EQ(0, SaveToolDefaults(read));
    EXPECT_EQ(damaged, folder.Read(ToolDefaultInfo::FileName));

    folder.Remove(ToolDefaultInfo::FileName);
    // A missing file also loads as 0 but does not set loadFailed, which is why a first save is
    // allowed here and refused after damage.
    ToolDefaultInfo fresh;
    EXPECT_EQ(0, LoadToolDefaults(fresh, false));
    EXPECT_EQ(0, fresh.loadFailed);
    EXPECT_EQ(1, SaveToolDefaults(fresh));
}
