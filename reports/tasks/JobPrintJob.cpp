/*
 * Implements the print tasks of a settings object: nests, reports, labels and worksheets. Nest and
 * label tasks bind their fields to keys of an IniFile that the base class owns, so reading fills
 * the fields directly, and the overrides then turn stored text into full paths, indexes and
 * layouts. Writing does the reverse and puts the full paths back afterwards. Reports and
 * worksheets keep their sort order in their own layout files, which StoreSortOrder updates. Tasks
 * reach folders, printers and one another through the owner, which may be null.
 */
#include "reports/tasks/JobPrintJob.h"

#include <cmath>

#include "app/TextHolder.h"
#include "core/VokPath.h"
#include "persist/IniFile.h"
#include "persist/iniStruct.h"
#include "reports/engine/ReportMaker.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"
#include "reports/tasks/WorksheetInfo.h"

namespace {

const char16_t* const kLabelTypeWords[] = {u"CUSTOM", u"STANDARD:5x3"};
const char16_t* const kAutoSizeWords[] = {u"OFF", u"ON"};
const char16_t kNestSection[] = u"NEST INFO";

const char16_t* OwnerSettingsPath(const PrintSettings* owner)
{
    return owner ? owner->SettingsPath().CStr() : u"";
}

VokText OwnerReportsFolder(const PrintSettings* owner)
{
    return owner ? owner->ReportsFolder() : VokText();
}

// The leading whole number after the characters before the first digit,
// sign or decimal point; 0 when there is none.
int32_t NestsPerPageOf(const VokText& text)
{
    // The search stops at the first character that can begin a number, and digits are read only
    // directly after it. "x4" gives 4 and "-2" gives -2, but ".5" gives 0 because the point ends
    // the number before it starts.
    const char16_t* s = text.CStr();
    while (*s && !(*s >= u'0' && *s <= u'9') && *s != u'-' && *s != u'+' && *s != u'.' &&
           *s != u',')
        ++s;
    bool negative = false;
    if (*s == u'-' || *s == u'+')
        negative = *s++ == u'-';
    int64_t value = 0;
    // The 64-bit value lets the loop pass the 32-bit limit by one digit without overflowing.
    // "9999999999" stops at that value and is then cut to 2147483647.
    while (*s >= u'0' && *s <= u'9' && value < 0x7FFFFFFF)
        value = value * 10 + (*s++ - u'0');
    if (value > 0x7FFFFFFF)
        value = 0x7FFFFFFF;
    return int32_t(negative ? -value : value);
}

bool SameSortOrder(double a, double b)
{
    // A value that is not a number never counts as the same, so StoreSortOrder goes on to save in
    // that case.
    return !std::isnan(a) && !std::isnan(b) && a == b;
}

} // namespace

// ---- JobPrintJob ---------------------------------------------------------

JobPrintJob::JobPrintJob(PrintSettings* owner, int32_t kindValue, const VokText& titleText,
                         double sortOrderValue)
    : kind(kindValue), title(titleText), sortOrder(sortOrderValue), m_owner(owner),
      m_settings(new IniFile(OwnerSettingsPath(owner)))
{
}

JobPrintJob::~JobPrintJob()
{
    delete m_settings;
}

JobPrintJob* JobPrintJob::Clone() const
{
    JobPrintJob* copy = new JobPrintJob(m_owner, kind, title, sortOrder);
    copy->CopyBase(*this);
    return copy;
}

void JobPrintJob::CopyBase(const JobPrintJob& other)
{
    // The settings object and m_loaded are not taken over: the copy's own IniFile is bound to the
    // copy's own fields.
    kind = other.kind;
    title = other.title;
    sortOrder = other.sortOrder;
    selected = other.selected;
    firstPage = other.firstPage;
    lastPage = other.lastPage;
    copies = other.copies;
    firstPageNumber = other.firstPageNumber;
}

VokText JobPrintJob::GetPrinterDefinition() const
{
    const int32_t slot = PrintKindPrinterSlot(kind);
    // Without an owner, or for a kind that has no printer slot, the definition is empty.
    if (slot == PrinterSlotNone || !m_owner)
        return VokText();
    return m_owner->PrinterDefinitionPath(slot);
}

void JobPrintJob::ReadSettings()
{
    m_settings->Read();
    m_loaded = 1;
}

void JobPrintJob::WriteSettings()
{
    // A task that was never read is not written, so values in the file are not replaced by fields
    // that were not filled from it.
    if (m_loaded)
        m_settings->Write();
}

bool JobPrintJob::IsPrintable() const
{
    return false;
}

int32_t JobPrintJob::AddFiles(DynPtrArray<VokText>&) const
{
    return 0;
}

bool JobPrintJob::StoreSortOrder()
{
    // There is no layout file to update at this level, which counts as success. Nests and labels
    // keep the order under their SORTORDER key instead.
    return true;
}

bool JobPrintJob::IsAvailableFor(int32_t mask) const
{
    return IsPrintKindAvailable(kind, mask);
}

void JobPrintJob::ResolveLayoutPath(VokText& path) const
{
    path.Trim(0, 0);
    if (path.IsEmpty())
        return;
    // A path whose folder is given and whose file exists stays as it is. A bare name such as
    // DEFAULT.CZN gets the reports folder in front, whether or not the file is there. A full path
    // that leads nowhere moves to the reports folder only if a file of that name exists there;
    // otherwise it is kept unchanged.
    const VokText folder = FolderOf(path.CStr(), false);
    const VokText name = FileNameOf(path.CStr(), false);
    if (!folder.IsEmpty() && FileExists(path.CStr()))
        return;
    // The two parts are joined without a separator, so the reports folder has to end in one.
    const VokText candidate = OwnerReportsFolder(m_owner) + name;
    if (folder.IsEmpty() || FileExists(candidate.CStr()))
        path = candidate;
}

void JobPrintJob::MakeLayoutPathRelative(VokText& path) const
{
    path.Trim(0, 0);
    if (path.IsEmpty())
        return;
    const VokText folder = FolderOf(path.CStr(), false);
    // Only a path directly in the reports folder is shortened, and ResolveLayoutPath can complete
    // it again. The comparison is exact, so FolderOf and the owner must give the folder in the
    // same form.
    if (!folder.IsEmpty() && folder.EqualsExact(OwnerReportsFolder(m_owner)))
        path = FileNameOf(path.CStr(), false);
}

void JobPrintJob::Rebind(PrintSettings* owner)
{
    delete m_settings;
    m_owner = owner;
    m_settings = new IniFile(OwnerSettingsPath(owner));
    m_loaded = 0;
}

// ---- NestPrintJob --------------------------------------------------------

NestPrintJob::NestPrintJob(PrintSettings* owner)
    : JobPrintJob(owner, PrintKindNest, VokText(TextHolder::GetText(1652)), 1.0)
{
    ObjectProperties font;
    font.faceName = u"Arial";
    font.fontScale = Point2D(0.5, 1.0);
    const VokText fontDefault = font.ToText();
    // Each key gets the address of a field, so Read puts the file's values straight into this
    // object. That is why every task adds its own keys on construction.
    m_settings->Add(new iniString(kNestSection, u"LISTING", &listingTitle, u""));
    m_settings->Add(new iniString(kNestSection, u"PERPAGE", &perPageText, u"2"));
    m_settings->Add(new iniString(kNestSection, u"ZONE FILE", &zoneLayout, u"DEFAULT.CZN"));
    m_settings->Add(new iniString(kNestSection, u"FONT", &fontText, fontDefault.CStr()));
    m_settings->Add(new iniInteger(kNestSection, u"NESTHEIGHT", &nestHeight, 50));
    m_settings->Add(new iniInteger(kNestSection, u"FLATBED", &flatBed, 1));
    m_settings->Add(new iniInteger(kNestSection, u"ROTARY", &rotary, 0));
    m_settings->Add(new iniReal(kNestSection, u"SORTORDER", &sortOrder, 1.0));
    nestProperties.BindPrintSettings(*m_settings, kNestSection);
}

NestPrintJob::~NestPrintJob()
{
}

JobPrintJob* NestPrintJob::Clone() const
{
    NestPrintJob* copy = new NestPrintJob(m_owner);
    copy->listingTitle = listingTitle;
    copy->perPageText = perPageText;
    copy->nestProperties = nestProperties;
    copy->zoneLayout = zoneLayout;
    copy->fontText = fontText;
    copy->nestHeight = nestHeight;
    copy->listingTask = listingTask;
    copy->nestsPerPage = nestsPerPage;
    copy->flatBed = flatBed;
    copy->rotary = rotary;
    copy->CopyBase(*this);
    return copy;
}

void NestPrintJob::ReadSettings()
{
    JobPrintJob::ReadSettings();
    nestsPerPage = NestsPerPageOf(perPageText);
    // The file names the listing report by title, while the task keeps its index. The owner's list
    // must already hold the reports at this point, or listingTask stays -1. If several part
    // reports share the title, the first one wins.
    listingTask = -1;
    if (m_owner) {
        const DynPtrArray<JobPrintJob>& tasks = m_owner->Tasks();
        for (int32_t i = 0; i < tasks.Count(); ++i) {
            JobPrintJob* task = const_cast<DynPtrArray<JobPrintJob>&>(tasks).At(i);
            if (task && task->kind == PrintKindPartReport && task->title.EqualsExact(listingTitle)) {
                listingTask = i;
                break;
            }
        }
    }
    ResolveLayoutPath(zoneLayout);
    // The properties take their font from fontText, so this has to follow the read.
    nestProperties.FromText(fontText);
}

void NestPrintJob::WriteSettings()
{
    perPageText.Format(u"%i", nestsPerPage);
    // The title is looked up anew from the index, so a renamed report is stored under its current
    // title. An index that is out of range stores an empty title.
    listingTitle.Clear();
    if (m_owner && listingTask >= 0 && listingTask < m_owner->Tasks().Count() &&
        m_owner->Tasks().At(listingTask))
        listingTitle = m_owner->Tasks().At(listingTask)->title;
    // The file gets the short name, but the task goes on working with the full path, which is
    // therefore put back after the write.
    const VokText fullZone = zoneLayout;
    MakeLayoutPathRelative(zoneLayout);
    fontText = nestProperties.ToText();
    JobPrintJob::WriteSettings();
    zoneLayout = fullZone;
}

bool NestPrintJob::IsPrintable() const
{
    return !zoneLayout.IsEmpty() && FileExists(zoneLayout.CStr());
}

int32_t NestPrintJob::AddFiles(DynPtrArray<VokText>& list) const
{
    list.InsertAt(new VokText(zoneLayout), -1);
    // The count covers both tasks: the zone layout and a listing report with its one layout file
    // give 2.
    if (JobPrintJob* listing = GetListingReport())
        return listing->AddFiles(list) + 1;
    return 1;
}

JobPrintJob* NestPrintJob::GetListingReport() const
{
    // A listing goes with a nest only at exactly one nest per page. The kind is tested again
    // because the index may by now lead to another sort of task.
    if (nestsPerPage != 1 || !m_owner || listingTask < 0 ||
        listingTask >= m_owner->Tasks().Count())
        return nullptr;
    JobPrintJob* task = m_owner->Tasks().At(listingTask);
    return task && task->kind == PrintKindPartReport ? task : nullptr;
}

// ---- ReportPrintJob ------------------------------------------------------

ReportPrintJob::ReportPrintJob(PrintSettings* owner, const VokText& titleText,
                               const VokText& layout, double sortOrderValue)
    : JobPrintJob(owner, PrintKindItemReport, titleText, sortOrderValue), layoutFile(layout)
{
    // The kind passed to the base is provisional; the layout file determines the real one.
    kind = ReportKindOfFile(layoutFile.CStr());
}

ReportPrintJob::~ReportPrintJob()
{
}

JobPrintJob* ReportPrintJob::Clone() const
{
    ReportPrintJob* copy = new ReportPrintJob(m_owner, title, layoutFile, sortOrder);
    copy->CopyBase(*this);
    // Each entry is copied with its placeholder and answer but without its terms.
    for (int32_t i = 0; i < filterAnswers.Count(); ++i)
        copy->filterAnswers.InsertAt(
            new FilterPromptEntry(*const_cast<DynPtrArray<FilterPromptEntry>&>(filterAnswers).At(i)),
            -1);
    return copy;
}

bool ReportPrintJob::IsPrintable() const
{
    return true;
}

int32_t ReportPrintJob::AddFiles(DynPtrArray<VokText>& list) const
{
    list.InsertAt(new VokText(layoutFile), -1);
    return 1;
}

bool ReportPrintJob::StoreSortOrder()
{
    ReportMaker report;
    if (!report.Load(layoutFile))
        return false;
    // An unchanged order leaves the layout file unwritten. False means that the file could not be
    // loaded or saved.
    if (SameSortOrder(report.sortOrder, sortOrder))
        return true;
    report.sortOrder = sortOrder;
    return report.Save(layoutFile, true);
}

VokText ReportPrintJob::GetFilterAnswersText() const
{
    VokText text;
    for (int32_t i = 0; i < filterAnswers.Count(); ++i) {
        const FilterPromptEntry* entry =
            const_cast<DynPtrArray<FilterPromptEntry>&>(filterAnswers).At(i);
        if (i > 0)
            text += u"|";
        // Entries are joined as placeholder=answer with a bar between them, the form
        // SetFilterAnswersText takes apart.
        text.AppendFormat(u"%s=%s", entry->placeholder.CStr(), entry->answer.CStr());
    }
    return text;
}

void ReportPrintJob::SetFilterAnswersText(const VokText& text)
{
    filterAnswers.DeleteAll();
    VokText rest = text;
    while (!rest.IsEmpty()) {
        VokText piece;
        // Positions count from 1, and 0 means not found. In "<A>=x|<B>=#2" the bar is at 6, so the
        // first piece is the 5 characters before it and the rest starts at 7.
        const int32_t bar = rest.FindChar(u'|');
        if (bar > 0) {
            piece = bar > 1 ? rest.Mid(1, bar - 1) : VokText();
            rest = bar < rest.Length() ? rest.Mid(bar + 1, rest.Length()) : VokText();
        } else {
            piece = rest;
            rest.Clear();
        }
        piece.Trim(0, u' ');
        VokText placeholder = piece, answer;
        // In "<A>=x" the sign is at 4, which gives the placeholder "<A>" and the answer "x". A
        // piece without the sign becomes a placeholder with an empty answer.
        const int32_t equals = piece.FindChar(u'=');
        if (equals > 0) {
            placeholder = equals > 1 ? piece.Mid(1, equals - 1) : VokText();
            answer = equals < piece.Length() ? piece.Mid(equals + 1, piece.Length()) : VokText();
        }
        FilterPromptEntry* entry = new FilterPromptEntry(placeholder, nullptr);
        entry->answer = answer;
        filterAnswers.InsertAt(entry, -1);
    }
}

// ---- LabelPrintJob -------------------------------------------------------

LabelPrintJob::LabelPrintJob(PrintSettings* owner, int32_t kindValue,
                             const char16_t* zoneLayoutName)
    : JobPrintJob(owner, kindValue, VokText(u"??? Labels"), 1.0),
      labelLayout(LabelStruct::KindStandard, nullptr)
{
    // A kind that is not a label kind keeps the makeshift title passed to the base.
    if (IsLabelKind(kindValue)) {
        title = TextHolder::GetText(PrintKindTitleId(kindValue));
        zoneExtension = LabelKindZoneExtension(kindValue);
    }
    zoneLayout = zoneLayoutName ? zoneLayoutName : u"";
    if (!zoneLayout.IsEmpty())
        ResolveLayoutPath(zoneLayout);
    defaultZoneName = VokText(u"DEFAULT") + zoneExtension;
    defaultZonePath = OwnerReportsFolder(owner) + defaultZoneName;
    // The keys come last because defaultZonePath, worked out just above, is handed over as the
    // default of ZONE FILE.
    BindKeys();
}

LabelPrintJob::~LabelPrintJob()
{
}

void LabelPrintJob::BindKeys()
{
    // A kind without a section gets no keys, so nothing of it is bound to the settings file.
    const char16_t* section = LabelKindSection(kind);
    if (!section)
        return;
    m_settings->Add(new iniString(section, u"ZONE FILE", &zoneLayout, defaultZonePath.CStr()));
    m_settings->Add(new iniStrOpt(section, u"LABEL TYPE", kLabelTypeWords, &labelType, 2,
                                  LabelTypeStandard));
    m_settings->Add(new iniStrOpt(section, u"AUTOSIZE", kAutoSizeWords, &autoSize, 2, 0));
    m_settings->Add(new iniString(section, u"CUSTOM", &customLayoutName, u""));
    m_settings->Add(new iniReal(section, u"SORTORDER", &sortOrder, 1.0));
    m_settings->Add(new iniString(section, u"CUSTOMPRINTER", &customPrinter, u""));
}

JobPrintJob* LabelPrintJob::Clone() const
{
    LabelPrintJob* copy = new LabelPrintJob(m_owner, kind, nullptr);
    copy->labelLayout.CopyFrom(labelLayout);
    copy->zoneExtension = zoneExtension;
    copy->defaultZoneName = defaultZoneName;
    copy->zoneLayout = zoneLayout;
    copy->labelType = labelType;
    copy->autoSize = autoSize;
    copy->CopyBase(*this);
    return copy;
}

VokText LabelPrintJob::GetPrinterDefinition() const
{
    if (customPrinter.IsEmpty())
        return JobPrintJob::GetPrinterDefinition();
    // The definition file is looked for in the owner's configuration folder; a customPrinter of
    // LABELS leads to LABELS.PMD there.
    VokText path = m_owner ? m_owner->ConfigFolder() : VokText();
    path += FileNameOf(customPrinter.CStr(), true);
    path += u".PMD";
    return path;
}

void LabelPrintJob::ReadSettings()
{
    JobPrintJob::ReadSettings();
    ResolveLayoutPath(zoneLayout);
    ResolveLayoutPath(customLayoutName);
    // Both names are resolved first, so that labelLayout is set up with the completed path.
    labelLayout.Reset(labelType, customLayoutName.CStr());
}

void LabelPrintJob::WriteSettings()
{
    // In memory labelLayout is what counts; labelType and customLayoutName only carry its values
    // to and from the file. A change made to these two alone is overwritten here.
    labelType = labelLayout.kind;
    customLayoutName = labelLayout.fileName;
    const VokText fullZone = zoneLayout;
    const VokText fullCustom = customLayoutName;
    MakeLayoutPathRelative(zoneLayout);
    MakeLayoutPathRelative(customLayoutName);
    JobPrintJob::WriteSettings();
    zoneLayout = fullZone;
    customLayoutName = fullCustom;
}

bool LabelPrintJob::IsPrintable() const
{
    return !zoneLayout.IsEmpty() && FileExists(zoneLayout.CStr());
}

int32_t LabelPrintJob::AddFiles(DynPtrArray<VokText>& list) const
{
    list.InsertAt(new VokText(zoneLayout), -1);
    // The second file is listed only for a custom label layout that has a name; standard labels
    // need just the zone layout.
    if (labelLayout.kind == LabelStruct::KindCustom && !labelLayout.fileName.IsEmpty()) {
        list.InsertAt(new VokText(labelLayout.fileName), -1);
        return 2;
    }
    return 1;
}

VokText LabelPrintJob::CustomPrinterName() const
{
    return LabelKindPrinterName(kind);
}

// ---- WorksheetPrintJob ---------------------------------------------------

WorksheetPrintJob::WorksheetPrintJob(PrintSettings* owner, int32_t kindValue,
                                     const VokText& titleText, const VokText& layout,
                                     double sortOrderValue)
    : JobPrintJob(owner, kindValue, titleText, sortOrderValue), layoutFile(layout)
{
    if (kindValue == PrintKindPartWorksheet)
        defaultLayoutName = u"DEFAULT.PWN";
    else if (kindValue == PrintKindDrawableWorksheet)
        defaultLayoutName = u"DEFAULT.DWN";
    else
        defaultLayoutName = u"DEFAULT.WZN";
    // Only an empty layout is replaced by the default for the kind; a name that was passed in is
    // kept as given, without being resolved.
    if (layoutFile.IsEmpty())
        layoutFile = OwnerReportsFolder(owner) + defaultLayoutName;
}

WorksheetPrintJob::~WorksheetPrintJob()
{
}

JobPrintJob* WorksheetPrintJob::Clone() const
{
    WorksheetPrintJob* copy = new WorksheetPrintJob(m_owner, kind, title, layoutFile, sortOrder);
    copy->CopyBase(*this);
    return copy;
}

bool WorksheetPrintJob::IsPrintable() const
{
    return true;
}

int32_t WorksheetPrintJob::AddFiles(DynPtrArray<VokText>& list) const
{
    list.InsertAt(new VokText(layoutFile), -1);
    return 1;
}

bool WorksheetPrintJob::StoreSortOrder()
{
    // Works as for reports, but through a WorksheetInfo of the task's kind: load, compare, and
    // save only when the order differs.
    WorksheetInfo sheet(kind, nullptr);
    if (!sheet.Load(layoutFile, true))
        return false;
    if (SameSortOrder(sheet.sortOrder, sortOrder))
        return true;
    sheet.sortOrder = sortOrder;
    return sheet.Save(layoutFile, true);
}
