#include "job/itemlib/ItemFolder.h"

#include <windows.h>

#include "core/UiText.h"
#include "persist/FolderList.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

ItemFolder::ItemFolder() = default;

ItemFolder::ItemFolder(const char16_t* folderName, const char16_t* folderPath,
                       int32_t isEnabled, ItemFolder* parentFolder)
    : name(folderName), path(folderPath), enabled(isEnabled), parent(parentFolder)
{
}

ItemFolder::~ItemFolder() = default;

Storable* ItemFolder::Create()
{
    return new ItemFolder();
}

void ItemFolder::Serialise(StoreArchive& archive)
{
    archive.Transfer(kind);
    archive.TransferText(name);
    archive.TransferText(path);
    archive.Transfer(enabled);
    archive.NextSection();
    if (archive.IsReading()) {
        children.Clear();
        int32_t n = 0;
        archive.Transfer(n);
        if (n < 0 || !archive.CountFits(n, 4)) {
            if (!archive.ErrorBits())
                archive.RaiseError(StoreArchive::ErrorDamaged);
            n = 0;
        }
        for (int32_t i = 0; i < n && !archive.ErrorBits(); ++i) {
            Storable* made = archive.ReadNewObjectSkipping();
            ItemFolder* child = dynamic_cast<ItemFolder*>(made);
            // A record of another class leaves no slot.
            if (child)
                children.InsertAt(child, -1);
            else
                delete made;
        }
    } else {
        int32_t n = 0;
        for (int32_t i = 0; i < children.Count(); ++i)
            n += children.Items()[i] ? 1 : 0;
        archive.Transfer(n);
        for (int32_t i = 0; i < children.Count(); ++i)
            if (ItemFolder* child = children.Items()[i])
                archive.WriteObject(child);
    }
    archive.EndObject();
}

ItemFolder* ItemFolder::Clone(int32_t deep) const
{
    ItemFolder* copy = new ItemFolder(name.CStr(), path.CStr(), enabled, nullptr);
    copy->kind = kind;
    if (deep) {
        for (int32_t i = 0; i < children.Count(); ++i)
            if (const ItemFolder* child = children.Items()[i])
                copy->AddChild(child->Clone(1));
    }
    return copy;
}

ItemFolder* ItemFolder::CreateChild(ItemFolder* parentFolder, const char16_t* folderName,
                                    const char16_t* folderPath, int32_t isEnabled)
{
    ItemFolder* child = new ItemFolder(folderName, folderPath, isEnabled, parentFolder);
    if (parentFolder)
        parentFolder->children.InsertAt(child, -1);
    return child;
}

ItemFolder* ItemFolder::AddChild(ItemFolder* folder)
{
    if (folder) {
        children.InsertAt(folder, -1);
        folder->parent = this;
    }
    return folder;
}

ItemFolder* ItemFolder::NextSibling() const
{
    if (!parent)
        return nullptr;
    const DynPtrArray<ItemFolder>& siblings = parent->children;
    for (int32_t i = 0; i + 1 < siblings.Count(); ++i)
        if (siblings.Items()[i] == this)
            return siblings.Items()[i + 1];
    return nullptr;
}

ItemFolder* ItemFolder::FindChildByPath(const char16_t* childPath) const
{
    for (int32_t i = 0; i < children.Count(); ++i) {
        ItemFolder* child = children.Items()[i];
        if (child && child->path.ComparePath(childPath ? childPath : u"") == 0)
            return child;
    }
    return nullptr;
}

VokText ItemFolder::KindText(int32_t which) const
{
    static const int32_t texts[KindLast + 1] = {144, 3990, 982, 3987, 3988, 3989};
    const int32_t k = which == -1 ? kind : which;
    return VokText(UiText(k >= 0 && k <= KindLast ? texts[k] : 333));
}

int32_t ItemFolder::ListItemFiles(DynPtrArray<VokText>& out, int32_t recurse) const
{
    int32_t added = 0;
    VokFile folder(path.CStr());
    if (!path.IsEmpty() && folder.Exists()) {
        VokText base(path);
        if (base.LastChar() != u'\\' && base.LastChar() != u'/')
            base.AppendChar(u'\\');
        DynPtrArray<WIN32_FIND_DATAW> files(true);
        ListFolder(files, path.CStr(), u"*.ITM", 0, 0, false, false);
        for (int32_t i = 0; i < files.Count(); ++i) {
            VokText* full = new VokText(base);
            full->AppendStr(reinterpret_cast<const char16_t*>(files.Items()[i]->cFileName));
            out.InsertAt(full, -1);
            ++added;
        }
    }
    if (recurse)
        for (int32_t i = 0; i < children.Count(); ++i)
            if (const ItemFolder* child = children.Items()[i])
                added += child->ListItemFiles(out, recurse);
    return added;
}
