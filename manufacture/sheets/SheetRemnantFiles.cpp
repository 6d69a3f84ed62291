// SheetArchive: remnant files: reading one into a sheet, writing a sheet as
// one, and taking a remnant from stock under the file's lock.
#include "manufacture/sheets/SheetArchive.h"

#include <windows.h>

#include <new>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "core/ByteBuffer.h"
#include "database/DatabaseConverter.h"
#include "database/VokDatabase.h"
#include "geometry/flat/Part.h"
#include "manufacture/sheets/RemnantInfo.h"
#include "manufacture/sheets/SheetCuts.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

// The same version goes to the archive that writes a remnant file, the one that reads it and the
// two in-memory archives, so writer and reader agree on the layout.
const int32_t kRemnantFileVersion = 7;
const DWORD kRemnantSaveWait = 3000;   // ms of retries on a busy file
const DWORD kRemnantSaveStep = 10;

// The file name without its folder and extension.
VokText RemnantFileTitle(const char16_t* path)
{
    VokText title = FileNameOf(path ? path : u"", true);
    title.TakeExtension();
    return title;
}

// One attempt at writing the three parts of a remnant file. The stream
// writes a temporary file that replaces the target only when all of it was
// written.
bool WriteRemnantFileOnce(SheetArchive& sheet, const char16_t* path, RemnantInfo& info)
{
    // Without a database in use there is nothing to convert from, so the attempt counts as failed
    // and the caller keeps retrying until its wait is over.
    VokDatabase* inUse = VokDatabase::Get();
    if (!inUse)
        return false;
    StoreArchive archive(path, StoreArchive::Writing, kRemnantFileVersion,
                         StoreArchive::ErrorCannotCreate, nullptr, false,
                         StoreArchive::TextModeDefault);
    const bool opened = archive.IsOpen() && archive.ErrorBits() == 0;
    if (opened) {
        // MapDatabase turns the sheet's indices into those of the small database that travels with
        // the file. The two values are kept here and put back below, so the caller's sheet still
        // points into the database in use.
        const int32_t material = sheet.materialIndex;
        const int32_t gauge = sheet.gaugeIndex;
        VokDatabase carried;
        DatabaseConverter converter(inUse, &carried, DatabaseConverter::DirectionToCopy, nullptr,
                                    DatabaseConverter::ModeSameContent, nullptr);
        sheet.MapDatabase(converter);
        // The order is fixed: record, sheet, database copy. LoadRemnantFile reads in the same
        // order and fails if bytes are left over.
        archive.TransferObject(&info);
        archive.TransferObject(&sheet);
        if (archive.ErrorBits() == 0)
            converter.WriteDatabaseCopy(archive);
        sheet.materialIndex = material;
        sheet.gaugeIndex = gauge;
    }
    // The close has to succeed too; a write whose transfers went well but whose close failed is
    // reported as failed.
    const bool closed = archive.CloseFile();
    return opened && closed && archive.ErrorBits() == 0;
}

} // namespace

// Returns 1 once one attempt has written the file, otherwise 0. An empty path fails silently and a
// missing folder fails at once with a message, because waiting would help neither. Other failures
// are retried, and the message comes after the last attempt.
int32_t SaveRemnantFile(SheetArchive& sheet, const char16_t* path, RemnantInfo* info)
{
    if (!path || !*path)
        return 0;
    const VokText folder = FolderOf(path, true);
    if (folder.IsEmpty() || !FileExists(folder.CStr())) {
        UiMessageBox(folder.CStr(), UiText(3885), MB_ICONERROR | MB_OK);
        return 0;
    }
    RemnantInfo local;
    RemnantInfo& record = info ? *info : local;
    const DWORD start = GetTickCount();
    for (;;) {
        if (WriteRemnantFileOnce(sheet, path, record))
            return 1;
        // The unsigned difference stays right when the tick counter wraps: a start of 0xFFFFFFF0
        // and a present value of 0x10 give 0x20, so 32 ms. The test follows the attempt, so at
        // least one write is tried.
        if (GetTickCount() - start >= kRemnantSaveWait)
            break;
        Sleep(kRemnantSaveStep);
    }
    UiMessageBox(path, UiText(3886), MB_ICONERROR | MB_OK);
    return 0;
}

// Loads into a temporary sheet that is thrown away, for callers who want the record or want to
// know whether the file can be read. It runs the full load, including the mapping into the
// database in use.
int32_t ReadRemnantFile(const char16_t* path, RemnantInfo* info, int32_t reportErrors)
{
    SheetArchive* sheet = new (std::nothrow) SheetArchive();
    if (!sheet)
        return 0;
    const int32_t result = sheet->LoadRemnantFile(path, info, reportErrors);
    delete sheet;
    return result;
}

int32_t SheetArchive::LoadRemnantFile(const char16_t* path, RemnantInfo* info,
                                      int32_t reportErrors)
{
    if (!path || !*path)
        return 0;
    VokDatabase* inUse = VokDatabase::Get();
    if (!inUse)
        return 0;
    // Errors the caller does not want shown still fail the read: the record
    // and the sheet take what was read only when all of it was.
    const uint32_t silent = reportErrors
                                ? StoreArchive::ErrorVersion | StoreArchive::ErrorEndOfFile
                                : 0xFFFFFFFFu;
    RemnantInfo record;
    SheetArchive* read = nullptr;
    VokDatabase carried;
    // The reverse of the conversion made when writing: from the database carried in the file to
    // the one in use.
    DatabaseConverter converter(&carried, inUse, DatabaseConverter::DirectionToCurrent, nullptr,
                                -1, nullptr);
    bool ok = false;
    {
        StoreArchive archive(path, StoreArchive::Reading, kRemnantFileVersion, silent, nullptr,
                             false, StoreArchive::TextModeDefault);
        ok = archive.IsOpen() && archive.ErrorBits() == 0;
        if (ok) {
            archive.TransferObject(&record);
            ok = archive.ErrorBits() == 0;
        }
        if (ok) {
            // The stream decides which class is created. An object that is no SheetArchive is
            // deleted here, since nothing else holds it.
            Storable* made = archive.ReadNewObject();
            read = dynamic_cast<SheetArchive*>(made);
            if (!read)
                delete made;
            ok = read && archive.ErrorBits() == 0;
        }
        if (ok) {
            converter.ReadDatabaseCopy(archive);
            // The database copy must end exactly at the end of the file; trailing bytes fail the
            // read just as an error bit does.
            ok = archive.ErrorBits() == 0 && archive.StreamPosition() == archive.Size();
        }
        archive.CloseFile();
    }
    if (ok) {
        inUse->BeginChangeReport();
        read->MapDatabase(converter);
        inUse->EndChangeReport(nullptr, UiText(2088));
        // The sheet is copied by serialising it into memory and reading that back into this
        // object. It happens after reading and mapping, and a failed write to the buffer skips the
        // read, so this sheet is still untouched in those cases.
        ByteBuffer bytes;
        StoreArchive out(StoreArchive::Writing, kRemnantFileVersion, 0, nullptr,
                         StoreArchive::TextModeUnicode);
        StoreArchive in(StoreArchive::Reading, kRemnantFileVersion, 0, nullptr, 0);
        ok = out.WriteObjectToBuffer(read, bytes) && in.ReadIntoObjectFromBuffer(this, bytes);
    }
    delete read;
    if (!ok)
        return 0;

    const VokText title = RemnantFileTitle(path);
    if (sheetPart)
        sheetPart->name = title;
    sourceRemnant = title;
    // The loaded sheet starts as plain stock, without the trims and cuts that were stored with it.
    DeleteRipShearPart();
    DeleteSheetCuts();
    DeleteShearCuts();
    if (info) {
        *info = record;
        // Material and gauge come from the mapped sheet, so they are valid in the database in use,
        // and the name follows the file even if it was renamed.
        info->Material = materialIndex;
        info->Gauge = gaugeIndex;
        info->Name = title;
    }
    return 1;
}

// Lowers the stock count of the sheet's remnant by one. The remnantStockUpdated flag makes a
// second call return 0, so one sheet does not take from stock twice.
int32_t SheetArchive::TakeRemnant(void* window)
{
    if (!IsRemnantSheet() || remnantStockUpdated)
        return 0;
    // There is no file whose count could be lowered, so taking the remnant just changes the flags.
    if (remnantWithoutFile) {
        remnantStockUpdated = 1;
        remnantWithoutFile = 0;
        return 1;
    }
    const VokText path = RemnantPath(offcutRemnant.IsEmpty() ? sourceRemnant.CStr()
                                                              : offcutRemnant.CStr());
    VokFile probe(path.CStr());
    if (path.IsEmpty() || !probe.Exists()) {
        UiMessageBox(UiText(3884), UiText(290), MB_ICONERROR | MB_OK, 0, window);
        return 0;
    }
    // The stock count is read, lowered and written back under the file's
    // lock, so that two takers cannot both take the last one.
    RemnantInfo record;
    int32_t result = 0;
    if (record.Lock(path.CStr(), window)) {
        SheetArchive stored;
        // The file is read again under the lock, as a whole, because the save rewrites record,
        // sheet and database together. With a Quantity of 1 the file is written back with 0, and
        // the next taker fails the test here.
        if (stored.LoadRemnantFile(path.CStr(), &record, 1) && record.Quantity > 0) {
            --record.Quantity;
            result = SaveRemnantFile(stored, path.CStr(), &record);
        }
    }
    record.Unlock();
    // Set after a successful save, so a failed take can be tried again.
    if (result)
        remnantStockUpdated = 1;
    return result;
}
