/*
 * Keeps the defaults of the view settings and their stored form. One Serialise both reads and
 * writes, so the order of its transfers is the stored layout and can't be changed on one side
 * alone. A read begins with Reset, which gives defined values to fields the stream doesn't supply.
 * RegisterStoredClass enters this class and the classes of its column and docking members in the
 * registry.
 */
#include "views/settings/JobOpenGLViewSettings.h"

#include <new>

#include "app/ProgramPaths.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

namespace {

// The selection filter's own columns come with the filter; until then the
// list has no default columns.
const int32_t kSelectionFilterDefaults[] = {0};

// The program's image folder.
constexpr int kPictureFolderKind = 34;

} // namespace

JobOpenGLViewSettings::JobOpenGLViewSettings()
{
    // Must come before Reset, which puts these columns back to the table set here.
    selectionFilterColumns.SetDefaultTable(kSelectionFilterDefaults, 0);
    Reset();
}

JobOpenGLViewSettings::~JobOpenGLViewSettings() = default;

Storable* JobOpenGLViewSettings::Create()
{
    return new (std::nothrow) JobOpenGLViewSettings();
}

void JobOpenGLViewSettings::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // A second call doesn't enter the class again.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &JobOpenGLViewSettings::Create, ClassIdValue,
                              u"JobOpenGLViewSettings");
    CustomOrderList::RegisterStoredClass();
    DockingLayout::RegisterClasses();
}

void JobOpenGLViewSettings::Reset()
{
    displayStyle = 0;
    gridShown = 0;
    splitPercentage = 80.0;
    underlayFolder.Clear();
    pictureFolder.Clear();
    exportFileName.Clear();
    underlayFileKind = 512;
    exportType1 = 0;
    exportType2 = 0;
    listExportType = 0;
    tipColumns.Clear();
    selectionFilterColumns.ResetToDefaults();
    viewFlags = -1;
}

double JobOpenGLViewSettings::ClampSplit(double percentage)
{
    return percentage < 0 ? 0.0 : (percentage > 100 ? 100.0 : percentage);
}

void JobOpenGLViewSettings::Serialise(StoreArchive& a)
{
    const bool reading = a.IsReading();
    if (reading)
        Reset();
    int32_t leading = 0;
    a.Transfer(leading);
    // Values of a later version before the fields: a few are read and
    // dropped; with more, the rest of the section is not this version's.
    for (int32_t i = 0; reading && i < leading && i < MaxLeadingValues; ++i) {
        int32_t dropped = 0;
        a.Transfer(dropped);
    }
    // With a leading count of 10, eight values are dropped and this block is skipped, so its
    // fields keep their reset values.
    if (!reading || leading <= MaxLeadingValues) {
        a.Transfer(displayStyle);
        a.TransferText(underlayFolder);
        a.Transfer(underlayFileKind);
        a.Transfer(gridShown);
        a.TransferText(exchangeLayoutName);
        a.TransferText(pictureFolder);
        a.TransferText(exportFileName);
        a.Transfer(exportType1);
        a.Transfer(exportType2);
        a.Transfer(viewFlags);
        a.Transfer(listExportType);
    }
    // The emptiness test comes before the index Length() - 1. If the lookup yields nothing, the
    // folder becomes a single backslash.
    if (reading && pictureFolder.IsEmpty()) {
        GetProgramPath(pictureFolder, kPictureFolderKind);
        if (pictureFolder.IsEmpty() || pictureFolder.CStr()[pictureFolder.Length() - 1] != u'\\')
            pictureFolder += u"\\";
    }
    a.NextSection();
    a.TransferObject(&paneDocking);
    int32_t spare = 0;
    a.Transfer(spare);
    a.TransferObject(&tipColumns);
    // Clamped on both sides of the transfer: a member of 130 is written as 100, and a stored -5 is
    // read as 0.
    double split = ClampSplit(splitPercentage);
    a.TransferDouble(split);
    splitPercentage = ClampSplit(split);
    a.TransferObject(&maximisedDocking);
    a.TransferObject(&selectionFilterColumns);
    a.EndObject();
}
