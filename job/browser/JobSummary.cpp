/*
 * Adds up a job's totals and shows them as rows of label and value on a property page.
 * JobTotalsInfo holds the chosen columns and keeps them in a file; ComputeTotals evaluates them
 * through the column list's context, one object at a time. JobSummary keeps two parallel arrays of
 * child windows, one pair for each column there was at the last BuildRows. A change of the columns
 * must therefore be followed by BuildRows, which makes the windows, then has ShowTotals fill them
 * and LayOut place them.
 */
#include "job/browser/JobSummary.h"

#include <windows.h>

#include <new>

#include "app/Application.h"
#include "core/UiText.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "item/ItemStruct.h"
#include "item/JobItemObject.h"
#include "job/document/ManualNestJob.h"
#include "persist/StoreArchive.h"
#include "persist/StorableRegistry.h"
#include "reports/designers/EditCustomOrderList.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/DataDictionary.h"

namespace {

// Groups of (group, data id, shown), each headed by its caption text.
const int32_t kJobTotalsTable[] = {
    239, 0, 29, 1, 0, 140, 1, 0, 139, 1, 0, 231, 1, 0, 32, 1, 0, 141, 0, 0, 223, 0, 0, 224, 0,
    0, 222, 0, 0, 225, 0, 0, 221, 0, 0, 226, 0, 0, 260, 0, 0, 261, 0, -1,
    768, 1, 95, 1, 1, 296, 0, 1, 297, 0, -1,
    864, 2, 5040, 0, 2, 5041, 0, -1,
    -1};

// Holds just the frame and the button. The rows are made at run time by BuildRows, since their
// number follows the columns.
const DialogTemplate* JobSummaryTemplate()
{
    static DialogTemplate t;
    if (t.ItemCount() == 0) {
        t.Begin(WS_CHILD | DS_CONTROL | WS_CAPTION, 0, 276, 150, UiText(1654));
        t.Item(DialogTemplate::ButtonClass, BS_GROUPBOX, 4, 4, 268, 122, JobSummary::IdFrame, u"");
        t.Item(DialogTemplate::ButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 4, 132, 60, 14,
               JobSummary::IdCustomise, UiText(1772));
    }
    return &t;
}

} // namespace

// ---- the column set -----------------------------------------------------------------

JobTotalsInfo::JobTotalsInfo()
{
    // The job item prototypes go into the shared data dictionary before the default table, whose
    // entries name data ids, is turned into columns. The object can thus be used without a Load.
    JobItemObject::AddPrototypes(DataDictionary::Instance());
    columns.SetDefaultTable(kJobTotalsTable, 2);
    columns.ResetToDefaults();
}

JobTotalsInfo::~JobTotalsInfo() = default;

Storable* JobTotalsInfo::Create()
{
    return new (std::nothrow) JobTotalsInfo();
}

void JobTotalsInfo::RegisterStoredClass()
{
    // The column list and its columns are stored inside this object, so their classes are
    // registered too. The HasClass test below keeps a repeated call from registering this class
    // twice.
    CustomOrderList::RegisterStoredClass();
    ReportColumn::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &JobTotalsInfo::Create, ClassIdValue, u"JobTotalsInfo");
}

void JobTotalsInfo::Serialise(StoreArchive& archive)
{
    archive.TransferObject(&columns);
    archive.EndObject();
}

VokText JobTotalsInfo::FilePath()
{
    Application* app = *Application::Instance();
    if (!app || app->UserDataFolder().IsEmpty())
        return VokText();
    VokText path = app->UserDataFolder();
    path.EnsureLast(u'/', false);
    path += u"jtotals.vok";
    return path;
}

bool JobTotalsInfo::Load(const char16_t* path)
{
    const VokText file = path && *path ? VokText(path) : FilePath();
    bool read = false;
    if (!file.IsEmpty()) {
        StoreArchive archive(file.CStr(), StoreArchive::Reading, 1,
                             StoreArchive::ErrorNoFile | StoreArchive::ErrorEndOfFile, nullptr,
                             false, StoreArchive::TextModeDefault);
        if (archive.ErrorBits() == 0) {
            archive.ReadObjectHeader(false, false);
            if (archive.ErrorBits() == 0)
                Serialise(archive);
        }
        read = archive.ErrorBits() == 0;
        archive.CloseFile();
    }
    // A read that broke off may have left the list half filled, so the defaults replace it as a
    // whole.
    if (!read)
        columns.ResetToDefaults();
    return read;
}

bool JobTotalsInfo::Save(const char16_t* path)
{
    const VokText file = path && *path ? VokText(path) : FilePath();
    if (file.IsEmpty())
        return false;
    // The archive writes beside the file and replaces it when complete.
    StoreArchive archive(file.CStr(), StoreArchive::Writing, 1, 0, nullptr, false,
                         StoreArchive::TextModeDefault);
    if (archive.ErrorBits() != 0)
        return false;
    archive.WriteObject(this);
    // CloseFile runs before the bits are tested, so an error met while closing also makes the save
    // fail.
    return archive.CloseFile() && archive.ErrorBits() == 0;
}

// Goes through the sheets, the items and the job in turn, and each pass adds just to the columns
// of its own level. Totals match the columns by index: a sheet column in a job whose two sheets
// give 1.5 and 2 ends at 0 + 1.5 + 2 = 3.5. A column whose level has no objects stays 0.
void JobTotalsInfo::ComputeTotals(ManualNestJob& job, DynArray<double>& totals)
{
    totals.RemoveAll();
    columns.BindContext();
    ReportContext& context = columns.context;
    context.ResetForJob(&job);
    const int32_t count = columns.Count();
    for (int32_t i = 0; i < count; ++i)
        totals.InsertAt(0.0, -1);
    for (int32_t s = 0; s < job.sheetArchives.Count(); ++s) {
        Storable* sheet = job.sheetArchives.At(s);
        if (!sheet)
            continue;
        context.SetObject(sheet, 0);
        context.SetSheet(sheet);
        for (int32_t i = 0; i < count; ++i)
            if (columns.At(i)->summaryLevel == GroupSheets)
                totals.At(i) += columns.At(i)->GetValue(columns.At(i)->GetEntryIndex());
    }
    // Cleared so that the item columns are not evaluated against the last sheet.
    context.SetSheet(nullptr);
    for (int32_t n = 0; n < job.items.Count(); ++n) {
        ItemStruct* item = job.items.At(n);
        if (!item || item->IsExcludedInVariation(job.currentCostVariation))
            continue;
        context.SetObject(item, 0);
        for (int32_t i = 0; i < count; ++i)
            if (columns.At(i)->summaryLevel == GroupItems)
                totals.At(i) += columns.At(i)->GetValue(columns.At(i)->GetEntryIndex());
    }
    context.SetObject(&job, 0);
    for (int32_t i = 0; i < count; ++i)
        if (columns.At(i)->summaryLevel == GroupJob)
            totals.At(i) += columns.At(i)->GetValue(columns.At(i)->GetEntryIndex());
    context.SetObject(nullptr, 0);
}

// ---- the page ---------------------------------------------------------------------

JobSummary::JobSummary(PropertyDialog* dialog, ManualNestJob* job, JobTotalsInfo* totals)
    : PropertyPage(dialog, JobSummaryTemplate(), UiText(1654), nullptr), m_job(job),
      m_totals(totals)
{
}

JobSummary::~JobSummary() = default;

LRESULT JobSummary::SetUpControls(const WinMessage&)
{
    BuildRows();
    return 0;
}

// Both arrays are emptied along with the windows, so that LayOut and ShowTotals cannot use a dead
// handle.
void JobSummary::DestroyRows()
{
    for (int32_t i = 0; i < m_labels.Count(); ++i)
        ::DestroyWindow(m_labels.At(i));
    for (int32_t i = 0; i < m_values.Count(); ++i)
        ::DestroyWindow(m_values.At(i));
    m_labels.RemoveAll();
    m_values.RemoveAll();
}

void JobSummary::BuildRows()
{
    DestroyRows();
    if (!m_totals || !Handle())
        return;
    // Windows made with CreateWindowExW start with the system font, so the rows are given the
    // page's own.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
    for (int32_t i = 0; i < m_totals->columns.Count(); ++i) {
        // Row i has the ids 200 + 2i and the one after it: row 3 has 206 and 207. The windows
        // start hidden at a token size; LayOut sizes and shows them.
        HWND label = ::CreateWindowExW(0, u"STATIC", u"", WS_CHILD | SS_RIGHT, 0, 0, 10, 10,
                                     Handle(), reinterpret_cast<HMENU>(intptr_t(FirstRowId + 2 * i)),
                                     nullptr, nullptr);
        HWND value = ::CreateWindowExW(0, u"STATIC", u"", WS_CHILD | SS_LEFT, 0, 0, 10, 10,
                                     Handle(),
                                     reinterpret_cast<HMENU>(intptr_t(FirstRowId + 2 * i + 1)),
                                     nullptr, nullptr);
        SendMessageW(label, WM_SETFONT, WPARAM(font), 0);
        SendMessageW(value, WM_SETFONT, WPARAM(font), 0);
        m_labels.InsertAt(label, -1);
        m_values.InsertAt(value, -1);
    }
    ::InvalidateRect(Handle(), nullptr, TRUE);
    ShowTotals();
    LayOut();
}

void JobSummary::ShowTotals()
{
    if (!m_totals || !m_job)
        return;
    HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    DynArray<double> totals;
    m_totals->ComputeTotals(*m_job, totals);
    // The rows date from the last BuildRows and the totals from the columns as they are now, so
    // the smaller count sets the limit.
    for (int32_t i = 0; i < m_labels.Count() && i < totals.Count(); ++i) {
        ReportColumn* column = m_totals->columns.At(i);
        ::SetWindowTextW(m_labels.At(i), reinterpret_cast<const WCHAR*>(column->GetTitle().CStr()));
        ::SetWindowTextW(m_values.At(i),
                       reinterpret_cast<const WCHAR*>(column->FormatValue(totals.At(i), false).CStr()));
    }
    ::SetCursor(old);
}

void JobSummary::LayOut()
{
    if (!Handle())
        return;
    // Dialog units become pixels for the page's font. With base units of 8 by 16 pixels, 4 units
    // across give 8, 10 down give 20 and 4 down give 8.
    RECT units = {0, 0, 4, 10};
    ::MapDialogRect(Handle(), &units);
    const int32_t mx = units.right, rowHeight = units.bottom;
    RECT unitsY = {0, 0, 4, 4};
    ::MapDialogRect(Handle(), &unitsY);
    const int32_t my = unitsY.bottom;
    RECT page;
    ::GetClientRect(Handle(), &page);
    HWND button = ::GetDlgItem(Handle(), IdCustomise);
    RECT b;
    ::GetWindowRect(button, &b);
    const int32_t bw = b.right - b.left, bh = b.bottom - b.top;
    ::MoveWindow(button, mx, page.bottom - my - bh, bw, bh, TRUE);
    const RECT frame = {mx, my, page.right - mx, page.bottom - my - bh - my};
    ::MoveWindow(::GetDlgItem(Handle(), IdFrame), frame.left, frame.top, frame.right - frame.left,
               frame.bottom - frame.top, TRUE);
    // Labels and values share the frame's width around its middle. With those sizes, a page of 400
    // by 300 and a button 28 high, the frame runs from 8 to 392 across and 8 to 256 down; labels
    // take 16 to 196 and values 204 to 384.
    const int32_t middle = (frame.left + frame.right) / 2;
    int32_t top = frame.top + rowHeight;
    for (int32_t i = 0; i < m_labels.Count(); ++i) {
        // A row that would pass the frame's lower margin is hidden. In the same example the tops
        // are 28, 52, 76 and so on: the ninth row, at 220, ends at 240 within the limit of 248,
        // but the tenth would end at 264.
        const bool fits = top + rowHeight <= frame.bottom - my;
        ::MoveWindow(m_labels.At(i), frame.left + mx, top, middle - mx / 2 - frame.left - mx,
                   rowHeight, TRUE);
        ::MoveWindow(m_values.At(i), middle + mx / 2, top, frame.right - mx - middle - mx / 2,
                   rowHeight, TRUE);
        ::ShowWindow(m_labels.At(i), fits ? SW_SHOW : SW_HIDE);
        ::ShowWindow(m_values.At(i), fits ? SW_SHOW : SW_HIDE);
        top += rowHeight + my / 2;
    }
}

LRESULT JobSummary::OnMessage(const WinMessage& message)
{
    if (message.message == WM_SIZE && Handle()) {
        // The base class handles the size first, so that LayOut has the last word on where the
        // controls go.
        LRESULT result = PropertyPage::OnMessage(message);
        LayOut();
        return result;
    }
    if (message.message == WM_COMMAND && LOWORD(message.wParam) == IdCustomise &&
        HIWORD(message.wParam) == BN_CLICKED) {
        Customise();
        return 0;
    }
    return PropertyPage::OnMessage(message);
}

// Computes anew when the page comes to the front, so that changes made to the job on another page
// show.
int32_t JobSummary::OnSetActive(int32_t)
{
    ShowTotals();
    return 1;
}

bool JobSummary::Customise()
{
    if (!m_totals)
        return false;
    m_totals->columns.BindContext();
    StandardPropertyDialog editor(this, UiText(2283), 0, true, true, u"Customise Job Summary");
    editor.SetMinimumSize(SIZE{246, 148});
    editor.SetExtraButton(UiText(1604));
    editor.AddPage(new EditCustomOrderList(&editor, &m_totals->columns, nullptr, true, true), 0);
    const bool accepted = editor.Run(true) && editor.AllPagesAccepted();
    if (accepted) {
        m_totals->Save();
        // The number and order of the columns may have changed, so the windows are made again;
        // ShowTotals alone would just refill the old rows.
        BuildRows();
    }
    return accepted;
}
