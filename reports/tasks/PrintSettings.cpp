/*
 * Builds the list of print tasks and stores the choices around it in an ini file. The nest and
 * label tasks follow from the enabled kinds, report and worksheet tasks from the layout files in
 * the reports folder, and Refresh brings the list in line with both. BindKeys ties ini keys to
 * members, so Load reads the file and then hands the filter answers to the tasks, while Save
 * gathers titles and answers from the tasks and then writes. Kinds must therefore be enabled
 * before tasks are added, and tasks must exist before Load.
 */
#include "reports/tasks/PrintSettings.h"

#include <windows.h>

#include "app/ProgramPaths.h"
#include "app/TextHolder.h"
#include "gui/dialogs/StandardPropertyDialog.h"
#include "core/VokPath.h"
#include "persist/FolderList.h"
#include "persist/IniFile.h"
#include "persist/VokFile.h"
#include "persist/iniStruct.h"
#include "reports/engine/ReportMaker.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tasks/PrintTaskSetup.h"
#include "reports/tasks/WorksheetInfo.h"

namespace {

// Both arrays are indexed by printer slot, as printerNames is; the second gives the name used when
// the section has no PRINTER key.
const char16_t* const kPrinterSections[PrintSettings::PrinterSlots] = {
    u"NEST INFO", u"NOTE INFO", u"LABEL INFO", u"TEMPLATE"};
const char16_t* const kPrinterDefaults[PrintSettings::PrinterSlots] = {
    u"NSTPRINT", u"MISPRINT", u"LABPRINT", u"TEMPPRINT"};

// The "LAST EDIT" keys and the kinds they belong to, in member order.
struct LastEditKey
{
    int32_t kind;
    const char16_t* key;
};
// The index of an entry is also its index in m_lastEdited, so the order here must not change on
// its own.
const LastEditKey kLastEditKeys[PrintSettings::LastEditedCount] = {
    {PrintKindItemReport, u"ITEM REPORT"},         {PrintKindPartReport, u"PART REPORT"},
    {PrintKindNestReport, u"NEST REPORT"},         {PrintKindToolReport, u"TOOL REPORT"},
    {PrintKindAncillaryReport, u"ANCILLARY REPORT"}, {PrintKindItemWorksheet, u"ITEM WORKSHEET"},
    {PrintKindPartWorksheet, u"PART WORKSHEET"},   {PrintKindDrawableWorksheet, u"DRAWABLE WORKSHEET"}};
// The binding order of the "LAST EDIT" keys, by member index; -1 is the
// label type.
const int32_t kLastEditBindOrder[] = {0, 2, 1, 4, 3, -1, 5, 6, 7};

// The layout file patterns of the reports folder and their kinds.
struct LayoutPattern
{
    int32_t kind;
    const char16_t* pattern;
};
// Refresh lists the folder by these patterns and then picks the task class by extension, so a new
// pattern also needs a branch there.
const LayoutPattern kLayoutFileKinds[] = {
    {PrintKindItemReport, u"*.IRP"},       {PrintKindPartReport, u"*.PRP"},
    {PrintKindNestReport, u"*.NRP"},       {PrintKindToolReport, u"*.MRP"},
    {PrintKindAncillaryReport, u"*.ARP"},  {PrintKindItemWorksheet, u"*.WZN"},
    {PrintKindPartWorksheet, u"*.PWN"},    {PrintKindDrawableWorksheet, u"*.DWN"}};

// Gives callers a reference to write to when no member fits. It is cleared on each call, so text
// written through it does not reach the next caller, but references from two calls name the same
// object.
VokText& SharedEmptyText()
{
    static VokText empty;
    empty.Clear();
    return empty;
}

bool SameTitle(const VokText& a, const VokText& b)
{
    return a.CompareNatural(b, true, true) == 0;
}

// Tasks of one kind by title, kinds by their place in the default order.
int PrintTaskLess(const JobPrintJob* a, const JobPrintJob* b)
{
    // Returns nonzero when a belongs before b. Titles are compared only within one kind; across
    // kinds PrintKindOrder decides.
    if (a->kind == b->kind)
        return a->title.CompareNatural(b->title, true, false) < 0;
    return PrintKindOrder(a->kind) < PrintKindOrder(b->kind);
}

VokText ReportsFolderPath(bool create)
{
    VokText folder;
    ProgramPaths::Instance()->GetPath(folder, ProgramPaths::KindReports, nullptr, false, create,
                                      false, false);
    // Paths here use forward slashes and end in one, so a file name can be appended directly. An
    // unavailable folder stays empty instead of becoming "/".
    folder.ReplaceChar(u'\\', u'/');
    if (!folder.IsEmpty())
        folder.EnsureLast(u'/', false);
    return folder;
}

} // namespace

PrintSettings::PrintSettings(const char16_t* settingsPath, const int32_t* kinds, bool restricted)
{
    // Has to run before ReportsFolderPath(true) below: it does its work only while the reports
    // folder does not exist yet.
    MoveLayoutFilesToReports();
    // The kinds end with a 0. A null pointer enables nothing and builds no tasks, leaving only the
    // stored settings.
    if (kinds)
        for (const int32_t* k = kinds; *k != 0; ++k)
            EnableKind(*k, true);
    m_settingsPath = settingsPath ? settingsPath : u"";
    m_reportsFolder = ReportsFolderPath(true);
    if (kinds)
        AddFixedTasks();
    m_saves = 1;
    // The binding does not exist yet, so this only builds the tasks. Load needs them to hand out
    // the filter answers.
    if (kinds)
        Refresh(false);
    m_binding = new IniFile(m_settingsPath.CStr());
    BindKeys(restricted);
    Load();
    // The file stores the titles of the selected tasks only, so a task not listed is switched off.
    // With restricted keys the title list is not bound and nothing ends up selected.
    for (int32_t i = 0; i < m_tasks.Count(); ++i) {
        JobPrintJob* task = m_tasks.At(i);
        task->selected = 0;
        for (int32_t t = 0; t < m_activeTitles.Count(); ++t)
            if (SameTitle(task->title, *m_activeTitles.At(t))) {
                task->selected = 1;
                break;
            }
    }
}

PrintSettings::PrintSettings(const PrintSettings* other, bool withTasks)
{
    // Without tasks of its own the array is also told not to own what it is given, so it can list
    // tasks that belong elsewhere.
    m_tasks.SetOwns(withTasks);
    if (other) {
        Assign(*other, withTasks);
    } else {
        ResetKinds(true);
    }
}

PrintSettings::~PrintSettings()
{
    // Saving comes first, because it reads the tasks and writes through the binding, both deleted
    // below.
    if (m_saves && m_binding)
        Save();
    delete m_binding;
    m_tasks.DeleteAll();
}

// The entries keep pointers to the members, so one Read or Write moves all values at once. A
// restricted object binds the printer names alone.
void PrintSettings::BindKeys(bool restricted)
{
    for (int32_t s = 0; s < PrinterSlots; ++s)
        m_binding->Add(new iniString(kPrinterSections[s], u"PRINTER", &printerNames[s],
                                     kPrinterDefaults[s]));
    if (restricted)
        return;
    m_binding->Add(new iniStringList(u"ACTIVE REPORTS", &m_activeTitles));
    // Keys and values are two parallel lists: the answers at an index belong to the report title
    // at the same index.
    m_binding->Add(new iniEquBlock(u"REPORT FILTERS", &m_filterKeys, &m_filterValues, nullptr,
                                   nullptr));
    for (int32_t index : kLastEditBindOrder) {
        if (index < 0)
            m_binding->Add(new iniString(u"LAST EDIT", u"LABEL TYPE", &m_labelTypeText, u""));
        else
            m_binding->Add(new iniString(u"LAST EDIT", kLastEditKeys[index].key,
                                         &m_lastEdited[index], u""));
    }
}

void PrintSettings::Assign(const PrintSettings& other, bool withTasks)
{
    // Without this test an object assigned to itself would empty its own lists before copying
    // them.
    if (this == &other)
        return;
    m_activeTitles.DeleteAll();
    m_filterKeys.DeleteAll();
    m_filterValues.DeleteAll();
    m_tasks.DeleteAll();
    m_tasks.SetSize(0);
    // The old binding belongs to the previous settings path; a new one is made only for an object
    // that saves.
    delete m_binding;
    m_binding = nullptr;
    for (int32_t s = 0; s < PrinterSlots; ++s)
        printerNames[s] = other.printerNames[s];
    m_settingsPath = other.m_settingsPath;
    m_reportsFolder = other.m_reportsFolder;
    if (m_saves)
        m_binding = new IniFile(m_settingsPath.CStr());
    for (int32_t i = 0; i < other.m_activeTitles.Count(); ++i)
        m_activeTitles.InsertAt(
            new VokText(*const_cast<DynPtrArray<VokText>&>(other.m_activeTitles).At(i)), -1);
    for (int32_t i = 0; i < other.m_filterKeys.Count(); ++i) {
        m_filterKeys.InsertAt(
            new VokText(*const_cast<DynPtrArray<VokText>&>(other.m_filterKeys).At(i)), -1);
        m_filterValues.InsertAt(
            new VokText(*const_cast<DynPtrArray<VokText>&>(other.m_filterValues).At(i)), -1);
    }
    m_enabledKinds = other.m_enabledKinds;
    if (withTasks) {
        m_tasks.SetOwns(true);
        for (int32_t i = 0; i < other.m_tasks.Count(); ++i) {
            JobPrintJob* copy = const_cast<DynPtrArray<JobPrintJob>&>(other.m_tasks).At(i)->Clone();
            // The clone must refer to this object and no longer to the settings it was copied
            // from.
            copy->Rebind(this);
            m_tasks.InsertAt(copy, -1);
        }
    }
}

PrintSettings& PrintSettings::operator=(const PrintSettings& other)
{
    Assign(other, true);
    return *this;
}

VokText PrintSettings::ConfigFolder() const
{
    VokText folder = ProgramPaths::Instance()->ConfigFolder();
    folder.ReplaceChar(u'\\', u'/');
    if (!folder.IsEmpty())
        folder.EnsureLast(u'/', false);
    return folder;
}

void PrintSettings::FullPrinterNames()
{
    const VokText config = ConfigFolder();
    // Any folder in the name is dropped first, so calling this again does not add the config
    // folder twice. With "C:/cfg/", both "LABPRINT" and "C:/cfg/LABPRINT" give "C:/cfg/LABPRINT".
    for (int32_t s = 0; s < PrinterSlots; ++s)
        printerNames[s] = config + FileNameOf(printerNames[s].CStr(), true);
}

void PrintSettings::Load()
{
    // The lists are emptied before reading, so entries of an earlier read do not remain.
    m_activeTitles.DeleteAll();
    m_filterKeys.DeleteAll();
    m_filterValues.DeleteAll();
    if (m_binding)
        m_binding->Read();
    FullPrinterNames();

    // Old printer definitions become ".PMD" definitions of the same name.
    bool converted = false;
    // Covers the first three slots only; the "TEMPLATE" name is left as read.
    for (int32_t s = 0; s < 3; ++s) {
        VokText& name = printerNames[s];
        if (!ExtensionOf(name.CStr()).EqualsNoCase(u".PRD"))
            continue;
        VokText bare = name;
        bare.TakeExtension();
        if (FileExists(name.CStr())) {
            PrinterDisplay old(name.CStr());
            if (old.SaveDefinitionAs(bare.CStr())) {
                const VokText kept = bare + u".OLD";
                // An earlier ".OLD" file would be in the way of the move. If the move fails all
                // the same, the old definition is deleted, its content having been saved under the
                // new name.
                DeleteFileW(kept.CStr());
                VokFile oldFile(name.CStr());
                if (!oldFile.MoveTo(kept.CStr(), false, nullptr, false))
                    DeleteFileW(name.CStr());
            }
        }
        // The name loses its extension even when no old file was found. PrinterDefinitionPath adds
        // ".PMD" to such a name, so "LABPRINT.PRD" ends up as "LABPRINT.PMD".
        name = bare;
        converted = true;
    }

    // Stays 0 when no label task has the stored word, for example because its kind is not enabled.
    lastLabelKind = 0;
    for (int32_t i = 0; i < m_tasks.Count(); ++i) {
        JobPrintJob* task = m_tasks.At(i);
        if (IsLabelKind(task->kind) && LabelKindWord(task->kind).EqualsExact(m_labelTypeText)) {
            lastLabelKind = task->kind;
            break;
        }
    }
    for (int32_t i = 0; i < m_tasks.Count(); ++i) {
        JobPrintJob* task = m_tasks.At(i);
        if (!IsReportKind(task->kind))
            continue;
        // Answers are found by title and the first match wins. A report without a stored entry is
        // given an empty text. The cast relies on tasks of a report kind being ReportPrintJob
        // objects.
        VokText answers;
        for (int32_t k = 0; k < m_filterKeys.Count(); ++k)
            if (SameTitle(*m_filterKeys.At(k), task->title)) {
                answers = *m_filterValues.At(k);
                break;
            }
        static_cast<ReportPrintJob*>(task)->SetFilterAnswersText(answers);
    }
    // Must come after the answers were handed out, since Save rebuilds the filter lists from the
    // tasks.
    if (converted)
        Save();
}

void PrintSettings::Save()
{
    m_activeTitles.DeleteAll();
    for (int32_t i = 0; i < m_tasks.Count(); ++i)
        if (m_tasks.At(i)->selected)
            m_activeTitles.InsertAt(new VokText(m_tasks.At(i)->title), -1);
    // The names are cut to bare file names for writing and get the config folder back at the end,
    // so the stored settings do not depend on where that folder lies.
    for (int32_t s = 0; s < 3; ++s)
        printerNames[s] = FileNameOf(printerNames[s].CStr(), true);
    m_labelTypeText = LabelKindWord(lastLabelKind);
    m_filterKeys.DeleteAll();
    m_filterValues.DeleteAll();
    for (int32_t i = 0; i < m_tasks.Count(); ++i) {
        JobPrintJob* task = m_tasks.At(i);
        if (!IsReportKind(task->kind))
            continue;
        const VokText answers = static_cast<ReportPrintJob*>(task)->GetFilterAnswersText();
        // A report without answers gets no entry. Key and value are added together to keep both
        // lists in step.
        if (answers.IsEmpty())
            continue;
        m_filterKeys.InsertAt(new VokText(task->title), -1);
        m_filterValues.InsertAt(new VokText(answers), -1);
    }
    if (m_binding)
        m_binding->Write();
    const VokText config = ConfigFolder();
    for (int32_t s = 0; s < 3; ++s)
        printerNames[s] = config + printerNames[s];
}

// Tasks whose file still exists are kept as they are, with their page range, copies and selection;
// only files without a task yet are loaded.
void PrintSettings::Refresh(bool read)
{
    DynPtrArray<WIN32_FIND_DATAW> found(true);
    for (const LayoutPattern& layout : kLayoutFileKinds)
        if (IsKindEnabled(layout.kind))
            ListFolder(found, m_reportsFolder.CStr(), layout.pattern, 0, 0, true, false);

    // Runs backwards because removing a task moves the later ones down.
    for (int32_t i = m_tasks.Count() - 1; i >= 0; --i) {
        JobPrintJob* task = m_tasks.At(i);
        const VokText* file = nullptr;
        if (ReportPrintJob* report = dynamic_cast<ReportPrintJob*>(task))
            file = &report->layoutFile;
        else if (WorksheetPrintJob* sheet = dynamic_cast<WorksheetPrintJob*>(task))
            file = &sheet->layoutFile;
        bool keep = IsKindEnabled(task->kind);
        // Tasks without a layout file, such as the nest and label tasks, depend on their kind
        // alone.
        if (keep && file && !file->IsEmpty()) {
            keep = FileExists(file->CStr());
            if (keep) {
                const VokText name = FileNameOf(file->CStr(), false);
                for (int32_t f = 0; f < found.Count(); ++f)
                    if (name.EqualsExact(VokText(found.At(f)->cFileName))) {
                        // The file already has its task. What remains in the list after this loop
                        // is new and gets a task below.
                        found.RemoveAt(f, true);
                        break;
                    }
            }
        }
        if (!keep)
            m_tasks.RemoveAt(i, true);
    }
    AddFixedTasks();

    for (int32_t f = 0; f < found.Count(); ++f) {
        const WIN32_FIND_DATAW* entry = found.At(f);
        // A folder can match a pattern too, for instance one named "A.IRP".
        if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const VokText path = m_reportsFolder + entry->cFileName;
        const VokText ext = ExtensionOf(path.CStr());
        JobPrintJob* task = nullptr;
        if (ext.EqualsNoCase(u".MRP") || ext.EqualsNoCase(u".IRP") || ext.EqualsNoCase(u".PRP") ||
            ext.EqualsNoCase(u".NRP") || ext.EqualsNoCase(u".ARP")) {
            ReportMaker report;
            // The layout is loaded only for its title and sort order; a file that cannot be loaded
            // gets no task.
            if (report.Load(path))
                task = new ReportPrintJob(this, report.title, path, report.sortOrder);
        }
        else if (ext.EqualsNoCase(u".WZN") || ext.EqualsNoCase(u".PWN") ||
                 ext.EqualsNoCase(u".DWN")) {
            // Needed before loading, as WorksheetInfo takes the kind in its constructor. ".WZN" is
            // the remaining case.
            const int32_t kind = ext.EqualsNoCase(u".PWN")   ? PrintKindPartWorksheet
                                 : ext.EqualsNoCase(u".DWN") ? PrintKindDrawableWorksheet
                                                             : PrintKindItemWorksheet;
            WorksheetInfo sheet(kind, nullptr);
            if (sheet.Load(path, false))
                task = new WorksheetPrintJob(this, kind, sheet.title, path, sheet.sortOrder);
        }
        if (task) {
            // A task starts out selected by default, so a newly found file has to be switched off
            // or it would be printed unasked.
            task->selected = 0;
            m_tasks.InsertAt(task, -1);
        }
    }

    m_tasks.SetCondition(&PrintTaskLess);
    m_tasks.SortAll();

    // The constructor passes false since nothing is bound at that point. Reading can bring back
    // bare printer names, hence the repeated FullPrinterNames. Tasks already loaded are skipped so
    // that values changed since then survive.
    if (read && m_binding) {
        m_binding->Read();
        FullPrinterNames();
        for (int32_t i = 0; i < m_tasks.Count(); ++i)
            if (!m_tasks.At(i)->IsLoaded())
                m_tasks.At(i)->ReadSettings();
    }
}

void PrintSettings::AddFixedTasks()
{
    // A kind is added only when the list has no task of it. The constructor and each Refresh can
    // therefore both call this without creating duplicates.
    if (IsKindEnabled(PrintKindNest) && FindTaskIndex(PrintKindNest, 0) < 0)
        m_tasks.InsertAt(new NestPrintJob(this), -1);
    for (const int32_t* k = FixedLabelKinds(); *k != 0; ++k)
        if (IsKindEnabled(*k) && FindTaskIndex(*k, 0) < 0)
            m_tasks.InsertAt(new LabelPrintJob(this, *k, nullptr), -1);
}

VokText PrintSettings::PrinterDefinitionPath(int32_t slot) const
{
    // A slot out of range gives an empty path. A name that already has an extension is returned
    // unchanged.
    if (slot < 0 || slot >= PrinterSlots)
        return VokText();
    VokText path = printerNames[slot];
    if (ExtensionOf(path.CStr()).IsEmpty())
        path += u".PMD";
    return path;
}

int32_t PrintSettings::SetAllSelected(int32_t value)
{
    for (int32_t i = 0; i < m_tasks.Count(); ++i)
        m_tasks.At(i)->selected = value;
    // The number of tasks in the list, not of those whose selection changed.
    return m_tasks.Count();
}

// Only the first matching task is set; false means there was none.
bool PrintSettings::SelectTask(int32_t kind, const char16_t* title, int32_t value)
{
    JobPrintJob* task = FindTask(kind, title ? title : u"");
    if (task)
        task->selected = value;
    return task != nullptr;
}

// The titles are appended as new copies to what the list already holds. A null list only counts.
int32_t PrintSettings::GetSelectedTitles(int32_t kind, DynPtrArray<VokText>* titles) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < m_tasks.Count(); ++i) {
        JobPrintJob* task = const_cast<DynPtrArray<JobPrintJob>&>(m_tasks).At(i);
        if (task->kind != kind || !task->selected)
            continue;
        ++count;
        if (titles)
            titles->InsertAt(new VokText(task->title), -1);
    }
    return count;
}

JobPrintJob* PrintSettings::FindTask(int32_t kind, const char16_t* title) const
{
    for (int32_t i = 0; i < m_tasks.Count(); ++i) {
        JobPrintJob* task = const_cast<DynPtrArray<JobPrintJob>&>(m_tasks).At(i);
        // A null title accepts the first task of the kind; otherwise case is ignored.
        if (task->kind == kind && (!title || task->title.EqualsNoCase(title)))
            return task;
    }
    return nullptr;
}

int32_t PrintSettings::FindTaskIndex(int32_t kind, int32_t start) const
{
    // The search includes start, so pass the last hit plus one to go on to the next task of the
    // kind.
    for (int32_t i = start < 0 ? 0 : start; i < m_tasks.Count(); ++i)
        if (const_cast<DynPtrArray<JobPrintJob>&>(m_tasks).At(i)->kind == kind)
            return i;
    return -1;
}

VokText& PrintSettings::LastEditedReport(int32_t kind)
{
    // The reference is to the member bound to the ini key, so text assigned through it is written
    // by the next Save. Another kind gets the shared empty text, where an assignment is lost.
    if (IsReportKind(kind))
        for (int32_t i = 0; i < LastEditedCount; ++i)
            if (kLastEditKeys[i].kind == kind)
                return m_lastEdited[i];
    return SharedEmptyText();
}

VokText& PrintSettings::LastEditedWorksheet(int32_t kind)
{
    if (IsWorksheetKind(kind))
        for (int32_t i = 0; i < LastEditedCount; ++i)
            if (kLastEditKeys[i].kind == kind)
                return m_lastEdited[i];
    return SharedEmptyText();
}

void PrintSettings::ResetKinds(bool withDefaults)
{
    // Without defaults no kind stays enabled, and the next Refresh would remove all tasks.
    m_enabledKinds.RemoveAll();
    if (withDefaults)
        for (const int32_t* k = DefaultPrintKinds(); *k != 0; ++k)
            m_enabledKinds.InsertAt(*k, -1);
}

void PrintSettings::EnableKind(int32_t kind, bool on)
{
    // A kind already present is not added again, so switching it off needs to remove one entry
    // only.
    const int32_t at = m_enabledKinds.Find(kind, 0);
    if (on && at < 0)
        m_enabledKinds.InsertAt(kind, -1);
    else if (!on && at >= 0)
        m_enabledKinds.RemoveAt(at);
}

bool PrintSettings::IsKindEnabled(int32_t kind) const
{
    return const_cast<DynArray<int32_t>&>(m_enabledKinds).Find(kind, 0) >= 0;
}

void MoveLayoutFilesToReports()
{
    const VokText reports = ReportsFolderPath(false);
    // An existing reports folder means there is nothing to do. The path is asked for without
    // creating the folder, as that would defeat this test.
    if (reports.IsEmpty() || FileExists(reports.CStr()))
        return;
    VokText folder = reports;
    // The folder is created from the path without its closing slash; the slash stays in reports
    // for building the target names.
    folder.DropLastIf(u'/');
    CreateDirectoryW(folder.CStr(), nullptr);
    VokText config = ProgramPaths::Instance()->ConfigFolder();
    config.ReplaceChar(u'\\', u'/');
    if (config.IsEmpty())
        return;
    config.EnsureLast(u'/', false);
    DynPtrArray<WIN32_FIND_DATAW> names(true);
    for (const char16_t* const* p = LayoutFilePatterns(); *p; ++p)
        ListFolder(names, config.CStr(), *p, 0, 0, true, false);
    for (int32_t i = 0; i < names.Count(); ++i) {
        const VokText source = config + names.At(i)->cFileName;
        const VokText target = reports + names.At(i)->cFileName;
        // The result is not checked: a file that cannot be moved does not stop the others.
        VokFile(source.CStr()).MoveTo(target.CStr(), false, nullptr, false);
    }
}

bool PrintSettings::RunPrintDialog(Window* parent, bool normalTitle, bool keepAsIs,
                                   int32_t contextMask)
{
    // With keepAsIs the dialog works on the tasks as they stand, and neither the folder and ini
    // file are read nor the result saved.
    if (!keepAsIs)
        Refresh(true);
    bool accepted = false;
    {
        // The inner block destroys the dialog before Save runs. The page is handed the address of
        // m_tasks, so it works on the list itself and not on a copy.
        StandardPropertyDialog dialog(parent, TextHolder::GetText(normalTitle ? 513 : 154), 128,
                                      true, true, u"Print-Print Preview");
        dialog.AddPage(new PrintTaskSetup(&dialog, &m_tasks, TextHolder::GetText(3425),
                                          contextMask),
                       0);
        dialog.Run(true);
        accepted = dialog.AllPagesAccepted();
    }
    // Saves whether or not the dialog was accepted; the caller learns the outcome from the return
    // value.
    if (!keepAsIs)
        Save();
    return accepted;
}
