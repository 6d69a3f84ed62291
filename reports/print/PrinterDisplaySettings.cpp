/*
 * Keeps a printer choice: a name, four margins with their unit, and one DEVMODE block from VokHeap
 * that the object owns. devMode and devModeSize change together, and a new block goes in through
 * AdoptDevMode, which frees the old one. SetDevMode, TrimDevMode and a reading Serialise each fill
 * a fresh block first and then hand it over. Copying an object goes through Assign, so two objects
 * do not share a block.
 */
#include "reports/print/PrinterDisplaySettings.h"

#include <windows.h>

#include <cstring>

#include "core/UiMessage.h"
#include "core/VokHeap.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

// devMode has to be null before Reset runs, since Reset frees whatever it points at.
PrinterDisplaySettings::PrinterDisplaySettings()
    : devMode(nullptr), devModeSize(0)
{
    Reset();
}

PrinterDisplaySettings::PrinterDisplaySettings(const PrinterDisplaySettings& other)
    : Storable(other), devMode(nullptr), devModeSize(0)
{
    Reset();
    Assign(other);
}

PrinterDisplaySettings& PrinterDisplaySettings::operator=(const PrinterDisplaySettings& other)
{
    Assign(other);
    return *this;
}

PrinterDisplaySettings::~PrinterDisplaySettings()
{
    FreeDevMode();
}

Storable* PrinterDisplaySettings::Create()
{
    return new PrinterDisplaySettings();
}

void PrinterDisplaySettings::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &PrinterDisplaySettings::Create, ClassIdValue,
                              u"PrinterDisplaySettings");
}

uint32_t PrinterDisplaySettings::ClassId() const
{
    return ClassIdValue;
}

void PrinterDisplaySettings::Reset()
{
    FreeDevMode();
    deviceName.Clear();
    marginUnits = TenthsOfMm;
    leftMargin = DefaultMargin;
    rightMargin = DefaultMargin;
    topMargin = DefaultMargin;
    bottomMargin = DefaultMargin;
}

void PrinterDisplaySettings::Assign(const PrinterDisplaySettings& other)
{
    // Reset below would wipe the source if an object were assigned to itself.
    if (&other == this)
        return;
    Reset();
    deviceName = other.deviceName;
    leftMargin = other.leftMargin;
    rightMargin = other.rightMargin;
    topMargin = other.topMargin;
    bottomMargin = other.bottomMargin;
    marginUnits = other.marginUnits;
    if (other.devMode && other.devModeSize > 0)
        SetDevMode(other.devMode, other.devModeSize);
}

void PrinterDisplaySettings::FreeDevMode()
{
    VokHeap::Instance()->Free(devMode);
    devMode = nullptr;
    devModeSize = 0;
}

void PrinterDisplaySettings::TrimDevMode()
{
    if (!devMode)
        return;
    if (devModeSize < PublicDevModeSize) {
        // Too short to hold the public part: nothing of it can be kept.
        FreeDevMode();
        return;
    }
    // When memory runs out the whole DEVMODE is dropped, so an untrimmed one is not left behind.
    uint8_t* block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(PublicDevModeSize));
    if (!block) {
        FreeDevMode();
        return;
    }
    memcpy(block, devMode, PublicDevModeSize);
    // The private part is gone.
    reinterpret_cast<DEVMODEW*>(block)->dmDriverExtra = 0;
    // The two sizes in the header must add up to the block, here 220 + 0: a 1000-byte block loses
    // its last 780 bytes, and nothing in it may still claim them.
    reinterpret_cast<DEVMODEW*>(block)->dmSize = PublicDevModeSize;
    AdoptDevMode(block, PublicDevModeSize);
}

PrinterDisplaySettings* PrinterDisplaySettings::Clone() const
{
    return new PrinterDisplaySettings(*this);
}

bool PrinterDisplaySettings::SetDevMode(const void* block, int32_t size)
{
    if (!block || size <= 0) {
        FreeDevMode();
        return false;
    }
    // Copying before the old block is freed lets the argument point into the held DEVMODE.
    uint8_t* copy = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(uint64_t(size)));
    if (!copy) {
        FreeDevMode();
        return false;
    }
    memcpy(copy, block, size_t(size));
    AdoptDevMode(copy, size);
    return true;
}

void PrinterDisplaySettings::AdoptDevMode(uint8_t* block, int32_t size)
{
    // Freeing first would destroy the very block being handed in, so only its size is updated.
    if (block == devMode) {
        devModeSize = block ? size : 0;
        return;
    }
    FreeDevMode();
    devMode = block;
    devModeSize = block ? size : 0;
}

// A value of 20 gives 2 mm in tenths of a millimetre and 5.08 mm in hundredths of an inch.
double PrinterDisplaySettings::ToMm(double value) const
{
    if (marginUnits == TenthsOfMm)
        return value * 0.1;
    if (marginUnits == HundredthsOfInch)
        return value * 0.254;
    return 0;
}

void PrinterDisplaySettings::Serialise(StoreArchive& archive)
{
    const bool reading = archive.IsReading();
    if (reading)
        Reset();

    archive.TransferText(deviceName);
    archive.TransferDouble(leftMargin);
    archive.TransferDouble(rightMargin);
    archive.TransferDouble(topMargin);
    archive.TransferDouble(bottomMargin);
    archive.TransferInt32(marginUnits);
    archive.NextSection();

    if (reading) {
        int32_t size = 0;
        // The size comes from the stream, so it must be positive and pass CountFits before memory
        // is allocated; on a failure devMode stays null from the Reset above.
        if (archive.TransferInt32(size) && size > 0 && archive.CountFits(size, 1)) {
            uint8_t* block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(uint64_t(size)));
            if (block && archive.TransferBytes(block, uint32_t(size)))
                AdoptDevMode(block, size);
            else
                VokHeap::Instance()->Free(block);
        }
    } else {
        // A missing block is stored as size 0, which tells the reading side that no bytes follow.
        int32_t size = devMode ? devModeSize : 0;
        if (size < 0)
            size = 0;
        archive.TransferInt32(size);
        if (size > 0)
            archive.TransferBytes(devMode, uint32_t(size));
    }
    archive.EndObject();

    // The block was read all the same, so that the archive moved past its bytes, and is dropped
    // only after EndObject.
    if (reading && !archive.TextsAreUtf16()) {
        TellUnusableDevMode(archive);
        FreeDevMode();
    }
}

void PrinterDisplaySettings::TellUnusableDevMode(const StoreArchive& archive)
{
    VokText text;
    text.Format(u"%s\n\nThis file contains a %s printer definition that cannot be used "
                u"with this program",
                archive.FileName().CStr(), u"Non-Unicode");
    UiMessageBox(text.CStr(), u"Problem Loading File", MB_OK | MB_ICONERROR);
}
