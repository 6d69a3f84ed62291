// RemnantInfo: the record stored at the head of a remnant file: material,
// size, stock quantity and the details the user keeps with the remnant, and
// the lock this process holds on the file while it changes it.
#ifndef VOK_MANUFACTURE_SHEETS_REMNANTINFO_H
#define VOK_MANUFACTURE_SHEETS_REMNANTINFO_H

#include <windows.h>

#include <cstdint>

#include "core/Size2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class SheetArchive;
class VokFile;

class RemnantInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 17119801;

    RemnantInfo();
    // Material and gauge of the sheet, its bounding size, one in stock and
    // the share of it already used.
    explicit RemnantInfo(SheetArchive& sheet);
    // A whole sheet of stock dated now.
    RemnantInfo(int32_t material, int32_t gauge, const Size2D& size, int32_t quantity);
    // Copies leave the lock behind.
    RemnantInfo(const RemnantInfo& other);
    RemnantInfo& operator=(const RemnantInfo& other);
    ~RemnantInfo() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    // The details the user entered, kept when a remnant replaces another.
    void CopyUserDetails(RemnantInfo& target) const;

    // The remnant file of the name in the remnant folder; empty without a
    // folder or a name.
    static VokText FilePath(const char16_t* name);
    static VokText Folder();
    // Counted lock on the file "path": the first holder creates its lock
    // file. True while the lock file is held; a holder whose lock failed
    // still calls Unlock.
    bool Lock(const char16_t* path, void* window);
    void Unlock();
    bool IsLocked() const { return LockFile != nullptr; }

    VokFile* LockFile;          // never stored
    int32_t LockCount;          // never stored
    VokText MaterialName;
    double GaugeValue;
    int32_t Material;           // never stored: from the sheet
    int32_t Gauge;              // never stored: from the sheet
    double UsedPercent;
    Size2D Size;
    int32_t Quantity;
    double UnitCost;
    Size2D SourceSize;
    VokText Text1;
    VokText Text2;
    VokText Text3;
    VokText Text4;
    VokText Text5;
    VokText Text6;
    VokText DocumentPath;
    SYSTEMTIME Date;
    FILETIME FileTime;          // never stored
    VokText Name;               // never stored

private:
    void CopyFrom(const RemnantInfo& other);
};

#endif
