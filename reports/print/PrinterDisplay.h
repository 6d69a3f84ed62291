// PrinterDisplay: the drawing surface of a Windows printer. It is built from
// a printer definition file (or another surface's settings), opens the
// printer through the spooler and falls back to the default printer when the
// stored one cannot be used. Without any usable printer it holds no device
// context: drawing on it then does nothing.
#ifndef VOK_REPORTS_PRINTERDISPLAY_H
#define VOK_REPORTS_PRINTERDISPLAY_H

#include <windows.h>

#include <cstdint>

#include "core/IntRect.h"
#include "core/VokText.h"
#include "gui/draw/Display.h"

class PrinterDisplaySettings;
class Window;
template <class T> class DynPtrArray;

class PrinterDisplay : public Display
{
public:
    enum Side : int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };

    // Reads the definition (none for an empty or null path) and opens the
    // printer; a failed read or open still leaves a usable object.
    explicit PrinterDisplay(const char16_t* definitionPath);
    // With a source its settings are copied; without one the default
    // printer is opened.
    explicit PrinterDisplay(PrinterDisplay* source);
    ~PrinterDisplay() override;

    // ---- definition file ----
    bool LoadDefinition();
    // Never over a definition file that was there but did not read.
    bool SaveDefinition();
    // A given path replaces the definition path first.
    bool SaveDefinitionAs(const char16_t* path);
    bool Reload();
    bool LoadFrom(const char16_t* path);
    bool CopySettingsFrom(PrinterDisplay* source);
    bool CopySettingsFrom(const PrinterDisplaySettings* source);
    const VokText& DefinitionPath() const { return m_definitionPath; }
    // Names the definition file without reading or writing it.
    void SetDefinitionPath(const char16_t* path) { m_definitionPath.AssignStr(path); }

    // ---- printer ----
    // owner: the window that owns the messages and the driver's dialog.
    bool Open(Window* owner, bool showSetup);
    HDC CreatePrinterDC(Window* owner, bool showSetup);
    bool UseDefaultPrinter(bool keepDevMode);
    // Null: the default printer, keeping the DEVMODE.
    bool SelectPrinter(const char16_t* name);
    bool PrinterSetup(Window* owner);
    bool SetOrientation(bool landscape);
    bool SetPaperSize(double widthMm, double lengthMm, bool addUnprintable);
    void Close();

    // ---- settings ----
    PrinterDisplaySettings* Settings() const { return m_settings; }
    PrinterDisplaySettings* CloneSettings() const;
    const char16_t* DeviceName() const;
    const uint8_t* DevMode() const;
    int32_t DevModeSize() const;
    double& LeftMargin();
    double& RightMargin();
    double& TopMargin();
    double& BottomMargin();
    int32_t& MarginUnits();

    // ---- geometry (device units; empty without a device context) ----
    IntRect GetPrintableRect();
    // Left, top, right and bottom edge of the printable area in mm.
    void GetMargins(double& left, double& top, double& right, double& bottom);
    SIZE GetPhysicalSize();
    SIZE GetPhysicalOffset();
    int32_t MarginPixels(Side side);
    double MarginMm(Side side) const;

    // Appends the names of the local and connected printers; the count.
    static int32_t EnumeratePrinters(DynPtrArray<VokText>& names);

protected:
    // Ends drawing on the held context and begins on the given one.
    void UseDC(HDC dc);

private:
    PrinterDisplay(const PrinterDisplay&) = delete;
    PrinterDisplay& operator=(const PrinterDisplay&) = delete;

    bool ReadLegacyDefinition();
    // The definition path with ".PMD" added when it has no extension.
    VokText StoredPath() const;
    // The held DEVMODE only when it is one the driver can be given.
    DEVMODEW* UsableDevMode() const;

    PrinterDisplaySettings* m_settings;
    VokText m_definitionPath;
    // The stored file the last load found damaged, or empty.
    VokText m_damagedPath;
};

#endif
