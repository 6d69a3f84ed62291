// PageViewItem: one entry of a library folder in the page view: an item
// file, a shortcut to one, a collection or a catalogue folder. It reads the
// item record on demand and again when the file changes, finds the entry's
// picture and sound, renames itself with them and opens its properties.
#ifndef VOK_JOB_ITEMLIB_PAGEVIEWITEM_H
#define VOK_JOB_ITEMLIB_PAGEVIEWITEM_H

#include <windows.h>

#include <cstdint>

#include "core/VokText.h"
#include "core/wFileTime.h"
#include "gui/views/ListView.h"

class Display;
class ItemStruct;
class wBitmap;

class PageViewItem : public ListViewItem
{
public:
    enum : int32_t { KindCollection = 0, KindItemFile = 1, KindShortcut = 2, KindCatalogue = 3 };
    // The characters an entry name may not hold.
    static constexpr const char16_t* IllegalNameChars = u"\"><|\\/?:*";

    PageViewItem(ListView* view, const VokText& entryPath, int32_t imageIndex, int32_t entryKind,
                 const WIN32_FIND_DATAW& directoryEntry);
    ~PageViewItem() override;
    PageViewItem(const PageViewItem&) = delete;
    PageViewItem& operator=(const PageViewItem&) = delete;

    bool IsCollection() const { return kind == KindCollection; }
    bool IsItemFile() const { return kind == KindItemFile; }
    bool IsShortcut() const { return kind == KindShortcut; }
    bool IsCatalogue() const { return kind == KindCatalogue; }
    const VokText& GetPath() const { return path; }
    const VokText& GetTargetPath() const { return targetPath; }
    ItemStruct* GetItem() const { return item; }

    // The record's description once read, else the label.
    VokText GetDisplayName() const;
    void SetDisplayName(const VokText& name);
    VokText GetKindName() const;
    // 4 for a sub-assembly, else the kind; -1 for an unknown kind.
    int32_t GetKindImage() const;
    int32_t IsFlatPartItem() const;

    VokText GetPicturePath() const;
    // A new bitmap the first time and after the picture file changed; null
    // otherwise (the caller keeps what it shows).
    wBitmap* GetPicture(Display* display);
    VokText GetSoundPath() const;

    int32_t LoadItem();
    // 1 when something was re-read (always for an existing shortcut).
    int32_t Refresh();
    int32_t Rename(const VokText& newName);
    int32_t Edit(int32_t editFlags, int32_t editContext);
    // Item files only: a new locked record, or null.
    ItemStruct* OpenForEdit(int32_t loadFlags);
    int32_t SaveAndUnlock(ItemStruct* record);

    ItemStruct* item = nullptr;
    int32_t itemRead = 0;
    int32_t kind;
    VokText path;
    wFileTime pathTime;
    VokText targetPath;
    wFileTime targetTime;
    VokText picturePath;
    wFileTime pictureTime;
    // The row's lock mark as last set: -1 none, 0 the lock picture.
    int32_t lockMark = -1;

private:
    Window* ViewWindow() const;
};

// The path with its extension (the part after the last dot of the file
// name) replaced; extension includes the dot.
VokText PathWithExtension(const VokText& path, const char16_t* extension);

#endif
