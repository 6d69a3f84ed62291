// DesignDialogRegistry: the open modeless design dialogs of a design
// interface by kind (1 line editor, 2 sizing, 3 pressure drop, 4 fill
// report, 5 node editor, 6 drainage), with the hidden ones remembered while
// the user picks in the view. DesignLineModelessDialog is what they share.
#ifndef VOK_DESIGN_DESIGNDIALOGREGISTRY_H
#define VOK_DESIGN_DESIGNDIALOGREGISTRY_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"

class DesignObj;

class DesignLineModelessDialog
{
public:
    virtual ~DesignLineModelessDialog() = default;
    // Null: the dialog shows no design object.
    virtual void SetDesignObject(DesignObj* object) {}
    virtual void ObjectRemoved(int64_t id) {}
    virtual void RefreshContents() {}
    virtual void Show(bool visible) {}
    virtual bool IsShown() const { return false; }
    // The interface is going away; the dialog is deleted after.
    virtual void Closing() {}
};

class DesignDialogRegistry
{
public:
    enum Kind : int32_t {
        LineEditor = 1,
        Sizing = 2,
        PressureDrop = 3,
        FillReport = 4,
        NodeEditor = 5,
        Drainage = 6
    };

    DesignDialogRegistry() = default;
    ~DesignDialogRegistry();
    DesignDialogRegistry(const DesignDialogRegistry&) = delete;
    DesignDialogRegistry& operator=(const DesignDialogRegistry&) = delete;

    // The first registered under the kind; null.
    DesignLineModelessDialog* Find(int32_t kind);
    void Register(int32_t kind, DesignLineModelessDialog* dialog);
    // Deletes the first dialog of the kind and drops it with its kind;
    // false when there is none.
    bool Close(int32_t kind);
    int32_t Count() const { return m_dialogs.Count(); }

    void ShowAll(bool visible);
    void SetObjectForAll(DesignObj* object);
    void ObjectRemoved(int64_t id);
    void RefreshAll();
    // Hides every shown dialog and remembers it; ShowHidden brings them back.
    void HideShown();
    void ShowHidden();
    // Tells every dialog it is closing, deletes it and empties the registry.
    void CloseAll();

private:
    DynPtrArray<DesignLineModelessDialog> m_dialogs{false};
    DynArray<int32_t> m_kinds;
    DynArray<int32_t> m_hiddenKinds;
    DynPtrArray<DesignLineModelessDialog> m_hidden{false};
};

#endif
