/*
 * Copies an item's stored parts into the parallel arrays entries and unplanned, where one index
 * picks the shown element of both. The constructor builds that list before any window exists;
 * SetUpControls later puts a development view where the template has a frame. From then on the <<
 * and >> buttons pass through OnCommand to Step, which moves the index and calls ShowPart to
 * refresh the view, the counter, the tick and the figures. The entries are the item's own
 * pointers, so the item must keep its parts while the dialog is in use.
 */
#include "job/takeoff/ViewDevelopDialog.h"

#include "core/Box2D.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ItemStruct.h"
#include "job/takeoff/DevelopmentView.h"
#include "patterns/base/Pattern.h"

namespace {

const DialogTemplate* DevelopTemplate()
{
    // Static, so the first call fills the template and later dialogs share it. New controls belong
    // inside the block, or each call would add them again.
    static DialogTemplate t;
    if (!t.Get()) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 330, 200, u"^2523");
        // This frame marks the place of the view: SetUpControls reads its rectangle and then hides
        // it.
        t.Item(DialogTemplate::StaticClass, SS_BLACKFRAME, 4, 4, 220, 176,
               ViewDevelopDialog::IdViewHost, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 230, 6, 40, 8, 0xFFFF, u"Width");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 272, 6, 54, 8, ViewDevelopDialog::IdWidth, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 230, 18, 40, 8, 0xFFFF, u"Height");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 272, 18, 54, 8, ViewDevelopDialog::IdHeight, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 230, 30, 40, 8, 0xFFFF, u"Area");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 272, 30, 54, 8, ViewDevelopDialog::IdArea, u"");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 230, 42, 40, 8, 0xFFFF, u"Part");
        t.Item(DialogTemplate::StaticClass, SS_LEFT, 272, 42, 54, 8, ViewDevelopDialog::IdCounter, u"");
        // Disabled because the tick reports the part's quantity and is not for the user to change.
        t.Item(DialogTemplate::ButtonClass, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 230, 56,
               96, 10, ViewDevelopDialog::IdNoQuantity, u"None made");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 4, 182, 50, 14,
               ViewDevelopDialog::IdPrevious, u"<<");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 58, 182, 50, 14,
               ViewDevelopDialog::IdNext, u">>");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 276, 182, 50, 14, IDOK,
               u"OK");
    }
    return &t;
}


void SetControlText(HWND dialog, int32_t id, const VokText& text)
{
    // wchar_t has 16 bits on Windows, so the cast changes the pointer's type and not the text.
    SetDlgItemTextW(dialog, id, reinterpret_cast<LPCWSTR>(text.CStr()));
}

} // namespace

ViewDevelopDialog::ViewDevelopDialog(Window* parent, ItemStruct* shown)
    : FormDialog(parent, DevelopTemplate(), true, true), item(shown), view(nullptr), index(0),
      count(0)
{
    SetPlacementName(u"View Developments");
    // The item's stored parts, as the update developed them; parts of a
    // locked material are not the item's to show.
    for (int32_t i = 0; item && i < item->storedParts.Count(); ++i) {
        StoredPart* stored = item->storedParts.Items()[i];
        if (!stored || stored->IsMaterialLocked())
            continue;
        // Both arrays grow together, so element i of unplanned belongs to entry i. Skipping a part
        // must therefore skip both inserts.
        entries.InsertAt(stored, -1);
        unplanned.InsertAt(stored->GetQuantity() > 0 ? 0 : 1, -1);
    }
    count = entries.Count();
}

ViewDevelopDialog::~ViewDevelopDialog() {}

LRESULT ViewDevelopDialog::SetUpControls(const WinMessage&)
{
    HWND host = GetDlgItem(m_handle, IdViewHost);
    RECT r = {0, 0, 100, 100};
    if (host) {
        GetWindowRect(host, &r);
        // GetWindowRect gives screen coordinates, but a child window is placed in its parent's
        // client area. The rectangle is mapped as two points.
        MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&r), 2);
    }
    if (host)
        ShowWindow(host, SW_HIDE);
    view = new DevelopmentView(this);
    // Raised above its sibling controls; the flags keep the position and size from CreateIn.
    if (view->CreateIn(m_handle, r))
        SetWindowPos(view->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowPart();
    return 1;
}

LRESULT ViewDevelopDialog::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    if (HIWORD(message.wParam) != BN_CLICKED)
        return 0;
    if (id == IdNext) {
        Step(1);
        return 1;
    }
    if (id == IdPrevious) {
        Step(-1);
        return 1;
    }
    return 0;
}

StoredPart* ViewDevelopDialog::ShownEntry() const
{
    return index >= 0 && index < entries.Count() ? entries.Items()[index] : nullptr;
}

Part* ViewDevelopDialog::ShownPart() const
{
    StoredPart* stored = ShownEntry();
    return stored ? stored->part : nullptr;
}

bool ViewDevelopDialog::IsUnplanned() const
{
    return index >= 0 && index < entries.Count() &&
           const_cast<DynArray<int32_t>&>(unplanned).At(index) != 0;
}

void ViewDevelopDialog::Step(int32_t by)
{
    // Also keeps the modulo below from dividing by zero.
    if (count <= 0)
        return;
    // Wraps at both ends. With 3 entries, a step of -1 from 0 gives -1 % 3 = -1, then 2; a step of
    // 1 from 2 gives 0. Adding count is needed because % keeps the negative sign.
    index = ((index + by) % count + count) % count;
    ShowPart();
}

bool ViewDevelopDialog::ShowPart()
{
    // Null for an entry without a part. The view, counter and tick are still updated, because they
    // follow the index; the figures need the part.
    Part* part = ShownPart();
    if (view)
        view->SetPart(part);
    counterText.Format(u" %i / %i", index + 1, count);
    if (m_handle) {
        SetControlText(m_handle, IdCounter, counterText);
        // Ticked for a part of which none is made.
        CheckDlgButton(m_handle, IdNoQuantity, IsUnplanned() ? BST_CHECKED : BST_UNCHECKED);
    }
    if (!part)
        return false;
    Box2D box;
    part->GetBounds(box, 0);
    VokText width, height, area;
    width.SetReal(box.Width(), 0, 1);
    height.SetReal(box.Height(), 0, 1);
    // Divided by a million, so 2,500,000 becomes 2.5; width and height go in unscaled.
    area.SetReal(part->GetArea() / 1e6, 0, 3);
    if (m_handle) {
        if (!part->name.IsEmpty())
            SetWindowTextW(m_handle, reinterpret_cast<LPCWSTR>(part->name.CStr()));
        SetControlText(m_handle, IdWidth, width);
        SetControlText(m_handle, IdHeight, height);
        SetControlText(m_handle, IdArea, area);
    }
    return true;
}
