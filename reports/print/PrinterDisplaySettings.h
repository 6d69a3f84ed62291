// PrinterDisplaySettings: the stored choice of a printer: its name, the
// driver's DEVMODE and the extra page margins a printer surface keeps inside
// the printable area.
#ifndef VOK_REPORTS_PRINTERDISPLAYSETTINGS_H
#define VOK_REPORTS_PRINTERDISPLAYSETTINGS_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class StoreArchive;

class PrinterDisplaySettings : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 9120501;
    // The public part of a DEVMODEW; the driver's private bytes follow it.
    static constexpr int32_t PublicDevModeSize = 220;
    static constexpr double DefaultMargin = 20.0;
    // Units of the margins; any other value makes every margin 0.
    enum : int32_t { TenthsOfMm = 0, HundredthsOfInch = 1 };

    PrinterDisplaySettings();
    PrinterDisplaySettings(const PrinterDisplaySettings& other);
    PrinterDisplaySettings& operator=(const PrinterDisplaySettings& other);
    ~PrinterDisplaySettings() override;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override;
    // Reading resets first. A stream of 8-bit texts keeps name and margins
    // but drops the DEVMODE (it was made for 8-bit texts), with a message.
    void Serialise(StoreArchive& archive) override;

    void Reset();
    void Assign(const PrinterDisplaySettings& other);
    void FreeDevMode();
    // Cuts a held block to its public part.
    void TrimDevMode();
    PrinterDisplaySettings* Clone() const;

    // Takes a copy of the bytes (none for a null block or a size <= 0).
    bool SetDevMode(const void* block, int32_t size);
    // Takes over a VokHeap block; the old one is freed.
    void AdoptDevMode(uint8_t* block, int32_t size);

    // The message for a DEVMODE read from a stream of 8-bit texts.
    static void TellUnusableDevMode(const StoreArchive& archive);

    // A margin value in millimetres by marginUnits.
    double ToMm(double value) const;

    VokText deviceName;
    uint8_t* devMode;       // VokHeap block, may be null
    int32_t devModeSize;
    int32_t marginUnits;
    double leftMargin;
    double rightMargin;
    double topMargin;
    double bottomMargin;
};

#endif
