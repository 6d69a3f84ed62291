#include "job/takeoff/ViewDevelopDialog.h"

#include "core/Box2D.h"
#include "geometry/flat/Part.h"
#include "gui/dialogs/DialogTemplate.h"
#include "item/ItemStruct.h"
#include "job/takeoff/DevelopmentView.h"
#include "patterns/base/Pattern.h"

namespace {

const DialogTemplate* DevelopTemplate()
{
    static DialogTemplate t;
    if (!t.Get()) {
        t.Begin(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 330, 200, u"^2523");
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
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 4, 182, 50, 14,
               ViewDevelopDialog::IdPrevious, u"<<");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 58, 182, 50, 14,
               ViewDevelopDialog::IdNext, u">>");
        t.Item(DialogTemplate::ButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 276, 182, 50, 14, IDOK,
               u"OK");
    }
    return &t;
}

DynPtrArray<Part>* PartsOf(ItemStruct* item)
{
    return item && item->pattern ? item->pattern->parts : nullptr;
}

void SetControlText(HWND dialog, int32_t id, const VokText& text)
{
    SetDlgItemTextW(dialog, id, reinterpret_cast<LPCWSTR>(text.CStr()));
}

} // namespace

ViewDevelopDialog::ViewDevelopDialog(Window* parent, ItemStruct* shown)
    : FormDialog(parent, DevelopTemplate(), true, true), item(shown), view(nullptr), index(0),
      count(0)
{
    SetPlacementName(u"View Developments");
    DynPtrArray<Part>* parts = PartsOf(item);
    count = parts ? parts->Count() : 0;
}

ViewDevelopDialog::~ViewDevelopDialog() {}

LRESULT ViewDevelopDialog::SetUpControls(const WinMessage&)
{
    HWND host = GetDlgItem(m_handle, IdViewHost);
    RECT r = {0, 0, 100, 100};
    if (host) {
        GetWindowRect(host, &r);
        MapWindowPoints(nullptr, m_handle, reinterpret_cast<POINT*>(&r), 2);
    }
    if (host)
        ShowWindow(host, SW_HIDE);
    view = new DevelopmentView(this);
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

Part* ViewDevelopDialog::ShownPart() const
{
    DynPtrArray<Part>* parts = PartsOf(item);
    return parts && index >= 0 && index < parts->Count() ? parts->At(index) : nullptr;
}

void ViewDevelopDialog::Step(int32_t by)
{
    if (count <= 0)
        return;
    index = ((index + by) % count + count) % count;
    ShowPart();
}

bool ViewDevelopDialog::ShowPart()
{
    Part* part = ShownPart();
    if (view)
        view->SetPart(part);
    counterText.Format(u" %i / %i", index + 1, count);
    if (m_handle)
        SetControlText(m_handle, IdCounter, counterText);
    if (!part)
        return false;
    Box2D box;
    part->GetBounds(box, 0);
    VokText width, height, area;
    width.SetReal(box.Width(), 0, 1);
    height.SetReal(box.Height(), 0, 1);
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
