/*
 * Shows a connector's draw bands in a grid and applies edits to m_working, a copy of its drawSpec.
 * m_columns translates a grid column into the value number that ValueAt and SetValueAt take, and
 * FillGrid rebuilds it along with the rows. Each change to the bands is followed by FillGrid,
 * which ends in SelectRows and so in RefreshCommands, keeping the grid, selection and toolbar in
 * step. Toolbar, context menu and keys lead to the same row methods, which check m_readOnly
 * themselves before changing a band. Accept sorts first, because the duplicate search compares
 * neighbouring rows only, and then writes the copy back.
 */
#include "database/EditConnDrawSpec.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "app/Application.h"
#include "app/Clipboard.h"
#include "app/ResourceTexts.h"
#include "core/UiText.h"
#include "core/VokLocale.h"
#include "database/ConnectorInfo.h"
#include "database/VokDatabase.h"
#include "gui/controls/Button.h"
#include "gui/controls/StaticText.h"
#include "gui/dialogs/EditPrompt.h"
#include "gui/dialogs/MessageBoxCall.h"
#include "gui/menus/ToolBar.h"
#include "gui/resources/VokResources.h"
#include "gui/views/GridEditSupport.h"
#include "gui/views/ListView.h"
#include "gui/window/ChildRect.h"
#include "gui/window/StdSize.h"

namespace {

// Column order of the grid.
const int32_t kColumnOrder[10] = {1, 2, 9, 3, 10, 4, 5, 8, 6, 7};

// Units, decimals and tolerance are read from the current database at each use and not stored in
// the dialog, so a database must be current while the dialog is in use.
SetupInfo& DrawSpecSetup()
{
    return VokDatabase::Get()->setup;
}

// Limits the configured number of decimals to the range 0 to max: with a max of 3, a setting of 5
// gives 3 and a setting of -1 gives 0.
int32_t DrawSpecDecimals()
{
    int32_t n = 0;
    int32_t max = 0;
    DrawSpecSetup().GetDecimalPlaces(n, max);
    return n < 0 ? 0 : n > max ? max : n;
}

// Cuts a line at the separator; separators inside double quotes stay.
void SplitFields(const VokText& line, char16_t separator, DynArray<VokText>& fields)
{
    // The quotes themselves are dropped from the field, so with a comma as separator the line
    // "1,5", 20 with quotes around 1,5 gives the two fields 1,5 and 20.
    VokText field;
    bool quoted = false;
    // Testing p as well as *p lets a text without a buffer pass as an empty line.
    for (const char16_t* p = line.CStr(); p && *p; ++p) {
        if (*p == u'"') {
            quoted = !quoted;
            continue;
        }
        if (*p == separator && !quoted) {
            field.Trim();
            fields.InsertAt(field, -1);
            field = VokText();
            continue;
        }
        field.AppendChar(*p);
    }
    field.Trim();
    // An empty last field is not added, while empty fields before a separator are. CopyText ends
    // each line with a separator and a space, so "100, 200, " comes back as two fields and not
    // three, and a blank line gives none.
    if (!field.IsEmpty())
        fields.InsertAt(field, -1);
}

} // namespace

EditConnDrawSpec::EditConnDrawSpec(Window* parent, ConnectorInfo* connector, bool readOnly)
    : FormDialog(parent, ResourceRef(IDD_EDIT_CONN_DRAW_SPEC, GetGuiResourceModule().CStr()),
                 true, true),
      m_connector(connector), m_readOnly(readOnly), m_working(-1), m_toolBar(nullptr),
      m_grid(nullptr), m_sort(nullptr)
{
    if (connector)
        m_working.Assign(connector->drawSpec);
    SetPlacementName(u"Edit Connector Draw Specification");
    // The controls do not exist yet, so this call only works out m_columns from the connector's
    // shape and style. SetUpControls calls it again to fill the real grid.
    FillGrid(false);
}

EditConnDrawSpec::~EditConnDrawSpec() = default;

// Decides which columns exist, since FillGrid leaves out a value whose caption is 0. For a round
// connector with style 1 the columns are 1, 9, 3, 4, 5, 8, 6, 7; with style 3 or higher, 6 and 7
// go too. Shapes other than round and oval show 1, 2, 3, 4, 5, 6, 7, with 10 after 3 when the
// style is 5.
int32_t EditConnDrawSpec::CaptionOf(const ConnectorInfo* connector, int32_t n)
{
    if (!connector)
        return 0;
    const int32_t style = connector->drawStyle;
    const int32_t shape = connector->shape;
    if (shape == ConnectorInfo::ShapeRound || shape == ConnectorInfo::ShapeOval) {
        const bool plain = style < 3;
        switch (n) {
        case 1: return shape == ConnectorInfo::ShapeRound ? 76 : 50;
        // A round connector has no second limit, so value 2 gets no column; FindDuplicateRows
        // leaves it out of the comparison for the same reason.
        case 2: return shape == ConnectorInfo::ShapeRound ? 0 : 1;
        case 3: return 5295;
        case 4: return plain ? 5296 : 4986;
        case 5: return plain ? 5297 : 4985;
        case 6: return plain ? 5298 : 0;
        case 7: return plain ? 5299 : 0;
        case 8: return plain ? 5300 : 5341;
        case 9: return 1047;
        default: return 0;
        }
    }
    switch (n) {
    case 1: return 4177;
    case 2: return 4178;
    case 3: return 153;
    case 4: return style == 5 ? 9514 : 5291;
    case 5: return style == 5 ? 120 : 5292;
    case 6: return style == 5 ? 10 : style == 2 ? 5339 : 5293;
    case 7: return style == 5 ? 9515 : style == 2 ? 1047 : 5294;
    case 10: return style == 5 ? 193 : 0;
    default: return 0;
    }
}

// The masks 0, 15, 5 and 10 have texts of their own; other masks are put together from the bits
// set. Mask 3 gives texts 1189 and 1352 joined by "+". Bits above 8 add nothing.
VokText EditConnDrawSpec::SideMaskText(int32_t mask)
{
    switch (mask) {
    case 0: return VokText(UiText(38));
    case 15: return VokText(UiText(2026));
    case 5: return VokText(UiText(2593));
    case 10: return VokText(UiText(2592));
    default: break;
    }
    const int32_t bits[4] = {1, 2, 4, 8};
    const int32_t texts[4] = {1189, 1352, 1191, 1353};
    VokText text;
    for (int32_t i = 0; i < 4; ++i) {
        if (!(mask & bits[i]))
            continue;
        if (!text.IsEmpty())
            text += u"+";
        text += UiText(texts[i]);
    }
    return text;
}

// A row outside the list or an empty entry reads as 0, so callers need no check of their own.
double EditConnDrawSpec::ValueAt(int32_t row, int32_t n) const
{
    if (row < 0 || row >= m_working.rules.Count())
        return 0;
    const SpecCauseEffect* band = m_working.rules.Items()[row];
    return band ? band->ValueOf(n) : 0.0;
}

// Changes the working copy only. The grid shows the new value after the next FillGrid; a row out
// of range or a read-only dialog leaves the copy untouched.
void EditConnDrawSpec::SetValueAt(int32_t row, int32_t n, double value)
{
    if (m_readOnly || row < 0 || row >= m_working.rules.Count())
        return;
    if (SpecCauseEffect* band = m_working.rules.At(row))
        band->ValueOf(n) = value;
}

// ---- selection -----------------------------------------------------------------

int32_t EditConnDrawSpec::GetSelectedRows(DynArray<int32_t>& rows) const
{
    return m_selection.Get(m_grid, RowCount(), false, rows);
}

// Also refreshes the toolbar, because Cut, Copy and Delete depend on whether a row is selected.
void EditConnDrawSpec::SelectRows(const DynArray<int32_t>& rows)
{
    m_selection.Set(m_grid, RowCount(), rows);
    RefreshCommands();
}

// ---- grid ------------------------------------------------------------------------

void EditConnDrawSpec::FillGrid(bool keepSelection)
{
    // The selection has to be read before the grid is emptied, as deleting the items would lose
    // it.
    DynArray<int32_t> before;
    GetSelectedRows(before);
    {
        // The inner block ends the life of the pause before the selection is set below.
        GridRedrawPause pause(m_grid);
        const bool live = pause.Live();
        if (live) {
            m_grid->DeleteAllItems(false);
            // Columns go from the last to the first, so the remaining indexes do not shift.
            while (m_grid->GetColumnCount() > 0)
                m_grid->DeleteColumn(m_grid->GetColumnCount() - 1);
        }

        // Rebuilt even when the grid is not live, because PasteText and CopyText map fields
        // through m_columns without touching the grid.
        m_columns.RemoveAll();
        for (int32_t n : kColumnOrder) {
            const int32_t caption = CaptionOf(m_connector, n);
            if (caption == 0)
                continue;
            if (live)
                m_grid->InsertColumn(m_columns.Count(), UiText(caption), LVCFMT_RIGHT, 70);
            // The position in m_columns equals the grid column just inserted. The two must grow
            // together, or EditCell would change a different value from the one clicked.
            m_columns.InsertAt(n, -1);
        }

        if (live) {
            const bool imperial = DrawSpecSetup().IsImperial();
            const int32_t decimals = DrawSpecDecimals();
            for (int32_t row = 0; row < RowCount(); ++row) {
                int32_t at = -1;
                for (int32_t c = 0; c < m_columns.Count(); ++c) {
                    const int32_t n = m_columns.At(c);
                    const double value = ValueAt(row, n);
                    VokText text;
                    // Value 10 is a side mask stored as a double, so it is shown as words and not
                    // as a length.
                    if (n == 10)
                        text = SideMaskText(int32_t(value));
                    else if (imperial)
                        text.SetFeetInches(value, 0, decimals, false, true, true);
                    else
                        text.SetReal(value, decimals, decimals);
                    // The first column creates the item; the others are subitems and need the
                    // index that InsertItem returned.
                    if (c == 0)
                        at = m_grid->InsertItem(new ListViewItem(m_grid, text, -1, nullptr));
                    else if (at >= 0)
                        m_grid->SetItemText(at, c, text.CStr());
                }
            }
        }
    }

    // With nothing selected before, the first row is selected, whatever keepSelection says.
    // Otherwise the old rows return only when asked for and the dialog can change. They are kept
    // as row numbers, so after a sort the same positions are selected, not necessarily the same
    // bands.
    DynArray<int32_t> after;
    if (before.Count() == 0 && RowCount() > 0)
        after.InsertAt(0, -1);
    else if (keepSelection && !m_readOnly)
        after = before;
    SelectRows(after);
}

// Reorders the band pointers in place, by value 1 and then by value 2. First limits closer than
// the tolerance count as equal: with a tolerance of 0.1, the band 100.05 x 200 comes before 100 x
// 300. The stable sort leaves bands with equal limits in their earlier order.
void EditConnDrawSpec::SortBands()
{
    const int32_t count = m_working.rules.Count();
    if (count < 2)
        return;
    const double t = DrawSpecSetup().GetTolerance();
    SpecCauseEffect** items = m_working.rules.Items();
    std::stable_sort(items, items + count, [t](const SpecCauseEffect* a, const SpecCauseEffect* b) {
        const double a1 = a->ValueOf(1);
        const double b1 = b->ValueOf(1);
        if (std::fabs(a1 - b1) >= t)
            return a1 < b1;
        return a->ValueOf(2) < b->ValueOf(2);
    });
}

void EditConnDrawSpec::SortRows()
{
    SortBands();
    FillGrid(true);
}

void EditConnDrawSpec::AddRow()
{
    if (m_readOnly)
        return;
    // Sorting comes before the new band is added. Its zero limits would otherwise take it to the
    // top, away from the last row that is selected below; it moves to its place at the next sort.
    SortBands();
    SpecCauseEffect* band = m_working.AddRule(-1);
    if (band) {
        band->ValueOf(1) = 0.0;
        band->ValueOf(2) = 0.0;
    }
    FillGrid(false);
    DynArray<int32_t> last;
    last.InsertAt(RowCount() - 1, -1);
    SelectRows(last);
}

// ---- clipboard ---------------------------------------------------------------------

void EditConnDrawSpec::ClipboardCharacters(char16_t& decimal, char16_t& separator) const
{
    if (Application::UseRegionalCsv() == 0) {
        decimal = u'.';
        separator = u',';
    } else {
        decimal = VokLocale::Decimal();
        separator = Clipboard::Separator();
    }
}

// Formats like the grid but with the clipboard's decimal character, which lets PasteText and
// EditCell parse the result again.
VokText EditConnDrawSpec::LengthText(double value) const
{
    char16_t decimal = u'.';
    char16_t separator = u',';
    ClipboardCharacters(decimal, separator);
    const int32_t decimals = DrawSpecDecimals();
    VokText text;
    if (DrawSpecSetup().IsImperial())
        text.SetFeetInches(value, 0, decimals, false, true, true, decimal);
    else
        text.SetReal(value, decimals, decimals, false, decimal);
    return text;
}

// Writes one line per selected row, with the values in the order of the grid's columns. There is
// no heading, so pasting relies on the target showing the same columns.
VokText EditConnDrawSpec::CopyText() const
{
    char16_t decimal = u'.';
    char16_t separator = u',';
    ClipboardCharacters(decimal, separator);
    DynArray<int32_t> rows;
    GetSelectedRows(rows);
    DynArray<int32_t> columns(m_columns);
    VokText text;
    for (int32_t i = 0; i < rows.Count(); ++i) {
        for (int32_t c = 0; c < columns.Count(); ++c) {
            text += LengthText(ValueAt(rows.At(i), columns.At(c)));
            // The separator also follows the last value; SplitFields drops the empty field this
            // leaves.
            text.AppendChar(separator);
            text.AppendChar(u' ');
        }
        text.AppendChar(u'\n');
    }
    return text;
}

void EditConnDrawSpec::CopyRows()
{
    DynArray<int32_t> rows;
    if (GetSelectedRows(rows) == 0)
        return;
    WriteClipboard(CopyText());
}

// Each line with at least one field becomes a new band at the end of the list, its fields assigned
// to columns by position. With first columns 1 and 2, the text "100,200" followed by the line
// "150" adds 100 x 200 and 150 x 0.
int32_t EditConnDrawSpec::PasteText(const VokText& text)
{
    if (m_readOnly)
        return 0;
    char16_t decimal = u'.';
    char16_t separator = u',';
    ClipboardCharacters(decimal, separator);
    // Either character differing from the plain form makes the fields parse as regional numbers.
    const bool regional = decimal != u'.' || separator != u',';
    const bool imperial = DrawSpecSetup().IsImperial();
    const bool wasEmpty = RowCount() == 0;
    const int32_t first = RowCount();

    VokText line;
    const char16_t* p = text.CStr();
    for (;;) {
        // The terminating zero is handled like a line end, so a last line without a line break is
        // still taken. The loop stops only after that line is processed.
        const char16_t c = p ? *p : 0;
        if (c != 0 && c != u'\n') {
            // Dropping the carriage return makes Windows line ends work like plain ones.
            if (c != u'\r')
                line.AppendChar(c);
            ++p;
            continue;
        }
        DynArray<VokText> fields;
        SplitFields(line, separator, fields);
        if (fields.Count() > 0) {
            SpecCauseEffect* band = m_working.AddRule(-1);
            if (band) {
                for (int32_t col = 0; col < m_columns.Count(); ++col) {
                    // A line with too few fields fills the remaining columns with 0; fields beyond
                    // the last column are ignored.
                    double value = 0.0;
                    if (col < fields.Count()) {
                        VokText field = fields.At(col);
                        value = field.ParseLength(imperial, false, regional);
                    }
                    band->ValueOf(m_columns.At(col)) = value;
                }
            }
        }
        line = VokText();
        if (c == 0)
            break;
        ++p;
    }

    const int32_t added = RowCount() - first;
    if (added == 0)
        return 0;
    // Sorting is done only if the table was empty. Otherwise the new bands stay unsorted at the
    // end, where rows first to RowCount() - 1 are exactly the pasted ones and can be selected as a
    // block.
    if (wasEmpty) {
        SortBands();
        FillGrid(true);
        // A sorted table keeps the pasted bands together: all of them.
        DynArray<int32_t> rows;
        for (int32_t row = 0; row < RowCount(); ++row)
            rows.InsertAt(row, -1);
        SelectRows(rows);
    } else {
        FillGrid(false);
        DynArray<int32_t> rows;
        for (int32_t row = first; row < RowCount(); ++row)
            rows.InsertAt(row, -1);
        SelectRows(rows);
    }
    return added;
}

void EditConnDrawSpec::PasteRows()
{
    if (m_readOnly)
        return;
    const VokText text = ReadClipboard();
    if (!text.IsEmpty())
        PasteText(text);
}

void EditConnDrawSpec::DeleteRows(bool ask)
{
    if (m_readOnly)
        return;
    DynArray<int32_t> rows;
    if (GetSelectedRows(rows) == 0)
        return;
    if (ask) {
        VokText question;
        // A single band is named by its two limits; for several, the question gives only their
        // number.
        if (rows.Count() == 1) {
            const int32_t row = rows.At(0);
            question.Format(u"%s <= %s x %s\n\n%s?", UiText(1598),
                            LengthText(ValueAt(row, 1)).CStr(),
                            LengthText(ValueAt(row, 2)).CStr(), UiText(1492));
        } else {
            question.Format(u"%s %i %s", UiText(266), int(rows.Count()), UiText(1957));
        }
        if (!AskYesNo(question, 268, MB_ICONWARNING))
            return;
    }
    // From the highest row down, so the lower rows keep their places.
    for (int32_t row = RowCount() - 1; row >= 0; --row)
        if (rows.Find(row) >= 0)
            m_working.rules.RemoveAt(row, true);
    // The remembered row numbers belong to the list before the deletion and must not be carried
    // over to the bands that moved up.
    m_selection.Clear();
    FillGrid(true);
}

// No question is asked, since the rows have just been copied. In a read-only dialog the copy is
// still made, and DeleteRows then returns without removing anything.
void EditConnDrawSpec::CutRows()
{
    CopyRows();
    DeleteRows(false);
}

bool EditConnDrawSpec::CanCopy() const
{
    DynArray<int32_t> rows;
    return GetSelectedRows(rows) > 0;
}

bool EditConnDrawSpec::CanPaste() const
{
    if (m_readOnly)
        return false;
    return ClipboardOffersRows();
}

VokText EditConnDrawSpec::ReadClipboard() const
{
    Clipboard clipboard(Handle());
    return clipboard.HasText() ? clipboard.GetText() : VokText();
}

void EditConnDrawSpec::WriteClipboard(const VokText& text)
{
    Clipboard clipboard(Handle());
    clipboard.SetText(text, true);
}

// ---- OK ------------------------------------------------------------------------

int32_t EditConnDrawSpec::FindDuplicateRows(DynArray<int32_t>& rows) const
{
    rows.RemoveAll();
    const double t = DrawSpecSetup().GetTolerance();
    const bool round = m_connector && m_connector->shape == ConnectorInfo::ShapeRound;
    for (int32_t row = 1; row < RowCount(); ++row) {
        const bool same1 = std::fabs(ValueAt(row, 1) - ValueAt(row - 1, 1)) < t;
        const bool same2 = round || std::fabs(ValueAt(row, 2) - ValueAt(row - 1, 2)) < t;
        if (!same1 || !same2)
            continue;
        // The earlier row may already be listed as the second half of the previous pair.
        if (rows.Find(row - 1) < 0)
            rows.InsertAt(row - 1, -1);
        rows.InsertAt(row, -1);
    }
    return rows.Count();
}

bool EditConnDrawSpec::AskYesNo(const VokText& text, int32_t captionId, uint32_t icon)
{
    MessageBoxCall box(this, text.CStr(), UiText(captionId), MB_YESNO | icon);
    return box.Answer() == IDYES;
}

// A nonzero result from the base class is passed on before anything is sorted or stored.
int32_t EditConnDrawSpec::Accept()
{
    const int32_t refused = FormDialog::Accept();
    if (refused)
        return refused;
    SortRows();
    DynArray<int32_t> duplicates;
    if (FindDuplicateRows(duplicates) > 0) {
        // Selecting the rows before asking shows the user which bands the question is about.
        SelectRows(duplicates);
        VokText question;
        question.Format(u"%s\n\n%s?", UiText(6498), UiText(1492));
        if (!AskYesNo(question, 290, MB_ICONSTOP)) {
            // On No the acceptance is taken back, and returning 1 leaves the dialog open with the
            // duplicates selected.
            m_accepted = 0;
            return 1;
        }
    }
    // The only place where the connector is written. A read-only dialog gets here too, but its
    // sorting has touched just the copy.
    if (m_connector && !m_readOnly)
        m_connector->drawSpec.Assign(m_working);
    return 0;
}

// ---- window ------------------------------------------------------------------------

LRESULT EditConnDrawSpec::SetUpControls(const WinMessage&)
{
    if (m_connector) {
        VokText title;
        title.Format(u"%s \"%s\" %s", UiText(132), m_connector->name.CStr(), UiText(5126));
        SetText(title.CStr());
    }
    // The strip is a placeholder in the dialog template: its rectangle gives the toolbar its
    // starting size, and it is hidden so that the two do not overlap.
    StaticText* strip = new StaticText(this, IdToolStrip);
    const RECT stripRect = ChildRectInParent(strip);
    strip->Show(SW_HIDE);
    m_toolBar = new ToolBar(this, StdSize::FromRect(stripRect),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    if (!m_toolBar->UseApplicationImageList())
        m_toolBar->AddStandardImages();
    m_toolBar->AddButton(CommandAdd, 16, nullptr, 0, 0, nullptr, -1, UiText(5393));
    m_toolBar->AddSeparator(false);
    m_toolBar->AddButton(CommandCut, 7, nullptr, 0, 0, nullptr, -1, UiText(1621));
    m_toolBar->AddButton(CommandCopy, 8, nullptr, 0, 0, nullptr, -1, UiText(1168));
    m_toolBar->AddButton(CommandPaste, 9, nullptr, 0, 0, nullptr, -1, UiText(1169));
    m_toolBar->AddSeparator(false);
    m_toolBar->AddButton(CommandDelete, 10, nullptr, 0, 0, nullptr, -1, UiText(2694));
    m_toolBar->SetCommandTarget(this);
    m_toolBar->Realize();

    m_sort = new PushButton(this, IdSort);
    m_grid = new ListView(this, IdGrid);
    if (m_grid->Handle())
        ListView_SetExtendedListViewStyle(m_grid->Handle(),
                                          LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Must follow the creation of the grid and the toolbar, as it fills the one and enables the
    // buttons of the other.
    FillGrid(true);
    PlaceControls();
    return 0;
}

void EditConnDrawSpec::RefreshCommands()
{
    // The constructor's FillGrid arrives here before the toolbar has been created.
    if (!m_toolBar || !m_toolBar->Handle())
        return;
    const bool selected = CanCopy();
    m_toolBar->EnableCommand(CommandAdd, 1);
    m_toolBar->EnableCommand(CommandCut, !m_readOnly && selected);
    m_toolBar->EnableCommand(CommandCopy, selected);
    m_toolBar->EnableCommand(CommandPaste, CanPaste());
    m_toolBar->EnableCommand(CommandDelete, !m_readOnly && selected);
}

// Places the toolbar at the top, the buttons at the bottom and the grid in between. With a client
// height of 400, a margin of 6, a button height of 23 and a top of 26 pixels, the buttons start at
// 371 and the grid is 371 - 6 - 26 = 339 high.
void EditConnDrawSpec::PlaceControls()
{
    HWND dialog = Handle();
    // A size message can arrive before SetUpControls has created the grid.
    if (!dialog || !m_grid || !m_grid->Handle())
        return;
    RECT client;
    ::GetClientRect(dialog, &client);
    const DlgSize margin = DlgSize(4, 4).ToPixels();
    const DlgSize button = DlgSize(50, 14).ToPixels();
    const DlgSize top = DlgSize(0, 16).ToPixels();
    const int32_t buttonsTop = client.bottom - margin.y - button.y;
    if (m_toolBar && m_toolBar->Handle())
        MoveWindow(m_toolBar->Handle(), margin.x, 1, client.right - 2 * margin.x,
                   top.y - 2, TRUE);
    MoveWindow(m_grid->Handle(), margin.x, top.y, client.right - 2 * margin.x,
               buttonsTop - margin.y - top.y, TRUE);
    if (m_sort && m_sort->Handle())
        MoveWindow(m_sort->Handle(), margin.x, buttonsTop, button.x, button.y, TRUE);
    PlaceOkCancel(dialog, client.right, buttonsTop, margin.x, button.x, button.y);
}

LRESULT EditConnDrawSpec::OnSize(const WinMessage& message)
{
    PlaceControls();
    return FormDialog::OnSize(message);
}

void EditConnDrawSpec::EditCell(int32_t row, int32_t column)
{
    // A double click beside the items reports row -1, which ends here.
    if (m_readOnly || row < 0 || row >= RowCount() || column < 0 || column >= m_columns.Count())
        return;
    const int32_t n = m_columns.At(column);
    VokText text;
    // The side mask is edited as its number, not as the words the grid shows.
    if (n == 10)
        text.SetInteger(int64_t(ValueAt(row, n)));
    else
        text = LengthText(ValueAt(row, n));
    // The prompt gets the address of text, so after OK it holds what the user entered.
    EditPrompt prompt(this, UiText(4973), UiText(CaptionOf(m_connector, n)), &text, 1);
    if (!prompt.Run(true) || !prompt.IsAccepted())
        return;
    char16_t decimal = u'.';
    char16_t separator = u',';
    ClipboardCharacters(decimal, separator);
    double value = text.ParseLength(DrawSpecSetup().IsImperial(), false, decimal != u'.');
    // Keeps the mask within its four bits: an entry of 20 is stored as 15, and -1 as 0.
    if (n == 10)
        value = double(std::max(0, std::min(15, int32_t(value))));
    SetValueAt(row, n, value);
    // The rows are not sorted again, so the edited band stays where it is until the next sort.
    FillGrid(true);
}

void EditConnDrawSpec::ShowContextMenu(const WinMessage& message)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    const bool selected = CanCopy();
    AppendMenuCommand(menu, MenuAdd, 5393, !m_readOnly);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuCommand(menu, MenuCut, 1621, !m_readOnly && selected);
    AppendMenuCommand(menu, MenuCopy, 2687, selected);
    AppendMenuCommand(menu, MenuPaste, 1169, CanPaste());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuCommand(menu, MenuDelete, 266, !m_readOnly && selected);
    // The chosen id comes back as the result, so the Menu ids are handled in the switch below and
    // not in OnCommand.
    const int32_t chosen = TrackContextMenu(menu, message, Handle());
    switch (chosen) {
    case MenuAdd: AddRow(); break;
    case MenuCut: CutRows(); break;
    case MenuCopy: CopyRows(); break;
    case MenuPaste: PasteRows(); break;
    case MenuDelete: DeleteRows(true); break;
    default: break;
    }
}

LRESULT EditConnDrawSpec::OnCommand(const WinMessage& message)
{
    const int32_t id = LOWORD(message.wParam);
    switch (id) {
    case CommandAdd: AddRow(); return 1;
    case CommandCut: CutRows(); return 1;
    case CommandCopy: CopyRows(); return 1;
    case CommandPaste: PasteRows(); return 1;
    case CommandDelete: DeleteRows(true); return 1;
    case IdSort:
        // Other notifications of the Sort button go on to the base class.
        if (HIWORD(message.wParam) == BN_CLICKED) {
            SortRows();
            return 1;
        }
        break;
    default: break;
    }
    return FormDialog::OnCommand(message);
}

LRESULT EditConnDrawSpec::OnNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    if (header && m_grid && header->hwndFrom == m_grid->Handle()) {
        if (header->code == NM_DBLCLK) {
            const NMITEMACTIVATE* hit = reinterpret_cast<const NMITEMACTIVATE*>(header);
            EditCell(hit->iItem, hit->iSubItem);
            return 1;
        }
        // Selection changes made in the grid come in this way, without passing through SelectRows,
        // so the toolbar has to be refreshed here.
        if (header->code == LVN_ITEMCHANGED)
            RefreshCommands();
        // After Insert or Delete the message still continues to the base class, unlike the double
        // click.
        if (header->code == LVN_KEYDOWN) {
            const NMLVKEYDOWN* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
            if (key->wVKey == VK_INSERT)
                AddRow();
            else if (key->wVKey == VK_DELETE)
                DeleteRows(true);
        }
    }
    return FormDialog::OnNotify(message);
}

LRESULT EditConnDrawSpec::OnMessage(const WinMessage& message)
{
    // For this message wParam holds the window that was clicked, so the menu opens for the grid
    // only.
    if (message.message == WM_CONTEXTMENU && m_grid &&
        reinterpret_cast<HWND>(message.wParam) == m_grid->Handle()) {
        ShowContextMenu(message);
        return 1;
    }
    // A zero lParam means the command does not come from a control. The Grid ids are taken here,
    // and other commands reach the base class.
    if (message.message == WM_COMMAND && message.lParam == 0) {
        const int32_t id = LOWORD(message.wParam);
        if (id == GridAddRow) {
            AddRow();
            return 1;
        }
        if (id == GridDeleteRows) {
            DeleteRows(true);
            return 1;
        }
        if (id == GridChanged) {
            RefreshCommands();
            return 1;
        }
    }
    return FormDialog::OnMessage(message);
}
