/*
 * Keeps a worksheet design in memory, moves it to and from its file and makes the printer display
 * it asks for. Serialise serves both directions: the same sequence of transfers writes the fields
 * or fills them, with extra checks and allocation when reading. Load and Save wrap it with class
 * registration and the opening, closing and error handling of the file. The design owns its stored
 * printer settings, which Reset, the destructor and a new read delete.
 */
#include "reports/tasks/WorksheetInfo.h"

#include <windows.h>

#include "app/TextHolder.h"
#include "core/UiMessage.h"
#include "core/VokHeap.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/layout/StoredObjectFile.h"
#include "reports/print/PrinterDisplay.h"
#include "reports/print/PrinterDisplaySettings.h"
#include "reports/tasks/PrintSettings.h"
#include "reports/tasks/PrintTaskKinds.h"

WorksheetInfo::WorksheetInfo(int32_t kindValue, const char16_t* titleText)
    : kind(kindValue), title(titleText ? titleText : u""), labelSheet(LabelStruct::KindStandard)
{
    // A band height of 0 means no band: PrintWorksheet draws a header or footer only when its
    // height is not 0.
    pageLayout.headerHeight = 0;
    pageLayout.footerHeight = 0;
}

WorksheetInfo::~WorksheetInfo()
{
    Reset();
}

Storable* WorksheetInfo::Create()
{
    return new WorksheetInfo(0, nullptr);
}

void WorksheetInfo::RegisterStoredClasses()
{
    PageZoneLayout::RegisterStoredClasses();
    LabelStruct::RegisterStoredClass();
    StorableRegistry* registry = StorableRegistry::Instance();
    // Load and Save both come through here each time, so a class already registered is left alone.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &WorksheetInfo::Create, ClassIdValue, u"WorksheetInfo");
}

uint32_t WorksheetInfo::ClassId() const
{
    return ClassIdValue;
}

void WorksheetInfo::Reset()
{
    sortOrder = 1.0;
    title.Clear();
    filter.Clear();
    bodyLayout.Clear();
    sortFields.RemoveAll();
    labelMode = 0;
    printerChoice = PrinterMisc;
    delete storedPrinter;
    storedPrinter = nullptr;
    rowPerUnit = 0;
    pageLayout.Clear();
    // Set after Clear, so that a reset design has no bands whatever Clear leaves in the heights.
    pageLayout.headerHeight = 0;
    pageLayout.footerHeight = 0;
}

void WorksheetInfo::Serialise(StoreArchive& archive)
{
    // The order of the transfers is the file format. A field moved, added or dropped here shifts
    // everything behind it in files already written.
    const bool reading = archive.IsReading();
    archive.TransferText(title);
    archive.TransferText(filter);

    int32_t count = sortFields.Count();
    archive.TransferInt32(count);
    if (reading) {
        sortFields.RemoveAll();
        // The count comes from the file and is checked before the loop trusts it: each field takes
        // 4 bytes, so 3 fields need 12 more bytes in the archive.
        if (count < 0 || count > MaxSortFields || !archive.CountFits(count, 4)) {
            archive.RaiseError(StoreArchive::ErrorDamaged);
            return;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t field = reading ? 0 : sortFields.At(i);
        archive.TransferInt32(field);
        if (reading)
            sortFields.InsertAt(field, -1);
    }
    archive.TransferInt32(printerChoice);
    archive.TransferInt32(labelMode);
    archive.TransferObject(&labelSheet);
    archive.TransferInt32(paperFromLabels);

    if (reading) {
        delete storedPrinter;
        storedPrinter = nullptr;
    }
    // When reading, the value from the file replaces this one, so the flag then tells whether
    // printer settings follow.
    int32_t hasPrinter = storedPrinter ? 1 : 0;
    archive.TransferInt32(hasPrinter);
    if (hasPrinter) {
        if (reading)
            storedPrinter = new PrinterDisplaySettings();
        archive.TransferText(storedPrinter->deviceName);
        // Without a block the size is written as 0, whatever devModeSize says, so the reader
        // expects no bytes.
        int32_t size = reading ? 0 : (storedPrinter->devMode ? storedPrinter->devModeSize : 0);
        archive.TransferInt32(size);
        if (reading) {
            if (size < 0 || !archive.CountFits(size, 1)) {
                archive.RaiseError(StoreArchive::ErrorDamaged);
                return;
            }
            if (size > 0) {
                uint8_t* block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(uint64_t(size)));
                // A block that was read in full passes to the stored printer; otherwise it is
                // freed here.
                if (block && archive.TransferBytes(block, uint32_t(size)))
                    storedPrinter->AdoptDevMode(block, size);
                else
                    VokHeap::Instance()->Free(block);
            }
        } else if (size > 0) {
            archive.TransferBytes(storedPrinter->devMode, uint32_t(size));
        }
    }
    archive.TransferInt32(rowPerUnit);
    // This slot holds no setting: 0 is written and the value read is dropped, but it must be
    // transferred to keep the following fields in place.
    int32_t reserved = 0;
    archive.TransferInt32(reserved);
    archive.TransferInt32(kind);
    // A file with kind 0 is taken as an item worksheet.
    if (reading && kind == 0)
        kind = PrintKindItemWorksheet;
    // The margins have a flag of their own in the file. If it is set without a stored printer, the
    // values are still read, to stay in step, and then dropped.
    int32_t hasMargins = hasPrinter;
    archive.TransferInt32(hasMargins);
    if (hasMargins) {
        double margins[4] = {0, 0, 0, 0};
        int32_t units = 0;
        if (storedPrinter && !reading) {
            margins[0] = storedPrinter->leftMargin;
            margins[1] = storedPrinter->topMargin;
            margins[2] = storedPrinter->rightMargin;
            margins[3] = storedPrinter->bottomMargin;
            units = storedPrinter->marginUnits;
        }
        for (double& margin : margins)
            archive.TransferDouble(margin);
        archive.TransferInt32(units);
        if (reading && storedPrinter) {
            storedPrinter->leftMargin = margins[0];
            storedPrinter->topMargin = margins[1];
            storedPrinter->rightMargin = margins[2];
            storedPrinter->bottomMargin = margins[3];
            storedPrinter->marginUnits = units;
        }
    }
    archive.TransferDouble(sortOrder);
    archive.NextSection();
    archive.TransferObject(&bodyLayout);
    archive.TransferObject(&pageLayout);
    archive.EndObject();

    // A DEVMODE written with 8-bit texts is not one this program can use.
    if (reading && storedPrinter && storedPrinter->devModeSize > 0 && !archive.TextsAreUtf16()) {
        PrinterDisplaySettings::TellUnusableDevMode(archive);
        // The device name and margins go too, so a worksheet with its own printer then gets a
        // display without stored settings.
        delete storedPrinter;
        storedPrinter = nullptr;
    }
}

bool WorksheetInfo::Load(const VokText& path, bool quiet)
{
    RegisterStoredClasses();
    // These are emptied before the file is opened, so even a file that cannot be opened leaves no
    // title, body or sort fields of an earlier design.
    title.Clear();
    bodyLayout.Clear();
    sortFields.RemoveAll();
    StoreArchive archive(path.CStr(), StoreArchive::Reading, FileVersion, quiet ? 0xFFFFFFFFu : 0,
                         nullptr, false, StoreArchive::TextModeDefault);
    if (archive.ErrorBits() != 0)
        return false;
    archive.ReadObjectHeader(false, false);
    // The header is read separately because the data goes into this object, not into one newly
    // made by the archive.
    if (archive.ErrorBits() == 0)
        Serialise(archive);
    const bool read = archive.ErrorBits() == 0;
    archive.CloseFile();
    // A body read only in part is thrown away; the other fields keep what was read.
    if (!read)
        bodyLayout.Clear();
    return read;
}

bool WorksheetInfo::Save(const VokText& path, bool report)
{
    RegisterStoredClasses();
    if (WriteStoredObjectFile(path.CStr(), this, FileVersion, StoreArchive::ErrorCannotCreate))
        return true;
    if (report)
        UiMessageBox(path.CStr(), TextHolder::GetText(6549), MB_OK | MB_ICONERROR);
    return false;
}

PrinterDisplay* WorksheetInfo::CreatePrinterDisplay(const PrintSettings& settings) const
{
    // The three shared printers have consecutive numbers and each takes its definition from the
    // print settings.
    if (printerChoice >= PrinterNest && printerChoice <= PrinterLabel)
        return new PrinterDisplay(settings.PrinterDefinitionPath(printerChoice).CStr());
    if (printerChoice != PrinterOwn)
        return nullptr;
    PrinterDisplay* display = new PrinterDisplay(static_cast<const char16_t*>(nullptr));
    // Without stored settings the worksheet's own printer is a display as constructed, not null.
    if (storedPrinter)
        display->CopySettingsFrom(storedPrinter);
    return display;
}
