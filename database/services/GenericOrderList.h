// GenericOrderList: the editor of one service button: title, code, keys,
// kind, options, service text, symbol, script and the ordered list of the
// item files it places. It works on a copy of the button, which replaces
// the button only on OK.
#ifndef VOK_DATABASE_SERVICES_GENERICORDERLIST_H
#define VOK_DATABASE_SERVICES_GENERICORDERLIST_H

#include <windows.h>

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class CacheItem;
class DbLocker;
class ComboBox;
class ItemStruct;
class ListView;
class ScriptCmds;
class ServicingInfo;
class SystemDef;

class GenericOrderList : public FormDialog
{
public:
    enum : int32_t {
        IdTitle = 7669, IdKeys = 7700, IdCode = 7701, IdSymbol = 7702, IdSymbolView = 7704,
        IdOption2198 = 8119, IdExclude = 7671, IdScriptDefault = 7672, IdOption7082 = 8449,
        IdOption8089 = 8532, IdOption9345 = 8707, IdKind = 8403, IdServiceText = 8535,
        IdItems = 7665, IdAdd = 7660, IdUp = 7661, IdDown = 7662, IdProperties = 7663,
        IdRemove = 7668, IdRemoveAll = 7667, IdScript = 7666
    };
    enum : int32_t { CommandLock = 101, CommandRemove = 102, CommandProperties = 103 };
    // The user right that lets item files be edited from here.
    static constexpr uint32_t RightEditItems = 128;
    static constexpr int32_t KindCount = 8;
    static constexpr double BoundNotSet = 1000001;

    // The button, template and services stay the caller's; services null:
    // those of the database in use.
    GenericOrderList(Window* parent, int32_t mode, ScriptCmds* button, SystemDef* systemDef,
                     ServicingInfo* services);
    ~GenericOrderList() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    // Stores the controls into the copy, then the copy into the button.
    int32_t Accept() override;

    // The button as edited so far.
    ScriptCmds& Working() { return *m_working; }
    ListView* ItemList() const { return m_list; }

    // The five texts of an item's row; an own bound of 1000001 is made -1.
    static void ItemRowTexts(CacheItem& item, SystemDef* systemDef, VokText texts[5]);
    // The button kind of a kind-combo entry, and back (-1 for none).
    static int32_t KindOfEntry(int32_t entry);
    static int32_t EntryOfKind(int32_t kind);
    // The item menu's lock command: text 8623 with "...", then the lock's
    // description when the item carries one.
    static VokText LockCommandText(const DbLocker& locker);

    void ShowItemRow(int32_t row);
    void UpdateControls();
    void OnKindChanged();
    void AddItemFiles();
    void MoveItem(int32_t step);
    void RemoveItem();
    void RemoveAllItems();
    // The item file of the selected row: the lock editor (CommandLock) or
    // its properties; editable only for a user with RightEditItems whose
    // lock on the file was taken, and saved back only then.
    void RunItemCommand(int32_t command);
    void ShowItemMenu();
    // The product group of the selected row's item.
    void EditItemGroup();
    void ChooseSymbol();
    void EditScript();

protected:
    // What the editor asks of the rest of the program; tests replace them.
    virtual bool ChooseItemFiles(const VokText& start, DynArray<VokText>& files);
    virtual bool RunItemProperties(ItemStruct& item, bool editable);
    virtual bool RunLockEditor(ItemStruct& item, bool editable);
    virtual bool ChooseSymbolFile(const VokText& folder, const VokText& filter, int32_t kind,
                                  VokText& chosen, int32_t& chosenKind);
    virtual bool ConfirmRemoveAll();
    virtual void ShowError(const VokText& text);

private:
    void FillItems();
    // The selected row's item when it is still the item at the row's index.
    CacheItem* SelectedItem(int32_t* row);

    ScriptCmds* m_button;
    ScriptCmds* m_working;
    SystemDef* m_systemDef;
    ServicingInfo* m_services;
    int32_t m_mode;
    int32_t m_kindEntry = 0;
    DynArray<VokText> m_codes;
    DynArray<VokText> m_styleNames;
    ListView* m_list = nullptr;
    ComboBox* m_kindCombo = nullptr;
};

#endif
