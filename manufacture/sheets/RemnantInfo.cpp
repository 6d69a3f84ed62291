// RemnantInfo: the remnant record, its stored form and its file lock.
#include "manufacture/sheets/RemnantInfo.h"

#include <new>

#include "app/ProgramPaths.h"
#include "core/RelativePath.h"
#include "core/VokPath.h"
#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/materials/MaterialDatabase.h"
#include "database/materials/MaterialDef.h"
#include "geometry/flat/Part.h"
#include "manufacture/sheets/SheetArchive.h"
#include "persist/FileLock.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"

namespace {

const int kRemnantInfoFolderKind = 33;

// Tests each field's range separately. The zeroed date that the default constructor leaves already
// fails on its year.
bool RemnantDateIsValid(const SYSTEMTIME& date)
{
    return date.wYear != 0 && date.wMonth >= 1 && date.wMonth <= 12 && date.wDay >= 1 &&
           date.wDay <= 31;
}

} // namespace

// -1 marks a material or gauge not yet known. The Windows structures have no constructors, so they
// are cleared by hand.
RemnantInfo::RemnantInfo()
    : LockFile(nullptr), LockCount(0), GaugeValue(0), Material(-1), Gauge(-1), UsedPercent(0),
      Quantity(0), UnitCost(0)
{
    ZeroMemory(&Date, sizeof(Date));
    ZeroMemory(&FileTime, sizeof(FileTime));
}

// Date stays zeroed here, so a record stored without a date being set reads back as 1 January
// 2000.
RemnantInfo::RemnantInfo(SheetArchive& sheet) : RemnantInfo()
{
    Material = sheet.materialIndex;
    Gauge = sheet.gaugeIndex;
    const Box2D box = sheet.SheetBounds();
    Size = Size2D(box.Width(), box.Height());
    Quantity = 1;
    UsedPercent = sheet.UnusablePercent(SourceSize);
}

RemnantInfo::RemnantInfo(int32_t material, int32_t gauge, const Size2D& size, int32_t quantity)
    : RemnantInfo()
{
    Material = material;
    Gauge = gauge;
    Size = size;
    // A whole sheet is its own source, so both sizes are equal and UsedPercent keeps its 0.
    SourceSize = size;
    Quantity = quantity;
    GetLocalTime(&Date);
}

// The default constructor runs first, so the copy starts with no lock and a count of 0 before
// CopyFrom fills in the rest.
RemnantInfo::RemnantInfo(const RemnantInfo& other) : RemnantInfo()
{
    CopyFrom(other);
}

RemnantInfo& RemnantInfo::operator=(const RemnantInfo& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

RemnantInfo::~RemnantInfo()
{
    // Gives back the holds still open, so the lock file does not outlive the record. Each Unlock
    // lowers the count by one, which ends the loop.
    while (LockCount > 0)
        Unlock();
}

// Leaves LockFile and LockCount of the target alone, so an assigned record keeps its own lock. A
// new member must be added here or in CopyUserDetails, or copies lose it.
void RemnantInfo::CopyFrom(const RemnantInfo& other)
{
    MaterialName = other.MaterialName;
    GaugeValue = other.GaugeValue;
    Material = other.Material;
    Gauge = other.Gauge;
    UsedPercent = other.UsedPercent;
    Quantity = other.Quantity;
    Size = other.Size;
    Name = other.Name;
    FileTime = other.FileTime;
    other.CopyUserDetails(*this);
}

void RemnantInfo::CopyUserDetails(RemnantInfo& target) const
{
    target.UnitCost = UnitCost;
    target.SourceSize = SourceSize;
    target.Date = Date;
    target.Text1 = Text1;
    target.Text2 = Text2;
    target.Text3 = Text3;
    target.Text4 = Text4;
    target.Text5 = Text5;
    target.Text6 = Text6;
    target.DocumentPath = DocumentPath;
}

uint32_t RemnantInfo::ClassId() const
{
    return ClassIdValue;
}

Storable* RemnantInfo::Create()
{
    return new (std::nothrow) RemnantInfo();
}

void RemnantInfo::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // Registers the class once, so repeated calls do no harm.
    if (registry && !registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &RemnantInfo::Create, ClassIdValue, u"RemnantInfo");
}

VokText RemnantInfo::Folder()
{
    VokText folder;
    ProgramPaths* paths = ProgramPaths::Instance();
    if (paths)
        paths->GetPath(folder, kRemnantInfoFolderKind, nullptr, false, false, false, false);
    return folder;
}

// For the name A1 the result is the folder followed by /A1.rem. An empty result means there is no
// usable path, so callers must test for it.
VokText RemnantInfo::FilePath(const char16_t* name)
{
    VokText path;
    if (!name || !*name)
        return path;
    path = Folder();
    if (path.IsEmpty())
        return path;
    path.AppendStr(u"/");
    path.AppendStr(name);
    path.AppendStr(u".rem");
    return path;
}

bool RemnantInfo::Lock(const char16_t* path, void* window)
{
    // The count rises even when the path is empty or the lock fails, to match the later Unlock.
    // Only the first call looks at the path; nested calls report the state it left and do not try
    // again.
    if (LockCount++ == 0 && path && *path)
        LockFile = CreateLockFile(path, window, u"*.LOK", nullptr);
    return LockFile != nullptr;
}

void RemnantInfo::Unlock()
{
    // A surplus Unlock is ignored, so the count cannot fall below zero.
    if (LockCount <= 0)
        return;
    if (--LockCount == 0 && LockFile)
        ReleaseLockFile(LockFile);
}

void RemnantInfo::Serialise(StoreArchive& archive)
{
    if (archive.IsWriting()) {
        VokDatabase* db = VokDatabase::Get();
        MaterialDef* material = db ? db->materials.GetMaterial(Material, true) : nullptr;
        GaugeDef* gauge = db && material ? db->materials.GetGauge(Material, Gauge) : nullptr;
        // Material and gauge are stored by name and thickness, not by index. If either is not
        // found, the name and thickness already held are written instead.
        if (material && gauge) {
            MaterialName = material->name;
            GaugeValue = gauge->thickness;
        }
        // Stored relative to the remnant folder, so the link still resolves when the folder and
        // the document are moved together.
        if (!DocumentPath.IsEmpty())
            DocumentPath = MakeRelativePath(DocumentPath.CStr(), Folder().CStr(), nullptr, false);
    }
    archive.TransferText(MaterialName);
    archive.TransferDouble(GaugeValue);
    archive.Transfer(Quantity);
    archive.TransferDouble(UsedPercent);
    archive.TransferSize2D(Size);
    archive.TransferDouble(UnitCost);
    archive.TransferSize2D(SourceSize);
    archive.Transfer(Date);
    // The order of these calls is the file format for both reading and writing: Text5 to Text2 run
    // backwards, and DocumentPath comes before Text6. Changing it would make existing files load
    // into the wrong members.
    archive.TransferText(Text1);
    archive.TransferText(Text5);
    archive.TransferText(Text4);
    archive.TransferText(Text3);
    archive.TransferText(Text2);
    archive.TransferText(DocumentPath);
    archive.TransferText(Text6);
    archive.EndObject();
    if (archive.IsReading()) {
        if (!DocumentPath.IsEmpty()) {
            const VokText folder = Folder();
            DocumentPath = ResolvePath(DocumentPath.CStr(), folder.CStr(), folder.CStr());
        }
        // An unusable date becomes 1 January 2000, so code after loading can count on a month and
        // day within range.
        if (!RemnantDateIsValid(Date)) {
            ZeroMemory(&Date, sizeof(Date));
            Date.wYear = 2000;
            Date.wMonth = 1;
            Date.wDay = 1;
        }
    }
}
