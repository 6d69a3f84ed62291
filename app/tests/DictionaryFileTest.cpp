/*
 * Writes dictionaries to a temporary folder, loads them back in full or for one language, and
 * checks texts, languages, failures, backups and exports. Files come from three places: a sample
 * saved by TextHolder itself, hand-made layouts from RawDictionary, and raw bytes. A full load
 * keeps entries that can be edited and saved, while a one-language load keeps only texts for
 * lookup, and many checks rest on that difference. Message boxes are caught by a handler that the
 * fixture installs and later removes. The last two tests read the dictionary made by the build
 * instead.
 */
#include "testing/VokTest.h"
#include "app/DictionaryFile.h"
#include "app/TextCatagory.h"
#include "app/TextEntry.h"
#include "app/TextHolder.h"
#include "app/TextLanguage.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokText.h"
#include "persist/StoreArchive.h"
#include "testing/VokStreamCuts.h"

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Str(const char16_t* s)
{
    return VokTestNarrow(s);
}

// The message handler is a plain function without a context pointer, so its record has to be
// global; SetUp empties it for each test.
std::vector<std::string> g_captions;

// Takes the place of the message box: it keeps the caption, or an empty one when there is none,
// and answers No at once, so a failing load cannot hold up the run with a window.
int32_t RecordBox(const UiMessageRequest& request)
{
    g_captions.push_back(VokTestNarrow(request.caption ? request.caption : u""));
    return IDNO;
}

// Writes the root record of a hand-made dictionary: a legacy layout, or a
// current one with language names but no language objects, or a damaged
// entry count.
class RawDictionary : public Storable
{
public:
    enum Kind { Legacy, NamesOnly, HugeCount };
    explicit RawDictionary(Kind kind) : m_kind(kind) {}
    // With the holder's class id, the file is read as a TextHolder although this class wrote it.
    uint32_t ClassId() const override { return TextHolder::ClassIdValue; }
    void Serialise(StoreArchive& archive) override
    {
        int32_t n;
        if (m_kind != Legacy) {
            n = 2;
            archive.TransferInt32(n);
            VokText a(u"German"), b(u"French");
            archive.TransferText(a);
            archive.TransferText(b);
            archive.NextSection();
        }
        if (m_kind == HugeCount) {
            n = 0x7fffffff;
            archive.TransferInt32(n);
            archive.EndObject();
            return;
        }
        n = 1;
        archive.TransferInt32(n);
        // Entry 4 gets one translation slot for each language: six in the legacy layout, two for
        // German and French in the current one. Slot 1 is the one filled, which is German among
        // the legacy languages and French in the named list.
        TextEntry entry(0, 4, m_kind == Legacy ? 6 : 2);
        entry.phrase = u"Open";
        *entry.translations.At(1) = m_kind == Legacy ? u"Oeffnen" : u"Ouvrir";
        archive.WriteObject(&entry);
        archive.NextSection();
        n = 0;
        archive.TransferInt32(n);
        if (m_kind == NamesOnly) {
            archive.NextSection();
            archive.TransferInt32(n);  // no language objects
        }
        archive.EndObject();
    }

private:
    Kind m_kind;
};

class DictionaryFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TextHolder::RegisterClasses();
        m_previous = SetUiMessageHandler(&RecordBox);
        g_captions.clear();
        char16_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, reinterpret_cast<WCHAR*>(temp));
        m_folder = temp;
        m_folder.ReplaceChar(u'\\', u'/');
        // The process id keeps runs at the same time apart. GetTempPathW ends its path with a
        // separator, so the name can follow directly.
        m_folder.AppendFormat(u"dictionary_test_%u/", unsigned(GetCurrentProcessId()));
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_folder.CStr()), nullptr);
        m_path = m_folder + u"diction.ary";
    }

    void TearDown() override
    {
        // RemoveDirectoryW removes only an empty folder, so the files that tests may leave are
        // deleted first. A name that was not made in this test just fails to delete, which does no
        // harm.
        for (const char16_t* name : {u"diction.ary", u"diction.bak", u"textlib.h", u"textlib.bak",
                                     u"export.xml", u"table.tsv", u"raw.ary"}) {
            VokText file = m_folder + name;
            DeleteFileW(reinterpret_cast<const WCHAR*>(file.CStr()));
        }
        RemoveDirectoryW(reinterpret_cast<const WCHAR*>(m_folder.CStr()));
        SetUiMessageHandler(m_previous);
    }

    // German and French; entry 2 lacks French, entry 3 has German only.
    void WriteSample()
    {
        TextHolder holder;
        holder.StartNew(m_path.CStr());
        TextLanguage* german = new TextLanguage(u"German");
        german->folder = u"de-DE";
        german->lcid = 1031;
        german->codePage = 1252;
        // The order of adding gives the index that the translation slots use: German is 0 and
        // French is 1.
        holder.AddLanguage(german);
        TextLanguage* french = new TextLanguage(u"French");
        french->folder = u"fr-FR";
        french->lcid = 1036;
        holder.AddLanguage(french);
        const char16_t* rows[][3] = {
            {u"Open", u"Oeffnen", u"Ouvrir"}, {u"Close", u"Schliessen", u""}, {u"Save", nullptr, nullptr}};
        for (int32_t i = 0; i < 3; ++i) {
            // Save has null translations and gets an entry without slots, while Close has both
            // slots and an empty French text. Loading has to handle both forms.
            TextEntry* entry = new TextEntry(0, i + 1, rows[i][1] ? 2 : 0);
            entry->phrase = rows[i][0];
            entry->comment = u"note";
            entry->flags = 5;
            // Comes after the phrase is set, as the name is made from it: "Open" gives
            // TXTPOS_Open.
            entry->MakePositionName();
            for (int32_t t = 0; t < entry->translations.Count(); ++t)
                *entry->translations.At(t) = rows[i][t + 1];
            holder.AddEntry(entry);
        }
        ASSERT_TRUE(holder.Save());
    }

    // Writes the raw object under a chosen format version, which has to match the layout of its
    // kind. The file at m_path is replaced, so a test can call this more than once.
    void WriteRaw(RawDictionary::Kind kind, int32_t version)
    {
        RawDictionary raw(kind);
        StoreArchive archive(m_path.CStr(), StoreArchive::Writing, version, ~0u, nullptr, false,
                             StoreArchive::TextModeUnicode);
        archive.TransferObject(&raw);
        ASSERT_TRUE(archive.CloseFile());
    }

    std::string FileBytes(const VokText& path)
    {
        std::string bytes;
        HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return bytes;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            bytes.append(buffer, got);
        CloseHandle(h);
        return bytes;
    }

    void WriteBytes(const VokText& path, const std::string& bytes)
    {
        HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_WRITE, 0,
                               nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(h);
    }

    UiMessageHandler m_previous = nullptr;
    VokText m_folder;
    VokText m_path;
};

} // namespace

TEST_F(DictionaryFile, FullFormRoundTrip)
{
    WriteSample();
    TextHolder holder;
    ASSERT_TRUE(holder.Open(m_path.CStr(), TextHolder::LanguageAll));
    ASSERT_EQ(holder.EntryCount(), 3);
    ASSERT_EQ(holder.CategoryCount(), 1);
    ASSERT_EQ(holder.LanguageCount(), 2);
    EXPECT_EQ(holder.LanguageLcid(1), 1036);
    EXPECT_EQ(Str(holder.LanguageFolder(0).CStr()), "de-DE");
    TextEntry* open = holder.FindEntry(1);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(Str(open->positionName.CStr()), "TXTPOS_Open");
    EXPECT_EQ(Str(open->comment.CStr()), "note");
    EXPECT_EQ(open->flags, 5);
    EXPECT_EQ(Str(open->Translation(1, false).CStr()), "Ouvrir");
    EXPECT_EQ(open->translationTimes.Count(), 2);
    EXPECT_EQ(holder.FindEntry(3)->translations.Count(), 0);
    // A full load keeps no texts for lookup.
    EXPECT_EQ(Str(holder.GetTextOrNull(1)), "");
    EXPECT_TRUE(g_captions.empty());
}

TEST_F(DictionaryFile, OneLanguageLoadPicksTranslationOrPhrase)
{
    WriteSample();
    struct Case { const char16_t* language; int32_t index; const char* texts[3]; };
    // An empty translation and a missing slot both fall back to the phrase, so French gives
    // "Close" and "Save". Language names match without regard to case, and a name that is empty or
    // unknown gives index -1 and the phrases throughout.
    const Case cases[] = {
        {u"French", 1, {"Ouvrir", "Close", "Save"}},
        {u"german", 0, {"Oeffnen", "Schliessen", "Save"}},
        {u"", -1, {"Open", "Close", "Save"}},
        {u"Klingon", -1, {"Open", "Close", "Save"}},
    };
    for (const Case& c : cases) {
        TextHolder holder;
        ASSERT_TRUE(holder.LoadForLanguage(m_path.CStr(), c.language, nullptr));
        EXPECT_TRUE(holder.IsLoaded());
        EXPECT_EQ(holder.LanguageIndex(), c.index) << Str(c.language);
        for (int32_t id = 1; id <= 3; ++id)
            EXPECT_EQ(Str(holder.GetTextOrNull(id)), c.texts[id - 1]) << Str(c.language);
        EXPECT_EQ(Str(holder.GetTextOrNull(4)), "");
        EXPECT_EQ(Str(holder.GetTextOrNull(0)), "");
        // The entries are not kept in this form, only the texts and the languages.
        EXPECT_EQ(holder.EntryCount(), 0);
        ASSERT_EQ(holder.LanguageCount(), 2);
        EXPECT_EQ(holder.LanguageLcid(0), 1031);
    }
}

TEST_F(DictionaryFile, LanguageNamesWithoutObjectsAndLegacyFiles)
{
    WriteRaw(RawDictionary::NamesOnly, DictionaryFormatVersion);
    TextHolder holder;
    ASSERT_TRUE(holder.LoadForLanguage(m_path.CStr(), u"French", nullptr));
    EXPECT_EQ(Str(holder.GetTextOrNull(4)), "Ouvrir");
    ASSERT_EQ(holder.LanguageCount(), 2);
    EXPECT_EQ(Str(holder.LanguageName(1).CStr()), "French");
    // The languages were made from the names alone, so their folder is empty.
    EXPECT_TRUE(holder.GetLanguage(1)->folder.IsEmpty());

    WriteRaw(RawDictionary::Legacy, DictionaryLegacyVersion);
    TextHolder legacy;
    ASSERT_TRUE(legacy.LoadForLanguage(m_path.CStr(), u"German", nullptr));
    // A legacy file names no languages, so the index comes from a fixed list of six, with German
    // at 1 and Swedish at 5.
    EXPECT_EQ(legacy.LanguageIndex(), 1);
    EXPECT_EQ(Str(legacy.GetTextOrNull(4)), "Oeffnen");
    ASSERT_EQ(legacy.LanguageCount(), 6);
    EXPECT_EQ(Str(legacy.LanguageName(5).CStr()), "Swedish");
    TextHolder legacyFull;
    ASSERT_TRUE(legacyFull.Open(m_path.CStr(), TextHolder::LanguageAll));
    EXPECT_EQ(legacyFull.EntryCount(), 1);
}

TEST_F(DictionaryFile, BadFilesFailWithTheMessage)
{
    TextHolder missing;
    EXPECT_FALSE(missing.Open((m_folder + u"nothing.ary").CStr(), TextHolder::LanguageBase));
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(Str(missing.GetTextOrNull(1)), "");
    ASSERT_EQ(g_captions.size(), 1u);
    EXPECT_EQ(g_captions[0], "Error Opening Specified Dictionary");

    // A count far beyond the file is an error, not a long loop.
    WriteRaw(RawDictionary::HugeCount, DictionaryFormatVersion);
    TextHolder damaged;
    EXPECT_FALSE(damaged.Open(m_path.CStr(), TextHolder::LanguageBase));
    TextHolder damagedFull;
    EXPECT_FALSE(damagedFull.Open(m_path.CStr(), TextHolder::LanguageAll));
    // A full load that failed is never saved over the file.
    std::string before = FileBytes(m_path);
    EXPECT_FALSE(damagedFull.Save());
    EXPECT_EQ(FileBytes(m_path), before);

    // Every cut and every damaged length word, read whole or for one language.
    WriteSample();
    const std::string whole = FileBytes(m_path);
    // Puts the whole file back at m_path whatever path it is passed, because the read step below
    // may have saved over it.
    auto write = [this, &whole](const std::u16string&) {
        WriteBytes(m_path, whole);
        return true;
    };
    VokCheckStoredKind({"dictionary", write, [](const std::u16string& path) {
                            TextHolder read;
                            const bool ok = read.Open(path.c_str(), TextHolder::LanguageAll);
                            // Save runs on whatever the load left behind, good or failed, and its
                            // answer is ignored; ok still reports the load.
                            read.Save();
                            return ok;
                        }},
                       m_path.CStr());
    VokCheckStoredKind({"dictionary for one language", write, [](const std::u16string& path) {
                            TextHolder read;
                            return read.LoadForLanguage(path.c_str(), u"French", nullptr);
                        }},
                       m_path.CStr());
}

TEST_F(DictionaryFile, SaveRefusesOneLanguageLoadAndKeepsBackup)
{
    WriteSample();
    std::string before = FileBytes(m_path);
    TextHolder one;
    ASSERT_TRUE(one.LoadForLanguage(m_path.CStr(), u"French", nullptr));
    g_captions.clear();
    // A one-language load holds no entries, so saving it would lose the phrases and the other
    // translations. It is refused with one message and the file stays as it was.
    EXPECT_FALSE(one.Save());
    EXPECT_EQ(g_captions.size(), 1u);
    EXPECT_EQ(FileBytes(m_path), before);

    TextHolder full;
    ASSERT_TRUE(full.Open(m_path.CStr(), TextHolder::LanguageAll));
    full.FindEntry(1)->phrase = u"Open...";
    ASSERT_TRUE(full.Save());
    EXPECT_EQ(FileBytes(m_folder + u"diction.bak"), before);
    TextHolder again;
    ASSERT_TRUE(again.Open(m_path.CStr(), TextHolder::LanguageBase));
    EXPECT_EQ(Str(again.GetTextOrNull(1)), "Open...");
}

TEST_F(DictionaryFile, XmlAndHeaderExports)
{
    TextHolder holder;
    holder.StartNew(m_path.CStr());
    holder.AddLanguage(new TextLanguage(u"French"));
    TextEntry* entry = new TextEntry(0, 12, 1);
    entry->phrase = u"a < b & c";
    entry->positionName = u"TXTPOS_OPEN";
    holder.AddEntry(entry);

    VokText xml = m_folder + u"export.xml";
    EXPECT_EQ(holder.ExportXml(xml.CStr()), 1);
    std::string bytes = FileBytes(xml);
    ASSERT_GE(bytes.size(), 2u);
    // The file is UTF-16 with the low byte first: FF FE marks that order, and the text starts at
    // byte 2 with two bytes for each unit.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string text(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    std::string narrow = VokTestNarrow(text.c_str());
    // VokTestNarrow writes control characters as codes, so the line end of CR and LF shows up as
    // u000d and u000a. The slot that was left empty is exported as ^.
    EXPECT_NE(narrow.find("<phrase>a &lt; b &amp; c</phrase>\\u000d\\u000a"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("<translation>^</translation>"), std::string::npos);
    EXPECT_NE(narrow.find("<Language folder=\"\" lcid=\"0\" codepage=\"0\">French</Language>"),
              std::string::npos);

    std::string define = VokTestNarrow(TextHolder::FormatDefine(VokText(u"TXTPOS_OPEN"), 12).CStr());
    // "#define TXTPOS_OPEN" has 8 + 11 = 19 characters; 29 blanks fill it up to 48, then come one
    // more blank and the number.
    EXPECT_EQ(define, "#define TXTPOS_OPEN" + std::string(48 - 19, ' ') + " 12");
    EXPECT_EQ(Str(TextHolder::FormatDefine(VokText(), 3).CStr()), "");
    ASSERT_TRUE(holder.ExportHeader());
    std::string header = FileBytes(m_folder + u"textlib.h");
    std::string voidLine = VokTestNarrow(TextHolder::FormatDefine(VokText(u"TXTPOS_VOID"), -1).CStr());
    EXPECT_EQ(header, define + "\r\n\r\n" + voidLine + "\r\n");

    TextHolder one;
    // A holder that was given a loose text but no entries has no names to write, so the export is
    // refused with one message.
    one.AddText(u"x", 1);
    g_captions.clear();
    EXPECT_FALSE(one.ExportHeader());
    EXPECT_EQ(g_captions.size(), 1u);
}

TEST_F(DictionaryFile, SourceTableIsReadOrRejected)
{
    VokText table = m_folder + u"table.tsv";
    // Fields are split by tabs: id, position name, phrase, then the translations in the order of
    // the @language lines. The row with id 8 has an empty name and no translation and still
    // counts, which gives 2 entries.
    WriteBytes(table, "# comment\n@language\tGerman\tde-DE\t1031\t1252\n"
                      "7\tTXTPOS_OPEN\tOpen\\nnow\tOeffnen\n8\t\tClose\n");
    TextHolder holder;
    holder.StartNew(m_path.CStr());
    int32_t line = -1;
    ASSERT_EQ(holder.ReadSourceTable(table.CStr(), &line), 2);
    // The two characters backslash and n in the table become one line break in the phrase.
    EXPECT_TRUE(holder.FindEntry(7)->phrase.Equals(VokText(u"Open\nnow")));
    EXPECT_EQ(Str(holder.FindEntry(7)->Translation(0, false).CStr()), "Oeffnen");
    EXPECT_EQ(holder.LanguageLcid(0), 1031);

    const char* bad[] = {"x\tTXTPOS_A\tA\n", "1\tTXTPOS_A\tA\n1\tTXTPOS_B\tB\n",
                         "1\tTXTPOS_A\n", "5000000\tTXTPOS_A\tA\n"};
    const int32_t badLine[] = {1, 2, 1, 1};
    for (int32_t i = 0; i < 4; ++i) {
        WriteBytes(table, bad[i]);
        TextHolder rejected;
        rejected.StartNew(m_path.CStr());
        EXPECT_EQ(rejected.ReadSourceTable(table.CStr(), &line), -1) << bad[i];
        EXPECT_EQ(line, badLine[i]) << bad[i];
    }
}

TEST_F(DictionaryFile, BuildDictionaryGivesKnownPhrases)
{
    VokText path(u"Z:" VOK_BUILD_DICTIONARY_U);
    TextHolder holder;
    ASSERT_TRUE(holder.Open(path.CStr(), TextHolder::LanguageBase));
    EXPECT_EQ(Str(holder.GetTextOrNull(3595)), "Unable to lock the file");

    // Loading the program's dictionary makes its texts the UI texts.
    UiTextSource previous = SetUiTextSource(nullptr);
    VokText line(u"/l=English");
    ASSERT_TRUE(TextHolder::Instance()->Load(path.CStr(), line, nullptr));
    EXPECT_EQ(Str(UiText(290)), "Problem");
    EXPECT_EQ(Str(UiText(-5)), "");
    EXPECT_EQ(Str(TextHolder::GetText(TextHolder::MaxTextId)), "");
    SetUiTextSource(previous);
}

// Every text id the program's code names literally has a phrase in the built
// dictionary; the build lists the ids with the first file that uses each.
TEST_F(DictionaryFile, BuildDictionaryHoldsEveryUsedText)
{
    std::ifstream list(VOK_USED_TEXT_IDS);
    if (!list.good())
        GTEST_SKIP() << "no list of used text ids (the build needs python3 to make it)";
    VokText path(u"Z:" VOK_BUILD_DICTIONARY_U);
    TextHolder holder;
    ASSERT_TRUE(holder.Open(path.CStr(), TextHolder::LanguageBase));
    std::string missing;
    int listed = 0;
    int id = -1;
    std::string file;
    while (list >> id >> file) {
        ++listed;
        const char16_t* text = holder.GetTextOrNull(id, true);
        // Missing ids are gathered instead of failing one by one, so a single run names all of
        // them, each with a file that uses it.
        if (!text || !text[0])
            missing += " " + std::to_string(id) + " (" + file + ")";
    }
    // An empty list would otherwise pass, having nothing missing.
    EXPECT_GT(listed, 0);
    EXPECT_EQ(missing, "") << "text ids without a phrase in app/texts/Texts.tsv";
}
