// SheetArchive: names and files of remnants, and the remnant number counter
// kept in "STOCK.INI" under its lock.
#include "manufacture/sheets/SheetArchive.h"

#include "core/UiText.h"
#include "database/VokDatabase.h"
#include "database/materials/MaterialDatabase.h"
#include "database/materials/MaterialDef.h"
#include "manufacture/sheets/RemnantInfo.h"
#include "persist/FileLock.h"
#include "persist/IniFile.h"
#include "persist/VokFile.h"
#include "persist/iniStruct.h"

namespace {

// Empty when there is no remnant folder; callers test for that before they use the path.
VokText StockIniPath()
{
    VokText path = RemnantInfo::Folder();
    if (path.IsEmpty())
        return path;
    path.AppendStr(u"/STOCK.INI");
    return path;
}

} // namespace

// Joins material name and number without a separator: material "ABC" and number 12 give "ABC12".
// Number 0 puts a text in place of the number. The name is empty when the remnant folder is not
// set or does not exist.
VokText SheetArchive::MakeRemnantName(int32_t number) const
{
    const VokText folder = RemnantInfo::Folder();
    if (folder.IsEmpty())
        return VokText();
    VokFile probe(folder.CStr());
    if (!probe.Exists() || !probe.IsFolder())
        return VokText();
    VokText name;
    VokDatabase* db = VokDatabase::Get();
    MaterialDef* material = db ? db->materials.GetMaterial(materialIndex, true) : nullptr;
    if (material && !material->name.IsEmpty())
        name = material->name;
    else
        name = UiText(136);
    if (number == 0)
        name.AppendStr(UiText(251));
    else
        name.AppendFormat(u"%i", number);
    return name;
}

VokText SheetArchive::RemnantPath(const char16_t* name) const
{
    if (!IsRemnantSheet())
        return VokText();
    return RemnantInfo::FilePath(name);
}

// On success the caller holds the lock and must pass it to StoreStockId, which releases it. The
// number is read after locking, so nobody else using this lock can change it in between.
VokFile* SheetArchive::LockStockId(void* window, int32_t& id)
{
    id = 0;
    const VokText path = StockIniPath();
    if (path.IsEmpty())
        return nullptr;
    VokFile* lock = CreateLockFile(path.CStr(), window, u".LOK", nullptr);
    if (!lock)
        return nullptr;
    IniFile ini(path.CStr());
    ini.Add(new iniInteger(u"GENERAL", u"NEXTID", &id, 1));
    ini.Read();
    return lock;
}

// Writes before it releases, so the next holder reads the new number: id 41 with increment stores
// 42, without it 41. The lock is released even when there is no path to write to.
void SheetArchive::StoreStockId(VokFile*& lock, int32_t id, bool increment)
{
    if (!lock)
        return;
    const VokText path = StockIniPath();
    int32_t next = increment ? id + 1 : id;
    if (!path.IsEmpty()) {
        IniFile ini(path.CStr());
        ini.Add(new iniInteger(u"GENERAL", u"NEXTID", &next, 1));
        ini.Write();
    }
    ReleaseLockFile(lock);
}
