// LuneskFrame: printing that the job views ask for.

#include "shell/frame/LuneskFrame.h"

#include "app/Application.h"
#include "core/UiText.h"
#include "item/ItemStruct.h"
#include "job/events/JobEvents.h"
#include "reports/tasks/BatchPrintJob.h"
#include "reports/tasks/JobPrintJob.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"

namespace {

// The task kinds a view's print of items runs: item reports, item labels,
// item worksheets and ancillary reports.
bool IsItemTaskKind(int32_t kind)
{
    return kind == PrintKindItemReport || kind == PrintKindItemLabels ||
           kind == PrintKindItemWorksheet || kind == PrintKindAncillaryReport;
}

constexpr int32_t kOwnSet = 255;

} // namespace

// The set is created at first use and then kept, so later calls share the same settings.
PrintSettings* LuneskFrame::PrintSet()
{
    if (!m_printSet) {
        Application* app = *Application::Instance();
        const VokText path = (app ? app->ConfigFolder() : VokText()) + u"PRINT96.INI";
        m_printSet = new PrintSettings(path.CStr(), DefaultPrintKinds(), false);
    }
    return m_printSet;
}

// For kOwnSet the caller gets the passed set itself, otherwise a new one that it must delete.
// BatchPrint tells the two apart by comparing pointers.
PrintSettings* LuneskFrame::PrintSelection(PrintSettings& set, int32_t selection, bool countedOnly)
{
    if (selection == kOwnSet)
        return &set;
    PrintSettings* chosen = new PrintSettings(&set, true);
    DynPtrArray<JobPrintJob>& tasks = chosen->Tasks();
    // Runs backwards so that removing a task does not shift those still to be checked.
    for (int32_t i = tasks.Count() - 1; i >= 0; --i) {
        JobPrintJob* task = tasks.At(i);
        if (!task || !IsItemTaskKind(task->kind) || (countedOnly && task->copies == 0))
            tasks.RemoveAt(i, true);
        else
            task->selected = 1;
    }
    return chosen;
}

// A null index list means all items. Otherwise indexes out of range are skipped, the given order
// is kept and a repeated index adds its item twice.
int32_t LuneskFrame::ItemsAt(const ManualNestJob& job, const DynArray<int32_t>* indexes,
                             DynPtrArray<ItemStruct>& items)
{
    const DynPtrArray<ItemStruct>& all = job.items;
    if (!indexes) {
        for (int32_t i = 0; i < all.Count(); ++i)
            items.InsertAt(all.Items()[i], -1);
        return items.Count();
    }
    DynArray<int32_t>& list = const_cast<DynArray<int32_t>&>(*indexes);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const int32_t index = list.At(i);
        if (index >= 0 && index < all.Count() && all.Items()[index])
            items.InsertAt(all.Items()[index], -1);
    }
    return items.Count();
}

int32_t LuneskFrame::BatchPrint(int32_t selection, int32_t mode, bool countedOnly,
                                const DynArray<int32_t>* indexes)
{
    PrintSettings* own = PrintSet();
    own->Refresh(true);
    PrintSettings* set = PrintSelection(*own, selection, countedOnly);
    // The run prints the open job's own items: nothing is copied, nothing
    // of the job changes.
    DynPtrArray<ItemStruct> items(false);
    ItemsAt(m_job, indexes, items);
    bool go = true;
    // Counted tasks start without the settings dialog, as their copies are already set.
    if (!countedOnly)
        go = set->RunPrintDialog(this, mode == 0, set != own, -1);
    if (go && set->Tasks().Count() > 0) {
        BatchPrintJob dialog(this, set, &items, mode, m_caption, -1);
        dialog.Run(true);
        // Only the frame's own set is written back; a filtered set is temporary, and saving it
        // would lose the removed tasks.
        if (set == own)
            own->Save();
    }
    if (set != own)
        delete set;
    return 0;
}

// The index list is passed by address and so is never null: an empty list selects no items, not
// all of them.
int32_t LuneskFrame::PrintFromView(const JobPrintEvent& event)
{
    // The event carries the mode inverted; its option asks for the counted
    // tasks only.
    return BatchPrint(event.printKind, event.direct ? 0 : 1, event.option != 0, &event.indexes);
}
