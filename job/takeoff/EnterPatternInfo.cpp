/*
 * Stacks the connector, seam and damper grids in one pane and keeps them in step with one borrowed
 * item. SetItem binds and fills the grids, SaveAll and LoadAll move values between them and the
 * item, and filling or loading ends in LayoutPanels because the number of rows decides which grids
 * are shown. These three raise busy while they work, so cell changes they cause are not reported
 * to the owner as the user's.
 */
#include "job/takeoff/EnterPatternInfo.h"

#include "gui/draw/wFont.h"
#include "item/ItemStruct.h"
#include "job/itemprops/ItemConnectorBox.h"
#include "job/itemprops/ItemDamperBox.h"
#include "job/itemprops/ItemSeamBox.h"

namespace {

constexpr int32_t kPatternInfoGap = 2;

} // namespace

// A control parent: the dialog's Tab walks into the panels' cells, from one
// panel to the next, and comes back to them from the dialog's controls.
EnterPatternInfo::EnterPatternInfo(Window* parent, const RECT& rect, ItemStruct* shown,
                                   int32_t option)
    : Pane(parent, rect, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT),
      connectorPanel(nullptr),
      seamPanel(nullptr), damperPanel(nullptr), item(nullptr), panelOption(option), readOnly(0),
      gapPixels(-1), busy(0), font(nullptr)
{
    // The panels write like the dialog they sit in.
    HWND owner = parent ? parent->FindAncestorHandle() : nullptr;
    // A parent with a window of its own comes before its ancestor; TellOwner picks its receiver
    // the same way.
    if (parent && parent->Handle())
        owner = parent->Handle();
    HFONT ownerFont = owner ? reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0))
                            : nullptr;
    if (ownerFont) {
        // The pane makes its own font from the description and deletes it itself, so the dialog's
        // font is never freed here. It must exist before the panels, which are given the pointer.
        LOGFONTW description = {};
        GetObjectW(ownerFont, sizeof(description), &description);
        font = new wFont(description);
    }
    // The panels start empty; LayoutPanels gives them their places.
    const RECT none = {0, 0, 0, 0};
    connectorPanel =
        new ItemConnectorBox(this, none, font, IdConnectors, nullptr, false, true, false);
    seamPanel = new ItemSeamBox(this, none, font, IdSeams, nullptr, false, true, false);
    damperPanel = new ItemDamperBox(this, none, font, IdDampers, nullptr, false, true);
    // The focus order equals the stacking order of LayoutPanels; NextPanel, PrevPanel and
    // ValidateAll walk this list.
    tabOrder.InsertAt(connectorPanel, -1);
    tabOrder.InsertAt(seamPanel, -1);
    tabOrder.InsertAt(damperPanel, -1);
    // A value chosen in a panel is in the item at once: the owner recalculates.
    for (MultiBox* panel : {static_cast<MultiBox*>(connectorPanel),
                            static_cast<MultiBox*>(seamPanel),
                            static_cast<MultiBox*>(damperPanel)})
        panel->AddCellChangedHandler([this](int32_t, int32_t) {
            if (!busy)
                TellOwner(true);
        });
    OnSysColorChange();
    SetItem(shown, 0);
}

EnterPatternInfo::~EnterPatternInfo()
{
    // The panels are child windows of the pane and go with it.
    delete font;
}

int32_t EnterPatternInfo::Gap() const
{
    if (gapPixels >= 0)
        return gapPixels;
    // MapDialogRect needs a real dialog window. With a base height of 16 pixels, 2 units become 2
    // * 16 / 8 = 4, and the fallback below does the same sum with the system's base units.
    RECT r = {0, 0, 1, kPatternInfoGap};
    HWND dialog = m_handle ? GetAncestor(m_handle, GA_ROOT) : nullptr;
    if (dialog && MapDialogRect(dialog, &r))
        return r.bottom;
    return kPatternInfoGap * HIWORD(GetDialogBaseUnits()) / 8;
}

int32_t EnterPatternInfo::SetItem(ItemStruct* shown, int32_t readOnlyOption)
{
    busy = 1;
    readOnly = readOnlyOption ? 1 : 0;
    if (shown) {
        connectorPanel->SetItem(shown, readOnly != 0);
        seamPanel->SetItem(shown, readOnly != 0);
        damperPanel->Fill(shown, readOnly != 0);
        // Filling shows a panel: the stacking comes after it.
        LayoutPanels(shown);
        connectorPanel->FocusFirstEditable();
        seamPanel->FocusFirstEditable();
        damperPanel->FocusFirstEditable();
    } else if (item) {
        // Reached just when an item was shown before; null on an empty pane changes nothing but
        // readOnly.
        connectorPanel->SetItem(nullptr, readOnly != 0);
        seamPanel->SetItem(nullptr, readOnly != 0);
        damperPanel->Fill(nullptr, readOnly != 0);
        LayoutPanels(nullptr);
    }
    // Set last: the test above needs the former item, which is why LayoutPanels takes the new one
    // as an argument.
    item = shown;
    busy = 0;
    return 1;
}

// Divides the height by weight. With connectors and dampers but no seams the weights are 3, 0, 2;
// at height 207 and gap 4, 207 - 8 = 199 gives a unit of 39 and heights of 117 and 78. The
// leftover 4 pixels, shared over 3, widen the gap to 5, so the dampers start at 122.
void EnterPatternInfo::LayoutPanels(ItemStruct* shown)
{
    const int32_t weights[3] = {shown && shown->connectors.Count() ? 3 : 0,
                                shown && shown->seams.Count() ? 2 : 0,
                                shown && shown->dampers.Count() ? 2 : 0};
    MultiBox* panels[3] = {connectorPanel, seamPanel, damperPanel};
    int32_t g = 0, sum = 0;
    for (int32_t w : weights) {
        g += w ? 1 : 0;
        sum += w;
    }
    const RECT client = GetClientArea();
    const int32_t width = client.right - client.left, height = client.bottom - client.top;
    int32_t gap = Gap();
    int32_t heights[3] = {0, 0, 0};
    if (sum > 0) {
        const int32_t available = height - g * gap;
        // A pane too low for one pixel per weight gives a unit of 0, which hides the panels.
        const int32_t unit = available > 0 ? available / sum : 0;
        int32_t used = 0;
        for (int32_t i = 0; i < 3; ++i) {
            heights[i] = weights[i] * unit;
            used += heights[i];
        }
        const int32_t leftover = available - used;
        if (leftover > 0)
            gap += leftover / (g + 1);
    }
    int32_t y = 0;
    for (int32_t i = 0; i < 3; ++i) {
        if (!panels[i] || !panels[i]->Handle())
            continue;
        if (heights[i] > 0) {
            MoveWindow(panels[i]->Handle(), 0, y, width, heights[i], TRUE);
            ShowWindow(panels[i]->Handle(), SW_SHOW);
            y += heights[i] + gap;
        } else {
            MoveWindow(panels[i]->Handle(), 0, 0, 0, 0, FALSE);
            ShowWindow(panels[i]->Handle(), SW_HIDE);
        }
    }
}

bool EnterPatternInfo::ValidateAll()
{
    if (!item)
        return true;
    for (int32_t i = 0; i < tabOrder.Count(); ++i) {
        MultiBox* panel = tabOrder.Items()[i];
        if (panel && panel->FindInvalidCell())
            return false;
    }
    return true;
}

// Saves without checking; a caller that needs valid cells runs ValidateAll first.
int32_t EnterPatternInfo::SaveAll()
{
    if (!item)
        return 0;
    busy = 1;
    connectorPanel->Save();
    seamPanel->Save();
    damperPanel->SaveCells();
    busy = 0;
    return 1;
}

int32_t EnterPatternInfo::LoadAll()
{
    if (!item)
        return 0;
    busy = 1;
    // A changed double wall or connector material rebuilds the rows.
    connectorPanel->Load();
    seamPanel->Load();
    // The damper rows are reloaded in place while their number still fits the item; if one was
    // added or removed, the grid is filled anew.
    if (damperPanel->RowCount() == item->dampers.Count())
        damperPanel->LoadCells();
    else
        damperPanel->Fill(item, readOnly != 0);
    LayoutPanels(item);
    busy = 0;
    return 1;
}

// A value change is posted, so the grid's handler has returned before the owner recalculates and
// calls LoadAll on this pane. A focus move is sent, so the owner has finished before the next
// panel is chosen.
void EnterPatternInfo::TellOwner(bool post)
{
    HWND owner = Parent() ? Parent()->FindAncestorHandle() : nullptr;
    if (Parent() && Parent()->Handle())
        owner = Parent()->Handle();
    if (!owner)
        return;
    if (post)
        PostMessageW(owner, MsgItemInfoChanged, ValueChanged, reinterpret_cast<LPARAM>(this));
    else
        SendMessageW(owner, MsgItemInfoChanged, FocusMoved, reinterpret_cast<LPARAM>(this));
}

// From the damper panel, wrapping gives the connector panel, and null otherwise. A panel that is
// not in the list also gives null.
MultiBox* EnterPatternInfo::NextPanel(MultiBox* panel, bool wrap)
{
    TellOwner(false);
    const int32_t n = tabOrder.Count();
    for (int32_t i = 0; i < n; ++i)
        if (tabOrder.Items()[i] == panel)
            return i + 1 < n ? tabOrder.Items()[i + 1] : (wrap ? tabOrder.Items()[0] : nullptr);
    return nullptr;
}

MultiBox* EnterPatternInfo::PrevPanel(MultiBox* panel, bool wrap)
{
    TellOwner(false);
    const int32_t n = tabOrder.Count();
    for (int32_t i = 0; i < n; ++i)
        if (tabOrder.Items()[i] == panel)
            return i > 0 ? tabOrder.Items()[i - 1] : (wrap ? tabOrder.Items()[n - 1] : nullptr);
    return nullptr;
}

void EnterPatternInfo::OnSysColorChange()
{
    SetBackgroundColour(GetSysColor(COLOR_BTNFACE), true);
}

LRESULT EnterPatternInfo::OnSize(const WinMessage& message)
{
    Pane::OnSize(message);
    // The heights are shared out again for the item bound at present.
    LayoutPanels(item);
    return 0;
}

LRESULT EnterPatternInfo::OnFocus(const WinMessage& message)
{
    if (message.message == WM_SETFOCUS && connectorPanel && connectorPanel->Handle()) {
        ::SetFocus(connectorPanel->Handle());
        return 1;
    }
    return 0;
}
