/*
 * Checks the item and icon files that service buttons refer to and corrects the references in
 * memory. A mapping file becomes two parallel lists of paths, old and new, confined to the items
 * folder; a run then walks templates, tabs, buttons and items, looks item paths up in those lists
 * and tests the resulting files on disk. Removal travels upward: CheckButton reports an emptied
 * button and CheckTemplate deletes it. Counts, log and missing list add up over the run and feed
 * the report. The pane's command loads the mapping before opening the edit and asks about saving
 * last.
 */
#include "database/services/ButtonItemCheck.h"

#include <windows.h>

#include "app/Application.h"
#include "app/Clipboard.h"
#include "app/ProgramPaths.h"
#include "app/UserInfo.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "database/services/CacheItem.h"
#include "database/services/ScriptCmds.h"
#include "database/services/ScriptManager.h"
#include "database/services/ServicingInfo.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemDef.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "gui/dialogs/PopupMsg.h"
#include "gui/dialogs/ProgressBar.h"
#include "gui/dialogs/ReportMessage.h"
#include "persist/VokFile.h"

namespace {

constexpr int32_t kCheckItemsKind = 36;
constexpr uint32_t kCheckRights = 0x2 | 0x10;

enum : int32_t {
    kTextMappingError = 682,
    kTextDialogTitle = 8585,
    kTextCaption = 8586,
    kTextItemRemoved = 8587,
    kTextItemRemapped = 8588,
    kTextItemIconFollowed = 8589,
    kTextButtonIconFollowed = 8590,
    kTextItemMissing = 8591,
    kTextIconMissing = 8592,
    kTextButtonRemoved = 8593,
    kTextReportHead = 8594,
    kTextRemovedItems = 8595,
    kTextRemovedButtons = 8596,
    kTextRemappedItems = 8597,
    kTextClearedIcons = 8598,
    kTextNothingChanged = 8599,
    kTextMissingFiles = 8600,
    kTextMissingCopied = 8601,
    kTextSaveQuestion = 8602,
};

// The trailing slash is dropped because FullItemPath adds its own when it builds the root; a
// doubled slash there would keep ordinary paths from matching.
VokText CheckItemsFolder()
{
    VokText folder;
    GetProgramPath(folder, kCheckItemsKind);
    folder.ReplaceChar(u'\\', u'/');
    folder.DropLastIf(u'/');
    return folder;
}

// Folds ASCII letters only, so paths that differ in the case of an accented letter count as
// different.
char16_t FoldPathChar(char16_t c)
{
    if (c == u'\\')
        return u'/';
    if (c >= u'A' && c <= u'Z')
        return char16_t(c - u'A' + u'a');
    return c;
}

// True when a whole path segment is "..", bounded on both sides by a slash or an end of the text.
// "a/../b" matches at position 2, while "a..b" does not, because the character before the dots is
// not a slash.
bool CheckPathClimbsOut(const VokText& path)
{
    const char16_t* s = path.CStr();
    const int32_t n = path.Length();
    for (int32_t i = 0; i + 1 < n; ++i) {
        const bool starts = i == 0 || s[i - 1] == u'/' || s[i - 1] == u'\\';
        const bool ends = i + 2 == n || s[i + 2] == u'/' || s[i + 2] == u'\\';
        if (s[i] == u'.' && s[i + 1] == u'.' && starts && ends)
            return true;
    }
    return false;
}

// Position (0-based) of the extension's dot in the last name of the path; the
// length when there is none.
int32_t ExtensionStart(const VokText& path)
{
    const char16_t* s = path.CStr();
    // The search stops at the last slash, so a dot in a folder name is not taken for an extension:
    // "v1.2/pipe" yields its length, 9, and "v1/pipe.itm" yields 7.
    for (int32_t i = path.Length() - 1; i >= 0; --i) {
        if (s[i] == u'.')
            return i;
        if (s[i] == u'/' || s[i] == u'\\')
            break;
    }
    return path.Length();
}

VokText WithoutExtension(const VokText& path)
{
    VokText result(path);
    result.DropLast(path.Length() - ExtensionStart(path));
    return result;
}

VokText ExtensionPart(const VokText& path)
{
    const int32_t start = ExtensionStart(path);
    VokText result;
    for (int32_t i = start; i < path.Length(); ++i)
        result.AppendChar(path.CStr()[i]);
    return result;
}

// Text up to the next comma from position from (0-based), trimmed; from moves
// past the comma, or to -1 when the text ended.
VokText TakeMappingField(const VokText& line, int32_t& from)
{
    VokText field;
    int32_t i = from;
    for (; i < line.Length() && line.CStr()[i] != u','; ++i)
        field.AppendChar(line.CStr()[i]);
    from = i < line.Length() ? i + 1 : -1;
    field.Trim();
    return field;
}

} // namespace

// ---- ItemPathMapping --------------------------------------------------------------

ItemPathMapping::ItemPathMapping() : m_itemsFolder(CheckItemsFolder())
{
}

void ItemPathMapping::Clear()
{
    m_oldPaths.DeleteAll();
    m_newPaths.DeleteAll();
}

bool ItemPathMapping::SamePath(const VokText& a, const VokText& b)
{
    if (a.Length() != b.Length())
        return false;
    for (int32_t i = 0; i < a.Length(); ++i) {
        if (FoldPathChar(a.CStr()[i]) != FoldPathChar(b.CStr()[i]))
            return false;
    }
    return true;
}

int32_t ItemPathMapping::Find(const VokText& path) const
{
    for (int32_t i = 0; i < m_oldPaths.Count(); ++i) {
        if (SamePath(*m_oldPaths.Items()[i], path))
            return i;
    }
    return -1;
}

VokText ItemPathMapping::FullItemPath(const VokText& field, VokText& error) const
{
    if (field.Length() > MaxPathLength) {
        error.Format(u"the path is longer than %i characters", MaxPathLength);
        return VokText();
    }
    if (m_itemsFolder.IsEmpty()) {
        error = u"there is no items folder";
        return VokText();
    }
    VokText full = ResolvePath(field.CStr(), m_itemsFolder.CStr(), m_itemsFolder.CStr());
    full.ReplaceChar(u'\\', u'/');
    const VokText root = m_itemsFolder + u"/";
    // The length test comes before the loop, which indexes full up to the root's length. The root
    // ends in a slash, so with the folder "C:/Items" the path "C:/Items2/a.itm" fails at the ninth
    // character and the bare folder fails on length.
    bool inside = !CheckPathClimbsOut(field) && !CheckPathClimbsOut(full) &&
                  full.Length() > root.Length();
    for (int32_t i = 0; inside && i < root.Length(); ++i)
        inside = FoldPathChar(full.CStr()[i]) == FoldPathChar(root.CStr()[i]);
    if (!inside) {
        error.Format(u"\"%s\" lies outside the items folder \"%s\"", field.CStr(),
                     m_itemsFolder.CStr());
        return VokText();
    }
    return full;
}

// Reads the first two comma-separated fields; text after a second comma is ignored.
// "old.itm,new.itm" maps one path to another, while "old.itm" or "old.itm," stores an empty new
// path, which CheckButton takes as a removal.
int32_t ItemPathMapping::AddLine(const VokText& line, VokText& error)
{
    VokText text(line);
    text.Trim();
    if (text.IsEmpty() || text.FirstChar() == u';')
        return 0;
    int32_t from = 0;
    const VokText oldField = TakeMappingField(text, from);
    const VokText newField = from >= 0 ? TakeMappingField(text, from) : VokText();
    if (oldField.IsEmpty())
        return 0;
    const VokText oldFull = FullItemPath(oldField, error);
    if (oldFull.IsEmpty())
        return -1;
    VokText newFull;
    // An empty new field skips FullItemPath, because an empty result from that call means refusal
    // and not removal.
    if (!newField.IsEmpty()) {
        newFull = FullItemPath(newField, error);
        if (newFull.IsEmpty())
            return -1;
    }
    // A repeated old path keeps its first line. Both fields have been checked by then, so a bad
    // repeat still fails the load.
    if (Find(oldFull) >= 0)
        return 0;
    m_oldPaths.InsertAt(new VokText(oldFull), -1);
    m_newPaths.InsertAt(new VokText(newFull), -1);
    return 1;
}

// One bad line discards the entries read so far, so a run does not start from half a mapping.
// Blank lines, comments and repeats count towards MaxLines and the reported line number.
int32_t ItemPathMapping::Load(const char16_t* path, VokText& error)
{
    Clear();
    error.Clear();
    VokFile file(path);
    if (!path || !*path || !FileExists(path) || !file.Open(VokFile::ModeRead | VokFile::ModeText)) {
        error.Format(u"\"%s\" cannot be opened", path ? path : u"");
        return OpenFailed;
    }
    int32_t lineNumber = 0;
    bool more = true;
    while (more) {
        VokText line;
        // The result of ReadLine is looked at after the line is handled, so a last line is parsed
        // even when the read reports the end.
        more = file.ReadLine(line, 32, 255);
        if (++lineNumber > MaxLines) {
            error.Format(u"\"%s\" has more than %i lines", path, MaxLines);
            Clear();
            return BadLine;
        }
        VokText reason;
        if (AddLine(line, reason) < 0) {
            error.Format(u"Line %i of \"%s\": %s", lineNumber, path, reason.CStr());
            Clear();
            return BadLine;
        }
    }
    file.Close();
    if (IsEmpty()) {
        error.Format(u"\"%s\" holds no mapping", path);
        return NoEntries;
    }
    return Loaded;
}

// ---- ButtonItemCheck --------------------------------------------------------------

ButtonItemCheck::ButtonItemCheck(const ItemPathMapping* mapping)
    : m_mapping(mapping && !mapping->IsEmpty() ? mapping : nullptr),
      m_itemsFolder(CheckItemsFolder())
{
}

// Applies the mapping to the button's items, then checks the files of those that stay. changed is
// set to true and never to false, so the caller must initialise it and can carry it over several
// buttons.
bool ButtonItemCheck::CheckButton(ScriptCmds& button, bool& changed)
{
    bool removeButton = false;
    bool buttonIconFollowed = false;
    for (int32_t i = 0; i < button.items.Count(); ++i) {
        CacheItem* item = button.items.Items()[i];
        if (!item)
            continue;
        const int32_t entry = m_mapping ? m_mapping->Find(item->path) : -1;
        if (entry >= 0 && m_mapping->NewPath(entry).IsEmpty()) {
            log.AppendFormat(u"\n%s: \"%s\"", UiText(kTextItemRemoved), item->path.CStr());
            ++removedItems;
            changed = true;
            // The last item stays in the list, though logged and counted as removed, and the
            // caller removes the whole button. Otherwise the item goes here and i steps back,
            // because the next item has moved into its place.
            if (button.items.Count() < 2) {
                removeButton = true;
            } else {
                button.items.RemoveAt(i, true);
                --i;
            }
            continue;
        }
        // A new path is not looked up again: with lines a to b and b to c, an item at a ends at b.
        if (entry >= 0) {
            const VokText& newPath = m_mapping->NewPath(entry);
            log.AppendFormat(u"\n%s: \"%s\" -> \"%s\"", UiText(kTextItemRemapped),
                             m_mapping->OldPath(entry).CStr(), newPath.CStr());
            // The old base is taken before item->path is overwritten, since both icon tests below
            // compare with it.
            const VokText oldBase = WithoutExtension(item->path);
            const VokText newBase = WithoutExtension(newPath);
            item->path = newPath;
            // An icon that shares the item's folder and name moves with it and keeps its own
            // extension: "a/x.itm" to "b/y.itm" turns "a/x.png" into "b/y.png". An icon with
            // another name stays where it is.
            if (!item->iconPath.IsEmpty() &&
                ItemPathMapping::SamePath(WithoutExtension(item->iconPath), oldBase)) {
                item->iconPath = newBase + ExtensionPart(item->iconPath);
                log.AppendFormat(u" + %s", UiText(kTextItemIconFollowed));
            }
            // The button's icon follows at most one item. Without the flag, a later item whose old
            // path matches the icon's new name would move it a second time.
            if (!buttonIconFollowed && !button.iconPath.IsEmpty() &&
                ItemPathMapping::SamePath(WithoutExtension(button.iconPath), oldBase)) {
                button.iconPath = newBase + ExtensionPart(button.iconPath);
                buttonIconFollowed = true;
                log.AppendFormat(u" + %s", UiText(kTextButtonIconFollowed));
            }
            ++remappedItems;
            changed = true;
        }
        // Tested after the remapping, so a mapping to a file that does not exist shows up as
        // missing. The reference is kept and changed is not set; the log and the missing list tell
        // of it.
        if (!FileExists(item->path.CStr())) {
            VokText relative = RelativeToFolder(m_itemsFolder.CStr(), item->path.CStr());
            if (relative.IsEmpty())
                relative = item->path;
            missing.InsertAt(new VokText(relative), -1);
            log.AppendFormat(u"\n%s: \"%s\"", UiText(kTextItemMissing), item->path.CStr());
            ++missingFiles;
        }
        if (!item->iconPath.IsEmpty() && !FileExists(item->iconPath.CStr())) {
            log.AppendFormat(u"\n%s: \"%s\"", UiText(kTextIconMissing), item->iconPath.CStr());
            item->iconPath.Clear();
            ++clearedIcons;
            changed = true;
        }
    }
    if (removeButton)
        return false;
    // Done after the items, because a remapped item may just have given the button a new icon
    // path.
    if (!button.iconPath.IsEmpty() && !FileExists(button.iconPath.CStr())) {
        log.AppendFormat(u"\n%s: \"%s\"", UiText(kTextIconMissing), button.iconPath.CStr());
        button.iconPath.Clear();
        ++clearedIcons;
        changed = true;
    }
    return true;
}

// The local changed covers this template alone, while m_changed stays true for the rest of the run
// and drives SummaryText and HasChanged.
bool ButtonItemCheck::CheckTemplate(SystemDef& systemDef, ProgressBar* progress)
{
    bool changed = false;
    if (progress)
        progress->BeginStage(systemDef.tabs.Count());
    for (int32_t t = 0; t < systemDef.tabs.Count(); ++t) {
        ButtonTab* tab = systemDef.tabs.Items()[t];
        if (progress)
            progress->BeginStage(tab ? tab->buttons.Count() : 0);
        for (int32_t b = 0; tab && b < tab->buttons.Count(); ++b) {
            ScriptCmds* button = tab->buttons.Items()[b];
            // Removing the button shifts the next one into b, hence the step back. The progress
            // step below still counts it, so the bar reaches the count taken before the loop.
            if (button && !CheckButton(*button, changed)) {
                log.AppendFormat(u"\n%s: \"%s\"", UiText(kTextButtonRemoved), button->title.CStr());
                tab->buttons.RemoveAt(b, true);
                --b;
                ++removedButtons;
                changed = true;
            }
            if (progress)
                progress->Step();
        }
        if (progress) {
            progress->EndStage();
            progress->Step();
        }
    }
    if (progress)
        progress->EndStage();
    if (changed)
        m_changed = true;
    return changed;
}

bool ButtonItemCheck::CheckTemplates(ScriptManager& scripts, ProgressBar* progress,
                                     DynArray<int32_t>* changedIds)
{
    bool any = false;
    if (progress)
        progress->BeginStage(scripts.templates.Count());
    for (int32_t i = 0; i < scripts.templates.Count(); ++i) {
        SystemDef* systemDef = scripts.templates.Items()[i];
        if (systemDef && CheckTemplate(*systemDef, progress)) {
            any = true;
            if (changedIds)
                changedIds->InsertAt(systemDef->templateId, -1);
        }
        if (progress)
            progress->Step();
    }
    if (progress)
        progress->EndStage();
    return any;
}

VokText ButtonItemCheck::SummaryText(bool askSave) const
{
    VokText text(UiText(kTextReportHead));
    if (m_changed) {
        const int32_t counts[4] = {removedItems, removedButtons, remappedItems, clearedIcons};
        const int32_t names[4] = {kTextRemovedItems, kTextRemovedButtons, kTextRemappedItems,
                                  kTextClearedIcons};
        for (int32_t i = 0; i < 4; ++i) {
            if (counts[i] != 0)
                text.AppendFormat(u"\n  %i %s", counts[i], UiText(names[i]));
        }
    } else {
        text.AppendFormat(u" %s", UiText(kTextNothingChanged));
    }
    // Outside the branches above, because missing files are reported even when the run changed
    // nothing.
    if (missingFiles > 0)
        text.AppendFormat(u"\n  %i %s (%s)", missingFiles, UiText(kTextMissingFiles),
                          UiText(kTextMissingCopied));
    if (m_changed && askSave)
        text.AppendFormat(u"\n\n%s", UiText(kTextSaveQuestion));
    return text;
}

VokText ButtonItemCheck::MissingText() const
{
    VokText text;
    for (int32_t i = 0; i < missing.Count(); ++i) {
        if (i > 0)
            text.AppendStr(u"\n");
        text.Append(*missing.Items()[i]);
    }
    return text;
}

// ---- the pane's command -----------------------------------------------------------------

void SystemButtonPane::CheckItemFiles()
{
    if (!CurrentUser().HasRights(kCheckRights) || !GetServices())
        return;

    ItemPathMapping mapping;
    VokText start = ProgramPaths::Instance()->ConfigFolder();
    start.ReplaceChar(u'\\', u'/');
    start.EnsureLast(u'/', false);
    start.AppendStr(u"*");
    const char16_t* const filters[] = {u"Mapping Files (*.TXT, *.CSV)", u"*.txt;*.csv", nullptr};
    FileOpenForm form(this, UiText(kTextDialogTitle), start.CStr(), filters, 0, false);
    // Cancelling the file dialog does not end the command: the mapping stays empty, and the run
    // checks files and clears missing icons without moving or removing items. A failed load does
    // end it, before there is an edit to close.
    if (form.result == 1) {
        VokText error;
        if (mapping.Load(form.GetFileName().CStr(), error) != ItemPathMapping::Loaded) {
            VokText message(UiText(kTextMappingError));
            message.AppendFormat(u"\n\n%s", error.CStr());
            UiMessageBox(message.CStr(), UiText(kTextCaption), MB_OK | MB_ICONERROR, 0, Handle());
            return;
        }
    }

    int32_t state = 0;
    bool readOnly = false;
    if (!ServicesEditBegin(state, readOnly))
        return;
    ServicingInfo* info = GetServices();
    readOnly = readOnly || !info->MayEdit();

    Application* app = Application::Instance() ? *Application::Instance() : nullptr;
    PopupMsg* popup = nullptr;
    if (Handle()) {
        SIZE size = {360, 90};
        popup = new PopupMsg(this, UiText(kTextCaption), size, 0, -1);
        popup->SetProgress(1, 0, true);
        popup->Show();
    }
    if (app)
        app->BeginBusy(this);
    // Redrawing is held back while buttons the pane shows may be deleted, and is switched on
    // again, with a full repaint, before the report appears.
    SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);

    ButtonItemCheck check(&mapping);
    DynArray<int32_t> changedIds;
    check.CheckTemplates(info->scripts, popup ? popup->GetProgressBar() : nullptr, &changedIds);
    const bool ownChanged = changedIds.Find(m_templateId) >= 0;
    // The changes stay in memory whether or not they are saved.
    if (check.HasChanged())
        info->MarkChanged();

    if (check.missingFiles > 0) {
        Clipboard clipboard(Handle());
        clipboard.SetText(check.MissingText(), true);
    }

    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Handle(), nullptr, TRUE);
    if (app)
        app->EndBusy(this);
    if (popup) {
        popup->Close();
        delete popup;
    }

    const bool askSave = check.HasChanged() && !readOnly;
    const VokText summary = check.SummaryText(askSave);
    ReportMessageCall report(this, summary.CStr(), check.log.IsEmpty() ? nullptr : check.log.CStr(),
                             UiText(kTextCaption),
                             (askSave ? MB_YESNO : MB_OK) | MB_ICONINFORMATION);
    // Reached on every path after a successful ServicesEditBegin. Saving is requested only when
    // the question was asked and answered with yes.
    ServicesEditEnd(state, readOnly, askSave && report.IsYes());
    // The pane's own template may have lost buttons, so it is reloaded after the edit has ended,
    // even if nothing was saved.
    if (ownChanged)
        Reload();
}
