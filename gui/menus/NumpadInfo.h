// NumpadInfo: a set of keypad pages with a current page and the folder that
// picture file names are written relative to; stored as the keypad set file.
#ifndef VOK_GUI_MENUS_NUMPADINFO_H
#define VOK_GUI_MENUS_NUMPADINFO_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/menus/KeypadLayout.h"
#include "persist/Storable.h"

class NumpadInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 10120401;

    NumpadInfo();
    ~NumpadInfo() override;
    NumpadInfo(const NumpadInfo&) = delete;
    NumpadInfo& operator=(const NumpadInfo&) = delete;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;

    // Sets the folder and reads the set from the file; without a file, or
    // when it does not read, one default page. A file that exists but does
    // not read is remembered, and Save never writes over it.
    void Load(const char16_t* path, const char16_t* folder);
    bool ReadFile(const char16_t* path, bool reportErrors);
    // Picture names are written relative to the folder. False when the
    // stream failed or the file is one that did not load.
    bool Save(const char16_t* path);
    // The file Load could not read, or empty.
    const VokText& FailedFile() const { return m_failedFile; }

    // The folder and one copy of the page, current page 0.
    void SetSingleLayout(const KeypadLayout& layout, const char16_t* folder);
    // Never null: a bad current index falls back to the first page, a set
    // without pages gets the default page.
    KeypadLayout* CurrentLayout();
    int32_t AddLayout();
    bool RemoveLayout(int32_t i);
    bool SetCurrent(int32_t i);
    bool Next();
    bool Previous();
    // Current page and deep copies of the pages.
    void CopyFrom(const NumpadInfo& other);
    bool SameContent(const NumpadInfo& other) const;

    const VokText& GetFolder() const { return m_folder; }
    void SetFolder(const char16_t* folder) { m_folder.AssignStr(folder); }
    int32_t GetCurrent() const { return m_current; }
    int32_t PageCount() const { return m_pages.Count(); }
    // Null outside the list (entries may be null).
    KeypadLayout* GetPage(int32_t i) const;
    DynPtrArray<KeypadLayout>& Pages() { return m_pages; }

private:
    void RebuildCurrent();

    VokText m_folder;
    int32_t m_current;
    DynPtrArray<KeypadLayout> m_pages;
    VokText m_failedFile;
};

#endif
