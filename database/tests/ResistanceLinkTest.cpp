// Fitting-to-table links: their lists, choices and expressions, the stored
// form and the links' own file.
#include "database/losses/ResistanceLink.h"
#include "database/tests/DatabaseTestSupport.h"
#include "testing/VokTest.h"

// Row expressions can be replaced or appended but leave no gaps: with two held, index 3 is
// ignored. Reading past the end gives an empty text, and a choice never set reads as 1.
TEST(ResistanceLink, ExpressionsChoicesAndPatterns)
{
    InstalledDatabase installed;
    ResistanceLink link;
    link.SetRowExpression(u"a", 0);
    link.SetRowExpression(u"b", 1);
    link.SetRowExpression(u"skipped", 3);
    EXPECT_EQ(2, link.rowExpressions.Count());
    EXPECT_EQ(u"b", Text(link.GetRowExpression(1)));
    EXPECT_TRUE(link.GetColumnExpression(2).IsEmpty());
    EXPECT_EQ(1, link.GetChoice(4));
    link.SetChoice(5, 0);
    EXPECT_EQ(5, link.GetChoice(0));

    DynArray<int32_t> numbers;
    // Patterns come back in ascending order with duplicates kept: 120, 5, 120 becomes 5, 120, 120.
    for (int32_t n : {120, 5, 120})
        numbers.InsertAt(n, -1);
    link.SetPatterns(numbers);
    DynArray<int32_t> back;
    link.GetPatterns(back);
    ASSERT_EQ(3, back.Count());
    EXPECT_EQ(5, back.At(0));
    EXPECT_EQ(120, back.At(2));

    ResistanceLink none;
    DynPtrArray<VokText> variables(true);
    // A link without patterns has no fitting to take variables from, and the list stays empty.
    EXPECT_FALSE(none.ListVariables(variables));
    numbers.RemoveAll();
    numbers.InsertAt(9999, -1);
    none.SetPatterns(numbers);
    EXPECT_FALSE(none.ListVariables(variables)) << "no fitting of that number";
    EXPECT_EQ(0, variables.Count());
}

TEST(ResistanceLink, StoredFormReadsBack)
{
    InstalledDatabase installed;
    ResistanceLinkInfo links;
    ResistanceLink* link = new ResistanceLink();
    link->SetName(u"Tee");
    link->SetTableName(u"SR5-1");
    DynArray<int32_t> numbers;
    numbers.InsertAt(12, -1);
    link->SetPatterns(numbers);
    // Three row expressions against one column expression, so a mix-up of the two lists would show
    // in the counts.
    for (int32_t i = 0; i < 3; ++i)
        link->SetRowExpression(u"#1", i);
    link->SetColumnExpression(u"#2", 0);
    link->spareTexts.InsertAt(new VokText(u"kept"), -1);
    link->SetCategory(4451);
    link->SetChoice(2, 0);
    link->SetEnabled(0);
    links.Add(link);

    ResistanceLinkInfo back;
    // Zero is the result for a store and read without error.
    EXPECT_EQ(0u, StoreRoundTrip(links, back));
    ASSERT_EQ(1, back.GetCount());
    const ResistanceLink* read = back.GetLink(0);
    EXPECT_EQ(u"Tee", Text(read->name));
    EXPECT_EQ(u"SR5-1", Text(read->tableName));
    EXPECT_EQ(3, read->rowExpressions.Count());
    EXPECT_EQ(1, read->columnExpressions.Count());
    EXPECT_TRUE(read->GetColumnExpression(2).IsEmpty());
    EXPECT_EQ(u"kept", Text(*read->spareTexts.Items()[0]));
    EXPECT_EQ(4451, read->category);
    EXPECT_EQ(2, read->GetChoice(0));
    EXPECT_EQ(0, read->IsEnabled());
    EXPECT_EQ(nullptr, back.GetLink(1));
}

TEST(ResistanceLink, OwnFileIsNotWrittenOverWhenDamagedOrArchived)
{
    InstalledDatabase installed;
    RegisterDatabaseClasses();
    // Has to come before the first save, since the link file is not written while an archived
    // database is in use.
    installed.Database().SetArchived(false);
    DatabaseFolder folder(u"links");
    ResistanceLinkInfo links;
    links.Add(new ResistanceLink());
    EXPECT_TRUE(SaveResistanceLinkFile(links));
    const std::string saved = folder.Read(u"RESISTLINK.VOK");

    ResistanceLinkInfo loaded;
    EXPECT_TRUE(LoadResistanceLinkFile(loaded, false));
    EXPECT_EQ(1, loaded.GetCount());

    // Half of a good file, so the start is valid and reading fails only part of the way through.
    folder.Write(u"RESISTLINK.VOK", saved.substr(0, saved.size() / 2));
    const std::string damaged = folder.Read(u"RESISTLINK.VOK");
    EXPECT_FALSE(LoadResistanceLinkFile(loaded, false));
    EXPECT_EQ(1, loaded.GetCount()) << "a damaged file keeps the links held";
    // The failed load is remembered in the list itself, and saving it is refused even though it
    // still holds one link; the file's bytes must not change.
    EXPECT_FALSE(SaveResistanceLinkFile(loaded));
    EXPECT_EQ(damaged, folder.Read(u"RESISTLINK.VOK"));

    folder.Remove(u"RESISTLINK.VOK");
    ResistanceLinkInfo missing;
    EXPECT_FALSE(LoadResistanceLinkFile(missing, false));
    // A missing file also makes the load return false, but it does not count as damaged. The
    // refusal below therefore comes from the archived state alone.
    EXPECT_EQ(0, missing.loadFailed);
    installed.Database().SetArchived(true);
    EXPECT_FALSE(SaveResistanceLinkFile(missing));
    installed.Database().SetArchived(false);
}
