#include "job/itemlib/ItemDirectories.h"

#include <windows.h>

#include "app/FindData.h"
#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/RelativePath.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokLocale.h"
#include "core/VokPath.h"
#include "database/ProfileManager.h"
#include "gui/window/Window.h"
#include "job/itemlib/ItemFolder.h"
#include "job/itemlib/PageViewInfo.h"
#include "persist/FileLock.h"
#include "persist/IniFile.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "persist/iniStruct.h"

namespace {

VokText ItemDirsFolderText(const char16_t* path)
{
    VokFile file(path ? path : u"");
    file.AsFolder();
    return file.Path();
}

bool ItemDirsNumberStart(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' ||
           c == VokLocale::Decimal();
}

HWND ItemDirsOwner(Window* owner)
{
    return owner ? owner->Handle() : nullptr;
}

} // namespace

ItemDirectories::ItemDirectories()
{
    BindFile(ProfileManager::Get().GetFoldersIniFolder() + FileName);
}

ItemDirectories::ItemDirectories(const char16_t* iniPath)
{
    BindFile(VokText(iniPath ? iniPath : u""));
}

ItemDirectories::~ItemDirectories()
{
    if (lockFile)
        ReleaseLockFile(lockFile);
    delete iniFile;
    iniNames.DeleteAll();
    iniValues.DeleteAll();
    allFolders.DeleteAll();
}

Storable* ItemDirectories::Create()
{
    return new ItemDirectories();
}

void ItemDirectories::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ItemFolder::ClassIdValue))
        RegisterStorableClass(registry, &ItemFolder::Create, ItemFolder::ClassIdValue,
                              u"ItemFolder");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ItemDirectories::Create, ClassIdValue,
                              u"ItemDirectories");
    PageViewInfo::RegisterStoredClass();
}

void ItemDirectories::BindFile(const VokText& path)
{
    delete iniFile;
    iniFile = nullptr;
    // A file name alone would land in whatever folder is current.
    if (path.IsEmpty() || path.EqualsNoCase(FileName))
        return;
    iniFile = new IniFile(path.CStr());
    iniFile->Add(new iniEquBlock(SectionName, &iniNames, &iniValues, nullptr, nullptr));
}

VokText ItemDirectories::GetFilePath() const
{
    return iniFile ? iniFile->Path() : VokText();
}

VokText ItemDirectories::ItemsFolder()
{
    VokText folder;
    GetProgramPath(folder, ProfileManager::KindItems, nullptr, false, true, false, false);
    return folder;
}

void ItemDirectories::ClearFolders()
{
    iniNames.DeleteAll();
    iniValues.DeleteAll();
    topFolders.Clear();
    allFolders.DeleteAll();
}

bool ItemDirectories::Contains(const ItemFolder* folder) const
{
    for (int32_t i = 0; i < allFolders.Count(); ++i)
        if (allFolders.Items()[i] == folder)
            return true;
    return false;
}

void ItemDirectories::Flatten(ItemFolder* folder)
{
    allFolders.InsertAt(folder, -1);
    for (int32_t i = 0; i < folder->children.Count(); ++i) {
        ItemFolder* child = folder->children.Items()[i];
        child->parent = folder;
        Flatten(child);
    }
}

void ItemDirectories::Serialise(StoreArchive& archive)
{
    archive.NextSection();
    if (archive.IsReading()) {
        topFolders.Clear();
        int32_t n = 0;
        archive.Transfer(n);
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            Storable* made = archive.ReadNewObjectSkipping();
            if (ItemFolder* folder = dynamic_cast<ItemFolder*>(made))
                topFolders.InsertAt(folder, -1);
            else
                delete made;
        }
        // Whatever was read is owned, also after a failed read.
        for (int32_t i = 0; i < topFolders.Count(); ++i) {
            topFolders.Items()[i]->parent = nullptr;
            Flatten(topFolders.Items()[i]);
        }
    } else {
        int32_t n = topFolders.Count();
        archive.Transfer(n);
        for (int32_t i = 0; i < topFolders.Count(); ++i)
            archive.WriteObject(topFolders.Items()[i]);
    }
    archive.EndObject();
}

int32_t ItemDirectories::Load()
{
    ClearFolders();
    const VokText items = ItemsFolder();
    if (iniFile) {
        iniFile->Read();
        RememberFileTime();
    }
    int32_t depth = 0;
    ItemFolder* previous = nullptr;
    ItemFolder* previousParent = nullptr;
    for (int32_t i = 0; i < iniNames.Count() && i < iniValues.Count(); ++i) {
        VokText key = iniNames.Items()[i] ? *iniNames.Items()[i] : VokText();
        const VokText value = iniValues.Items()[i] ? *iniValues.Items()[i] : VokText();
        int32_t enabled = 1;
        int32_t kind = 0;
        const char16_t* s = key.CStr();
        int32_t at = 0;
        if (s[at] == u'!') {
            enabled = 0;
            ++at;
        }
        if (s[at] == u'#') {
            ++at;
            while (s[at] && !ItemDirsNumberStart(s[at]))
                ++at;
            VokText rest(s + at);
            const int64_t read = rest.TakeInteger(true);
            kind = read < INT32_MIN || read > INT32_MAX ? 0 : int32_t(read);
            const char16_t* r = rest.CStr();
            key = VokText(r[0] ? r + 1 : r);
            s = key.CStr();
            at = 0;
        }
        int32_t level = 0;
        while (s[at] == u'+') {
            ++level;
            ++at;
        }
        const VokText name(s + at);
        for (; level < depth; --depth) {
            if (previous)
                previous = previous->parent;
            if (previousParent)
                previousParent = previousParent->parent;
        }
        const VokText path = ResolvePath(value.CStr(), items.CStr(), items.CStr());
        ItemFolder* made = nullptr;
        if (depth < level && previous) {
            made = ItemFolder::CreateChild(previous, name.CStr(), path.CStr(), enabled);
            allFolders.InsertAt(made, -1);
            ++depth;
        } else if (previousParent) {
            made = ItemFolder::CreateChild(previousParent, name.CStr(), path.CStr(), enabled);
            allFolders.InsertAt(made, -1);
            previous = previousParent;
        } else {
            made = new ItemFolder(name.CStr(), path.CStr(), enabled, nullptr);
            allFolders.InsertAt(made, -1);
            topFolders.InsertAt(made, -1);
            depth = 0;
            previous = nullptr;
        }
        made->kind = kind;
        previousParent = previous;
        previous = made;
    }
    iniNames.DeleteAll();
    iniValues.DeleteAll();

    if (!FindByKind(ItemFolder::KindExchange)) {
        ItemFolder* exchange = FindByName(u"JCM");
        if (exchange && exchange->kind == 0)
            exchange->kind = ItemFolder::KindExchange;
    }
    changeTick = GetTickCount();
    return allFolders.Count();
}

VokText ItemDirectories::MakeKey(const ItemFolder& folder, int32_t depth)
{
    VokText key;
    if (!folder.enabled)
        key.AppendChar(u'!');
    if (folder.kind != 0)
        key.AppendFormat(u"#%d#", int(folder.kind));
    key.AppendChars(u'+', depth);
    key.Append(folder.name);
    return key;
}

void ItemDirectories::AddLines(const ItemFolder& folder, int32_t depth, const VokText& items)
{
    iniNames.InsertAt(new VokText(MakeKey(folder, depth)), -1);
    iniValues.InsertAt(
        new VokText(MakeRelativePath(folder.path.CStr(), items.CStr(), nullptr, false)), -1);
    for (int32_t i = 0; i < folder.children.Count(); ++i)
        if (const ItemFolder* child = folder.children.Items()[i])
            AddLines(*child, depth + 1, items);
}

int32_t ItemDirectories::Save(Window* owner)
{
    if (!CurrentUser().HasRights(RightEditLibrary))
        return 0;
    if (IsChangedOnDisk()) {
        if (owner) {
            VokText text;
            text.Format(u"%s\n\n%s", UiText(6548), GetFilePath().CStr());
            UiMessageBox(text.CStr(), UiText(6549), MB_ICONERROR | MB_OK, 0,
                         ItemDirsOwner(owner));
        }
        return 0;
    }
    int32_t written = 0;
    if (Lock(owner)) {
        iniNames.DeleteAll();
        iniValues.DeleteAll();
        const VokText items = ItemsFolder();
        for (int32_t i = 0; i < topFolders.Count(); ++i)
            if (const ItemFolder* folder = topFolders.Items()[i])
                AddLines(*folder, 0, items);
        if (iniFile) {
            if (iniFile->Write(SectionName))
                written = iniNames.Count();
            RememberFileTime();
        }
        iniNames.DeleteAll();
        iniValues.DeleteAll();
    }
    Unlock();
    return written;
}

int32_t ItemDirectories::Reload()
{
    if (lockFile || lockCount != 0)
        return 0;
    fileTime.Clear();
    changeTick = 0;
    ClearFolders();
    BindFile(ProfileManager::Get().GetFoldersIniFolder() + FileName);
    Load();
    return 1;
}

int32_t ItemDirectories::Lock(Window* owner)
{
    if (!iniFile)
        return 0;
    if (lockCount == 0) {
        const VokText lockPath = GetFilePath() + u".LOK";
        lockFile = CreateLockFile(lockPath.CStr(), ItemDirsOwner(owner), u".LOK", nullptr);
    }
    ++lockCount;
    return CheckLocked(owner);
}

int32_t ItemDirectories::Unlock()
{
    if (!iniFile)
        return 0;
    if (lockCount == 1 && lockFile)
        ReleaseLockFile(lockFile);
    if (lockCount > 0)
        --lockCount;
    return 1;
}

int32_t ItemDirectories::CheckLocked(Window* owner)
{
    if (!iniFile)
        return 0;
    if (lockCount > 0 && lockFile)
        return 1;
    if (owner) {
        VokText text;
        text.Format(u"%s\n\n%s", GetFilePath().CStr(), UiText(3337));
        UiMessageBox(text.CStr(), UiText(5961), MB_ICONWARNING | MB_OK, 0, ItemDirsOwner(owner));
    }
    return 0;
}

void ItemDirectories::RememberFileTime()
{
    WIN32_FIND_DATAW record;
    if (iniFile && GetFileInfo(record, GetFilePath().CStr()))
        fileTime = FindDataWriteTime(record);
    else
        fileTime.Clear();
}

int32_t ItemDirectories::IsChangedOnDisk()
{
    WIN32_FIND_DATAW record;
    if (!iniFile || !GetFileInfo(record, GetFilePath().CStr()))
        return 0;
    if (fileTime.IsNull())
        return 1;
    return FindDataWriteTime(record).Compare(fileTime) != 0 ? 1 : 0;
}

void ItemDirectories::Touch()
{
    changeTick = GetTickCount();
}

ItemFolder* ItemDirectories::FindByKind(int32_t kind) const
{
    for (int32_t i = 0; i < allFolders.Count(); ++i) {
        ItemFolder* folder = allFolders.Items()[i];
        if (folder && folder->enabled && folder->kind == kind)
            return folder;
    }
    return nullptr;
}

ItemFolder* ItemDirectories::FindByName(const char16_t* name) const
{
    for (int32_t i = 0; i < allFolders.Count(); ++i) {
        ItemFolder* folder = allFolders.Items()[i];
        if (folder && folder->enabled && folder->name.EqualsNoCase(name ? name : u""))
            return folder;
    }
    return nullptr;
}

ItemFolder* ItemDirectories::FindByPath(const char16_t* path) const
{
    const VokText wanted = ItemDirsFolderText(FolderOf(path ? path : u"", false).CStr());
    if (wanted.IsEmpty())
        return nullptr;
    for (int32_t i = 0; i < allFolders.Count(); ++i) {
        ItemFolder* folder = allFolders.Items()[i];
        if (folder && ItemDirsFolderText(folder->path.CStr()).EqualsExact(wanted))
            return folder;
    }
    return nullptr;
}

int32_t ItemDirectories::AddFolder(ItemFolder* folder, ItemFolder* parent, int32_t touch)
{
    allFolders.InsertAt(folder, -1);
    if (parent)
        parent->AddChild(folder);
    else
        topFolders.InsertAt(folder, -1);
    if (touch)
        Touch();
    return 1;
}

int32_t ItemDirectories::RemoveFolder(ItemFolder* folder, int32_t touch)
{
    if (!folder || !Contains(folder)) {
        if (touch)
            Touch();
        return 0;
    }
    while (folder->children.Count() > 0) {
        ItemFolder* child = folder->children.Last();
        if (!RemoveFolder(child, 0))
            folder->children.RemoveAt(folder->children.Count() - 1, false);
    }
    DynPtrArray<ItemFolder>& siblings = folder->parent ? folder->parent->children : topFolders;
    for (int32_t i = 0; i < siblings.Count(); ++i) {
        if (siblings.Items()[i] == folder) {
            siblings.RemoveAt(i, false);
            break;
        }
    }
    for (int32_t i = 0; i < allFolders.Count(); ++i) {
        if (allFolders.Items()[i] == folder) {
            allFolders.RemoveAt(i, true);
            break;
        }
    }
    if (touch)
        Touch();
    return 1;
}

void ItemDirectories::MoveFolder(ItemFolder* folder, ItemFolder* newParent, int32_t touch)
{
    if (!folder)
        return;
    // A folder cannot go below itself.
    for (ItemFolder* up = newParent; up; up = up->parent)
        if (up == folder)
            return;
    DynPtrArray<ItemFolder>& from = folder->parent ? folder->parent->children : topFolders;
    for (int32_t i = 0; i < from.Count(); ++i) {
        if (from.Items()[i] == folder) {
            from.RemoveAt(i, false);
            break;
        }
    }
    if (newParent)
        newParent->children.InsertAt(folder, -1);
    else
        topFolders.InsertAt(folder, -1);
    folder->parent = newParent;
    if (touch)
        Touch();
}

ItemDirectories* ItemDirectories::Clone() const
{
    ItemDirectories* copy = new ItemDirectories();
    for (int32_t i = 0; i < topFolders.Count(); ++i) {
        if (const ItemFolder* folder = topFolders.Items()[i]) {
            ItemFolder* made = folder->Clone(1);
            copy->topFolders.InsertAt(made, -1);
            copy->Flatten(made);
        }
    }
    copy->changeTick = GetTickCount();
    return copy;
}
