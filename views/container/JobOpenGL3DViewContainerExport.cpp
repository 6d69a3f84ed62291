// JobOpenGL3DViewContainer: EXPORT3D, the selected items and shell models
// written as a model file of the kind the user picks in the save dialog.

#include "views/container/JobOpenGL3DViewContainer.h"

#include <windows.h>

#include <new>

#include "app/ProgramPaths.h"
#include "core/RelativePath.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "exchange/ifc/IfcXmlContext.h"
#include "geometry/shell/Shell3D.h"
#include "gui/dialogs/CommonFileDlg.h"
#include "item/ItemStruct.h"
#include "job/document/ManualNestJob.h"
#include "reports/designers/CustomOrderList.h"
#include "views/jobview/JobOpenGL3DView.h"
#include "views/scene/oglDrawable.h"

namespace {

// Runs the 3D export from typed command to written file. The command word calls ExportModel, which
// makes sure something is selected, asks for a path and a file kind, and hands the IFC kinds to
// ExportIfc; other kinds end in an error box. ExportIfc sorts the selection into items and shells
// and passes them to an IfcXmlContext. One table supplies the dialog's filters and the 1-based
// kind index, so its order matters to both. The last folder, kind and path stay in the container
// between runs.
struct ExportKind
{
    int32_t text;
    const char16_t* pattern;
};

// The save dialog's list of EXPORT3D, in order.
const ExportKind kExportKinds[JobOpenGL3DViewContainer::ExportKindCount] = {
    {8980, u"*.DWG"},    {8979, u"*.DWG"},  {8978, u"*.DWG"},   {8977, u"*.DWG"},  {9707, u"*.DWG"},
    {8973, u"*.BIX"},    {8974, u"*.ifcZIP"}, {8975, u"*.ifcXML"}, {8976, u"*.IFC"}, {6842, u"*.V3D"},
    {7517, u"*.SLX"},    {7518, u"*.zSLX"}, {7519, u"*.bSLX"}};

// The file kinds by their index: the IFC family's.
bool IsIfcKind(int32_t index)
{
    // The index counts from 1, so 6 to 9 are kExportKinds[5] to [8], *.BIX through *.IFC.
    // Reordering the table means changing this range and the fallback index 8 in ExportModel too.
    return index >= 6 && index <= 9;
}

// REGEN as a whole word of the typed argument, in any case.
bool AsksRegeneration(const VokText& argument)
{
    // Tries each start position and folds a-z to capitals before comparing. "x regen" matches at i
    // = 2, while "REGENX" and "_REGEN" do not, because a letter, digit or underscore touches the
    // word.
    const char16_t* s = argument.CStr();
    const int32_t n = argument.Length();
    auto letter = [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'_';
    };
    for (int32_t i = 0; i + 5 <= n; ++i) {
        bool same = true;
        for (int32_t k = 0; k < 5 && same; ++k) {
            const char16_t c = s[i + k] >= u'a' && s[i + k] <= u'z' ? char16_t(s[i + k] - 32) : s[i + k];
            same = c == u"REGEN"[k];
        }
        if (!same)
            continue;
        // The tests for i == 0 and i + 5 == n come first, so no character before the start or past
        // the length is read.
        if ((i == 0 || !letter(s[i - 1])) && (i + 5 == n || !letter(s[i + 5])))
            return true;
    }
    return false;
}

int32_t Export3DWord(void* target, int32_t)
{
    // The target is the container that AddExportWords registered. Passing 0 makes ExportModel
    // start from exportKind3D and remember the kind chosen.
    return static_cast<JobOpenGL3DViewContainer*>(target)->ExportModel(0);
}

} // namespace

int32_t JobOpenGL3DViewContainer::ExportKindText(int32_t index)
{
    return index >= 1 && index <= ExportKindCount ? kExportKinds[index - 1].text : 0;
}

const char16_t* JobOpenGL3DViewContainer::ExportKindPattern(int32_t index)
{
    return index >= 1 && index <= ExportKindCount ? kExportKinds[index - 1].pattern : nullptr;
}

void JobOpenGL3DViewContainer::AddExportWords()
{
    if (featureFlags & FeatureExport)
        AddCommandWord(u"EXPORT3D", u"EX3D", UiText(9116), this, &Export3DWord,
                       CommandWordRecord::CancelWaitsFirst | CommandWordRecord::Reported);
}

int32_t JobOpenGL3DViewContainer::ExportModel(int32_t initialIndex)
{
    JobOpenGL3DView* v = View();
    if (!v)
        return 0;
    // Cleared ahead of the cancel and failure exits below, so after those the path of an earlier
    // export is not taken for this one's.
    lastExportPath.Clear();
    const bool regenerate = AsksRegeneration(v->commandArgument);
    // With nothing selected the user is prompted. The selection is tested again afterwards, since
    // a prompt that returns 1 may still leave it empty.
    if (!v->HasSelection(0, 0) && (GetSelection(UiText(6840), -1, 0, 0) != 1 || !v->HasSelection(0, 0)))
        return 0;

    // The file offered: the job's name in the last export folder, else the
    // job's own file, without its extension.
    VokText initial;
    if (!lastExportFolder.IsEmpty()) {
        VokText projects;
        GetProgramPath(projects, 3);
        initial = ResolvePath(lastExportFolder.CStr(), projects.CStr(), nullptr);
        if (job) {
            initial.ReplaceChar(u'\\', u'/');
            initial.EnsureLast(u'/', false);
            initial += job->info.name;
        }
    } else if (job) {
        initial = job->FilePath();
    }
    initial.TakeExtension();

    VokText title;
    title.Format(u"%s %s", UiText(2953), UiText(4766));
    // Text and pattern alternate, and a null closes the list: 13 kinds take entries 0 to 25, the
    // null sits at 26.
    const char16_t* filters[ExportKindCount * 2 + 1];
    for (int32_t i = 0; i < ExportKindCount; ++i) {
        // An empty entry would end the dialog's list: a kind whose text is
        // missing shows its pattern.
        const char16_t* text = UiText(kExportKinds[i].text);
        filters[2 * i] = text && *text ? text : kExportKinds[i].pattern;
        filters[2 * i + 1] = kExportKinds[i].pattern;
    }
    filters[ExportKindCount * 2] = nullptr;
    // A caller's index wins over the remembered one, and anything outside 1 to 13 becomes 8, the
    // *.ifcXML entry. An initialIndex of 20 therefore opens the dialog on 8.
    int32_t index = initialIndex ? initialIndex : exportKind3D;
    if (index < 1 || index > ExportKindCount)
        index = 8;
    FileSaveAsForm form(this, title.CStr(), initial.CStr(), filters, index, false);
    const VokText path = form.result ? form.GetFileName() : VokText();
    if (path.IsEmpty())
        return 0;
    if (FileExists(path.CStr())) {
        VokText question;
        question.Format(u"%s\n\n%s", path.CStr(), UiText(753));
        if (UiMessageBox(question.CStr(), UiText(274), MB_ICONWARNING | MB_YESNO, 0, m_handle) != IDYES)
            return 0;
    }
    const int32_t chosen = form.GetFilterIndex() >= 1 && form.GetFilterIndex() <= ExportKindCount
                               ? form.GetFilterIndex()
                               : index;
    // A kind imposed by the caller leaves the user's remembered choice alone.
    if (!initialIndex)
        exportKind3D = chosen;
    VokText projects;
    GetProgramPath(projects, 3);
    // Stored relative to the same folder that ResolvePath starts from on the next run, so the two
    // calls must keep the same base. This happens before writing, so a failed write still moves
    // the remembered folder.
    lastExportFolder = MakeRelativePath(FolderOf(path.CStr(), false).CStr(), projects.CStr(), nullptr, false);

    // A writer that fails says why; the completion box follows only a file
    // that was written.
    VokText why;
    bool written = false;
    if (IsIfcKind(chosen))
        written = ExportIfc(path, regenerate, &why);
    else
        why = u"Files of this kind are not written by this build.";
    if (!written) {
        VokText text;
        text.Format(u"%s\n\n%s\n%s", UiText(544), path.CStr(), why.CStr());
        UiMessageBox(text.CStr(), title.CStr(), MB_ICONERROR | MB_OK, 0, m_handle);
        return 0;
    }
    lastExportPath = path;
    VokText done;
    done.Format(u"%s:\n%s", title.CStr(), path.CStr());
    UiMessageBox(done.CStr(), title.CStr(), MB_ICONINFORMATION | MB_OK, 0, m_handle);
    return 1;
}

bool JobOpenGL3DViewContainer::ExportIfc(const VokText& path, bool regenerate, VokText* why)
{
    JobOpenGL3DView* v = View();
    if (path.IsEmpty() || !v || !v->HasSelection(0, 0))
        return false;
    DynPtrArray<oglDrawable> selected(false);
    v->CollectSelected(selected);
    DynPtrArray<ItemStruct> items(false);
    DynPtrArray<Shell3D> shells(false);
    for (int32_t i = 0; i < selected.Count(); ++i) {
        oglDrawable* d = selected.Items()[i];
        // Drawables that belong to a linked job, are read-only or have no object are left out of
        // the export without a message.
        if (!d || d->LinkedJob() || d->IsReadOnly() || !d->Object())
            continue;
        if (d->GetKind() == oglDrawable::KindItem)
            items.InsertAt(static_cast<ItemStruct*>(static_cast<Storable*>(d->Object())), -1);
        else if (d->GetKind() == oglDrawable::KindShell && d->GetShell())
            shells.InsertAt(d->GetShell(), -1);
    }
    if (items.Count() == 0 && shells.Count() == 0) {
        if (why)
            *why = u"Nothing selected is an item or a model.";
        return false;
    }
    // The path's extension decides here, not the kind picked in the dialog, and case is ignored.
    // The check comes before the attribute file is loaded, so there is nothing to free on this
    // exit.
    if (ExtensionOf(path.CStr()).EqualsNoCase(u".IFC")) {
        if (why)
            *why = u"IFC STEP files are not written by this build.";
        return false;
    }
    // The user's export attributes, when the set names a file that reads.
    CustomOrderList* attributes = nullptr;
    if (!exportAttributeSet.IsEmpty()) {
        VokText file;
        VokText name = exportAttributeSet;
        name += u".IAX";
        GetProgramPath(file, 35, name.CStr(), false, true);
        // A failed allocation or an unreadable file leaves attributes null, and the export goes on
        // without the user's set.
        attributes = new (std::nothrow) CustomOrderList;
        if (attributes) {
            attributes->InitExportAttributes();
            if (!attributes->LoadFile(file.CStr(), true)) {
                delete attributes;
                attributes = nullptr;
            }
        }
    }
    IfcXmlContext context(path.CStr());
    const bool ok = context.Write(static_cast<Window*>(this), &items, &shells, regenerate, attributes);
    // The list belongs to this function and is needed until Write returns; deleting null does
    // nothing.
    delete attributes;
    if (!ok && why)
        *why = context.ErrorText();
    if (ok)
        SaveViewSettings();
    return ok;
}
