// EditComponentsView: the component list of a grid-system dialog, one row per
// mapping of the grid system, the rows grouped by role name; mappings are
// added, edited and deleted from its menu, its keys and the dialog's bar.
#ifndef VOK_VIEWS_ZONES_EDITCOMPONENTSVIEW_H
#define VOK_VIEWS_ZONES_EDITCOMPONENTSVIEW_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "gui/views/ListView.h"

class ComponentMapping;
class DesignInterface;
class ZoneGridSystemInfo;

class EditComponentsView : public ListView
{
public:
    enum : int32_t { CmdAdd = 8568, CmdDelete = 8569, CmdEdit = 8570 };

    EditComponentsView(DialogFrame* dialog, int32_t controlId, ZoneGridSystemInfo* gridSystem,
                       DesignInterface* designInterface);
    ~EditComponentsView() override;

    // Rows again from the grid system, grouped by role name in natural order.
    void Fill();
    // The display index of the row of the mapping with the id; -1 when none.
    int32_t FindRowById(int32_t id);
    ComponentMapping* MappingAt(int32_t row);
    // The row texts as shown.
    static VokText SizeText(double size);

    // Each false when it changed nothing.
    bool AddMapping();
    bool EditMapping();
    bool DeleteMappings();

    // What the commands may do for the current selection.
    bool CanEdit();
    bool CanDelete();

    LRESULT OnActivate() override;
    LRESULT OnDeleteKey(uint32_t key) override;
    int32_t FillItemMenu(Menu* menu) override;
    int32_t FillBackgroundMenu(Menu* menu) override;
    LRESULT OnMessage(const WinMessage& message) override;

    // The mapping editor, modal; true on OK. Tests may replace it.
    virtual bool RunEditor(ComponentMapping& mapping);

    // The group names in the order shown, and each row's group.
    DynArray<VokText> groups;
    DynArray<int32_t> rowGroups;

private:
    void RequestUpdate();

    ZoneGridSystemInfo* gridSystem;     // not owned
    DesignInterface* designInterface;   // not owned
};

#endif
