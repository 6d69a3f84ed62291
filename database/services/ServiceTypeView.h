// ServiceTypeView: the list of a service's CAD layer entries in the services
// editor, one row per entry, with new, edit, delete, cut, copy and paste of
// entries through an internal clipboard kept while the view lives.
#ifndef VOK_DATABASE_SERVICES_SERVICETYPEVIEW_H
#define VOK_DATABASE_SERVICES_SERVICETYPEVIEW_H

#include <cstdint>
#include <functional>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/services/ServiceEntry.h"
#include "gui/views/ListView.h"

class CustomTypeList;
class ServiceType;

class ServiceTypeView : public ListView
{
public:
    enum : int32_t {
        CmdNew = 3805, CmdEdit = 3806, CmdDelete = 3807, CmdCopy = 3836, CmdCut = 3853,
        CmdPaste = 3854
    };
    enum : int32_t { ColumnCount = 8 };

    // itemTypes names the entries' item types (not owned, may be null).
    ServiceTypeView(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                    const CustomTypeList* itemTypes, bool readOnly);
    ServiceTypeView(DialogFrame* dialog, int32_t controlId, const CustomTypeList* itemTypes,
                    bool readOnly);
    ~ServiceTypeView() override;

    // Lists the entries of the service (none: an empty view).
    void SetService(ServiceType* service);
    ServiceType* Service() const { return m_service; }
    // Called whenever the commands' states may have changed.
    void SetCommandsChangedHandler(std::function<void()> handler) { m_commandsChanged = handler; }
    bool IsCommandEnabled(int32_t command) const;

    // The text a column shows for an entry.
    static VokText CellText(const ServiceEntry& entry, int32_t column,
                            const CustomTypeList* itemTypes);

    // A new entry edited in the dialog; false when cancelled or no service.
    bool NewEntry();
    // The single selected entry in the dialog; true on OK.
    bool EditSelected();
    // Deletes the selected entries, after a Yes when confirm is set; the
    // number deleted.
    int32_t DeleteSelected(bool confirm);
    // Clones the selected entries into the clipboard; the number copied.
    int32_t CopySelected();
    int32_t CutSelected();
    // Appends a clone of every clipboard entry to the service; the number added.
    int32_t Paste();
    const DynPtrArray<ServiceEntry>& Clipboard() const { return m_clipboard; }

    int32_t FillItemMenu(Menu* menu) override;
    int32_t FillBackgroundMenu(Menu* menu) override;
    int32_t CompareItems(ListViewItem* first, ListViewItem* second, int32_t column) override;
    LRESULT OnMessage(const WinMessage& message) override;
    // A double click edits the selected entry.
    LRESULT OnActivate() override;

    // The edit dialog runs modally; tests replace it (true: accepted).
    std::function<bool(ServiceEntry& entry)> runEditor;

private:
    void Init();
    void MakeColumns();
    int32_t AddRow(ServiceEntry* entry);
    void FillRow(int32_t row);
    ServiceEntry* EntryAt(int32_t row);
    void CollectSelected(DynPtrArray<ServiceEntry>& out);
    bool RunEditor(ServiceEntry& entry);
    void CommandsChanged();
    LRESULT OnSelectionChanged(const WinMessage& message);

    ServiceType* m_service = nullptr;
    const CustomTypeList* m_itemTypes;
    bool m_readOnly;
    DynPtrArray<ServiceEntry> m_clipboard{true};
    std::function<void()> m_commandsChanged;
};

#endif
