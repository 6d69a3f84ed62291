/*
 * Stands behind one row of the list: it ties the entry's path to the file it leads to, the item
 * record read from that file, and the picture and sound lying beside it. Refresh is the central
 * step. It sets targetPath, resolving a shortcut first, and calls LoadItem when the target's write
 * time has changed; the display name, kind image and picture path then draw on the loaded record.
 * Remembered write times spare repeated disk work. Rename and Edit change the files themselves and
 * bring the row up to date, while OpenForEdit and SaveAndUnlock are a pair for callers that edit
 * the record on their own.
 */
#include "job/itemlib/PageViewItem.h"

#include <cstdio>

#include "app/FindData.h"
#include "app/ShellTools.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "gui/draw/BitmapDisplay.h"
#include "gui/draw/wBitmap.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemPropertyPages.h"

namespace {

bool EntryIsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// Index of the last separator, -1 when none.
int32_t EntryLastSeparator(const VokText& path)
{
    const char16_t* s = path.CStr();
    int32_t last = -1;
    for (int32_t i = 0; s[i]; ++i)
        if (EntryIsSeparator(s[i]))
            last = i;
    return last;
}

// Index of the dot that starts the file name's extension, -1 when none.
int32_t EntryExtensionDot(const VokText& path)
{
    const char16_t* s = path.CStr();
    // The search starts behind the last separator, so a dot in a folder name does not count:
    // "lib.old/bolt" has no extension. In "bolt.v2.png" the last dot wins.
    const int32_t start = EntryLastSeparator(path) + 1;
    int32_t dot = -1;
    for (int32_t i = start; s[i]; ++i)
        if (s[i] == u'.')
            dot = i;
    return dot;
}

// Copies at most n characters and stops at the end of the text, so an n that is too large gives
// the whole text.
VokText EntryPrefix(const VokText& text, int32_t n)
{
    VokText out;
    const char16_t* s = text.CStr();
    for (int32_t i = 0; i < n && s[i]; ++i)
        out.AppendChar(s[i]);
    return out;
}

// The folder of the path with slashes, ending in a slash; empty without one.
VokText EntrySlashFolder(const VokText& path)
{
    // For example, "a\b\c.png" gives "a/b/". Rename relies on the closing slash when it joins the
    // folder and the new name.
    const int32_t last = EntryLastSeparator(path);
    if (last < 0)
        return VokText();
    VokText folder = EntryPrefix(path, last + 1);
    folder.ReplaceChar(u'\\', u'/');
    return folder;
}

VokText EntryExtensionOf(const VokText& path)
{
    // The result includes the dot, as in ".png", so it can be appended directly to a bare name.
    const int32_t dot = EntryExtensionDot(path);
    return dot < 0 ? VokText() : VokText(path.CStr() + dot);
}

// The file name without folder and extension.
VokText EntryFileBareName(const VokText& path)
{
    VokText name(path.CStr() + EntryLastSeparator(path) + 1);
    const int32_t dot = EntryExtensionDot(name);
    return dot < 0 ? name : EntryPrefix(name, dot);
}

bool EntryLookUp(const VokText& path, wFileTime* time, bool* isFolder = nullptr)
{
    WIN32_FIND_DATAW record;
    // An empty path fails without a disk access. On failure time and isFolder are left as they
    // were, so callers must look at the result first.
    if (path.IsEmpty() || !GetFileInfo(record, path.CStr()))
        return false;
    if (time)
        *time = FindDataWriteTime(record);
    if (isFolder)
        *isFolder = FindDataIsFolder(record);
    return true;
}

bool EntryPathExists(const VokText& path)
{
    return EntryLookUp(path, nullptr);
}

bool EntryIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

VokText EntryTrimBlanks(const VokText& text)
{
    const char16_t* s = text.CStr();
    int32_t start = 0;
    // The end never passes the start, so a text of nothing but blanks comes out empty, which
    // Rename refuses.
    int32_t end = text.Length();
    while (start < end && EntryIsBlank(s[start]))
        ++start;
    while (end > start && EntryIsBlank(s[end - 1]))
        --end;
    VokText out;
    for (int32_t i = start; i < end; ++i)
        out.AppendChar(s[i]);
    return out;
}

// The 11 x 11 mark drawn onto the picture of a shortcut: an arrow in a box.
void DrawShortcutMark(HDC dc, int32_t left, int32_t top)
{
    static const char* const rows[11] = {
        "###########",
        "#.........#",
        "#...#####.#",
        "#.....###.#",
        "#....####.#",
        "#...###.#.#",
        "#..###....#",
        "#.###.....#",
        "#..#......#",
        "#.........#",
        "###########",
    };
    // Both colours are painted, so the mark covers the 11 x 11 pixels beneath it completely.
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 11; ++x)
            SetPixel(dc, left + x, top + y,
                     rows[y][x] == '#' ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

} // namespace

// Replaces the last extension or appends one when there is none. The extension must bring its own
// dot, and null just strips the old one: "a/bolt.wav" with null gives "a/bolt".
VokText PathWithExtension(const VokText& path, const char16_t* extension)
{
    const int32_t dot = EntryExtensionDot(path);
    VokText out = dot < 0 ? path : EntryPrefix(path, dot);
    out.AppendStr(extension ? extension : u"");
    return out;
}

// Reads nothing from the item file. The row shows the bare file name from the directory record
// until Refresh has loaded the item.
PageViewItem::PageViewItem(ListView* view, const VokText& entryPath, int32_t imageIndex,
                           int32_t entryKind, const WIN32_FIND_DATAW& directoryEntry)
    : ListViewItem(view, VokText(), imageIndex, nullptr), kind(entryKind), path(entryPath)
{
    text = EntryFileBareName(FindDataName(directoryEntry));
}

PageViewItem::~PageViewItem()
{
    // The entry owns its record. LoadItem replaces it, so a pointer to it must not be kept across
    // a Refresh.
    delete item;
}

Window* PageViewItem::ViewWindow() const
{
    return owner;
}

VokText PageViewItem::GetDisplayName() const
{
    // The description is used only after a successful read. The record that LoadItem makes up for
    // other kinds leaves itemRead at 0, so those rows show their file name.
    return itemRead && item ? item->description : text;
}

// Changes the label in memory only; Rename is the method that also moves the files.
void PageViewItem::SetDisplayName(const VokText& name)
{
    if (item)
        item->description = name;
    text = name;
}

VokText PageViewItem::GetKindName() const
{
    // Indexed by kind, with a general text for a value outside 0 to 3. A new kind needs an entry
    // here and a wider range in GetKindImage.
    static const int32_t texts[] = {260, 239, 1093, 4271};
    const int32_t id = kind >= 0 && kind <= 3 ? texts[kind] : 251;
    return VokText(UiText(id));
}

int32_t PageViewItem::GetKindImage() const
{
    // A sub-assembly takes precedence over the entry's kind. The numbers match the fixed images of
    // the view, and -1 means that none fits.
    if (item && item->IsSubAssembly())
        return 4;
    return kind >= 0 && kind <= 3 ? kind : -1;
}

int32_t PageViewItem::IsFlatPartItem() const
{
    if (!item)
        return 0;
    return item->cid == 998 || item->TestOptionBit(0) ? 1 : 0;
}

// Tries the record's own image first, then a .png beside the entry. The result may name a file
// that does not exist, so GetPicture looks it up before loading.
VokText PageViewItem::GetPicturePath() const
{
    VokText found;
    if (item)
        found = item->FindImageFile(targetPath);
    if (found.IsEmpty())
        found = PathWithExtension(path, u".png");
    // A catalogue may also keep its picture inside its own folder: for "lib/Screws" without
    // "lib/Screws.png" this tries "lib/Screws/Screws.png".
    if (kind == KindCatalogue && !EntryPathExists(found)) {
        VokText inside(path);
        inside.AppendChar(u'/');
        inside.AppendStr(PathWithExtension(VokText(path.CStr() + EntryLastSeparator(path) + 1),
                                           u".png").CStr());
        if (EntryPathExists(inside))
            found = inside;
    }
    return found;
}

// Returns a bitmap only when there is a new one to show, and the caller takes it over. Null covers
// a missing, unreadable or unchanged picture alike, so it does not mean that the entry has no
// picture.
wBitmap* PageViewItem::GetPicture(Display* display)
{
    const VokText wanted = GetPicturePath();
    if (wanted.ComparePath(picturePath.CStr()) != 0) {
        picturePath = wanted;
        // Another file may carry the same write time as the old one. Clearing the remembered time
        // makes sure it is loaded.
        pictureTime.Clear();
    }
    if (picturePath.IsEmpty())
        return nullptr;
    wFileTime time;
    if (!EntryLookUp(picturePath, &time)) {
        pictureTime.Clear();
        return nullptr;
    }
    // If the current time is null while one is remembered, the picture counts as unchanged this
    // once; the null stored here makes the next call load it.
    if (!pictureTime.IsNull() && (time.IsNull() || time.Compare(pictureTime) == 0)) {
        pictureTime = time;
        return nullptr;
    }
    wBitmap* bitmap = wBitmap::LoadFile(picturePath.CStr(), false, false);
    // Stored before the bitmap is checked, so a damaged picture is not loaded again on every call
    // but only after its write time changes.
    pictureTime = time;
    if (!bitmap || !bitmap->IsValid()) {
        delete bitmap;
        return nullptr;
    }
    if (kind == KindShortcut) {
        BitmapDisplay surface(bitmap, display);
        const SIZE size = bitmap->GetSize();
        // The mark sits in the lower left corner: in a picture 48 pixels high it starts at row 37
        // and ends at row 47.
        if (HDC dc = surface.GetDC())
            DrawShortcutMark(dc, 0, size.cy - 11);
        // Detaches the bitmap before the surface goes out of scope, because the bitmap is handed
        // to the caller.
        surface.SetBitmap(nullptr);
    }
    return bitmap;
}

VokText PageViewItem::GetSoundPath() const
{
    const VokText own = PathWithExtension(path, u".wav");
    // A shortcut's own sound comes before its target's, and its result is either an existing file
    // or empty. For the other kinds the path is returned without looking whether the file exists.
    if (kind == KindShortcut && !EntryPathExists(own)) {
        if (targetPath.IsEmpty())
            return VokText();
        const VokText target = PathWithExtension(targetPath, u".wav");
        return EntryPathExists(target) ? target : VokText();
    }
    return own;
}

// Drops the old record before reading, so a failed read leaves no record rather than an outdated
// one. Returns 1 only when a record was really read from the file.
int32_t PageViewItem::LoadItem()
{
    itemRead = 0;
    delete item;
    item = nullptr;
    if (kind == KindItemFile || kind == KindShortcut) {
        if (targetPath.IsEmpty())
            return 0;
        ItemStruct* record = new ItemStruct();
        if (!record->ReadFile(targetPath.CStr(), ~0u, 0)) {
            delete record;
            return 0;
        }
        // The file name of the entry names the record.
        record->SetFilePath(kind == KindShortcut ? path.CStr() : targetPath.CStr(), true);
        item = record;
        itemRead = 1;
        return 1;
    }
    // The other kinds get a record that only carries a name, for example "Screws" for
    // "lib/Screws". It was not read from a file, hence the result 0.
    item = new ItemStruct();
    item->description = EntryFileBareName(targetPath);
    return 0;
}

// For a shortcut the result is 1 whenever the shortcut file is found; for the other kinds it is 1
// only when the target was loaded again.
int32_t PageViewItem::Refresh()
{
    int32_t result = 0;
    if (kind == KindShortcut) {
        wFileTime time;
        if (!EntryLookUp(path, &time)) {
            pathTime.Clear();
        } else {
            result = 1;
            // Resolving goes through the shell, so it is done only when the shortcut file has
            // changed or no time is known for it yet.
            if (pathTime.IsNull() || (!time.IsNull() && time.Compare(pathTime) != 0)) {
                ShellTools shell;
                const VokText target = shell.ResolveShortcut(path.CStr(), nullptr);
                if (target.ComparePath(targetPath.CStr()) != 0) {
                    targetPath = target;
                    // Without this, a new target with the same write time as the old one would not
                    // be loaded.
                    targetTime.Clear();
                }
            }
            pathTime = time;
        }
    } else {
        targetPath = path;
    }
    if (targetPath.IsEmpty())
        return result;
    wFileTime time;
    if (!EntryLookUp(targetPath, &time)) {
        // The record already loaded stays while the file is missing. The cleared time forces a new
        // read once the file is back.
        targetTime.Clear();
        return result;
    }
    if (targetTime.IsNull() || (!time.IsNull() && time.Compare(targetTime) != 0)) {
        LoadItem();
        result = 1;
    }
    // Stored even when LoadItem failed, so an unreadable file is not tried again until it changes.
    targetTime = time;
    return result;
}

// Moves the entry file first and then its picture and sound. The result is 1 as soon as the entry
// itself has moved, even if a companion file stayed behind and a message is shown.
int32_t PageViewItem::Rename(const VokText& newName)
{
    const VokText name = EntryTrimBlanks(newName);
    if (name.IsEmpty())
        return 0;
    VokText message;
    int32_t result = 0;

    VokText illegal;
    for (const char16_t* s = name.CStr(); *s; ++s)
        for (const char16_t* bad = IllegalNameChars; *bad; ++bad)
            if (*s == *bad)
                illegal.AppendChar(*s);
    if (!illegal.IsEmpty()) {
        message = VokText(UiText(271));
        message.AppendStr(u" :\n\n'");
        message.Append(illegal);
        message.AppendChar(u'\'');
    } else {
        const VokText folder = EntrySlashFolder(path);
        const VokText extension = EntryExtensionOf(path);
        const VokText oldPath = path;
        const VokText newPath = folder + name + extension;
        VokText oldPicture = PathWithExtension(oldPath, u".png");
        if (!EntryPathExists(oldPicture))
            oldPicture = PathWithExtension(oldPath, u".bmp");
        // The new names are joined by hand because PathWithExtension would cut a dot inside the
        // name: for "M8.5" it would give "M8.png" instead of "M8.5.png".
        const VokText newPicture = folder + name + EntryExtensionOf(oldPicture);
        const VokText oldSound = PathWithExtension(oldPath, u".WAV");
        const VokText newSound = folder + name + u".WAV";

        // When only the case changes, Windows normally finds the entry's own files under the new
        // name. The check below would then report a clash, and the clean-up would delete the
        // entry's own picture and sound, so both are skipped.
        const bool caseOnly = oldPath.CompareNatural(newPath, true, false) == 0 &&
                              oldPath.CompareNatural(newPath, false, false) != 0;
        bool go = true;
        if (!caseOnly) {
            if (EntryPathExists(newPath)) {
                message.Format(u"'%s' %s", name.CStr(), UiText(275));
                go = false;
            } else {
                // Left over from an entry that is gone.
                if (EntryPathExists(newPicture))
                    DeleteFileW(reinterpret_cast<LPCWSTR>(newPicture.CStr()));
                if (EntryPathExists(newSound))
                    DeleteFileW(reinterpret_cast<LPCWSTR>(newSound.CStr()));
            }
        }
        if (go) {
            // MoveFileW fails when the new name is already taken, which is why leftover companion
            // files were removed beforehand. If this move fails, the picture and sound stay where
            // they are.
            if (!MoveFileW(reinterpret_cast<LPCWSTR>(oldPath.CStr()),
                           reinterpret_cast<LPCWSTR>(newPath.CStr()))) {
                message.Format(u"%s\n\n%s to\n%s", UiText(272), oldPath.CStr(), newPath.CStr());
            } else {
                if (EntryPathExists(oldPicture)) {
                    if (!MoveFileW(reinterpret_cast<LPCWSTR>(oldPicture.CStr()),
                                   reinterpret_cast<LPCWSTR>(newPicture.CStr())))
                        message.Format(u"%s\n\n%s\n\n%s.", UiText(272), oldPicture.CStr(),
                                       UiText(273));
                    else if (picturePath.EqualsExact(oldPicture))
                        picturePath = newPicture;
                }
                if (EntryPathExists(oldSound) &&
                    !MoveFileW(reinterpret_cast<LPCWSTR>(oldSound.CStr()),
                               reinterpret_cast<LPCWSTR>(newSound.CStr())))
                    message.Format(u"%s\n\n%s\n\n%s.", UiText(272), oldSound.CStr(),
                                   UiText(3720));
                // A move normally keeps the write time, so Refresh may find nothing to reload; the
                // label and description are therefore set directly. The path must be set before
                // Refresh, which derives targetPath from it.
                if (item)
                    item->description = name;
                text = name;
                path = newPath;
                Refresh();
                result = 1;
            }
        }
    }
    if (!message.IsEmpty()) {
        Window* view = ViewWindow();
        UiMessageBox(message.CStr(), UiText(272), MB_ICONWARNING | MB_OK, 0,
                     view ? view->Handle() : nullptr);
    }
    return result;
}

// Needs targetPath, so Refresh has to have run before. Returns 1 once the dialog has been shown,
// whether or not it was accepted; a shortcut only gets a message naming its target.
int32_t PageViewItem::Edit(int32_t editFlags, int32_t editContext)
{
    if (targetPath.IsEmpty())
        return 0;
    Window* view = ViewWindow();
    HWND owner = view ? view->Handle() : nullptr;
    if (kind == KindShortcut) {
        VokText message(targetPath);
        const bool missing = !EntryPathExists(targetPath);
        if (missing) {
            VokText tail;
            tail.Format(u"\n\n%s!", UiText(1394));
            message.Append(tail);
        }
        UiMessageBox(message.CStr(), UiText(1173),
                     (missing ? MB_ICONERROR : MB_ICONINFORMATION) | MB_OK, 0, owner);
        return 0;
    }
    if (kind != KindItemFile)
        return 0;

    // The dialog works on a record of its own, so cancelling leaves the one shown in the row
    // unchanged.
    ItemStruct* record = new ItemStruct();
    if (!record->LoadFile(targetPath.CStr(), 0, 3, true, nullptr)) {
        UiMessageBox(targetPath.CStr(), UiText(240), MB_ICONERROR | MB_OK, 0, owner);
        delete record;
        return 0;
    }
    const bool locked = record->LockFile(owner, targetPath.CStr());
    VokText title;
    if (record->IsCatalogueItem())
        title.Format(u"%s %s \"%s\"", UiText(1395), UiText(1396), record->description.CStr());
    else
        title.Format(u"%s \"%s\"", UiText(1396), record->description.CStr());
    const VokText before = record->description;
    ItemPropertyPages* dialog = new ItemPropertyPages(view, record, title.CStr(), 0,
                                                      targetPath.CStr(), editContext, 0, editFlags);
    // Without the lock the properties can still be looked at, but OK is disabled.
    dialog->SetOkEnabled(locked);
    dialog->Run(true);
    if (dialog->AllPagesAccepted()) {
        dialog->ApplyToItems(view);
        // Renaming comes before saving: Rename moves the file and updates targetPath, so SaveFile
        // writes to the new name. If it fails, the old description is put back so that it still
        // matches the file name.
        if (!record->description.EqualsExact(before)) {
            const VokText renamed = record->description;
            if (Rename(renamed))
                record->description = renamed;
            else
                record->description = before;
        }
        // Never write an item whose file this record did not lock.
        if (locked)
            record->SaveFile(targetPath.CStr(), 0);
    }
    // The dialog was given the record, so it goes first and the record last.
    delete dialog;
    if (locked)
        record->UnlockFile();
    delete record;
    return 1;
}

// Returns a loaded and locked record that is separate from the row's own, or null when loading or
// locking fails. The caller owns it and ends the edit with SaveAndUnlock.
ItemStruct* PageViewItem::OpenForEdit(int32_t loadFlags)
{
    if (kind != KindItemFile)
        return nullptr;
    ItemStruct* record = new ItemStruct();
    Window* view = ViewWindow();
    if (!record->LoadFile(targetPath.CStr(), 0, loadFlags, true, nullptr) ||
        !record->LockFile(view ? view->Handle() : nullptr, targetPath.CStr())) {
        delete record;
        return nullptr;
    }
    return record;
}

int32_t PageViewItem::SaveAndUnlock(ItemStruct* record)
{
    if (!record)
        return 0;
    // The lock is released even when saving fails, and the result tells which it was. The record
    // is not deleted here; that remains with the caller.
    const int32_t saved = record->SaveFile(targetPath.CStr(), 0) ? 1 : 0;
    record->UnlockFile();
    return saved;
}
