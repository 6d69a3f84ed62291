/*
 * Stores and restores the settings of one job list view through an archive. One routine serves
 * both directions, so the order of its transfers is the stored format and must stay the same for
 * reading and writing. When writing, it first takes current values from the view; when reading, it
 * applies the view mode and auto-arrange to the view at once.
 */
#include "job/jobviews/JobViewDetails.h"

#include "job/jobviews/JobListView.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/StoredValueList.h"
#include "reports/designers/ReportColumn.h"

// The view stays null until a JobListView sets it, so an object made by Create() transfers nothing
// before that.
JobViewDetails::JobViewDetails()
    : view(nullptr), sectionBar(1), autoArrange(1), filterHistory(true), recentScripts(true)
{
}

JobViewDetails::~JobViewDetails()
{
    filterHistory.DeleteAll();
    recentScripts.DeleteAll();
}

Storable* JobViewDetails::Create()
{
    return new JobViewDetails;
}

void JobViewDetails::RegisterStoredClass()
{
    CustomOrderList::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    // Repeated calls are allowed: the class is registered only once.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &JobViewDetails::Create, ClassIdValue, u"JobViewDetails");
}

uint32_t JobViewDetails::ClassId() const
{
    return ClassIdValue;
}

void JobViewDetails::Serialise(StoreArchive& archive)
{
    if (!view) {
        archive.EndObject();
        return;
    }
    const bool reading = archive.IsReading();
    DynPtrArray<ReportColumn>& list = columns.columns;
    if (reading)
        columns.Clear();
    else
        view->StoreColumnWidths();

    // When reading, this value is replaced by the stored count.
    int32_t count = list.Count();
    archive.Transfer(count);
    if (reading) {
        // An archive error ends the loop, so a damaged count cannot keep it running.
        for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
            Storable* object = archive.ReadNewObjectSkipping();
            // An object of another type is deleted and leaves no gap, so the list can end up
            // shorter than count.
            ReportColumn* column = dynamic_cast<ReportColumn*>(object);
            if (column)
                list.InsertAt(column, -1);
            else
                delete object;
        }
        filterHistory.DeleteAll();
    } else {
        for (int32_t i = 0; i < count; ++i)
            archive.WriteObject(list.Items()[i]);
    }
    TransferStoredTextList(archive, filterHistory);

    archive.NextSection();
    // Starting from -1 means that the view keeps its mode unless a value from 0 to 3 is read.
    int32_t mode = reading ? -1 : view->GetViewMode();
    archive.Transfer(mode);
    if (reading && mode >= 0 && mode <= 3)
        view->SetViewMode(mode);
    archive.Transfer(sectionBar);
    if (!reading)
        autoArrange = view->IsAutoArranged() ? 1 : 0;
    archive.Transfer(autoArrange);
    if (reading) {
        view->SetAutoArrange(autoArrange != 0, false);
        recentScripts.DeleteAll();
    }
    TransferStoredTextList(archive, recentScripts);
    archive.EndObject();
}
