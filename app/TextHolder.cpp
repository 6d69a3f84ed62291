/*
 * Loads the text dictionary and hands out its texts by number. Texts lie one after another in a
 * single pool, and a table indexed by text number holds their places; AddText fills both and
 * GetTextOrNull reads them. Load first picks a language from the command line or the registry,
 * then Open reads the file through the archive. With LanguageAll the holder is in its maintenance
 * form, where Clear also empties entries, categories and languages. The three lists own their
 * objects.
 */
#include "app/TextHolder.h"
#include "app/ProductKey.h"
#include "app/TextCatagory.h"
#include "app/TextEntry.h"
#include "app/TextLanguage.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "core/VokPath.h"
#include "persist/RegistryKey.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// Shared result for missing texts, so that callers who did not ask for null always get a readable
// string.
const char16_t kTextHolderEmpty[1] = {0};

TextHolder* g_textHolder = nullptr;

void TextHolderAtExit()
{
    delete g_textHolder;
    g_textHolder = nullptr;
}

int TextHolderCategoryBefore(const TextCatagory* a, const TextCatagory* b)
{
    return a->name.CompareNatural(b->name, true, false) <= 0;
}

int32_t TextHolderStrLen(const char16_t* s)
{
    int32_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// The folder of the running program, with '/' separators and a trailing '/'.
VokText TextHolderProgramFolder()
{
    char16_t buffer[MAX_PATH + 1];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A result of MAX_PATH means that the path was cut off; it is refused like a failure.
    if (n == 0 || n >= MAX_PATH)
        return VokText();
    buffer[n] = 0;
    VokText path(buffer);
    path.ReplaceChar(u'\\', u'/');
    return FolderOf(path.CStr(), false);
}

} // namespace

TextHolder::TextHolder()
    : m_loaded(0), m_pool(nullptr), m_poolLength(0), m_poolCapacity(0), m_table(nullptr),
      m_idCount(0), m_idCapacity(0), m_languageIndex(LanguageUnresolved), m_languages(true),
      m_entries(true), m_categories(true)
{
}

TextHolder::~TextHolder()
{
    Clear(true, true);
    // Clear empties these lists only with LanguageAll, so they are deleted here whatever the
    // language.
    m_entries.DeleteAll();
    m_categories.DeleteAll();
    m_languages.DeleteAll();
    FreeTable();
    VokHeap::Instance()->Free(m_pool);
    m_pool = nullptr;
}

TextHolder* TextHolder::Instance()
{
    if (!g_textHolder) {
        // The heap first, so that it outlives the holder at exit.
        VokHeap::Instance();
        g_textHolder = new TextHolder();
        atexit(&TextHolderAtExit);
    }
    return g_textHolder;
}

// Each class is registered only if the registry does not know it yet, so repeated calls change
// nothing.
void TextHolder::RegisterClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(TextEntry::ClassIdValue))
        RegisterStorableClass(registry, &TextEntry::Create, TextEntry::ClassIdValue, u"TextEntry");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, [] () -> Storable* { return new TextHolder(); },
                              ClassIdValue, u"TextHolder");
    if (!registry->HasClass(TextLanguage::ClassIdValue))
        RegisterStorableClass(registry, &TextLanguage::Create, TextLanguage::ClassIdValue,
                              u"TextLanguage");
    if (!registry->HasClass(TextCatagory::ClassIdValue))
        RegisterStorableClass(registry, &TextCatagory::Create, TextCatagory::ClassIdValue,
                              u"TextCatagory");
}

uint32_t TextHolder::ClassId() const
{
    return ClassIdValue;
}

// ---- lookups --------------------------------------------------------------------

const char16_t* TextHolder::GetText(int32_t id)
{
    return Instance()->GetTextOrNull(id, false);
}

// Returns a pointer into the pool. It goes stale when AddText reallocates the pool or Clear frees
// it, so callers should not keep it across either.
const char16_t* TextHolder::GetTextOrNull(int32_t id, bool nullWhenMissing) const
{
    if (id >= 0 && id < m_idCount && m_table && m_pool) {
        int64_t offset = m_table[id];
        // Stored places count from 1, which leaves 0 to mean that the number has no text.
        if (offset > 0 && offset <= m_poolLength)
            return m_pool + (offset - 1);
    }
    return nullWhenMissing ? nullptr : kTextHolderEmpty;
}

// Adds a text under a number that is still unused; the first text stays and a second one for the
// same number is refused. A null text is stored as an empty one, which GetTextOrNull tells apart
// from a missing one.
bool TextHolder::AddText(const char16_t* text, int32_t id)
{
    if (id < 0 || id > MaxTextId)
        return false;
    if (id < m_idCount && m_table[id] != 0)
        return false;
    if (!text)
        text = kTextHolderEmpty;
    if (id + 1 > m_idCount) {
        // Rounds up to a multiple of TableStep that lies above id + 1, so the table is not
        // reallocated for each new number.
        int32_t needed = ((id + 1) / TableStep + 1) * TableStep;
        if (m_idCapacity < needed) {
            uint64_t bytes = uint64_t(needed) * sizeof(int64_t);
            m_table = static_cast<int64_t*>(
                m_table ? VokHeap::Instance()->Realloc(m_table, bytes)
                        : VokHeap::Instance()->Alloc(bytes));
            m_idCapacity = needed;
        }
        // New memory is not cleared, and a skipped number must read as 0. After numbers up to 3,
        // adding 7 clears places 4 to 7.
        for (int32_t i = m_idCount; i <= id; ++i)
            m_table[i] = 0;
        m_idCount = id + 1;
    }
    int64_t length = TextHolderStrLen(text);
    int64_t needed = m_poolLength + length + 1;
    // The capacity is a multiple of PoolStep above the needed length. It changes only when the
    // text crosses a step, and then the pool is reallocated.
    int64_t capacity = (needed / PoolStep + 1) * PoolStep;
    if (capacity != m_poolCapacity) {
        uint64_t bytes = uint64_t(capacity) * sizeof(char16_t);
        // The text may lie in the pool itself: copy it out of harm's way.
        VokText copy(text);
        m_pool = static_cast<char16_t*>(
            m_pool ? VokHeap::Instance()->Realloc(m_pool, bytes)
                   : VokHeap::Instance()->Alloc(bytes));
        m_poolCapacity = capacity;
        // The place is the old length plus 1. If "Yes" is the first text it gets 1 and the length
        // becomes 4 with its terminator; the next text gets 5 and starts at m_pool + 4.
        m_table[id] = m_poolLength + 1;
        memcpy(m_pool + m_poolLength, copy.CStr(), size_t(length + 1) * sizeof(char16_t));
    } else {
        m_table[id] = m_poolLength + 1;
        // The source may lie in the pool here too, hence memmove and not memcpy.
        memmove(m_pool + m_poolLength, text, size_t(length + 1) * sizeof(char16_t));
    }
    m_poolLength += length + 1;
    return true;
}

// Reads a text of the form "^12" as a reference to text 12. Characters after the digits are
// ignored, and a caret without digits refers to text 0.
const char16_t* TextHolder::ResolveReference(const char16_t* text, bool nullWhenMissing) const
{
    if (text && text[0] == u'^') {
        int64_t n = 0;
        for (int32_t i = 1; text[i] >= u'0' && text[i] <= u'9'; ++i) {
            n = n * 10 + (text[i] - u'0');
            // Stops before the number can overflow; -1 then marks it as no valid reference.
            if (n > MaxTextId) {
                n = -1;
                break;
            }
        }
        if (n >= 0)
            return GetTextOrNull(int32_t(n), nullWhenMissing);
    }
    return nullWhenMissing ? nullptr : kTextHolderEmpty;
}

// Replaces each "^number" inside a text. For "Press ^12 now" it moves "Press " to the result, cuts
// "^12" off the rest, appends text 12 and then " now". Inserted texts are not searched again, so a
// text that refers to itself cannot loop. Returns true only if something was replaced.
bool TextHolder::ExpandReferences(VokText& text) const
{
    VokText result;
    VokText rest(text);
    // Without a caret the result stays empty and the caller's text is left alone.
    bool foundCaret = false;
    bool replaced = false;
    for (;;) {
        int32_t caret = rest.FindChar(u'^');
        if (caret == 0) {
            if (foundCaret)
                result.Append(rest);
            break;
        }
        foundCaret = true;
        if (caret > 1)
            result.Append(rest.Cut(1, caret - 1));
        int32_t end = 1;
        // Positions count from 1 with the caret at 1, so end finishes on the last digit.
        while (end < rest.Length() && rest.IsDigitAt(end + 1))
            ++end;
        VokText reference = rest.Cut(1, end);
        int64_t n = 0;
        for (int32_t i = 1; i < reference.Length() && n <= MaxTextId; ++i)
            n = n * 10 + (reference.CStr()[i] - u'0');
        // The range test comes before the narrowing to 32 bits. An unknown number leaves the
        // reference in the text as written.
        const char16_t* found =
            n < m_idCount ? GetTextOrNull(int32_t(n), true) : nullptr;
        if (found) {
            result.AppendStr(found);
            replaced = true;
        } else {
            result.Append(reference);
        }
    }
    if (!result.IsEmpty())
        text = result;
    return replaced;
}

// The ids end with -1. Missing texts are skipped, so a position in the list need not match the
// position of its id; the return value is the number really added.
int32_t TextHolder::GetTexts(DynPtrArray<VokText>& list, const int32_t* ids, bool addText49) const
{
    list.DeleteAll(true);
    int32_t added = 0;
    for (int32_t i = 0; ids && ids[i] != -1; ++i) {
        const char16_t* text = GetTextOrNull(ids[i], true);
        if (text) {
            list.InsertAt(new VokText(text), -1);
            ++added;
        }
    }
    if (addText49) {
        const char16_t* text = GetTextOrNull(49, true);
        if (text) {
            list.InsertAt(new VokText(text), -1);
            ++added;
        }
    }
    return added;
}

int32_t TextHolder::GetTextRange(DynPtrArray<VokText>& list, int32_t first, int32_t count,
                                 bool addText49) const
{
    list.DeleteAll(true);
    int32_t added = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Numbers without a text leave no gap in the list, so position i need not belong to first
        // + i.
        const char16_t* text = GetTextOrNull(first + i, true);
        if (text) {
            list.InsertAt(new VokText(text), -1);
            ++added;
        }
    }
    if (addText49) {
        const char16_t* text = GetTextOrNull(49, true);
        if (text) {
            list.InsertAt(new VokText(text), -1);
            ++added;
        }
    }
    return added;
}

// ---- loading ----------------------------------------------------------------------

bool TextHolder::Load(const char16_t* fileName, VokText& commandLine,
                      const char16_t* registrySubKey)
{
    int32_t index = ChooseLanguage(commandLine, registrySubKey);
    // This way of loading settles on a single language; a request for all is served with the base
    // language.
    if (index == LanguageAll)
        index = LanguageBase;
    bool ok = Open(fileName, index);
    // Only the shared holder becomes the source of the interface texts, since GetText asks that
    // one. Other holders can load without disturbing it.
    if (this == g_textHolder)
        SetUiTextSource(&TextHolder::GetText);
    return ok;
}

bool TextHolder::LoadForLanguage(const char16_t* fileName, const char16_t* language,
                                 const char16_t* registrySubKey)
{
    // Goes through the same parsing as a real command line, so "#2" or "all" work here too.
    VokText line(u"/l=");
    line.AppendStr(language);
    return Load(fileName, line, registrySubKey);
}

int32_t TextHolder::ChooseLanguage(VokText& commandLine, const char16_t* registrySubKey)
{
    VokText keyPath;
    if (registrySubKey)
        keyPath = GetProductRegistryKey(registrySubKey, true);
    return ChooseLanguageFromKey(commandLine, registrySubKey ? keyPath.CStr() : nullptr);
}

// The command line comes first and the registry is read only when it has no "/l=". An empty switch
// gives LanguageUnresolved without a look at the registry.
int32_t TextHolder::ChooseLanguageFromKey(VokText& commandLine, const char16_t* keyPath)
{
    m_wantedLanguage.Clear();
    VokText language;
    int32_t p = commandLine.Find(u"/l=", 1, true, false);
    if (p > 0) {
        int32_t end = commandLine.FindChar(u' ', p + 3);
        if (end == 0)
            end = commandLine.Length();
        // Cut takes the switch out of the caller's command line, so later parsing does not meet it
        // again. From "/l=#3 x" it removes "/l=#3 " and leaves "x".
        VokText cut = commandLine.Cut(p, end);
        if (cut.Length() > 3) {
            language = cut.Mid(4, cut.Length());
            language.Trim(0, 0);
        }
    } else {
        if (!keyPath)
            return LanguageUnresolved;
        RegistryKey key(keyPath, RegistryKey::ForReading);
        if (key.IsOpen())
            language = key.GetString(u"Language");
    }
    if (language.IsEmpty())
        return LanguageUnresolved;
    if (language.EqualsNoCase(u"all"))
        return LanguageAll;
    if (language.Equals(LanguageName(LanguageBase)))
        return LanguageBase;
    if (language.FirstChar() == u'#') {
        language.Cut(1, 1);
        language.TakeToken(VokText(u"\n"), 2);
        int64_t n = language.TakeInteger(false);
        // Numbers count from 1 with 0 for the base language, so "#3" gives index 2. A number past
        // the loaded languages stays unresolved.
        if (n == 0)
            return LanguageBase;
        if (n < 0)
            return n - 1 < LanguageUnresolved ? LanguageBase : int32_t(n - 1);
        if (n - 1 >= LanguageCount())
            return LanguageUnresolved;
        m_wantedLanguage = m_languages.At(int32_t(n - 1))->name;
        return int32_t(n - 1);
    }
    // Kept by name even when no loaded language matches and the result is LanguageUnresolved. Open
    // clears it once its read is over.
    m_wantedLanguage = language;
    for (int32_t i = 0; i < m_languages.Count(); ++i) {
        if (m_languages.At(i)->name.Equals(language))
            return i;
    }
    return LanguageUnresolved;
}

bool TextHolder::Open(const char16_t* fileName, int32_t languageIndex)
{
    VokText name(fileName);
    VokText path;
    // A bare file name is looked for beside the program first. If the file is not there, the
    // search path is tried with the name alone, without any folder given.
    if (FolderOf(name.CStr(), false).IsEmpty()) {
        path = TextHolderProgramFolder();
        path.Append(name);
    } else {
        path = name;
    }
    bool found = FileExists(path.CStr());
    if (!found) {
        VokFile search(FileNameOf(name.CStr(), false).CStr());
        VokText hit;
        if (search.SearchPath(hit, false)) {
            path = hit;
            found = true;
        }
    }

    // The old table and entries go before the file is read, so a failed Open does not bring them
    // back.
    FreeTable();
    m_entries.DeleteAll();
    m_languageIndex = languageIndex;
    m_path = path;

    bool ok = false;
    if (found) {
        const bool full = languageIndex == LanguageAll;
        // A full load leaves the encoding error out of the silent mask; other loads mask every
        // bit.
        const uint32_t silent = full ? ~StoreArchive::ErrorEncoding : ~0u;
        static const int32_t legacy[] = {1, -1};
        StoreArchive archive(path.CStr(), StoreArchive::Reading, 2, silent, legacy, false,
                             StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0)
            archive.TransferObject(this);
        ok = archive.ErrorBits() == 0;
        // An error that shows up only on closing also makes the load fail.
        if (!archive.CloseFile())
            ok = false;
    }
    m_wantedLanguage.Clear();
    m_loaded = ok ? 1 : 0;
    if (!ok)
        UiMessageBox(path.CStr(), u"Error Opening Specified Dictionary", MB_OK | MB_ICONINFORMATION);
    return ok;
}

void TextHolder::StartNew(const char16_t* path)
{
    // Must be set before Clear, which empties the lists only with LanguageAll.
    m_languageIndex = LanguageAll;
    Clear(true, true);
    m_wantedLanguage.Clear();
    m_path = path;
    m_loaded = 1;
}

void TextHolder::FreeTable()
{
    VokHeap::Instance()->Free(m_table);
    m_table = nullptr;
    // With a count of 0 every lookup is refused until AddText builds a new table.
    m_idCount = 0;
    m_idCapacity = 0;
}

// ---- languages ----------------------------------------------------------------------

VokText TextHolder::LanguageName(int32_t index) const
{
    // The base language has no element in the list, so its name is given here.
    if (index == LanguageBase)
        return VokText(u"English");
    if (index >= 0 && index < m_languages.Count())
        return const_cast<TextHolder*>(this)->m_languages.At(index)->name;
    return VokText(u"No Language");
}

VokText TextHolder::LanguageFolder(int32_t index) const
{
    if (index >= 0 && index < m_languages.Count()) {
        const VokText& folder = const_cast<TextHolder*>(this)->m_languages.At(index)->folder;
        if (!folder.IsEmpty())
            return folder;
    }
    return VokText(u"en-US");
}

int32_t TextHolder::LanguageLcid(int32_t index) const
{
    if (index >= 0 && index < m_languages.Count()) {
        int32_t lcid = const_cast<TextHolder*>(this)->m_languages.At(index)->lcid;
        if (lcid != 0)
            return lcid;
    }
    // The locale id of US English, used for the base language, a bad index or a language that has
    // none set.
    return 1033;
}

int32_t TextHolder::LanguageCodePage(int32_t index) const
{
    if (index >= 0 && index < m_languages.Count()) {
        int32_t codePage = const_cast<TextHolder*>(this)->m_languages.At(index)->codePage;
        if (codePage != 0)
            return codePage;
    }
    // The Windows code page for Western European text, on the same terms as the locale id above.
    return 1252;
}

TextLanguage* TextHolder::GetLanguage(int32_t index)
{
    return index >= 0 && index < m_languages.Count() ? m_languages.At(index) : nullptr;
}

int32_t TextHolder::AddLanguage(TextLanguage* language)
{
    if (!language)
        return -1;
    // The list takes over the object: it must come from new, and the caller must not delete it.
    m_languages.InsertAt(language, -1);
    return m_languages.Count() - 1;
}

bool TextHolder::DeleteLanguage(int32_t index)
{
    if (index < 0 || index >= m_languages.Count())
        return false;
    // Later languages move down by one index. The translations in the entries are matched by index
    // and are not touched here.
    m_languages.RemoveAt(index, true);
    return true;
}

// ---- entries and categories ------------------------------------------------------------

int32_t TextHolder::AddEntry(TextEntry* entry)
{
    if (!entry)
        return -1;
    // Ownership passes to the list. The number is not checked for duplicates; IsEntryIdFree
    // answers that beforehand.
    m_entries.InsertAt(entry, -1);
    return m_entries.Count() - 1;
}

int32_t TextHolder::NextEntryId() const
{
    // Starting from -1 makes the first number of an empty list 0. Gaps are not filled: 0, 1 and 5
    // give 6.
    int32_t highest = -1;
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        const TextEntry* entry = const_cast<TextHolder*>(this)->m_entries.At(i);
        if (entry->id > highest)
            highest = entry->id;
    }
    return highest + 1;
}

// The ignored entry lets one that is being edited keep its own number without clashing with
// itself.
bool TextHolder::IsEntryIdFree(int32_t id, const TextEntry* ignore) const
{
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        const TextEntry* entry = const_cast<TextHolder*>(this)->m_entries.At(i);
        if (entry != ignore && entry->id == id)
            return false;
    }
    return true;
}

bool TextHolder::IsPositionNameFree(const VokText& name, const TextEntry* ignore) const
{
    // An empty name counts as taken, so it cannot be accepted for any entry.
    if (name.IsEmpty())
        return false;
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        const TextEntry* entry = const_cast<TextHolder*>(this)->m_entries.At(i);
        if (entry != ignore && entry->positionName.Equals(name))
            return false;
    }
    return true;
}

TextEntry* TextHolder::FindEntry(int32_t id) const
{
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        TextEntry* entry = const_cast<TextHolder*>(this)->m_entries.At(i);
        if (entry->id == id)
            return entry;
    }
    // The entry found above still belongs to the list; null means that no entry has the number.
    return nullptr;
}

int32_t TextHolder::AddCategory(TextCatagory* category)
{
    if (!category)
        return -1;
    m_categories.InsertAt(category, -1);
    return m_categories.Count() - 1;
}

int32_t TextHolder::NextCategoryId() const
{
    int32_t highest = -1;
    for (int32_t i = 0; i < m_categories.Count(); ++i) {
        const TextCatagory* category = const_cast<TextHolder*>(this)->m_categories.At(i);
        if (category->id > highest)
            highest = category->id;
    }
    return highest + 1;
}

// Turns a category's id into its list index, which SortCategories may change. Entries hold the id
// and so survive sorting.
int32_t TextHolder::FindCategory(int32_t id) const
{
    for (int32_t i = 0; i < m_categories.Count(); ++i) {
        if (const_cast<TextHolder*>(this)->m_categories.At(i)->id == id)
            return i;
    }
    return -1;
}

bool TextHolder::IsCategoryUsed(int32_t id) const
{
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        if (const_cast<TextHolder*>(this)->m_entries.At(i)->category == id)
            return true;
    }
    return false;
}

void TextHolder::SortCategories()
{
    m_categories.SetCondition(&TextHolderCategoryBefore);
    m_categories.SortAll();
}

void TextHolder::Clear(bool resetCategories, bool dropLanguages)
{
    // The table points into the pool: it goes with it.
    FreeTable();
    VokHeap::Instance()->Free(m_pool);
    m_pool = nullptr;
    m_poolLength = 0;
    m_poolCapacity = 0;
    if (m_languageIndex == LanguageAll) {
        m_entries.DeleteAll();
        if (resetCategories) {
            m_categories.DeleteAll();
            // The list starts again with category 0, the one a new TextEntry belongs to by
            // default.
            m_categories.InsertAt(new TextCatagory(0, u"General"), -1);
        }
        if (dropLanguages)
            m_languages.DeleteAll();
    }
}
