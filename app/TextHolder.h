// TextHolder: the program's text dictionary. A one-language load keeps one
// text per id in a pool behind an offset table; a full load keeps every
// entry, category and language for maintenance.
#ifndef VOK_APP_TEXTHOLDER_H
#define VOK_APP_TEXTHOLDER_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class TextCatagory;
class TextEntry;
class TextLanguage;

class TextHolder : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 15099802;

    // Language indexes.
    static constexpr int32_t LanguageUnresolved = -2;
    static constexpr int32_t LanguageBase = -1;
    static constexpr int32_t LanguageAll = 2147483647;

    // Ids above this are refused: the table is sized by the highest id.
    static constexpr int32_t MaxTextId = 999999;
    static constexpr int64_t PoolStep = 8192;
    static constexpr int32_t TableStep = 16;

    TextHolder();
    ~TextHolder() override;

    // The program-wide dictionary, built on first use.
    static TextHolder* Instance();
    // Registers the dictionary's four stored classes (once).
    static void RegisterClasses();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    // ---- lookups ------------------------------------------------------------
    // The text of the id in the program-wide dictionary; never null.
    static const char16_t* GetText(int32_t id);
    // This holder's text of the id: the shared empty text, or null with the
    // flag, when the id has none.
    const char16_t* GetTextOrNull(int32_t id, bool nullWhenMissing = false) const;
    bool IsLoaded() const { return m_loaded != 0 && m_pool != nullptr; }
    // Last open read the file without error.
    bool LoadSucceeded() const { return m_loaded != 0; }
    int32_t IdCount() const { return m_idCount; }
    int32_t IdCapacity() const { return m_idCapacity; }
    int64_t PoolLength() const { return m_poolLength; }
    int64_t PoolCapacity() const { return m_poolCapacity; }
    int32_t LanguageIndex() const { return m_languageIndex; }
    const VokText& DictionaryPath() const { return m_path; }
    const VokText& WantedLanguage() const { return m_wantedLanguage; }

    // ---- loading ------------------------------------------------------------
    // Chooses the language from the command line (the switch is cut out of
    // it) or the registry, then opens the file; "all" reads the base phrases.
    bool Load(const char16_t* fileName, VokText& commandLine, const char16_t* registrySubKey);
    bool LoadForLanguage(const char16_t* fileName, const char16_t* language,
                         const char16_t* registrySubKey);
    int32_t ChooseLanguage(VokText& commandLine, const char16_t* registrySubKey);
    // The same with the full path of the registry key that holds "Language"
    // (null: no key).
    int32_t ChooseLanguageFromKey(VokText& commandLine, const char16_t* keyPath);
    bool Open(const char16_t* fileName, int32_t languageIndex);
    // Makes this an empty full-form dictionary that Save writes to the path.
    void StartNew(const char16_t* path);

    bool AddText(const char16_t* text, int32_t id);
    const char16_t* ResolveReference(const char16_t* text, bool nullWhenMissing) const;
    bool ExpandReferences(VokText& text) const;
    int32_t GetTexts(DynPtrArray<VokText>& list, const int32_t* ids, bool addText49) const;
    int32_t GetTextRange(DynPtrArray<VokText>& list, int32_t first, int32_t count,
                         bool addText49) const;

    // ---- languages ------------------------------------------------------------
    int32_t LanguageCount() const { return m_languages.Count(); }
    VokText LanguageName(int32_t index) const;
    VokText LanguageFolder(int32_t index) const;
    int32_t LanguageLcid(int32_t index) const;
    int32_t LanguageCodePage(int32_t index) const;
    TextLanguage* GetLanguage(int32_t index);
    int32_t AddLanguage(TextLanguage* language);
    bool DeleteLanguage(int32_t index);

    // ---- entries and categories (full load) ----------------------------------
    int32_t EntryCount() const { return m_entries.Count(); }
    TextEntry* EntryAt(int32_t index) { return m_entries.At(index); }
    // Takes the entry over; returns its index.
    int32_t AddEntry(TextEntry* entry);
    int32_t NextEntryId() const;
    bool IsEntryIdFree(int32_t id, const TextEntry* ignore) const;
    bool IsPositionNameFree(const VokText& name, const TextEntry* ignore) const;
    TextEntry* FindEntry(int32_t id) const;
    int32_t CategoryCount() const { return m_categories.Count(); }
    TextCatagory* CategoryAt(int32_t index) { return m_categories.At(index); }
    // Takes the category over; returns its index.
    int32_t AddCategory(TextCatagory* category);
    int32_t NextCategoryId() const;
    int32_t FindCategory(int32_t id) const;
    bool IsCategoryUsed(int32_t id) const;
    void SortCategories();
    void Clear(bool resetCategories, bool dropLanguages);

    // ---- the file (DictionaryFile.cpp) ------------------------------------------
    bool Save();
    int32_t ExportXml(const char16_t* path);
    bool ExportHeader();
    static VokText FormatDefine(const VokText& name, int32_t id);
    // Fills an empty full-form holder from the readable source table (UTF-8,
    // tab-separated); the number of entries read, -1 when the file cannot be
    // read or a line is malformed (with its number in errorLine).
    int32_t ReadSourceTable(const char16_t* path, int32_t* errorLine);

private:
    TextHolder(const TextHolder&) = delete;
    TextHolder& operator=(const TextHolder&) = delete;

    void FreeTable();
    void ReadVersion2(StoreArchive& archive);
    void ReadVersion1(StoreArchive& archive);
    void WriteVersion2(StoreArchive& archive);
    // Reads E entries briefly (or fully, for legacy files) and keeps the text
    // of each for the language index.
    void ReadEntriesOneLanguage(StoreArchive& archive, bool brief);
    void ReadObjectsInto(StoreArchive& archive, bool entries);
    void SkipCountedObjects(StoreArchive& archive);
    void ResolveWanted(const DynPtrArray<VokText>& names);

    int32_t m_loaded;
    char16_t* m_pool;
    int64_t m_poolLength;
    int64_t m_poolCapacity;
    int64_t* m_table;
    int32_t m_idCount;
    int32_t m_idCapacity;
    VokText m_wantedLanguage;
    int32_t m_languageIndex;
    VokText m_path;
    DynPtrArray<TextLanguage> m_languages;
    DynPtrArray<TextEntry> m_entries;
    DynPtrArray<TextCatagory> m_categories;
};

#endif
