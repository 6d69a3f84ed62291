// ItemDirectories: the list of item-library folders kept in the profile's
// "FOLDERS.INI": a tree of ItemFolder records with a flat list that owns
// them, the write lock of the file and the detection of changes made to it
// by other users.
#ifndef VOK_JOB_ITEMLIB_ITEMDIRECTORIES_H
#define VOK_JOB_ITEMLIB_ITEMDIRECTORIES_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "core/wFileTime.h"
#include "persist/Storable.h"

class IniFile;
class ItemFolder;
class VokFile;
class Window;

class ItemDirectories : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 14050302;
    static constexpr const char16_t* FileName = u"FOLDERS.INI";
    static constexpr const char16_t* SectionName = u"ITEM FOLDERS";
    // User right needed to write the list.
    static constexpr uint32_t RightEditLibrary = 128;

    // Bound to "FOLDERS.INI" of the current profile; nothing is read.
    ItemDirectories();
    // Bound to the given file instead (empty: no file).
    explicit ItemDirectories(const char16_t* iniPath);
    ~ItemDirectories() override;
    ItemDirectories(const ItemDirectories&) = delete;
    ItemDirectories& operator=(const ItemDirectories&) = delete;

    uint32_t ClassId() const override { return ClassIdValue; }
    // Reading is meant for a new list.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClasses();

    // Replaces the folders with those of the file; returns their number.
    int32_t Load();
    // Writes the tree; the number of lines written, 0 when refused.
    int32_t Save(Window* owner);
    // Binds the current profile's file again and loads it; 0 while locked.
    int32_t Reload();

    int32_t Lock(Window* owner);
    int32_t Unlock();
    int32_t CheckLocked(Window* owner);

    int32_t IsChangedOnDisk();
    void RememberFileTime();
    VokText GetFilePath() const;

    void Touch();
    uint32_t GetChangeTick() const { return changeTick; }

    ItemFolder* FindByKind(int32_t kind) const;
    ItemFolder* FindByName(const char16_t* name) const;
    // The folder holding a file path (or, for a path ending in a separator,
    // that folder); case counts.
    ItemFolder* FindByPath(const char16_t* path) const;

    int32_t AddFolder(ItemFolder* folder, ItemFolder* parent, int32_t touch);
    // Removes and deletes the folder with its whole branch; 0 when unknown.
    int32_t RemoveFolder(ItemFolder* folder, int32_t touch);
    void MoveFolder(ItemFolder* folder, ItemFolder* newParent, int32_t touch);
    // Bound to the current profile's file.
    ItemDirectories* Clone() const;

    // The ITEMS folder (created when missing), the base of stored paths.
    static VokText ItemsFolder();
    // The key of a folder's line at the given depth.
    static VokText MakeKey(const ItemFolder& folder, int32_t depth);

    wFileTime fileTime;
    VokFile* lockFile = nullptr;
    int32_t lockCount = 0;
    uint32_t changeTick = 0;
    IniFile* iniFile = nullptr;
    DynPtrArray<VokText> iniNames{true};
    DynPtrArray<VokText> iniValues{true};
    DynPtrArray<ItemFolder> allFolders{true};
    DynPtrArray<ItemFolder> topFolders{false};

private:
    void BindFile(const VokText& path);
    void ClearFolders();
    void Flatten(ItemFolder* folder);
    void AddLines(const ItemFolder& folder, int32_t depth, const VokText& items);
    bool Contains(const ItemFolder* folder) const;
};

#endif
