/*
 * Exercises the table of numbered texts, the choice of a language, and the entries and categories
 * a dictionary is edited through. Texts go into a shared character pool and are found by id; "^"
 * and a number inside a text refers to another one. A language is chosen from a "/l=" switch or,
 * failing that, from a registry value, and is then looked up among the languages the holder was
 * given. Each test builds its own holder, so apart from the registry test nothing outlives a test.
 */
#include "testing/VokTest.h"
#include "app/TextCatagory.h"
#include "app/TextEntry.h"
#include "app/TextHolder.h"
#include "app/TextLanguage.h"
#include "core/VokText.h"
#include "persist/RegistryKey.h"

#include <string>

namespace {

std::string Str(const char16_t* s)
{
    return VokTestNarrow(s);
}

} // namespace

TEST(TextHolder, LookupsOfMissingIdsGiveSharedEmptyText)
{
    TextHolder holder;
    EXPECT_EQ(Str(holder.GetTextOrNull(0)), "");
    EXPECT_EQ(holder.GetTextOrNull(0, true), nullptr);
    ASSERT_TRUE(holder.AddText(u"five", 5));
    // The count is the highest id plus one, gaps included, so a single text with id 5 gives 6.
    EXPECT_EQ(holder.IdCount(), 6);
    EXPECT_EQ(holder.IdCapacity(), 16);
    // The ids cover a negative one, two gaps below the highest id, the first one past the table
    // and one far beyond the capacity.
    for (int32_t id : {-1, 0, 4, 6, 1000}) {
        ASSERT_NE(holder.GetTextOrNull(id), nullptr) << id;
        EXPECT_EQ(Str(holder.GetTextOrNull(id)), "") << id;
        EXPECT_EQ(holder.GetTextOrNull(id, true), nullptr) << id;
    }
    EXPECT_EQ(Str(holder.GetTextOrNull(5)), "five");
}

TEST(TextHolder, AddTextGrowsTableAndPoolInSteps)
{
    TextHolder holder;
    EXPECT_FALSE(holder.AddText(u"x", -1));
    EXPECT_FALSE(holder.AddText(u"x", TextHolder::MaxTextId + 1));
    EXPECT_EQ(holder.IdCount(), 0);

    ASSERT_TRUE(holder.AddText(u"a", 5));
    EXPECT_EQ(holder.PoolCapacity(), 8192);
    // Id 15 makes the count 16, and the capacity goes to 32 although 16 slots would just hold it.
    ASSERT_TRUE(holder.AddText(u"b", 15));
    EXPECT_EQ(holder.IdCapacity(), 32);
    EXPECT_EQ(holder.IdCount(), 16);
    // The first text given for an id stays; a second one is refused and does not overwrite it.
    EXPECT_FALSE(holder.AddText(u"second", 5));
    EXPECT_EQ(Str(holder.GetTextOrNull(5)), "a");

    // Fill the pool to 8191 characters, then one more text of one character.
    std::u16string filler(size_t(8191 - holder.PoolLength() - 1), u'f');
    // A text takes its length plus a terminating null in the pool, hence the extra 1 subtracted
    // from the filler's length.
    ASSERT_TRUE(holder.AddText(filler.c_str(), 20));
    EXPECT_EQ(holder.PoolLength(), 8191);
    EXPECT_EQ(holder.PoolCapacity(), 8192);
    // "z" and its null need two places: 8191 + 2 is 8193, past 8192, so the pool grows by a second
    // step.
    ASSERT_TRUE(holder.AddText(u"z", 21));
    EXPECT_EQ(holder.PoolCapacity(), 16384);
    // Texts added before the pool grew must still be found afterwards.
    EXPECT_EQ(Str(holder.GetTextOrNull(5)), "a");
    EXPECT_EQ(Str(holder.GetTextOrNull(21)), "z");
}

TEST(TextHolder, ReferencesAreResolvedAndExpanded)
{
    TextHolder holder;
    holder.AddText(u"File", 123);
    holder.AddText(u"Open", 7);

    EXPECT_EQ(Str(holder.ResolveReference(u"^123", false)), "File");
    EXPECT_EQ(Str(holder.ResolveReference(u"^124", false)), "");
    EXPECT_EQ(holder.ResolveReference(u"123", true), nullptr);
    // The number does not fit in 32 bits; it must count as missing and not wrap round to some
    // valid id.
    EXPECT_EQ(holder.ResolveReference(u"^99999999999", true), nullptr);

    struct Case { const char16_t* in; const char* out; bool replaced; };
    const Case cases[] = {
        {u"Open ^123 now", "Open File now", true},
        {u"^7^123", "OpenFile", true},
        {u"trailing ^", "trailing ^", false},   // text 0 is missing
        {u"beyond ^500 end", "beyond ^500 end", false},
        {u"no reference", "no reference", false},
    };
    // A reference to a missing text is left as it stands, and the result tells whether anything
    // was replaced.
    for (const Case& c : cases) {
        VokText text(c.in);
        EXPECT_EQ(holder.ExpandReferences(text), c.replaced) << c.out;
        EXPECT_EQ(Str(text.CStr()), c.out);
    }
    // A "^" without digits reads as a reference to id 0, so the text that stayed unchanged above
    // is expanded once text 0 exists.
    holder.AddText(u"Zero", 0);
    VokText text(u"trailing ^");
    EXPECT_TRUE(holder.ExpandReferences(text));
    EXPECT_EQ(Str(text.CStr()), "trailing Zero");
}

TEST(TextHolder, GetTextsSkipsMissingIdsAndAppendsText49)
{
    TextHolder holder;
    holder.AddText(u"one", 1);
    holder.AddText(u"three", 3);
    DynPtrArray<VokText> list(true);
    list.InsertAt(new VokText(u"old"), -1);
    const int32_t ids[] = {3, 2, 1, 77, -1};
    // Of the ids asked for, 3 and 1 exist. They come back in the order asked for, and the "old"
    // text that was in the list is gone.
    EXPECT_EQ(holder.GetTexts(list, ids, true), 2);  // no text 49 yet
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Str(list.At(0)->CStr()), "three");
    holder.AddText(u"all", 49);
    // The range 0 to 4 finds texts 1 and 3, and text 49 is put after them, which makes three.
    EXPECT_EQ(holder.GetTextRange(list, 0, 4, true), 3);
    EXPECT_EQ(Str(list.At(2)->CStr()), "all");
}

TEST(TextHolder, ChooseLanguageFromTheCommandLine)
{
    TextHolder holder;
    VokText line(u"/L=German file.job");
    // No language is held yet, so the name cannot be resolved, but it is kept as the wanted one.
    // The switch and the space after it are cut from the line.
    EXPECT_EQ(holder.ChooseLanguage(line, nullptr), TextHolder::LanguageUnresolved);
    EXPECT_EQ(Str(holder.WantedLanguage().CStr()), "German");
    EXPECT_EQ(Str(line.CStr()), "file.job");

    struct Case { const char16_t* line; int32_t index; const char* rest; };
    // The switch is found in either case and even in the middle of a word. A space before it stays
    // in the line. "#0" means the base language.
    const Case cases[] = {
        {u"a /l=all", TextHolder::LanguageAll, "a "},
        {u"/l=ENGLISH", TextHolder::LanguageBase, ""},
        {u"x/l=", TextHolder::LanguageUnresolved, "x"},
        {u"plain", TextHolder::LanguageUnresolved, "plain"},
        {u"/l=#0", TextHolder::LanguageBase, ""},
        {u"/l=#2", TextHolder::LanguageUnresolved, ""},  // no languages held yet
    };
    for (const Case& c : cases) {
        VokText text(c.line);
        EXPECT_EQ(holder.ChooseLanguage(text, nullptr), c.index) << Str(c.line);
        EXPECT_EQ(Str(text.CStr()), c.rest);
    }

    for (const char16_t* name : {u"French", u"German", u"Italian"})
        holder.AddLanguage(new TextLanguage(name));
    VokText byNumber(u"/l=#2");
    // Numbers on the command line start at 1 and indexes at 0, so "#2" gives index 1.
    EXPECT_EQ(holder.ChooseLanguage(byNumber, nullptr), 1);
    EXPECT_EQ(Str(holder.WantedLanguage().CStr()), "German");
    VokText byName(u"/l=italian");
    EXPECT_EQ(holder.ChooseLanguage(byName, nullptr), 2);
    VokText outOfRange(u"/l=#4");
    // With three languages held "#4" names none, and the wanted name of the earlier call is
    // cleared.
    EXPECT_EQ(holder.ChooseLanguage(outOfRange, nullptr), TextHolder::LanguageUnresolved);
    EXPECT_TRUE(holder.WantedLanguage().IsEmpty());
}

TEST(TextHolder, ChooseLanguageFromTheRegistry)
{
    const char16_t* path = u"HKEY_CURRENT_USER\\Software\\KestromTest\\TextHolder";
    TextHolder holder;
    VokText line(u"file.job");
    EXPECT_EQ(holder.ChooseLanguageFromKey(line, path), TextHolder::LanguageUnresolved);
    {
        // The inner block ends the key's life before the holder reads the value.
        RegistryKey key(path, RegistryKey::ForWriting);
        ASSERT_TRUE(key.SetString(u"Language", u"English"));
    }
    EXPECT_EQ(holder.ChooseLanguageFromKey(line, path), TextHolder::LanguageBase);
    {
        RegistryKey key(path, RegistryKey::ForWriting);
        key.SetString(u"Language", u"Swedish");
    }
    // A name from the registry that matches no held language is treated like one from the switch:
    // unresolved, but remembered.
    EXPECT_EQ(holder.ChooseLanguageFromKey(line, path), TextHolder::LanguageUnresolved);
    EXPECT_EQ(Str(holder.WantedLanguage().CStr()), "Swedish");
    // The switch wins over the registry.
    VokText withSwitch(u"/l=all");
    EXPECT_EQ(holder.ChooseLanguageFromKey(withSwitch, path), TextHolder::LanguageAll);
    EXPECT_EQ(Str(line.CStr()), "file.job");

    RegistryKey parent(u"HKEY_CURRENT_USER\\Software", RegistryKey::ForWriting);
    RegistryKey test(u"HKEY_CURRENT_USER\\Software\\KestromTest", RegistryKey::ForWriting);
    // The inner key goes first, so that its parent is empty when it is deleted in turn.
    test.DeleteSubKey(u"TextHolder");
    parent.DeleteSubKey(u"KestromTest");
}

TEST(TextHolder, LanguageQueriesFallBackToDefaults)
{
    TextHolder holder;
    TextLanguage* german = new TextLanguage(u"German");
    german->folder = u"de-DE";
    german->lcid = 1031;
    german->codePage = 1250;
    holder.AddLanguage(german);
    holder.AddLanguage(new TextLanguage(u"Bare"));

    // Index -1 stands for the base language, while an index past the end gives "No Language".
    EXPECT_EQ(Str(holder.LanguageName(-1).CStr()), "English");
    EXPECT_EQ(Str(holder.LanguageName(0).CStr()), "German");
    EXPECT_EQ(Str(holder.LanguageName(2).CStr()), "No Language");
    EXPECT_EQ(Str(holder.LanguageFolder(0).CStr()), "de-DE");
    // "Bare" has neither folder nor locale id, so the English defaults answer for it.
    EXPECT_EQ(Str(holder.LanguageFolder(1).CStr()), "en-US");
    EXPECT_EQ(holder.LanguageLcid(0), 1031);
    EXPECT_EQ(holder.LanguageLcid(1), 1033);
    EXPECT_EQ(holder.LanguageCodePage(-1), 1252);
    EXPECT_EQ(holder.LanguageCodePage(0), 1250);
    EXPECT_EQ(Str(german->DisplayText().CStr()), "German (de-DE - 1031:1250)");
    // German has a folder, a locale id and a code page that "Bare" lacks; the other way round
    // there is nothing to add.
    EXPECT_TRUE(german->AddsDetail(*holder.GetLanguage(1)));
    EXPECT_FALSE(holder.GetLanguage(1)->AddsDetail(*german));
    TextLanguage copy(*german);
    // Languages compare equal when their names differ in case alone.
    copy.name = u"GERMAN";
    EXPECT_TRUE(copy.Equals(*german));
    EXPECT_TRUE(holder.DeleteLanguage(1));
    EXPECT_FALSE(holder.DeleteLanguage(1));
    EXPECT_EQ(holder.LanguageCount(), 1);
}

TEST(TextEntry, MakePositionName)
{
    struct Case { const char16_t* phrase; bool made; const char* name; };
    // A run of spaces becomes one underscore and other signs are dropped, so "a - b" keeps the
    // underscores from both sides of the dash. From 40 characters the first 15 and the last 16 are
    // kept. A phrase with nothing usable leaves the name alone.
    const Case cases[] = {
        {u"Open   File...", true, "TXTPOS_Open_File"},
        {u"a - b", true, "TXTPOS_a__b"},
        {u"...", false, "TXTPOS_keep"},
        {u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", true,
         "TXTPOS_abcdefghijklmnoyzABCDEFGHIJKLMN"},
    };
    for (const Case& c : cases) {
        TextEntry entry;
        entry.positionName = u"TXTPOS_keep";
        entry.phrase = c.phrase;
        EXPECT_EQ(entry.MakePositionName(), c.made) << c.name;
        EXPECT_EQ(Str(entry.positionName.CStr()), c.name);
    }
}

TEST(TextEntry, TranslationsCopiesAndTimes)
{
    TextEntry entry(3, 12, 2);
    entry.phrase = u"Open";
    *entry.translations.At(1) = u"Ouvrir";
    EXPECT_EQ(entry.translationTimes.Count(), 2);
    EXPECT_EQ(Str(entry.Translation(1, false).CStr()), "Ouvrir");
    // With the second argument true, a translation that is empty or out of range is replaced by
    // the phrase itself.
    EXPECT_EQ(Str(entry.Translation(0, true).CStr()), "Open");
    EXPECT_EQ(Str(entry.Translation(0, false).CStr()), "");
    EXPECT_EQ(Str(entry.Translation(5, true).CStr()), "Open");

    TextEntry* copy = entry.Clone();
    EXPECT_EQ(copy->id, 12);
    EXPECT_EQ(copy->category, 3);
    EXPECT_EQ(Str(copy->Translation(1, false).CStr()), "Ouvrir");
    *copy->translations.At(1) = u"changed";
    EXPECT_EQ(Str(entry.Translation(1, false).CStr()), "Ouvrir");  // a deep copy

    copy->translationTimes.At(0).Set(entry.translationTimes.At(0).Get() + 10);
    EXPECT_TRUE(copy->IsNewer(entry, 0));
    EXPECT_FALSE(entry.IsNewer(*copy, 0));
    delete copy;
}

TEST(TextHolder, EntryAndCategoryMaintenance)
{
    TextHolder holder;
    holder.StartNew(u"C:/unused/diction.ary");
    ASSERT_EQ(holder.CategoryCount(), 1);
    EXPECT_EQ(Str(holder.CategoryAt(0)->name.CStr()), "General");
    EXPECT_EQ(holder.NextEntryId(), 0);

    TextEntry* a = new TextEntry(0, 10, 0);
    a->positionName = u"TXTPOS_OPEN";
    holder.AddEntry(a);
    TextEntry* b = new TextEntry(7, 4, 0);
    holder.AddEntry(b);
    // The next id is the highest one plus one, 10 + 1, whatever the order in which the entries
    // were added.
    EXPECT_EQ(holder.NextEntryId(), 11);
    EXPECT_FALSE(holder.IsEntryIdFree(10, nullptr));
    // The entry passed in is left out of the search, so an entry being edited does not collide
    // with itself.
    EXPECT_TRUE(holder.IsEntryIdFree(10, a));
    EXPECT_FALSE(holder.IsPositionNameFree(VokText(u"txtpos_open"), b));
    EXPECT_TRUE(holder.IsPositionNameFree(VokText(u"txtpos_open"), a));
    EXPECT_FALSE(holder.IsPositionNameFree(VokText(), nullptr));
    EXPECT_EQ(holder.FindEntry(4), b);
    EXPECT_EQ(holder.FindEntry(5), nullptr);
    // No category has id 7 yet, so the entry shows "Error" as its category.
    EXPECT_EQ(Str(b->CategoryName(holder).CStr()), "Error");

    holder.AddCategory(new TextCatagory(7, u"menu 10"));
    holder.AddCategory(new TextCatagory(8, u"Menu 9"));
    // The sort ignores case and compares digits as numbers, so 9 comes before 10. "General" stays
    // in front.
    holder.SortCategories();
    EXPECT_EQ(Str(holder.CategoryAt(1)->name.CStr()), "Menu 9");
    EXPECT_EQ(Str(holder.CategoryAt(2)->name.CStr()), "menu 10");
    // The result is the position after sorting, not the id.
    EXPECT_EQ(holder.FindCategory(7), 2);
    EXPECT_EQ(holder.NextCategoryId(), 9);
    EXPECT_TRUE(holder.IsCategoryUsed(7));
    EXPECT_FALSE(holder.IsCategoryUsed(8));

    holder.Clear(true, false);
    EXPECT_EQ(holder.EntryCount(), 0);
    EXPECT_EQ(holder.CategoryCount(), 1);
}
