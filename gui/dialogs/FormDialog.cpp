// FormDialog: the data cycle of a dialog's controls (load, check, store),
// the accepted and modified flags, and row compaction.

#include "gui/dialogs/FormDialog.h"

#include <windows.h>

#include "gui/controls/Control.h"
#include "gui/dataviews/DataStore.h"
#include "gui/window/StdSize.h"
#include "gui/window/VokMessages.h"

namespace {

bool FormSameText(const char16_t* a, const char16_t* b)
{
    return lstrcmpiW(reinterpret_cast<const WCHAR*>(a), reinterpret_cast<const WCHAR*>(b)) == 0;
}

bool FormSystemClassIs(HWND window, const char16_t* name)
{
    // The buffer starts zeroed and one place is kept for the terminator. If the name cannot be
    // read it stays empty and does not match "STATIC".
    WCHAR className[64] = {};
    GetClassNameW(window, className, 63);
    return FormSameText(reinterpret_cast<const char16_t*>(className), name);
}

// A static control: by the object's class name text, else the system class.
bool FormIsStatic(HWND window)
{
    Window* object = Window::FromHandle(window);
    if (object)
        return FormSameText(object->ClassName().CStr(), u"STATIC");
    return FormSystemClassIs(window, u"STATIC");
}

BOOL CALLBACK FormCollectChild(HWND window, LPARAM list)
{
    // Index -1 appends, so the list keeps the order of enumeration; returning TRUE lets the
    // enumeration go on.
    reinterpret_cast<DynArray<HWND>*>(list)->InsertAt(window, -1);
    return TRUE;
}

RECT FormClientRectOf(Window* dialog, HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    POINT a = {r.left, r.top};
    POINT b = {r.right, r.bottom};
    a = dialog->ScreenToClient(a);
    b = dialog->ScreenToClient(b);
    RECT out = {a.x, a.y, b.x, b.y};
    return out;
}

// Moves a window of the dialog vertically by dy pixels, keeping the size rule
// of its object in step.
void FormMoveWindow(Window* dialog, HWND window, int32_t dy)
{
    Window* object = Window::FromHandle(window);
    StdSize* sizer = object ? object->GetSizer() : nullptr;
    // A standard sizer keeps a rectangle of its own. If it were not shifted too, the next layout
    // would put the window back where it was. An unset rectangle has nothing to shift.
    if (sizer && sizer->Kind() == SizerKindStd) {
        RECT r = sizer->Rect();
        if (r.left != SizerUnset) {
            OffsetRect(&r, 0, dy);
            sizer->SetRect(r);
        }
    }
    RECT r = FormClientRectOf(dialog, window);
    MoveWindow(window, r.left, r.top + dy, r.right - r.left, r.bottom - r.top, FALSE);
    // A layout rule takes its base from the moved window again.
    if (sizer && sizer->Kind() == SizerKindLayout)
        sizer->GetRect();
}

int FormCompareRows(const DialogRow* a, const DialogRow* b)
{
    return a->rect.top < b->rect.top ? -1 : a->rect.top > b->rect.top ? 1 : 0;
}

} // namespace

FormDialog::FormDialog(Window* parent, const ResourceRef& dialogTemplate, bool handlesOk,
                       bool handlesCancel)
    : DialogFrame(parent, dialogTemplate, handlesOk, handlesCancel), m_accepted(0),
      m_modified(0)
{
}

FormDialog::FormDialog(Window* parent, const DialogTemplate* dialogTemplate, bool handlesOk,
                       bool handlesCancel)
    : DialogFrame(parent, dialogTemplate, handlesOk, handlesCancel), m_accepted(0),
      m_modified(0)
{
}

FormDialog::~FormDialog()
{
}

// ---------------------------------------------------------------------------
// The data cycle

DataStore* FormDialog::StoreOf(Window* window)
{
    // A window can be a data control without being a Control; the cast then finds its DataStore
    // side and gives null if it has none.
    if (!window || !window->IsDataControl())
        return nullptr;
    Control* control = Control::FromWindow(window);
    if (control)
        return control;
    return dynamic_cast<DataStore*>(window);
}

// Whether the dialog checks (and so stores) the data control on OK.
static bool FormTakesPart(Window* window)
{
    // A Control answers for itself. Any other window must be enabled, and unless its class is
    // EDITBOX it must not carry the read-only style. One without a handle has no style to ask and
    // takes part.
    Control* control = Control::FromWindow(window);
    if (control)
        return control->TakesPartInChecks();
    if (!window->IsEnabled())
        return false;
    if (FormSameText(window->ClassName().CStr(), u"EDITBOX"))
        return true;
    HWND handle = window->Handle();
    return !handle || !(GetWindowLongW(handle, GWL_STYLE) & ES_READONLY);
}

Window* FormDialog::LoadControls()
{
    // Goes on after a failure, so every data control shows its value. Disabled and read-only
    // controls are checked here as well, unlike in FindInvalidField.
    Window* firstInvalid = nullptr;
    for (int32_t i = 0; i < ChildCount(); ++i) {
        Window* child = Child(i);
        DataStore* store = StoreOf(child);
        if (!store)
            continue;
        store->Load();
        if (!store->Validate() && !firstInvalid)
            firstInvalid = child;
    }
    return firstInvalid;
}

Window* FormDialog::FindInvalidField()
{
    // Stops at the first refusal in child order, which is also the control that Accept will focus.
    for (int32_t i = 0; i < ChildCount(); ++i) {
        Window* child = Child(i);
        DataStore* store = StoreOf(child);
        if (!store || !FormTakesPart(child))
            continue;
        if (!store->Validate())
            return child;
    }
    return nullptr;
}

Window* FormDialog::ValidateControls()
{
    // Checking is finished before any saving starts. If field A passes and field B fails, a single
    // pass would already have stored A by the time B was refused.
    Window* refused = FindInvalidField();
    if (refused)
        return refused;
    // Only what was checked is stored: a disabled or read-only control never
    // writes a value that nobody checked.
    for (int32_t i = 0; i < ChildCount(); ++i) {
        Window* child = Child(i);
        DataStore* store = StoreOf(child);
        if (store && FormTakesPart(child))
            store->Save();
    }
    return nullptr;
}

int32_t FormDialog::Accept()
{
    Window* refused = ValidateControls();
    if (refused) {
        // Flashing can take the activation away (it toggles the caption), so
        // the focus is placed after it.
        Flash(MB_ICONERROR);
        refused->SetFocus(true, false);
        return 1;
    }
    // Reached only once all checked controls are stored, so the flag is not set by a refused
    // attempt.
    m_accepted = 1;
    return 0;
}

LRESULT FormDialog::OnMessage(const WinMessage& message)
{
    // The placement is saved before the base class handles the close, while the window still has
    // its position. The message then goes on as usual.
    if (message.message == WM_CLOSE) {
        SavePlacement();
    } else if (message.message == VokMsgModified) {
        // Answered here and not passed on to the base class.
        m_modified = 1;
        return 1;
    }
    return DialogFrame::OnMessage(message);
}

// ---------------------------------------------------------------------------
// Row compaction

int32_t FormDialog::CompactRows(bool resize)
{
    // Works in stages: undo an earlier compaction, group the visible children into rows, sort the
    // rows from top to bottom, then hide each row with nothing usable in it and pull up the rows
    // below. The undo has to come first, because windows still hidden by an earlier run would fail
    // the visibility test and drop out of the rows.
    if (!m_handle)
        return 0;
    if (m_rows.applied) {
        // Put the rows back; the dialog keeps its current height, which the
        // new compaction corrects by the difference only.
        for (int32_t i = 0; i < m_rows.rows.Count(); ++i) {
            DialogRow* row = m_rows.rows.At(i);
            // The shift is the distance the row was moved up, so adding it moves the row down to
            // its old place.
            for (int32_t k = 0; row->shift && k < row->windows.Count(); ++k)
                FormMoveWindow(this, row->windows.At(k), row->shift);
            for (int32_t k = 0; row->hidden && k < row->windows.Count(); ++k)
                ShowWindow(row->windows.At(k), SW_SHOWNORMAL);
        }
        m_rows.Clear();
    }

    // Collect the windows that take part.
    DynArray<HWND> windows;
    EnumChildWindows(m_handle, FormCollectChild, reinterpret_cast<LPARAM>(&windows));
    for (int32_t i = 0; i < windows.Count(); ++i) {
        HWND window = windows.At(i);
        // Only the dialog's own children: deeper windows move with their parent.
        if (GetParent(window) != m_handle)
            continue;
        uint32_t style = uint32_t(GetWindowLongW(window, GWL_STYLE));
        if (!(style & WS_CHILD) || !(style & WS_VISIBLE))
            continue;
        WINDOWPLACEMENT placement;
        placement.length = sizeof(placement);
        if (GetWindowPlacement(window, &placement) && placement.showCmd == SW_HIDE)
            continue;
        Window* object = Window::FromHandle(window);
        if (object) {
            if (object->Parent() != this)
                continue;
            // FormMoveWindow keeps only these two kinds of sizer in step, so windows with any
            // other kind are left out of the rows.
            StdSize* sizer = object->GetSizer();
            if (sizer && sizer->Kind() != SizerKindStd && sizer->Kind() != SizerKindLayout)
                continue;
        }
        RECT rect = FormClientRectOf(this, window);

        // A window around whole rows (a group frame) gathers them.
        DialogRow* gathering = nullptr;
        // The first row found inside the window becomes the gathering row and takes its rectangle;
        // later ones hand over their windows and are removed. A frame from 0 to 100 around rows
        // 10-30 and 40-60 leaves one row 0-100 with the windows of both. After a removal r stays
        // put, because the next row has moved into that index.
        for (int32_t r = 0; r < m_rows.rows.Count();) {
            DialogRow* row = m_rows.rows.At(r);
            bool inside = row->rect.left >= rect.left && row->rect.right <= rect.right &&
                          row->rect.top >= rect.top && row->rect.bottom <= rect.bottom;
            if (!inside) {
                ++r;
                continue;
            }
            if (!gathering) {
                gathering = row;
                row->rect = rect;
                row->windows.InsertAt(window, 0);
                ++r;
            } else {
                for (int32_t k = 0; k < row->windows.Count(); ++k)
                    gathering->windows.InsertAt(row->windows.At(k), -1);
                m_rows.rows.RemoveAt(r, true);
            }
        }
        if (gathering)
            continue;
        DialogRow* joined = nullptr;
        // Windows belong to one row when their vertical ranges overlap or touch. With a row at
        // 10-30, a window at 30-45 joins and stretches it to 10-45, while one starting at 31 opens
        // a new row.
        for (int32_t r = 0; r < m_rows.rows.Count(); ++r) {
            DialogRow* row = m_rows.rows.At(r);
            if (rect.bottom < row->rect.top || rect.top > row->rect.bottom)
                continue;
            joined = row;
            break;
        }
        if (joined) {
            if (rect.top < joined->rect.top)
                joined->rect.top = rect.top;
            if (rect.bottom > joined->rect.bottom)
                joined->rect.bottom = rect.bottom;
            joined->windows.InsertAt(window, -1);
        } else {
            DialogRow* row = new DialogRow;
            row->rect = rect;
            row->windows.InsertAt(window, -1);
            m_rows.rows.InsertAt(row, -1);
        }
    }

    // Sort by top (insertion sort keeps equal rows in order).
    for (int32_t i = 1; i < m_rows.rows.Count(); ++i) {
        for (int32_t k = i; k > 0; --k) {
            DialogRow* a = m_rows.rows.At(k - 1);
            DialogRow* b = m_rows.rows.At(k);
            if (FormCompareRows(a, b) <= 0)
                break;
            m_rows.rows.At(k - 1) = b;
            m_rows.rows.At(k) = a;
        }
    }

    int32_t sum = 0;
    // Starts as true because no usable row has been seen yet; it means that no such row was kept
    // since the last separator.
    bool afterSeparator = true;
    int32_t count = m_rows.rows.Count();
    for (int32_t i = 0; i < count; ++i) {
        DialogRow* row = m_rows.rows.At(i);
        bool keep = false;
        bool separator = false;
        if (row->windows.Count() == 1) {
            HWND only = row->windows.At(0);
            uint32_t style = uint32_t(GetWindowLongW(only, GWL_STYLE));
            int32_t height = row->rect.bottom - row->rect.top;
            int32_t width = row->rect.right - row->rect.left;
            // A separator is a lone static with one of these style bits that is less than 4 pixels
            // high and more than 4 wide.
            separator = FormIsStatic(only) && (style & 0x12) && height < 4 && width > 4;
        }
        if (separator) {
            // A separator with no kept row since the previous one is dropped. For line, disabled
            // row, line, the first line stays as row 0, the flag is still true at the second, and
            // so only one line remains.
            keep = i == 0 || !afterSeparator;
            afterSeparator = true;
        } else if (row->windows.Count() == 1) {
            // A window alone in its row counts by its enabled state only, so an enabled label on
            // its own keeps its row.
            keep = IsWindowEnabled(row->windows.At(0)) != FALSE;
        } else {
            // In a shared row a static does not count: a label beside a disabled edit must not
            // hold the row open. A window without an object also needs a positive control id.
            for (int32_t k = 0; k < row->windows.Count() && !keep; ++k) {
                HWND window = row->windows.At(k);
                if (!IsWindowEnabled(window))
                    continue;
                Window* object = Window::FromHandle(window);
                if (object)
                    keep = !FormSameText(object->ClassName().CStr(), u"STATIC");
                else
                    keep = GetDlgCtrlID(window) > 0 && !FormSystemClassIs(window, u"STATIC");
            }
        }
        if (!separator && keep)
            afterSeparator = false;
        if (keep)
            continue;
        for (int32_t k = 0; k < row->windows.Count(); ++k)
            ShowWindow(row->windows.At(k), SW_HIDE);
        row->hidden = 1;
        int32_t gap;
        if (i + 1 < count) {
            // Measured from top to top, so the space between the rows goes too. With tops 10, 40
            // and 70 and the first two rows hidden, the first gap of 30 moves the others to 10 and
            // 40. The second gap is again 40 - 10 = 30, which brings the third row to 10 with a
            // shift of 60. This works because the rectangles are updated along with the windows.
            gap = m_rows.rows.At(i + 1)->rect.top - row->rect.top;
            for (int32_t n = i + 1; n < count; ++n) {
                DialogRow* next = m_rows.rows.At(n);
                next->shift += gap;
                next->rect.top -= gap;
                next->rect.bottom -= gap;
                for (int32_t k = 0; k < next->windows.Count(); ++k)
                    FormMoveWindow(this, next->windows.At(k), -gap);
            }
        } else {
            // The last row has no next top to measure to, so only its own height is counted.
            gap = row->rect.bottom - row->rect.top;
        }
        sum += gap;
    }

    if (resize) {
        // The dialog is still shorter by what an earlier run took. If that was 30 and the sum is
        // now 50, it shrinks by 20 more; if the sum is now 0, the change is -30 and it grows back.
        int32_t change = sum - m_rows.resizedShift;
        if (change != 0) {
            RECT rect = GetScreenRect();
            rect.bottom -= change;
            SetPosition(rect, true, true);
        }
        m_rows.resizedShift = sum;
    }
    m_rows.totalShift += sum;
    m_rows.applied = 1;
    // Runs after all moves and the resize, so the sizer works from the final positions.
    if (m_sizer)
        m_sizer->LayoutChildren();
    return sum;
}

void FormDialog::RestoreRows(bool resize)
{
    if (!m_rows.applied)
        return;
    for (int32_t i = 0; i < m_rows.rows.Count(); ++i) {
        DialogRow* row = m_rows.rows.At(i);
        // A row that was neither moved nor hidden is already in place. For the others the shift
        // holds the total of all gaps above, so one move is enough and the order of the rows does
        // not matter.
        if (!row->shift && !row->hidden)
            continue;
        row->rect.top += row->shift;
        row->rect.bottom += row->shift;
        for (int32_t k = 0; k < row->windows.Count(); ++k) {
            HWND window = row->windows.At(k);
            if (row->shift)
                FormMoveWindow(this, window, row->shift);
            if (row->hidden)
                ShowWindow(window, SW_SHOWNORMAL);
        }
        row->shift = 0;
        row->hidden = 0;
    }
    // Only what the compaction took from the dialog is given back.
    if (resize && m_rows.resizedShift != 0 && m_handle) {
        RECT rect = GetScreenRect();
        rect.bottom += m_rows.resizedShift;
        SetPosition(rect, true, true);
        m_rows.resizedShift = 0;
    }
    m_rows.Clear();
}

void FormDialog::SetRowShown(HWND window, bool show)
{
    for (int32_t i = 0; i < m_rows.rows.Count(); ++i) {
        DialogRow* row = m_rows.rows.At(i);
        // Matches the exact window handle; a window that is in no row changes nothing.
        if (row->windows.Find(window) < 0)
            continue;
        for (int32_t k = 0; k < row->windows.Count(); ++k)
            ShowWindow(row->windows.At(k), show ? SW_SHOW : SW_HIDE);
        // Only visibility changes: no row moves and the shift stays. Recording the state lets
        // RestoreRows and the next CompactRows show a row that was hidden this way.
        row->hidden = show ? 0 : 1;
    }
}

void FormDialog::ShowRowOf(HWND window)
{
    SetRowShown(window, true);
}

void FormDialog::HideRowOf(HWND window)
{
    SetRowShown(window, false);
}
