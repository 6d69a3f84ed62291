// EnterPatternInfo: the pane of the take-off dialog's pattern information
// page: the item's connector, seam and damper grids stacked by weight in
// its height, loaded, checked and saved together. It tells its owner
// (MsgItemInfoChanged, the pane as lParam) when the focus moved on to
// another panel (wParam FocusMoved, sent) or a panel changed a value in the
// item (ValueChanged, posted).
#ifndef VOK_JOB_TAKEOFF_ENTERPATTERNINFO_H
#define VOK_JOB_TAKEOFF_ENTERPATTERNINFO_H

#include <windows.h>

#include <cstdint>

#include "core/DynPtrArray.h"
#include "gui/window/Pane.h"

class ItemConnectorBox;
class ItemDamperBox;
class ItemSeamBox;
class ItemStruct;
class MultiBox;
class wFont;

class EnterPatternInfo : public Pane
{
public:
    static constexpr UINT MsgItemInfoChanged = WM_APP + 25;
    enum : int32_t { IdConnectors = 7204, IdSeams = 7203, IdDampers = 7578 };
    enum : int32_t { FocusMoved = 0, ValueChanged = 1 };

    EnterPatternInfo(Window* parent, const RECT& rect, ItemStruct* item, int32_t panelOption);
    ~EnterPatternInfo() override;

    // Shows the item's connectors, seams and dampers, or empties the panels
    // for null; readOnly keeps the panels from editing. Returns 1.
    int32_t SetItem(ItemStruct* item, int32_t readOnly);
    ItemStruct* Item() const { return item; }
    void LayoutPanels(ItemStruct* item);
    // True when every panel's values are valid (true with no item).
    bool ValidateAll();
    // 0 with no item, else 1.
    int32_t SaveAll();
    int32_t LoadAll();
    // The panel after (before) the given one in focus order; wrapping from
    // the end to the start when asked, else null. Tells the owner first.
    MultiBox* NextPanel(MultiBox* panel, bool wrap);
    MultiBox* PrevPanel(MultiBox* panel, bool wrap);

    ItemConnectorBox* ConnectorPanel() const { return connectorPanel; }
    ItemSeamBox* SeamPanel() const { return seamPanel; }
    ItemDamperBox* DamperPanel() const { return damperPanel; }
    int32_t PanelOption() const { return panelOption; }
    // The vertical gap in pixels; -1 (the default) takes 2 dialog units.
    void SetGap(int32_t pixels) { gapPixels = pixels; }
    int32_t Gap() const;

    void OnSysColorChange() override;
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnFocus(const WinMessage& message) override;

private:
    void TellOwner(bool post);

    ItemConnectorBox* connectorPanel;
    ItemSeamBox* seamPanel;
    ItemDamperBox* damperPanel;
    ItemStruct* item;
    DynPtrArray<MultiBox> tabOrder{false};
    int32_t panelOption;
    int32_t readOnly;
    int32_t gapPixels;
    int32_t busy;
    wFont* font;
};

#endif
