/*
 * Turns the tree of templates, tabs, buttons and items into comma-delimited text and opens the
 * result. Run proposes a free name, asks for the path, refuses Access files, lets WriteCsv build
 * and store the text, and hands only a written file to the shell. WriteCsv walks the tree and
 * ReportRow adds a line per item, timing the file checks as it goes. The dialog, shell and message
 * box are reached through g_reportHooks, one set shared by the whole program.
 */
#include "database/services/ServiceButtonsReport.h"

#include <windows.h>

#include "app/Application.h"
#include "app/ProgramPaths.h"
#include "app/ShellTools.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ScriptManager.h"
#include "database/services/SystemDef.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "persist/VokFile.h"

namespace {

// The order must match the values array in ReportRow. The titles are written without quoting, so
// none may contain a comma, quote or line break.
const char16_t* const kReportHeaders[ServiceButtonsReport::ColumnCount] = {
    u"Template Group", u"Template", u"Btn Tab", u"Btn - Title", u"Product Count",
    u"Btn - Exclude From Fill", u"Btn - Code", u"Btn - ShortCutKeys", u"Btn - IconPath",
    u"Btn IconPath Access Time (ms)", u"Btn - Script Is Default", u"Item - Name", u"Item - Path",
    u"Item Path Access Time (ms)", u"Item - Pat Number", u"Item - Icon Path",
    u"Item Icon Path Access Time (ms)", u"Needs Refresh"};

bool ReportChoosePathDefault(const char16_t* proposed, VokText& chosen)
{
    const char16_t* const filters[] = {u"Comma Delimited Text (*.CSV)", u"*.CSV",
                                       u"Microsoft Access (*.MDB)", u"*.MDB", nullptr};
    Application* app = *Application::Instance();
    // The main window owns the dialog when an application object exists; otherwise it has no
    // parent.
    FileSaveAsForm form(app ? app->MainFrame() : nullptr, u"Save Report File as", proposed, filters,
                        0, false);
    if (form.result != 1)
        return false;
    chosen = form.GetFileName();
    // An empty name is treated like Cancel.
    return !chosen.IsEmpty();
}

bool ReportOpenInShellDefault(const char16_t* path)
{
    return ShellRun(nullptr, path, nullptr, SW_SHOWNORMAL, u"open", nullptr, false);
}

void ReportShowMessageDefault(const char16_t* text, const char16_t* caption, uint32_t flags)
{
    UiMessageBox(text, caption, flags);
}

ServiceButtonsReport::Hooks g_reportHooks = {&ReportChoosePathDefault, &ReportOpenInShellDefault,
                                             &ReportShowMessageDefault};

// Whole milliseconds the existence check took, or "Not Found" for a set
// path without a file.
VokText ReportAccessTime(const VokText& path)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // An empty path skips the disk and counts as present, so it reports a time near 0 and not "Not
    // Found".
    const bool exists = path.IsEmpty() || FileExists(path.CStr());
    QueryPerformanceCounter(&end);
    if (!exists)
        return VokText(u"Not Found");
    VokText text;
    const int64_t ticks = end.QuadPart - start.QuadPart;
    // Ticks are scaled before dividing to keep the precision, and the fraction is dropped: 25,000
    // ticks at 10,000,000 per second give 2. A zero frequency gives 0.
    text.Format(u"%i", int32_t(frequency.QuadPart > 0 ? ticks * 1000 / frequency.QuadPart : 0));
    return text;
}

// A value as written: quoted only when it would otherwise split the line.
VokText ReportField(const VokText& value)
{
    // Works on a copy because the value is const. A name such as Elbow, 90 is quoted, while Elbow
    // is left as it is.
    VokText field(value);
    if (field.CountChar(u',') || field.CountChar(u'"') || field.CountChar(u'\n') ||
        field.CountChar(u'\r'))
        field.Quote(true);
    return field;
}

VokText ReportNumber(int32_t value)
{
    VokText text;
    text.Format(u"%i", value);
    return text;
}

// Makes up to three existence checks, for the button icon, the item file and the item icon, so
// slow paths lengthen the report itself.
void ReportRow(VokText& out, const SystemDef& s, const ButtonTab& t, ScriptCmds& b,
               const CacheItem& p)
{
    const int32_t products = p.GetProductCount();
    // One value per header, in the same order. A product count of 0 is written as 1, and a null
    // file time gives "Yes" under Needs Refresh.
    const VokText values[ServiceButtonsReport::ColumnCount] = {
        s.groupName, s.name, t.name, b.title, ReportNumber(products == 0 ? 1 : products),
        ReportNumber(b.excludeFromFill), b.code, b.shortCutKeys, b.iconPath,
        ReportAccessTime(b.iconPath), ReportNumber(b.scriptIsDefault), p.name, p.path,
        ReportAccessTime(p.path), ReportNumber(p.patternNumber), p.iconPath,
        ReportAccessTime(p.iconPath), VokText(p.fileTime.IsNull() ? u"Yes" : u"No")};
    // The line break goes before the row, since the header line is written without one; the text
    // therefore ends without a trailing break.
    out.AppendChar(u'\n');
    for (int32_t c = 0; c < ServiceButtonsReport::ColumnCount; ++c) {
        if (c > 0)
            out.AppendChar(u',');
        out.Append(ReportField(values[c]));
    }
}

bool ReportIsAccessFile(const VokText& path)
{
    const int32_t n = path.Length();
    // Positions count from 1: for C:\a.mdb, with length 8, characters 5 to 8 are compared,
    // ignoring case. The length test keeps the start from falling below 1.
    return n >= 4 && path.Mid(n - 3, n).EqualsNoCase(u".MDB");
}

} // namespace

// Returns the set that was in force, so a caller can put it back later. A replacement must supply
// showMessage and openInShell, because Run tests only choosePath for null.
ServiceButtonsReport::Hooks ServiceButtonsReport::SetHooks(const Hooks* hooks)
{
    Hooks previous = g_reportHooks;
    if (hooks)
        g_reportHooks = *hooks;
    else
        g_reportHooks = {&ReportChoosePathDefault, &ReportOpenInShellDefault,
                         &ReportShowMessageDefault};
    return previous;
}

// An index outside 0 to ColumnCount - 1 gives null.
const char16_t* ServiceButtonsReport::Header(int32_t column)
{
    return column >= 0 && column < ColumnCount ? kReportHeaders[column] : nullptr;
}

VokText ServiceButtonsReport::DefaultName(const char16_t* folder)
{
    VokText name;
    // With ServiceBtns_1 and ServiceBtns_2 present the result is ServiceBtns_3. If every number up
    // to 999999 is taken, the last name tried is returned although it exists.
    for (int32_t n = 1; n < 1000000; ++n) {
        name.Format(u"%s\\ServiceBtns_%i", folder ? folder : u"", n);
        if (!FileExists(name.CStr()))
            break;
    }
    return name;
}

// Collects the whole report in memory before opening the file, so the slow path checks are over by
// then. A collection without items still produces the header line and returns 0, which Run counts
// as success.
int32_t ServiceButtonsReport::WriteCsv(ScriptManager& collection, const char16_t* path)
{
    if (!path || !*path)
        return -1;
    VokText text;
    for (int32_t c = 0; c < ColumnCount; ++c) {
        if (c > 0)
            text.AppendChar(u',');
        text.AppendStr(kReportHeaders[c]);
    }
    int32_t rows = 0;
    for (int32_t si = 0; si < collection.templates.Count(); ++si) {
        SystemDef* s = collection.templates.At(si);
        if (!s)
            continue;
        for (int32_t ti = 0; ti < s->tabs.Count(); ++ti) {
            ButtonTab* t = s->tabs.At(ti);
            if (!t)
                continue;
            for (int32_t bi = 0; bi < t->buttons.Count(); ++bi) {
                ScriptCmds* b = t->buttons.At(bi);
                if (!b)
                    continue;
                for (int32_t pi = 0; pi < b->items.Count(); ++pi) {
                    const CacheItem* p = b->items.At(pi);
                    // Product entries get no row of their own, and null pointers are skipped at
                    // every level. A button without items does not appear at all.
                    if (!p || p->isProductEntry)
                        continue;
                    ReportRow(text, *s, *t, *b, *p);
                    ++rows;
                }
            }
        }
    }

    // The file opens onto a temporary file beside it, which replaces the
    // target only when it was closed whole.
    VokFile file(path);
    if (!file.Open(VokFile::ModeWrite | VokFile::ModeText))
        return -1;
    const bool written = text.IsEmpty() || file.WriteText(text) > 0;
    if (!written) {
        // Drops the temporary file, so an existing target keeps its content.
        file.Abandon();
        return -1;
    }
    // The target is replaced on closing, so a failed close counts as a failed report even though
    // the text was written.
    return file.Close() ? rows : -1;
}

void ServiceButtonsReport::Run(ScriptManager* collection)
{
    if (!collection)
        return;
    const VokText proposed = DefaultName(ProgramPaths::Instance()->ConfigFolder().CStr());
    VokText path;
    // Cancel ends the command without a message.
    if (!g_reportHooks.choosePath || !g_reportHooks.choosePath(proposed.CStr(), path))
        return;
    // The save dialog offers this type, so the refusal has to come after the choice and before
    // anything is written.
    if (ReportIsAccessFile(path)) {
        // No Access database driver is available to this program.
        g_reportHooks.showMessage(u"Unable to Create ADODatabase", u"Error", MB_ICONERROR);
        return;
    }
    if (WriteCsv(*collection, path.CStr()) < 0) {
        // A file that was not written is not handed to the shell.
        VokText caption(UiText(1041));
        g_reportHooks.showMessage(u"Error... Unable to open File", caption.CStr(),
                                  MB_ICONINFORMATION);
        return;
    }
    g_reportHooks.openInShell(path.CStr());
}

void WriteServiceButtonsReport(ScriptManager* collection)
{
    ServiceButtonsReport::Run(collection);
}
