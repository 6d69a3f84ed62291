/*
 * Moves the dictionary between memory and its files: the archive in two format versions, an XML
 * export, a C header of position names, and a tab-separated source table that fills the lists.
 * Serialise picks the reader or writer for the archive. Throughout, m_languageIndex decides how
 * much is held: a single language keeps just the picked text of each entry, while LanguageAll
 * keeps whole entries and categories. Save and ExportHeader therefore refuse to work unless all
 * languages are loaded. The archive's sections have a fixed order, so the readers must step
 * through even those they do not keep.
 */
#include "app/DictionaryFile.h"
#include "app/TextCatagory.h"
#include "app/TextEntry.h"
#include "app/TextHolder.h"
#include "app/TextLanguage.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "core/VokPath.h"
#include "persist/StoreArchive.h"
#include "persist/Utf8TextFile.h"
#include "persist/VokFile.h"

#include <windows.h>

#include <cstring>

// The order matters: version 1 files carry no language names, so a name's place here becomes the
// language index used to pick texts from them. German, for example, is index 1.
const char16_t* const DictionaryLegacyLanguages[DictionaryLegacyLanguageCount] = {
    u"French", u"German", u"American", u"Italian", u"Spanish", u"Swedish"};

const char16_t DictionaryFileName[] = u"diction.ary";

namespace {

// Largest source table read: far above any real dictionary.
const uint64_t kDictionarySourceMaxBytes = 64u * 1024u * 1024u;

// Works one character at a time, so the ampersand of an inserted entity is not escaped again:
// "a<b&c" becomes "a&lt;b&amp;c". Quotes stay as they are, so the result suits element text.
VokText DictionaryXmlEscape(const VokText& text)
{
    VokText out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t c = text.CStr()[i];
        if (c == u'<')
            out.AppendStr(u"&lt;");
        else if (c == u'>')
            out.AppendStr(u"&gt;");
        else if (c == u'&')
            out.AppendStr(u"&amp;");
        else
            out.AppendChar(c);
    }
    return out;
}

VokText DictionaryWinPath(const VokText& path)
{
    VokText win(path);
    win.ReplaceChar(u'/', u'\\');
    return win;
}

// Puts a copy of the file at the backup path (an old backup goes first).
bool DictionaryBackup(const VokText& path, const VokText& backup)
{
    VokText from = DictionaryWinPath(path);
    VokText to = DictionaryWinPath(backup);
    // The result is ignored because there may be no old backup to delete. Only the copy decides
    // whether the backup succeeded.
    DeleteFileW(to.CStr());
    return CopyFileW(from.CStr(), to.CStr(), FALSE) != 0;
}

// Unescapes \n, \t and \\ of a source-table field.
VokText DictionarySourceField(const char16_t* s, int32_t n)
{
    VokText out;
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = s[i];
        // A backslash before another character, or at the end of the field, is kept as it is. A
        // doubled backslash is consumed as a pair, so in "\\n" the n stays a letter and does not
        // turn into a line break.
        if (c == u'\\' && i + 1 < n) {
            char16_t next = s[i + 1];
            if (next == u'n' || next == u't' || next == u'\\') {
                out.AppendChar(next == u'n' ? u'\n' : next == u't' ? u'\t' : u'\\');
                ++i;
                continue;
            }
        }
        out.AppendChar(c);
    }
    return out;
}

// Splits one line at tabs into owned fields.
void DictionarySplitLine(const char16_t* s, int32_t n, DynPtrArray<VokText>& fields)
{
    fields.DeleteAll(true);
    int32_t start = 0;
    // The loop runs to i == n so that the last field is closed without a tab after it; s[n] itself
    // is not read. "7<tab>A<tab>" gives "7", "A" and an empty field, and even an empty line gives
    // one field. Splitting comes before unescaping, so a tab written as \t stays inside its field.
    for (int32_t i = 0; i <= n; ++i) {
        if (i == n || s[i] == u'\t') {
            fields.InsertAt(new VokText(DictionarySourceField(s + start, i - start)), -1);
            start = i + 1;
        }
    }
}

// A whole decimal number in range, or false.
bool DictionaryParseInt(const VokText& text, int64_t low, int64_t high, int32_t& value)
{
    // Ten characters at most keep the sum far inside 64 bits, so the range test can come last.
    // "2147483648" is parsed in full and then refused when high is INT32_MAX. On failure value is
    // left untouched.
    int32_t n = text.Length();
    if (n == 0 || n > 10)
        return false;
    int32_t i = text.CStr()[0] == u'-' ? 1 : 0;
    if (i == n)
        return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        char16_t c = text.CStr()[i];
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    if (text.CStr()[0] == u'-')
        v = -v;
    if (v < low || v > high)
        return false;
    value = int32_t(v);
    return true;
}

} // namespace

// ---- the stream --------------------------------------------------------------------

void TextHolder::Serialise(StoreArchive& archive)
{
    // Writing has one format only. On reading, the legacy version gets its own reader and every
    // other version number goes to ReadVersion2.
    if (archive.IsWriting())
        WriteVersion2(archive);
    else if (archive.Version() == DictionaryLegacyVersion)
        ReadVersion1(archive);
    else
        ReadVersion2(archive);
}

// Turns the wanted language name into an index, which must happen before entries are read because
// PickText needs it. An index already settled, LanguageAll included, is left alone. No wanted
// name, or one not in the list, ends as LanguageBase.
void TextHolder::ResolveWanted(const DynPtrArray<VokText>& names)
{
    if (m_languageIndex == LanguageUnresolved && !m_wantedLanguage.IsEmpty()) {
        DynPtrArray<VokText>& list = const_cast<DynPtrArray<VokText>&>(names);
        for (int32_t i = 0; i < list.Count(); ++i) {
            if (list.At(i)->Equals(m_wantedLanguage)) {
                m_languageIndex = i;
                break;
            }
        }
    }
    if (m_languageIndex == LanguageUnresolved)
        m_languageIndex = LanguageBase;
}

void TextHolder::ReadEntriesOneLanguage(StoreArchive& archive, bool brief)
{
    int32_t count = 0;
    archive.TransferInt32(count);
    if (!archive.CountFits(count, 8))
        return;
    // Each entry lives just long enough to give up its text in the chosen language: AddText gets
    // the text and the id, then the object is deleted. An object of another class is dropped the
    // same way, so the stream still moves past it.
    for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
        Storable* object = brief ? archive.ReadNewObjectBrief(true) : archive.ReadNewObject();
        if (object && object->ClassId() == TextEntry::ClassIdValue && archive.ErrorBits() == 0) {
            TextEntry* entry = static_cast<TextEntry*>(object);
            AddText(entry->PickText(m_languageIndex).CStr(), entry->id);
        }
        delete object;
    }
}

// Reads the objects and throws them away, as the stream must be moved past them before the next
// section can be read.
void TextHolder::SkipCountedObjects(StoreArchive& archive)
{
    int32_t count = 0;
    archive.TransferInt32(count);
    if (!archive.CountFits(count, 8))
        return;
    for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i)
        delete archive.ReadNewObjectBrief(true);
}

void TextHolder::ReadObjectsInto(StoreArchive& archive, bool entries)
{
    int32_t count = 0;
    archive.TransferInt32(count);
    if (!archive.CountFits(count, 8))
        return;
    // The class is checked against the expected one before the cast below, since the stream
    // decides what kind of object comes back. Objects that pass are handed to the list; the rest
    // are deleted here.
    const uint32_t wanted = entries ? TextEntry::ClassIdValue : TextCatagory::ClassIdValue;
    for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
        Storable* object = archive.ReadNewObject();
        if (!object)
            continue;
        if (object->ClassId() != wanted || archive.ErrorBits() != 0) {
            delete object;
            continue;
        }
        if (entries)
            m_entries.InsertAt(static_cast<TextEntry*>(object), -1);
        else
            m_categories.InsertAt(static_cast<TextCatagory*>(object), -1);
    }
}

// The sections come in the order names, entries, categories, languages, just as WriteVersion2 puts
// them down. The names stand first so that the language index is known before the first entry.
void TextHolder::ReadVersion2(StoreArchive& archive)
{
    DynPtrArray<VokText> names(true);
    int32_t nameCount = 0;
    archive.TransferInt32(nameCount);
    if (archive.CountFits(nameCount, 4)) {
        for (int32_t i = 0; i < nameCount && archive.ErrorBits() == 0; ++i) {
            VokText* name = new VokText();
            archive.TransferText(*name);
            names.InsertAt(name, -1);
        }
    }
    ResolveWanted(names);
    archive.NextSection();

    if (m_languageIndex != LanguageAll) {
        ReadEntriesOneLanguage(archive, true);
        archive.NextSection();
        SkipCountedObjects(archive);
        archive.NextSection();
    } else {
        m_entries.DeleteAll();
        ReadObjectsInto(archive, true);
        archive.NextSection();
        m_categories.DeleteAll();
        ReadObjectsInto(archive, false);
        archive.NextSection();
    }

    m_languages.DeleteAll();
    int32_t languageCount = 0;
    archive.TransferInt32(languageCount);
    if (archive.CountFits(languageCount, 8)) {
        for (int32_t i = 0; i < languageCount && archive.ErrorBits() == 0; ++i) {
            Storable* object = archive.ReadNewObject();
            if (object && object->ClassId() == TextLanguage::ClassIdValue &&
                archive.ErrorBits() == 0)
                m_languages.InsertAt(static_cast<TextLanguage*>(object), -1);
            else
                delete object;
        }
    }
    // Without language records the names from the first section stand in, so the languages are
    // still listed, though with nothing but their names.
    if (languageCount == 0) {
        for (int32_t i = 0; i < names.Count(); ++i)
            m_languages.InsertAt(new TextLanguage(names.At(i)->CStr()), -1);
    }
    archive.EndObject();
}

void TextHolder::ReadVersion1(StoreArchive& archive)
{
    // This format has neither a name section nor language records, so both lists are filled from
    // the six fixed names. What follows is just entries and then categories.
    m_languages.DeleteAll();
    DynPtrArray<VokText> names(true);
    for (int32_t i = 0; i < DictionaryLegacyLanguageCount; ++i) {
        m_languages.InsertAt(new TextLanguage(DictionaryLegacyLanguages[i]), -1);
        names.InsertAt(new VokText(DictionaryLegacyLanguages[i]), -1);
    }
    ResolveWanted(names);
    if (m_languageIndex != LanguageAll) {
        ReadEntriesOneLanguage(archive, false);
        archive.NextSection();
        SkipCountedObjects(archive);
    } else {
        m_entries.DeleteAll();
        ReadObjectsInto(archive, true);
        archive.NextSection();
        m_categories.DeleteAll();
        ReadObjectsInto(archive, false);
    }
    archive.EndObject();
}

// Must stay in step with ReadVersion2: the same sections, counts and order. The language names are
// written twice, first alone for the early lookup and at the end within the full language records.
void TextHolder::WriteVersion2(StoreArchive& archive)
{
    int32_t count = m_languages.Count();
    archive.TransferInt32(count);
    for (int32_t i = 0; i < count; ++i)
        archive.TransferText(m_languages.At(i)->name);
    archive.NextSection();
    count = m_entries.Count();
    archive.TransferInt32(count);
    for (int32_t i = 0; i < count; ++i)
        archive.WriteObject(m_entries.At(i));
    archive.NextSection();
    count = m_categories.Count();
    archive.TransferInt32(count);
    for (int32_t i = 0; i < count; ++i)
        archive.WriteObject(m_categories.At(i));
    archive.NextSection();
    count = m_languages.Count();
    archive.TransferInt32(count);
    for (int32_t i = 0; i < count; ++i)
        archive.WriteObject(m_languages.At(i));
    archive.EndObject();
}

// ---- saving and exports ----------------------------------------------------------------

bool TextHolder::Save()
{
    // A one-language load, or a full load that failed, would lose texts.
    if (m_languageIndex != LanguageAll || !m_loaded || m_path.IsEmpty()) {
        UiMessageBox(u"Cannot Save Dictionary - not fully loaded", UiText(1041),
                     MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (FileExists(m_path.CStr())) {
        VokText backup(m_path);
        ChangeExtension(u".bak", backup);
        if (!DictionaryBackup(m_path, backup)) {
            int32_t answer = UiMessageBox(u"Unable to backup existing dictionary\n\nContinue?",
                                          u"Problem Saving", MB_YESNO | MB_ICONWARNING);
            if (answer != IDYES)
                return false;
        }
    }
    // The stream goes to a temporary file that replaces the dictionary only
    // when everything was written: a failure leaves the old file in place.
    StoreArchive archive(m_path.CStr(), StoreArchive::Writing, DictionaryFormatVersion, ~0u,
                         nullptr, true, StoreArchive::TextModeUnicode);
    if (archive.ErrorBits() == 0)
        archive.TransferObject(this);
    // CloseFile is called even after an error, and its failure counts too. Success needs a clean
    // archive both before and after closing.
    bool ok = archive.ErrorBits() == 0;
    if (!archive.CloseFile())
        ok = false;
    return ok && archive.ErrorBits() == 0;
}

// Returns the number of entries written, or 0 on failure; a dictionary without entries also gives
// 0. After a failed write the file is abandoned, not closed as complete.
int32_t TextHolder::ExportXml(const char16_t* path)
{
    VokFile file(path);
    if (!file.Open(VokFile::ModeWrite | VokFile::ModeText | VokFile::ModeUtf16))
        return 0;
    VokText out(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Dictionary>\n");
    for (int32_t i = 0; i < m_languages.Count(); ++i) {
        TextLanguage* language = m_languages.At(i);
        out.AppendStr(u"  <Language folder=\"");
        out.Append(language->folder);
        out.AppendFormat(u"\" lcid=\"%i\" codepage=\"%i\">", language->lcid, language->codePage);
        out.Append(DictionaryXmlEscape(language->name));
        out.AppendStr(u"</Language>\n");
    }
    bool ok = file.WriteText(out) > 0;
    int32_t written = 0;
    for (int32_t i = 0; i < m_entries.Count() && ok; ++i) {
        TextEntry* entry = m_entries.At(i);
        out.Format(u"  <Entry>\n    <id>%i</id>\n    <phrase>", entry->id);
        out.Append(DictionaryXmlEscape(entry->phrase));
        out.AppendStr(u"</phrase>\n    <textpos>");
        out.Append(DictionaryXmlEscape(entry->positionName));
        out.AppendStr(u"</textpos>\n    <comment>");
        out.Append(DictionaryXmlEscape(entry->comment));
        out.AppendStr(u"</comment>\n");
        // Each translation gets an element, even a null or empty one, which is written as ^. The
        // position of an element therefore still tells its language.
        for (int32_t t = 0; t < entry->translations.Count(); ++t) {
            VokText* translation = entry->translations.At(t);
            out.AppendStr(u"    <translation>");
            if (!translation || translation->IsEmpty())
                out.AppendChar(u'^');
            else
                out.Append(DictionaryXmlEscape(*translation));
            out.AppendStr(u"</translation>\n");
        }
        out.AppendStr(u"  </Entry>\n");
        ok = file.WriteText(out) > 0;
        if (ok)
            ++written;
    }
    if (ok)
        ok = file.WriteText(VokText(u"</Dictionary>\n")) > 0;
    if (!ok) {
        file.Abandon();
        return 0;
    }
    return file.Close() ? written : 0;
}

// Pads the line to 48 characters so that the numbers line up: "#define TXTPOS_VOID" has 19, gets
// 29 spaces, and then a space and the number. A name of 40 characters or more is followed by a
// single space. An empty name gives an empty line.
VokText TextHolder::FormatDefine(const VokText& name, int32_t id)
{
    VokText line;
    if (name.IsEmpty())
        return line;
    line.AppendStr(u"#define ");
    line.Append(name);
    if (line.Length() < 48)
        line.AppendChars(u' ', 48 - line.Length());
    line.AppendFormat(u" %i", id);
    return line;
}

bool TextHolder::ExportHeader()
{
    if (m_languageIndex != LanguageAll) {
        UiMessageBox(u"Cannot Export Header - not fully loaded", UiText(1041),
                     MB_OK | MB_ICONINFORMATION);
        return false;
    }
    VokText path = FolderOf(m_path.CStr(), false);
    path.AppendStr(u"textlib.h");
    if (FileExists(path.CStr())) {
        VokText backup(path);
        ChangeExtension(u".bak", backup);
        DictionaryBackup(path, backup);
    }
    // Written beside the old header, which it replaces only when complete.
    VokFile file(path.CStr());
    if (!file.Open(VokFile::ModeWrite | VokFile::ModeText))
        return false;
    bool ok = true;
    for (int32_t i = 0; i < m_entries.Count() && ok; ++i) {
        TextEntry* entry = m_entries.At(i);
        VokText line = FormatDefine(entry->positionName, entry->id);
        // An entry without a position name becomes a blank line in the header. Thanks to the
        // newline, the text passed to WriteText is not empty, which matters because a result of 0
        // counts as failure.
        line.AppendChar(u'\n');
        ok = file.WriteText(line) > 0;
    }
    if (ok) {
        VokText tail(u"\n");
        tail.Append(FormatDefine(VokText(u"TXTPOS_VOID"), -1));
        tail.AppendChar(u'\n');
        ok = file.WriteText(tail) > 0;
    }
    if (!ok) {
        file.Abandon();
        return false;
    }
    return file.Close();
}

// ---- the source table -----------------------------------------------------------------

int32_t TextHolder::ReadSourceTable(const char16_t* path, int32_t* errorLine)
{
    // Stays 0 when the file cannot be read, so a caller that gets -1 can tell this from a bad
    // line, which is numbered from 1.
    if (errorLine)
        *errorLine = 0;
    VokText source;
    if (ReadUtf8TextFile(path, kDictionarySourceMaxBytes, source) != Utf8TextRead)
        return -1;
    const char16_t* text = source.CStr();
    const int32_t units = source.Length();

    if (FindCategory(0) < 0)
        m_categories.InsertAt(new TextCatagory(0, u"General"), -1);

    DynPtrArray<VokText> fields(true);
    int32_t entries = 0;
    int32_t lineNumber = 0;
    bool failed = false;
    for (int32_t pos = 0; pos < units && !failed;) {
        // The last line needs no line break, and a carriage return before the break is cut off.
        // Blank lines and lines starting with # are skipped but still counted, so the reported
        // number matches a text editor's.
        int32_t end = pos;
        while (end < units && text[end] != u'\n')
            ++end;
        int32_t length = end - pos;
        if (length > 0 && text[pos + length - 1] == u'\r')
            --length;
        ++lineNumber;
        const char16_t* line = text + pos;
        pos = end + 1;
        if (length == 0 || line[0] == u'#')
            continue;
        DictionarySplitLine(line, length, fields);
        int32_t value = 0;
        if (fields.At(0)->Equals(VokText(u"@language"))) {
            // @language, name, folder, LCID, code page.
            int32_t lcid = 0, codePage = 0;
            // Languages must all come before the first entry, because each entry is created with
            // room for the languages known at that moment.
            if (fields.Count() != 5 || fields.At(1)->IsEmpty() ||
                !DictionaryParseInt(*fields.At(3), 0, INT32_MAX, lcid) ||
                !DictionaryParseInt(*fields.At(4), 0, INT32_MAX, codePage) || entries > 0) {
                failed = true;
                break;
            }
            TextLanguage* language = new TextLanguage(fields.At(1)->CStr());
            language->folder = *fields.At(2);
            language->lcid = lcid;
            language->codePage = codePage;
            m_languages.InsertAt(language, -1);
            continue;
        }
        // Id, position name, phrase, then one translation per language.
        if (fields.Count() < 3 || fields.Count() > 3 + LanguageCount() ||
            !DictionaryParseInt(*fields.At(0), 0, MaxTextId, value) || FindEntry(value) ||
            (!fields.At(1)->IsEmpty() && !IsPositionNameFree(*fields.At(1), nullptr))) {
            failed = true;
            break;
        }
        TextEntry* entry = new TextEntry(0, value, LanguageCount());
        entry->positionName = *fields.At(1);
        entry->phrase = *fields.At(2);
        for (int32_t t = 3; t < fields.Count(); ++t)
            *entry->translations.At(t - 3) = *fields.At(t);
        m_entries.InsertAt(entry, -1);
        ++entries;
    }
    // Lists are filled row by row, so what was added before the bad line is still in them when -1
    // is returned. A table without entries is no failure and returns 0.
    if (failed) {
        if (errorLine)
            *errorLine = lineNumber;
        return -1;
    }
    return entries;
}
