/*
 * Moves a report definition between memory and its file, and answers simple questions about its
 * tables and columns. Load opens the archive, reads the object header and hands over to Serialise,
 * which holds the file layout for both directions and branches on the version of the file. Reading
 * begins with Reset, so fields that an older version does not store keep their defaults. Writing
 * uses the current version, and Load writes files older than version 4 back at once in that
 * layout.
 */
#include "reports/engine/ReportMaker.h"

#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/designers/ReportColumn.h"
#include "reports/layout/LinearNestObject.h"
#include "reports/layout/StoredObjectFile.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/print/PrinterDisplaySettings.h"

namespace {

constexpr int32_t kTitleText = 1653;
constexpr int32_t kFileProblemText = 252;

// The stored count is checked before the loop, so a damaged file cannot ask for a huge list. A
// negative count, one above MaxStoredCount or one the archive says cannot fit leaves the list as
// it was.
template <class T> void ReadSlots(StoreArchive& archive, DynPtrArray<T>& list)
{
    int32_t count = 0;
    archive.Transfer(count);
    if (count < 0 || count > ReportMaker::MaxStoredCount || !archive.CountFits(count, 4)) {
        // An error the archive already has is kept as the cause; ErrorDamaged is raised only when
        // there is none.
        if (!archive.HasError())
            archive.RaiseError(StoreArchive::ErrorDamaged);
        return;
    }
    for (int32_t i = 0; i < count && !archive.HasError(); ++i) {
        Storable* made = archive.ReadNewObject();
        // The cast gives null for an object of another class as well as for no object; the delete
        // below covers both, since deleting null does nothing.
        T* item = dynamic_cast<T*>(made);
        if (item)
            list.InsertAt(item, -1);
        else
            delete made;
    }
}

// Red sits in the lowest byte, then green, then blue: (255, 128, 0) gives 255 + 128 * 256 = 33023.
// UnpackColour must keep the same order.
uint32_t PackColour(const RGBColour& c)
{
    return uint32_t(c.Red()) | (uint32_t(c.Green()) << 8) | (uint32_t(c.Blue()) << 16);
}

RGBColour UnpackColour(uint32_t v)
{
    return RGBColour(uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF), uint8_t((v >> 16) & 0xFF));
}

// The keys of versions 1 and 2 counted columns from 0.
void ShiftOldKeys(ReportTable& table)
{
    for (int32_t i = 0; i < table.sortKeys.Count(); ++i) {
        int32_t& key = table.sortKeys.At(i);
        // The sign of a key carries the sort direction, so the shift moves away from zero on
        // either side: 0 becomes 1, 2 becomes 3 and -2 becomes -3.
        key = key < 0 ? key - 1 : key + 1;
    }
}

}  // namespace

ReportMaker::ReportMaker(void* reportJob) : job(nullptr)
{
    Reset();
    job = reportJob;
}

ReportMaker::~ReportMaker()
{
    delete printerSettings;
}

// Gives null instead of throwing when memory runs out.
Storable* ReportMaker::Create()
{
    return new (std::nothrow) ReportMaker();
}

void ReportMaker::RegisterStoredClasses()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ReportTable::ClassIdValue))
        RegisterStorableClass(registry, &ReportTable::Create, ReportTable::ClassIdValue,
                              u"ReportTable");
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &ReportMaker::Create, ClassIdValue, u"ReportMaker");
    ReportColumn::RegisterStoredClass();
    LinearNestProperties::RegisterStoredClass();
    PageZoneLayout::RegisterStoredClasses();
    ReportFont::RegisterStoredClass();
    PrinterDisplaySettings::RegisterStoredClass();
}

// The run goes first because its rows and cells point at the tables and columns deleted below. The
// job and the item list are left alone, which lets Serialise call this on a report already tied to
// a job.
void ReportMaker::Reset()
{
    ClearRun();
    delete printerSettings;
    printerSettings = nullptr;
    tables.DeleteAll(true);
    tables.Clear();
    title = UiText(kTitleText);
    tableRule = colouredCells = includeExcluded = includeFixedCost = 0;
    colouredGroupHeadings = subAssemblyMode = secondSide = reservedOption = 0;
    bySection = orientation = reservedInt = 0;
    sortOrder = 1.0;
    reservedReal = 0;
    textColour = RGBColour(0, 0, 0);
    backColour = RGBColour(255, 255, 255);
    font.faceName.Clear();
    pageLayout.Clear();
    pageLayout.headerHeight = 8;
    pageLayout.footerHeight = 0;
}

// Rows and lines go together, since a line refers to rows by index.
void ReportMaker::ClearRun()
{
    rows.DeleteAll(true);
    rows.Clear();
    lines.DeleteAll(true);
    lines.Clear();
}

bool ReportMaker::Load(const VokText& path)
{
    static const int32_t kAccepted[] = {1, 2, 3, 4, -1};
    // The old printer settings go before the file is opened, so a report whose load fails has
    // none, while its other fields stay as they were if the file could not be opened.
    delete printerSettings;
    printerSettings = nullptr;
    StoreArchive archive(path.CStr(), StoreArchive::Reading, CurrentVersion, 0xFFFFFFFFu,
                         kAccepted, false, StoreArchive::TextModeDefault);
    // Only a file that is missing, cannot be opened or has a version not accepted brings a
    // message; other archive errors show only in the false result.
    if (archive.ErrorBits() & (StoreArchive::ErrorNoFile | StoreArchive::ErrorCannotOpen |
                               StoreArchive::ErrorVersion)) {
        UiMessageBox(path.CStr(), UiText(kFileProblemText), MB_ICONINFORMATION);
        return false;
    }
    archive.ReadObjectHeader(false, false);
    if (archive.ErrorBits() == 0)
        Serialise(archive);
    const bool read = archive.ErrorBits() == 0;
    const int32_t version = archive.Version();
    archive.CloseFile();
    // The result of this save is ignored: the report has been read, so a file that cannot be
    // written does not make the load fail.
    if (read && version < 4)
        Save(path, false);
    return read;
}

bool ReportMaker::Save(const VokText& path, bool showErrors)
{
    if (WriteStoredObjectFile(path.CStr(), this, CurrentVersion, 0xFFFFFFFFu))
        return true;
    if (showErrors)
        UiMessageBox(path.CStr(), UiText(kFileProblemText), MB_ICONERROR);
    return false;
}

// The order of the transfers is the file format, so a new field needs a new version and a branch
// that older files skip. When writing, the version is CurrentVersion, so the old branches run only
// for reading.
void ReportMaker::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    const int32_t version = reading ? archive.Version() : CurrentVersion;
    if (reading)
        Reset();
    // Packed after Reset, so while reading these start as the default colours and are then
    // overwritten from the archive.
    uint32_t text = PackColour(textColour);
    uint32_t back = PackColour(backColour);
    if (version <= 2) {
        // Old report files, read only.
        archive.TransferText(title);
        // Versions 1 and 2 hold exactly one table, with its sort keys stored outside it. The table
        // passes to the list at the end of the branch, even after a read error.
        ReportTable* table = new ReportTable();
        VokText layoutFile;
        if (version == 1) {
            archive.TransferObject(table);
            int32_t count = 0;
            archive.Transfer(count);
            for (int32_t i = 0; i < count && i < MaxStoredCount && !archive.HasError(); ++i) {
                int32_t key = 0;
                archive.Transfer(key);
                table->sortKeys.InsertAt(key, -1);
            }
            ShiftOldKeys(*table);
            // The layout file name is read to keep the archive in step with the fields behind it,
            // and is then dropped.
            archive.TransferText(layoutFile);
            archive.Transfer(tableRule);
            archive.TransferObject(&font);
        } else {
            archive.Transfer(tableRule);
            archive.TransferObject(&font);
            archive.NextSection();
            archive.TransferObject(table);
            int32_t count = 0;
            archive.Transfer(count);
            for (int32_t i = 0; i < count && i < MaxStoredCount && !archive.HasError(); ++i) {
                int32_t key = 0;
                archive.Transfer(key);
                table->sortKeys.InsertAt(key, -1);
            }
            archive.NextSection();
            archive.TransferObject(&pageLayout.header);
        }
        tables.InsertAt(table, -1);
        archive.EndObject();
        return;
    }
    archive.TransferText(title);
    archive.Transfer(tableRule);
    archive.TransferObject(&font);
    archive.Transfer(colouredCells);
    archive.Transfer(includeExcluded);
    archive.Transfer(includeFixedCost);
    archive.Transfer(text);
    archive.Transfer(back);
    archive.Transfer(reservedOption);
    archive.Transfer(bySection);
    archive.Transfer(colouredGroupHeadings);
    archive.Transfer(secondSide);
    archive.Transfer(subAssemblyMode);
    archive.Transfer(orientation);
    // Version 5 stores the page layout ahead of the tables; versions 3 and 4 have theirs behind
    // the tables, further down.
    if (version >= 5) {
        archive.TransferDouble(sortOrder);
        archive.Transfer(reservedInt);
        archive.TransferDouble(reservedReal);
        archive.NextSection();
        archive.TransferObject(&pageLayout);
        archive.NextSection();
    } else {
        archive.NextSection();
    }
    if (reading) {
        textColour = UnpackColour(text);
        backColour = UnpackColour(back);
        ReadSlots(archive, tables);
    } else {
        // Empty slots are left out of the count as well as of the objects, because ReadSlots
        // expects as many objects as the count says.
        int32_t count = 0;
        for (int32_t i = 0; i < tables.Count(); ++i)
            if (tables.At(i))
                ++count;
        archive.Transfer(count);
        for (int32_t i = 0; i < tables.Count(); ++i)
            if (tables.At(i))
                archive.WriteObject(tables.At(i));
    }
    archive.NextSection();
    if (version == 3) {
        archive.TransferObject(&pageLayout.header);
    } else if (version == 4) {
        archive.TransferObject(&pageLayout);
    } else {
        // The flag tells the reader whether an object follows. While reading it starts at 0, as
        // Reset has already released the old settings, so the assignment below loses nothing.
        int32_t hasPrinter = printerSettings ? 1 : 0;
        archive.Transfer(hasPrinter);
        if (reading) {
            if (hasPrinter) {
                Storable* made = archive.ReadNewObject();
                printerSettings = dynamic_cast<PrinterDisplaySettings*>(made);
                if (!printerSettings)
                    delete made;
            }
        } else if (printerSettings) {
            archive.WriteObject(printerSettings);
        }
    }
    archive.EndObject();
}

// The caller owns the result, which is also null when memory runs out. The cast on the null
// argument picks the constructor overload.
PrinterDisplay* ReportMaker::CreatePrinterDisplay() const
{
    if (!printerSettings)
        return nullptr;
    PrinterDisplay* printer = new (std::nothrow) PrinterDisplay(static_cast<PrinterDisplay*>(nullptr));
    if (printer)
        printer->CopySettingsFrom(printerSettings);
    return printer;
}

bool ReportMaker::HasColumns() const
{
    const ReportTable* first = Table(0);
    return first && first->ColumnCount() > 0;
}

// Works only for a report with exactly one table, since an index alone would not say which table
// is meant. The first column with the field wins.
int32_t ReportMaker::FindColumnIndex(int32_t fieldId) const
{
    if (tables.Count() != 1 || !tables.Items()[0])
        return -1;
    const ReportTable* table = tables.Items()[0];
    for (int32_t i = 0; i < table->ColumnCount(); ++i)
        if (const ReportColumn* column = table->Column(i))
            if (column->fieldId == fieldId)
                return i;
    return -1;
}

ReportColumn* ReportMaker::FindColumn(int32_t fieldId) const
{
    const int32_t i = FindColumnIndex(fieldId);
    return i >= 0 ? tables.Items()[0]->Column(i) : nullptr;
}

int32_t ReportMaker::RenumberCalc(int32_t t, int32_t index, int32_t delta, bool move, Window* owner)
{
    ReportTable* table = Table(t);
    return table ? table->RenumberCalc(index, delta, move, owner) : 1;
}
