// The change report of merges into the database: batches, the sorted report
// text and its showing when the outermost batch closes.
#include "database/VokDatabase.h"

#include <windows.h>

#include "core/UiText.h"
#include "gui/dialogs/ReportMessage.h"
#include "gui/window/Window.h"

namespace {

// A may stand before B: sections in natural order (case ignored), and within
// one section the additions before the replacements.
int CompareChangeEntries(const DbLogEntry* a, const DbLogEntry* b)
{
    int order = a->section.CompareNatural(b->section, true, false);
    if (order != 0)
        return order < 0;
    return a->kind <= b->kind;
}

} // namespace

void VokDatabase::BeginChangeReport()
{
    if (changeDepth == 0)
        changeLog.DeleteAll();
    ++changeDepth;
}

VokText VokDatabase::BuildChangeReport()
{
    changeLog.SetCondition(&CompareChangeEntries);
    changeLog.SortAll();
    VokText report;
    VokText lastSection;
    for (int32_t i = 0; i < changeLog.Count(); ++i) {
        const DbLogEntry* entry = changeLog.At(i);
        if (!entry)
            continue;
        if (i > 0)
            report += u"\n";
        if (!entry->section.EqualsExact(lastSection)) {
            report += entry->section;
            report += u"\n";
            lastSection = entry->section;
        }
        report += u"  ";
        report += entry->Describe();
    }
    return report;
}

void VokDatabase::EndChangeReport(void* window, const char16_t* title)
{
    --changeDepth;
    if (changeDepth != 0 || changeLog.Count() == 0)
        return;
    Window* owner = static_cast<Window*>(window);
    if (owner)
        BeginWaitCursor(owner);
    VokText report = BuildChangeReport();
    if (owner)
        EndWaitCursor(owner);
    {
        ReportMessageCall shown(owner, UiText(8820), report.CStr(), title ? title : UiText(8819),
                                MB_ICONWARNING | MB_OK, true, 0);
    }
    changeLog.DeleteAll();
}
