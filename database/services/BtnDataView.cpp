/*
 * Shows the service buttons of one template as a grid, edits some cells in place, and writes or
 * reads the same table as CSV. The static functions define the table and need no window: CellText
 * gives the displayed form, ExportText the form that is edited and exported, HasEditor says which
 * cells may be written, and StoreCellText writes them. The grid and the CSV import both change
 * buttons through that last pair, so they follow the same rules. The tab column and the inherited
 * exclusion depend on each button's tabIndex, which Load, ExportCsv and ImportCsv refresh before
 * using it. Load builds the rows and FillTexts then fills the cells.
 */
#include "database/services/BtnDataView.h"

#include <commctrl.h>

#include "app/Application.h"
#include "app/Clipboard.h"
#include "app/ProgramPaths.h"
#include "core/RelativePath.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/services/CacheItem.h"
#include "database/services/GenericOrderList.h"
#include "database/services/ScriptCmds.h"
#include "database/services/SystemDef.h"
#include "gui/dialogs/DialogFrame.h"
#include "gui/views/GridEditSupport.h"
#include "persist/VokFile.h"

namespace {

// Indexed by column: nine single columns, then the same three titles for each of the four items.
// ColumnTitle adds the item number to tell the repeats apart. The order must agree with the case
// numbers in CellText and the arithmetic in BtnViewItemPart.
constexpr int32_t kBtnViewColumnTitles[BtnDataView::ColumnCount] = {
    1800, 15, 4838, 5447, 6359, 2198, 5129, 7082, 6360, 6361, 6362, 5440,
    6361, 6362, 5440, 6361, 6362, 5440, 6361, 6362, 5440};
constexpr int32_t kBtnViewNoGroupText = 38;
constexpr int32_t kBtnViewEditText = 1408;
constexpr int32_t kBtnViewItemsKind = 36;
constexpr int32_t kBtnViewImagesKind = 34;

VokText BtnViewFolder(int32_t kind)
{
    // Brings the folder to forward slashes with no trailing slash.
    VokText folder;
    GetProgramPath(folder, kind);
    folder.ReplaceChar(u'\\', u'/');
    folder.DropLastIf(u'/');
    return folder;
}

ButtonTab* BtnViewTabOf(const SystemDef& systemDef, const ScriptCmds& button)
{
    // The index is only as good as the last pass that set it; a value outside the tab list gives
    // null, which callers treat as having no tab.
    const int32_t index = button.tabIndex;
    if (index < 0 || index >= systemDef.tabs.Count())
        return nullptr;
    return const_cast<SystemDef&>(systemDef).tabs.At(index);
}

// Item k of the button, or null; k is 0-based.
CacheItem* BtnViewItem(ScriptCmds& button, int32_t k)
{
    return k >= 0 && k < button.items.Count() ? button.items.At(k) : nullptr;
}

// Column kind of the item columns: 0 path, 1 pattern, 2 group; -1 elsewhere.
int32_t BtnViewItemPart(int32_t column, int32_t& k)
{
    // Writes k only for item columns, so callers set it to 0 first. Column 13, for example, gives
    // 13 - 9 = 4, so k = 1 and part 1: the pattern number of the second item.
    if (column < 9 || column >= BtnDataView::ColumnCount)
        return -1;
    k = (column - 9) / 3;
    return (column - 9) % 3;
}

VokText BtnViewYesNo(int32_t flag)
{
    // StoreCellText accepts exactly these two letters, so an exported flag reads back unchanged.
    return VokText(flag ? u"Y" : u"N");
}

VokText BtnViewBound(double value, char16_t decimal)
{
    VokText text;
    // A bound of zero or less counts as unset and gives an empty text. With a decimal of ',' the
    // value 12.5 becomes "12,5".
    if (value > 0) {
        text.Format(u"%3.1f", value);
        if (decimal != u'.')
            text.ReplaceChar(u'.', decimal);
    }
    return text;
}

VokText BtnViewGroupText(const SystemDef& systemDef, int32_t groupId, char16_t decimal)
{
    const ProductGroupSpec* group = systemDef.FindGroup(groupId);
    if (!group)
        return VokText(UiText(kBtnViewNoGroupText));
    VokText text;
    // One positive bound is enough to show the range, and the unset one stays blank: only an upper
    // bound of 50 gives "name : ( -> 50.0)".
    if (group->sizeAbove > 0 || group->sizeUpTo > 0)
        text.Format(u"%s : (%s -> %s)", group->name.CStr(),
                    BtnViewBound(group->sizeAbove, decimal).CStr(),
                    BtnViewBound(group->sizeUpTo, decimal).CStr());
    else
        text = group->name;
    return text;
}

VokText BtnViewMarkMissing(const VokText& shown, const VokText& full)
{
    // The test uses the full path, because the shown one may be relative to a folder other than
    // the current one. An empty path is not a missing file and stays unmarked.
    if (full.IsEmpty() || FileExists(full.CStr()))
        return shown;
    return VokText(u"*") + shown;
}

// A field as the CSV carries it.
VokText BtnViewCsvField(const VokText& text, char16_t separator)
{
    VokText field(text);
    // Blanks at either end also force quotes, so that they remain visibly part of the field. The
    // emptiness test comes before the first and last characters are read.
    if (field.CountChar(separator) || field.CountChar(u'"') || field.CountChar(u'\n') ||
        field.CountChar(u'\r') || (!field.IsEmpty() && (field.FirstChar() == u' ' ||
                                                          field.LastChar() == u' ')))
        field.Quote(true);
    return field;
}

bool BtnViewQuoteOpen(const VokText& record)
{
    // A doubled quote adds two to the count and leaves the parity alone. The record "a ""b with
    // its opening quote has three quotes, so it is still open.
    return record.CountChar(u'"') % 2 != 0;
}

} // namespace

TemplateCsvFormat TemplateCsvFormat::Current()
{
    TemplateCsvFormat format;
    format.separator = Clipboard::Separator();
    // With a comma as separator the decimal stays '.', since a decimal comma would clash with it.
    if (format.separator != u',') {
        char16_t buffer[8] = {};
        // The returned length includes the terminating null, so more than 1 means at least one
        // character was delivered. A decimal sign equal to the separator is ignored and '.' stays.
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, reinterpret_cast<LPWSTR>(buffer),
                           8) > 1 &&
            buffer[0] != format.separator)
            format.decimal = buffer[0];
    }
    return format;
}

// The folders are looked up once here and reused for each cell text. The template and services
// pointers are kept as given, and the destructor does not free them, so they must outlive the
// view.
BtnDataView::BtnDataView(DialogFrame* dialog, SystemDef* systemDef, ServicingInfo* services,
                         int32_t mode)
    : ListView(dialog, ControlId), m_systemDef(systemDef), m_services(services), m_mode(mode),
      m_itemsFolder(BtnViewFolder(kBtnViewItemsKind)),
      m_imagesFolder(BtnViewFolder(kBtnViewImagesKind))
{
}

BtnDataView::~BtnDataView()
{
    // The editor is a child of the list window and may already have been destroyed along with it,
    // hence the IsWindow test.
    if (m_editor && IsWindow(m_editor))
        DestroyWindow(m_editor);
}

// ---- the table --------------------------------------------------------------

VokText BtnDataView::ColumnTitle(int32_t column)
{
    if (column < 0 || column >= ColumnCount)
        return VokText();
    int32_t k = 0;
    if (BtnViewItemPart(column, k) < 0)
        return VokText(UiText(kBtnViewColumnTitles[column]));
    VokText title;
    // Item numbers are 1-based in titles: column 12 has k = 1 and ends in "2".
    title.Format(u"%s%i", UiText(kBtnViewColumnTitles[column]), k + 1);
    return title;
}

VokText BtnDataView::CellText(const SystemDef& systemDef, ScriptCmds& button, int32_t column,
                              const VokText& itemsFolder, const VokText& imagesFolder,
                              char16_t decimal)
{
    switch (column) {
    case 0: {
        const ButtonTab* tab = BtnViewTabOf(systemDef, button);
        return tab ? tab->name : VokText();
    }
    case 1:
        return button.title;
    case 2:
        return button.code;
    case 3: {
        // The button's own flag comes first. The bracketed form tells the user that the exclusion
        // comes from the tab and not from the button itself.
        if (button.excludeFromFill)
            return VokText(u"Y");
        const ButtonTab* tab = BtnViewTabOf(systemDef, button);
        return VokText(tab && tab->excludeFromFill ? u"[Y]" : u"N");
    }
    case 4:
        return BtnViewYesNo(button.scriptIsDefault);
    case 5:
        return BtnViewYesNo(button.option2198);
    case 6:
        return button.shortCutKeys;
    case 7:
        return BtnViewYesNo(button.option7082);
    case 8: {
        // The icon is first made relative to the images folder. If that leaves the path unchanged,
        // it lies elsewhere and the items folder is tried. The file check still uses the stored
        // path.
        VokText shown = MakeRelativePath(button.iconPath.CStr(), imagesFolder.CStr(), nullptr, false);
        if (shown.EqualsExact(button.iconPath))
            shown = MakeRelativePath(button.iconPath.CStr(), itemsFolder.CStr(), nullptr, false);
        return BtnViewMarkMissing(shown, button.iconPath);
    }
    default:
        break;
    }
    int32_t k = 0;
    const int32_t part = BtnViewItemPart(column, k);
    // For a column that is not an item column k is still 0, so this may find the first item; the
    // test of part below is what keeps such a column empty.
    CacheItem* item = BtnViewItem(button, k);
    if (part < 0 || !item)
        return VokText();
    if (part == 0)
        return BtnViewMarkMissing(
            MakeRelativePath(item->path.CStr(), itemsFolder.CStr(), nullptr, false), item->path);
    if (part == 1) {
        VokText text;
        text.Format(u"%d", item->patternNumber);
        return text;
    }
    return BtnViewGroupText(systemDef, item->productGroupId, decimal);
}

VokText BtnDataView::ExportText(const SystemDef& systemDef, ScriptCmds& button, int32_t column,
                                const VokText& itemsFolder, const VokText& imagesFolder,
                                char16_t decimal)
{
    // Paths leave as they are stored, without the "*" or shortening, so an untouched row compares
    // equal in StoreCellText on import and is not counted as updated.
    if (column == 8)
        return button.iconPath;
    int32_t k = 0;
    if (BtnViewItemPart(column, k) == 0) {
        CacheItem* item = BtnViewItem(button, k);
        return item ? item->path : VokText();
    }
    return CellText(systemDef, button, column, itemsFolder, imagesFolder, decimal);
}

bool BtnDataView::HasEditor(ScriptCmds& button, int32_t column)
{
    // This is the single gate for writing: EditCell and ImportCsv both ask here first. The other
    // flags, the shortcut, the pattern numbers and the groups are display only.
    if (column == 1 || column == 2 || column == 7 || column == 8)
        return true;
    int32_t k = 0;
    return BtnViewItemPart(column, k) == 0 && BtnViewItem(button, k) != nullptr;
}

bool BtnDataView::StoreCellText(ScriptCmds& button, int32_t column, const VokText& text)
{
    // Text columns only select the field here and share the comparison and assignment at the end;
    // the flag column returns on its own.
    VokText* field = nullptr;
    switch (column) {
    case 1:
        field = &button.title;
        break;
    case 2:
        field = &button.code;
        break;
    case 7: {
        // Anything but an exact "N" or "Y" leaves -1 and is refused, so a lower-case "y" in a CSV
        // file changes nothing.
        int32_t value = -1;
        if (text.EqualsExact(VokText(u"N")))
            value = 0;
        else if (text.EqualsExact(VokText(u"Y")))
            value = 1;
        // The stored flag is reduced to 0 or 1 before comparing, because any nonzero value counts
        // as set.
        if (value < 0 || value == (button.option7082 ? 1 : 0))
            return false;
        button.option7082 = value;
        return true;
    }
    case 8:
        field = &button.iconPath;
        break;
    default: {
        int32_t k = 0;
        // BtnViewItemPart must run first, as it sets the k that BtnViewItem uses. A path for an
        // item the button does not have is dropped; no item is created.
        CacheItem* item = BtnViewItemPart(column, k) == 0 ? BtnViewItem(button, k) : nullptr;
        if (item)
            field = &item->path;
        break;
    }
    }
    // Equal text reports no change, which the import count and the changed flag rely on.
    if (!field || field->EqualsExact(text))
        return false;
    *field = text;
    return true;
}

int32_t BtnDataView::CompareButtons(const SystemDef& systemDef, ScriptCmds& a, ScriptCmds& b,
                                    int32_t column)
{
    // Empty folders are enough here, since the columns compared as text either do not use them or
    // go through ExportText.
    const VokText none;
    int32_t k = 0;
    const int32_t part = BtnViewItemPart(column, k);
    if (column == 0 || column == 1 || column == 2 || column == 6) {
        return CellText(systemDef, a, column, none, none)
            .CompareNatural(CellText(systemDef, b, column, none, none), false, false);
    }
    if (column == 8 || part == 0) {
        // Comparing stored paths keeps the "*" mark from affecting the order and avoids a file
        // check for each comparison.
        return ExportText(systemDef, a, column, none, none, u'.')
            .CompareNatural(ExportText(systemDef, b, column, none, none, u'.'), false, false);
    }
    if (column == 3) {
        const ButtonTab* ta = BtnViewTabOf(systemDef, a);
        const ButtonTab* tb = BtnViewTabOf(systemDef, b);
        // The weight runs from 0 to 3: 1 for the button's own flag plus 2 for the tab's. A button
        // excluded by itself (1) therefore sorts before one excluded only by its tab (2), and both
        // together (3) come last.
        const int32_t wa = (a.excludeFromFill ? 1 : 0) + (ta && ta->excludeFromFill ? 2 : 0);
        const int32_t wb = (b.excludeFromFill ? 1 : 0) + (tb && tb->excludeFromFill ? 2 : 0);
        return wa - wb;
    }
    if (column == 4)
        return (a.scriptIsDefault ? 1 : 0) - (b.scriptIsDefault ? 1 : 0);
    if (column == 5)
        return (a.option2198 ? 1 : 0) - (b.option2198 ? 1 : 0);
    if (part == 1) {
        const CacheItem* ia = BtnViewItem(a, k);
        const CacheItem* ib = BtnViewItem(b, k);
        // A missing item counts as pattern 0. The result is found by comparing, not subtracting,
        // so extreme numbers cannot overflow.
        const int32_t na = ia ? ia->patternNumber : 0;
        const int32_t nb = ib ? ib->patternNumber : 0;
        return na < nb ? -1 : na > nb ? 1 : 0;
    }
    // Column 7 and the group columns end here and leave the rows equal.
    return 0;
}

void BtnDataView::SplitCsvLine(const VokText& line, char16_t separator, DynArray<VokText>& fields)
{
    // The list is emptied first, so a caller can reuse one array for record after record.
    fields.RemoveAll();
    VokText field;
    bool quoted = false;
    const char16_t* s = line.CStr();
    const int32_t n = line.Length();
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && s[i + 1] == u'"') {
                    field.AppendChar(u'"');
                    // Skips the second quote of a doubled pair, so that it is not taken for the
                    // closing one.
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.AppendChar(c);
            }
        } else if (c == u'"' && field.IsEmpty()) {
            // A quote opens a quoted field only at the field's start; later it is ordinary text.
            // With ',' as separator, a,"b,""c""",d gives the three fields a, then b,"c", then d.
            quoted = true;
        } else if (c == separator) {
            fields.InsertAt(field, -1);
            field.Clear();
        } else {
            field.AppendChar(c);
        }
    }
    // The last field has no separator after it, so it is added here. An empty line thus yields one
    // empty field, not none.
    fields.InsertAt(field, -1);
}

int32_t BtnDataView::ExportCsv(SystemDef& systemDef, const char16_t* path,
                               const TemplateCsvFormat& format)
{
    if (!path || !*path)
        return -1;
    const VokText items = BtnViewFolder(kBtnViewItemsKind);
    const VokText images = BtnViewFolder(kBtnViewImagesKind);
    VokText text;
    // ImportCsv compares this line title by title, so both must take the titles from ColumnTitle.
    for (int32_t c = 0; c < ColumnCount; ++c) {
        if (c > 0)
            text.AppendChar(format.separator);
        text.Append(BtnViewCsvField(ColumnTitle(c), format.separator));
    }
    text.AppendChar(u'\n');
    int32_t rows = 0;
    for (int32_t t = 0; t < systemDef.tabs.Count(); ++t) {
        ButtonTab* tab = systemDef.tabs.At(t);
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (!button)
                continue;
            // Set before the cells are read, because the tab name and the inherited "[Y]" are
            // looked up through it.
            button->tabIndex = t;
            for (int32_t c = 0; c < ColumnCount; ++c) {
                if (c > 0)
                    text.AppendChar(format.separator);
                text.Append(BtnViewCsvField(
                    ExportText(systemDef, *button, c, items, images, format.decimal),
                    format.separator));
            }
            text.AppendChar(u'\n');
            ++rows;
        }
    }
    // Written to a temporary file that replaces the target when complete.
    VokFile file(path);
    if (!file.Open(VokFile::TextWriteMode()))
        return -1;
    // The text holds at least the title line, so a result of 0 can only mean failure.
    if (file.WriteText(text) == 0) {
        file.Abandon();
        return -1;
    }
    // The row count is reported only once closing has succeeded. A template without buttons gives
    // 0 and a file with just the titles.
    return file.Close() ? rows : -1;
}

int32_t BtnDataView::ImportCsv(SystemDef& systemDef, const char16_t* path,
                               const TemplateCsvFormat& format, VokText* updated)
{
    VokFile file(path);
    if (!path || !*path || !file.Open(VokFile::ModeRead | VokFile::ModeText))
        return -1;
    // Records, a quoted field may run over several lines.
    DynArray<VokText> records;
    VokText record;
    VokText line;
    bool more = true;
    bool open = false;
    while (more) {
        more = file.ReadLine(line, u' ', 0xFF);
        if (open) {
            // Puts back the line break inside a quoted field. A record split as a,"x and y" has
            // one quote after the first line, so it stays open; the second line brings the count
            // to two and completes it.
            record.AppendChar(u'\n');
            record.Append(line);
        } else {
            record = line;
        }
        open = BtnViewQuoteOpen(record);
        // A last line without a line break is still kept when reading ends, while the empty
        // remainder after a final line break is not.
        if (!open && (more || !record.IsEmpty())) {
            records.InsertAt(record, -1);
            record.Clear();
        }
    }
    // If the text ends inside a quoted field, the unfinished rest is kept as one record.
    if (open)
        records.InsertAt(record, -1);
    file.Close();

    DynArray<VokText> fields;
    if (records.Count() == 0)
        return -2;
    // The titles are checked before any button is touched. A file written with another separator
    // or with differing title texts fails here as a whole.
    SplitCsvLine(records.At(0), format.separator, fields);
    if (fields.Count() != ColumnCount)
        return -2;
    for (int32_t c = 0; c < ColumnCount; ++c)
        if (!fields.At(c).EqualsExact(ColumnTitle(c)))
            return -2;

    // The buttons in row order, with their tab index set.
    DynPtrArray<ScriptCmds> buttons(false);
    for (int32_t t = 0; t < systemDef.tabs.Count(); ++t) {
        ButtonTab* tab = systemDef.tabs.At(t);
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            if (ScriptCmds* button = tab->buttons.At(b)) {
                // The match below compares the tab name, which CellText finds through this index.
                button->tabIndex = t;
                buttons.InsertAt(button, -1);
            }
        }
    }
    const VokText none;
    int32_t rowsUpdated = 0;
    for (int32_t r = 1; r < records.Count(); ++r) {
        SplitCsvLine(records.At(r), format.separator, fields);
        // Tab, title and code are all needed to find the button, so shorter records, blank lines
        // among them, are skipped.
        if (fields.Count() < 3)
            continue;
        ScriptCmds* match = nullptr;
        // The search stops at the first match, so among buttons with the same tab, title and code
        // the first in row order takes the values.
        for (int32_t i = 0; i < buttons.Count() && !match; ++i) {
            ScriptCmds* button = buttons.At(i);
            bool same = true;
            for (int32_t c = 0; c < 3 && same; ++c)
                same = CellText(systemDef, *button, c, none, none).EqualsExact(fields.At(c));
            if (same)
                match = button;
        }
        if (!match)
            continue;
        bool any = false;
        // The first three columns are the key and are never written, although title and code can
        // be edited in the grid. Short records update only the fields they have.
        for (int32_t c = 3; c < ColumnCount && c < fields.Count(); ++c) {
            if (!HasEditor(*match, c))
                continue;
            // The old value must be read before the store overwrites it, as the report shows both.
            const VokText before = ExportText(systemDef, *match, c, none, none, u'.');
            if (!StoreCellText(*match, c, fields.At(c)))
                continue;
            any = true;
            if (updated) {
                updated->AppendFormat(u"%s, %s: %s -> %s\n", match->title.CStr(),
                                      ColumnTitle(c).CStr(), before.CStr(), fields.At(c).CStr());
            }
        }
        // Counts buttons, not fields: three changed cells in one record add 1.
        if (any)
            ++rowsUpdated;
    }
    return rowsUpdated;
}

// ---- the grid -----------------------------------------------------------------

int32_t BtnDataView::Load()
{
    // The editor belongs to a row that is about to go, so it is closed first and its value
    // dropped.
    EndEdit(false);
    DeleteAllItems(false);
    // Columns are added only on the first load; later loads replace just the rows.
    if (GetColumnCount() == 0) {
        for (int32_t c = 0; c < ColumnCount; ++c) {
            int32_t k = 0;
            // The pattern and group columns start narrow, the paths and all others at the normal
            // width.
            const int32_t width = BtnViewItemPart(c, k) > 0 ? 10 : 70;
            InsertColumn(c, ColumnTitle(c).CStr(), LVCFMT_LEFT, width);
        }
    }
    if (!m_systemDef)
        return ListView::Load();
    int32_t number = 0;
    for (int32_t t = 0; t < m_systemDef->tabs.Count(); ++t) {
        ButtonTab* tab = m_systemDef->tabs.At(t);
        if (!tab)
            continue;
        for (int32_t b = 0; b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.At(b);
            if (!button)
                continue;
            button->tabIndex = t;
            VokText text;
            text.Format(u"%i", ++number);
            // The row carries its button, and ButtonAt and CompareItems go back to it from there,
            // so they do not depend on the row's position. The running number is only a first
            // label.
            InsertItem(new ListViewItem(this, text, -1, button));
        }
    }
    ListView::Load();
    return GetItemCount();
}

void BtnDataView::FillTexts()
{
    if (!m_systemDef)
        return;
    for (int32_t row = 0; row < GetItemCount(); ++row) {
        ScriptCmds* button = ButtonAt(row);
        if (!button)
            continue;
        // Column 0 is included, so the tab name replaces the running number that Load put there.
        for (int32_t c = 0; c < ColumnCount; ++c)
            SetItemText(row, c,
                        CellText(*m_systemDef, *button, c, m_itemsFolder, m_imagesFolder).CStr());
    }
}

ScriptCmds* BtnDataView::ButtonAt(int32_t row)
{
    ListViewItem* item = GetItem(row);
    return item ? static_cast<ScriptCmds*>(item->userData) : nullptr;
}

bool BtnDataView::EditCell(int32_t row, int32_t column)
{
    // Stores and closes an editor still open on another cell, so there is one at most.
    EndEdit(true);
    ScriptCmds* button = ButtonAt(row);
    if (!button || !m_handle || !HasEditor(*button, column))
        return false;
    RECT rect = column == 0 ? GetItemRect(row, LVIR_LABEL) : GetSubItemRect(row, column, LVIR_BOUNDS);
    const VokText none;
    if (column == 7) {
        // The drop-down list needs room below the cell.
        rect.bottom += 100;
        m_editor = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"COMBOBOX"), nullptr,
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rect.left,
                                   rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                   m_handle, reinterpret_cast<HMENU>(intptr_t(EditorId)), nullptr,
                                   nullptr);
        if (m_editor) {
            // The order matters: "N" must be entry 0 and "Y" entry 1, for the selection below and
            // for EndEdit, which reads the choice by index.
            SendMessageW(m_editor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"N"));
            SendMessageW(m_editor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Y"));
            SendMessageW(m_editor, CB_SETCURSEL, button->option7082 ? 1 : 0, 0);
        }
    } else {
        // The user edits the full stored path, not the relative or marked text of the cell.
        // Otherwise a "*" or a shortened path would be stored.
        const VokText value = ExportText(*m_systemDef, *button, column, none, none, u'.');
        m_editor = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(u"EDIT"), reinterpret_cast<LPCWSTR>(value.CStr()),
                                   WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect.left,
                                   rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                   m_handle, reinterpret_cast<HMENU>(intptr_t(EditorId)), nullptr,
                                   nullptr);
    }
    if (!m_editor)
        return false;
    // A newly created control does not take its parent's font, so the list's font is passed on.
    SendMessageW(m_editor, WM_SETFONT, SendMessageW(m_handle, WM_GETFONT, 0, 0), TRUE);
    // The cell is recorded before the focus moves, because EndEdit needs it when the editor later
    // loses the focus. The changed flag is cleared after the control has been filled, so only
    // later input counts.
    m_editRow = row;
    m_editColumn = column;
    m_editorChanged = 0;
    SetFocus(m_editor);
    return true;
}

void BtnDataView::EndEdit(bool store)
{
    if (!m_editor)
        return;
    HWND editor = m_editor;
    // Cleared before the window is destroyed. Destroying a focused control sends a focus-loss
    // notice to the list, and with the member still set OnMessage would run EndEdit a second time
    // on the same editor.
    m_editor = nullptr;
    ScriptCmds* button = ButtonAt(m_editRow);
    if (store && button && m_systemDef) {
        VokText text;
        if (m_editColumn == 7) {
            const LRESULT choice = SendMessageW(editor, CB_GETCURSEL, 0, 0);
            // No selection gives -1 and is stored as "N".
            text = choice == 1 ? u"Y" : u"N";
        } else {
            const int32_t n = GetWindowTextLengthW(editor);
            // Room for n characters and the terminating null. The text is written straight into
            // the buffer, so its length has to be updated afterwards.
            text.Reserve(n + 1, false);
            ::GetWindowTextW(editor, reinterpret_cast<LPWSTR>(text.CStr()), n + 1);
            text.UpdateLength();
        }
        // Typing and then restoring the old text also marks the view as changed, since the editor
        // reported a change even though the field is equal.
        if (StoreCellText(*button, m_editColumn, text) || m_editorChanged)
            m_changed = 1;
        // Shows the cell in its display form again, with a relative path and the missing-file mark
        // worked out from the new value.
        SetItemText(m_editRow, m_editColumn,
                    CellText(*m_systemDef, *button, m_editColumn, m_itemsFolder, m_imagesFolder)
                        .CStr());
    }
    DestroyWindow(editor);
    m_editRow = m_editColumn = -1;
}

bool BtnDataView::EditButtonOrder(int32_t row)
{
    ScriptCmds* button = ButtonAt(row);
    if (!button || !m_systemDef)
        return false;
    // An open cell is stored first, so the button editor starts from the current values.
    EndEdit(true);
    GenericOrderList editor(this, m_mode, button, m_systemDef, m_services);
    editor.Run(true);
    if (!editor.IsAccepted())
        return false;
    GridRedrawPause pause(this);
    // The rows are rebuilt from the template, and FillTexts must follow because Load itself sets
    // only the row labels.
    Load();
    FillTexts();
    m_changed = 1;
    return true;
}

int32_t BtnDataView::CompareItems(ListViewItem* a, ListViewItem* b, int32_t column)
{
    ScriptCmds* ba = a ? static_cast<ScriptCmds*>(a->userData) : nullptr;
    ScriptCmds* bb = b ? static_cast<ScriptCmds*>(b->userData) : nullptr;
    // Rows without a button count as equal.
    if (!ba || !bb || !m_systemDef)
        return 0;
    return CompareButtons(*m_systemDef, *ba, *bb, column);
}

LRESULT BtnDataView::OnNotify(const WinMessage& message)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(message.lParam);
    if (header && m_handle && header->hwndFrom == m_handle) {
        if (header->code == NM_DBLCLK) {
            const NMITEMACTIVATE* hit = reinterpret_cast<const NMITEMACTIVATE*>(header);
            // The notice is taken as handled only if an editor opened; a double click beside the
            // rows or on a read-only cell goes on to the base class.
            if (hit->iItem >= 0 && EditCell(hit->iItem, hit->iSubItem))
                return 1;
        } else if (header->code == NM_RCLICK) {
            // The menu works on one button, so the row is used only when exactly one is selected.
            const int32_t row = GetSelectedCount() == 1 ? GetSelectedIndex(0) : -1;
            if (ButtonAt(row)) {
                HMENU menu = CreatePopupMenu();
                AppendMenuCommand(menu, CommandEditButton, kBtnViewEditText, true);
                POINT at;
                GetCursorPos(&at);
                // TPM_RETURNCMD hands the choice back directly instead of sending a WM_COMMAND, so
                // it is acted on here. Closing the menu without a choice gives 0.
                const int32_t chosen = int32_t(TrackPopupMenu(
                    menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, m_handle, nullptr));
                DestroyMenu(menu);
                if (chosen == CommandEditButton)
                    EditButtonOrder(row);
            }
            return 1;
        }
    }
    return ListView::OnNotify(message);
}

LRESULT BtnDataView::OnEditorCommand(const WinMessage& message)
{
    const int32_t code = HIWORD(message.wParam);
    // The edit and combo box notification codes do not overlap, so one test serves both kinds of
    // editor. Leaving the editor stores its value.
    if (code == EN_CHANGE || code == CBN_SELCHANGE)
        m_editorChanged = 1;
    else if (code == EN_KILLFOCUS || code == CBN_KILLFOCUS)
        EndEdit(true);
    return 0;
}

LRESULT BtnDataView::OnMessage(const WinMessage& message)
{
    // The editor is a child of the list, so its notices arrive here. Comparing the window handle
    // lets notices from an editor that EndEdit is already closing pass to the base class.
    if (message.message == WM_COMMAND && LOWORD(message.wParam) == EditorId && m_editor &&
        reinterpret_cast<HWND>(message.lParam) == m_editor)
        return OnEditorCommand(message);
    return ListView::OnMessage(message);
}

LRESULT BtnDataView::OnActivate()
{
    // Answers the activation without calling the base class.
    return 0;
}
