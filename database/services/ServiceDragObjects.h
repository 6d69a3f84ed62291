// Drag payloads of the service windows: DDFileObject carries an item file (or
// a folder) from the item-folder tree, DDSysBtnObject a copy of a service
// button together with the product groups its items refer to.
#ifndef VOK_DATABASE_SERVICES_SERVICEDRAGOBJECTS_H
#define VOK_DATABASE_SERVICES_SERVICEDRAGOBJECTS_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/window/DragDrop.h"

class ProductGroupSpec;
class ScriptCmds;
class SystemDef;

enum : int32_t {
    DragKindItemFile = 850,
    DragKindServiceButton = 851,
};

class DDFileObject : public DDObject
{
public:
    // A folder: no name and no find data.
    DDFileObject(const char16_t* folderPath, const void* folderRecord);
    // A file of the folder; the find data is copied.
    DDFileObject(const char16_t* fileName, const WIN32_FIND_DATAW& findData,
                 const char16_t* folderPath, const void* folderRecord);
    ~DDFileObject() override;

    DDObject* Copy() const override;

    bool IsFolder() const { return m_findData == nullptr; }
    const WIN32_FIND_DATAW* FindData() const { return m_findData; }
    const VokText& FolderPath() const { return m_folderPath; }
    // The tree's record of the folder; not owned, may be null.
    const void* FolderRecord() const { return m_folderRecord; }
    // The folder path joined with the file name; the folder path for a folder.
    VokText FullPath() const;

private:
    WIN32_FIND_DATAW* m_findData = nullptr;
    VokText m_folderPath;
    const void* m_folderRecord = nullptr;
};

class DDSysBtnObject : public DDObject
{
public:
    // Copies the button and, when a template is given, its product groups,
    // so that the drop target can match the groups of the button's items.
    DDSysBtnObject(const char16_t* name, const ScriptCmds& button, const SystemDef* sourceTemplate);
    ~DDSysBtnObject() override;

    DDObject* Copy() const override;

    // The payload's own copy of the button.
    ScriptCmds* Button() const { return m_button; }
    // The source template's product groups (copies), looked up by group id.
    const DynPtrArray<ProductGroupSpec>& SourceGroups() const { return m_groups; }
    const ProductGroupSpec* FindSourceGroup(int32_t groupId) const;

private:
    DDSysBtnObject(const DDSysBtnObject& other, int);

    ScriptCmds* m_button = nullptr;
    DynPtrArray<ProductGroupSpec> m_groups{true};
};

#endif
