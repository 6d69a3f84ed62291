/*
 * Keeps a printer's settings (device name, DEVMODE block, margins) and the device context made
 * from them. The settings come from a definition file, another surface or the default printer.
 * Open has CreatePrinterDC match the DEVMODE block to the driver and make the DC, which UseDC puts
 * to work. Open gives up the old DC first, while the setup, orientation and paper methods replace
 * it once a new one exists. Close also resets the settings, so they must be loaded or assigned
 * after it. The geometry methods combine the DC's figures with the margins.
 */
#include "reports/print/PrinterDisplay.h"

#include <windows.h>
#include <winspool.h>

#include <cfenv>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "app/Application.h"
#include "core/DynPtrArray.h"
#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokHeap.h"
#include "gui/window/Window.h"
#include "persist/StoreArchive.h"
#include "persist/VokFile.h"
#include "reports/print/PrinterDisplaySettings.h"

namespace {

const int32_t DefinitionVersion = 1;
const int32_t ProfileChars = 512;

WCHAR* Wide(char16_t* s)
{
    // Both types are 16 bits wide on Windows. The text is not copied, so the pointer lasts no
    // longer than the text it came from.
    return reinterpret_cast<WCHAR*>(s);
}

// The main frame stands in for a missing owner. Null is left when there is neither, and Windows
// then shows a dialog without an owner.
HWND OwnerHandle(Window* owner)
{
    if (owner)
        return owner->Handle();
    Application* app = *Application::Instance();
    if (app && app->MainFrame())
        return app->MainFrame()->Handle();
    return nullptr;
}

void Notice(HWND owner, const char16_t* text, const char16_t* caption, uint32_t icon)
{
    UiMessageBox(text, caption, MB_OK | icon, 0, owner);
}

// The program's information box: caption from the text dictionary.
void Inform(const char16_t* text)
{
    const char16_t* caption = UiText(1041);
    Notice(nullptr, text, *caption ? caption : u"Information", MB_ICONINFORMATION);
}

// A DEVMODE whose own sizes fit the block it is held in.
bool DevModeFits(const uint8_t* block, int32_t size)
{
    // Comes before the members are read, since a shorter block need not hold them.
    if (!block || size < PrinterDisplaySettings::PublicDevModeSize)
        return false;
    const DEVMODEW* mode = reinterpret_cast<const DEVMODEW*>(block);
    // dmSize must reach past dmFields, which ends at byte 76 of a DEVMODEW. The driver's private
    // bytes follow the public ones, so sizes of 220 and 1000 need a block of at least 1220.
    return mode->dmSize >= offsetof(DEVMODEW, dmFields) + sizeof(mode->dmFields)
           && int32_t(mode->dmSize) + int32_t(mode->dmDriverExtra) <= size;
}

// A paper dimension in tenths of a millimetre, held to what DEVMODE holds.
short PaperTenths(double tenths)
{
    // The negated test also catches NaN, which fails every comparison, and gives 0 for it as for
    // zero and negative sizes.
    if (!(tenths > 0))
        return 0;
    // The limit of a short is 3276.7 mm; a width of 210 mm arrives as 2100.
    return tenths >= 32767 ? short(32767) : short(tenths);
}

// The file at the path is a file, not a folder.
bool IsPlainFile(VokFile& file)
{
    return file.Exists() && !file.IsFolder();
}

} // namespace

// ---- construction -------------------------------------------------------------

PrinterDisplay::PrinterDisplay(const char16_t* definitionPath)
    : Display(), m_settings(new PrinterDisplaySettings())
{
    SetKind(KindPrinter);
    m_definitionPath.AssignStr(definitionPath);
    m_settings->Reset();
    // The result is not tested, because Open turns to the default printer when the device name is
    // empty.
    LoadDefinition();
    Open(nullptr, false);
}

PrinterDisplay::PrinterDisplay(PrinterDisplay* source)
    : Display(), m_settings(new PrinterDisplaySettings())
{
    SetKind(KindPrinter);
    m_settings->Reset();
    // The settings are copied but not the definition path, so the new surface has to be given a
    // path before it can be saved.
    if (source && source != this)
        m_settings->Assign(*source->m_settings);
    else
        LoadDefinition();
    Open(nullptr, false);
}

PrinterDisplay::~PrinterDisplay()
{
    // Close works through m_settings, so it has to run before they are deleted.
    Close();
    delete m_settings;
    m_settings = nullptr;
}

// ---- definition file ------------------------------------------------------------

VokText PrinterDisplay::StoredPath() const
{
    VokText path(m_definitionPath);
    VokText name(m_definitionPath);
    // The folder comes off first, so a dot in a folder's name is not taken for the start of an
    // extension. "office" becomes "office.PMD"; a path with an extension stays as it is.
    name.TakeFolder(false);
    if (name.TakeExtension().IsEmpty())
        path += u".PMD";
    return path;
}

// True means that a file was read in full. With no path or no .PMD file the settings stay as they
// were.
bool PrinterDisplay::LoadDefinition()
{
    if (m_definitionPath.IsEmpty())
        return false;
    VokText name(m_definitionPath);
    name.TakeFolder(false);
    if (name.TakeExtension().EqualsNoCase(u".PRD"))
        return ReadLegacyDefinition();

    VokText path = StoredPath();
    VokFile probe(path.CStr());
    if (!IsPlainFile(probe))
        return false;
    StoreArchive archive(path.CStr(), StoreArchive::Reading, DefinitionVersion,
                         StoreArchive::ErrorEndOfFile, nullptr, false,
                         StoreArchive::TextModeDefault);
    if (!archive.HasError())
        archive.TransferObject(m_settings);
    // The end of the file, though not reported, is a cut file all the same.
    if (archive.ErrorBits() != 0) {
        // What a damaged file left half read is not kept, nor is the file
        // written over.
        m_settings->Reset();
        // SaveDefinition refuses this path until a load succeeds.
        m_damagedPath = path;
        return false;
    }
    m_damagedPath.Clear();
    return true;
}

// Reads the fields in file order straight into the settings: name, DEVMODE block, margin units and
// margins. Each break leaves ok false, and the failure branch at the end clears what was half
// read.
bool PrinterDisplay::ReadLegacyDefinition()
{
    VokFile file(m_definitionPath.CStr());
    bool ok = false;
    if (IsPlainFile(file) && file.Open(VokFile::ModeRead)) {
        const uint64_t fileSize = file.Size();
        int32_t word = 0;
        do {
            if (file.Read(&word, 4) != 4)
                break;
            // A negative first word is passed over. Otherwise it is already the length of the
            // name, so reading starts again at the beginning.
            if (word >= 0)
                file.SeekTo(0);
            const uint64_t start = file.Position();
            int32_t count = 0;
            // The count comes from the file, so it is held against the bytes left before it sizes
            // a buffer: 1000 characters need 2000 bytes. The 64-bit product cannot overflow.
            if (file.Read(&count, 4) != 4 || count < 0
                || uint64_t(count) * 2 > fileSize - file.Position())
                break;
            if (count > 0) {
                // Two 8-bit characters read as one unit give 0x100 or more, as "AB" gives 0x4241,
                // and such a file is refused. It follows that a 16-bit name has to start with a
                // character below 0x100.
                char16_t first = 0;
                if (file.Read(&first, 2) != 2 || first >= 0x100)
                    break; // a name of 8-bit characters
            }
            file.SeekTo(start + 4);
            // One unit more than the count, for the closing zero set below.
            char16_t* units = static_cast<char16_t*>(
                VokHeap::Instance()->Alloc((uint64_t(count) + 1) * 2));
            if (!units)
                break;
            bool nameRead = file.Read(units, uint64_t(count) * 2) == uint64_t(count) * 2;
            units[count] = 0;
            if (nameRead)
                m_settings->deviceName.AssignStr(units); // up to the first zero unit
            VokHeap::Instance()->Free(units);
            if (!nameRead)
                break;

            m_settings->FreeDevMode();
            int32_t size = 0;
            if (file.Read(&size, 4) == 4) {
                // Checked against the rest of the file like the name. A size of 0 is valid and
                // leaves the settings without a block.
                if (size < 0 || uint64_t(size) > fileSize - file.Position())
                    break;
                if (size > 0) {
                    uint8_t* block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(size));
                    if (!block)
                        break;
                    if (file.Read(block, uint64_t(size)) != uint64_t(size)) {
                        VokHeap::Instance()->Free(block);
                        break;
                    }
                    // The settings take the block over, so this is the one way on from the
                    // allocation that does not free it.
                    m_settings->AdoptDevMode(block, size);
                }
            }
            // Only the last read is tested. The reads follow one another, so a file that ends
            // early fails there too.
            file.Read(&m_settings->marginUnits, 4);
            file.Read(&m_settings->leftMargin, 8);
            file.Read(&m_settings->topMargin, 8);
            file.Read(&m_settings->rightMargin, 8);
            ok = file.Read(&m_settings->bottomMargin, 8) == 8;
        } while (false);
        file.Close();
    }
    if (!ok) {
        // Also reached when the file is missing or cannot be opened. A legacy file that fails to
        // load is removed, while a damaged .PMD file stays where it is.
        Notice(nullptr, m_definitionPath.CStr(), u"Error loading file", MB_ICONINFORMATION);
        m_settings->Reset();
        if (IsPlainFile(file))
            file.Delete();
    }
    return ok;
}

bool PrinterDisplay::SaveDefinition()
{
    if (m_definitionPath.IsEmpty())
        return false;
    VokText path = StoredPath();
    VokText name(path);
    name.TakeFolder(false);
    if (name.TakeExtension().EqualsNoCase(u".PRD"))
        return false; // the legacy form is never written
    // Compared without regard to case, as Windows file names are. Saving under another path is
    // still possible.
    if (!m_damagedPath.IsEmpty() && m_damagedPath.EqualsNoCase(path.CStr()))
        return false;
    StoreArchive archive(path.CStr(), StoreArchive::Writing, DefinitionVersion, 0, nullptr, false,
                         StoreArchive::TextModeUnicode);
    archive.TransferObject(m_settings);
    // Closed before the error state is read, so that a failure while closing counts as well.
    bool closed = archive.CloseFile();
    return closed && !archive.HasError();
}

// The new path stays in force even when the save fails, and Reload will use it. A null path saves
// to the present one.
bool PrinterDisplay::SaveDefinitionAs(const char16_t* path)
{
    if (path)
        m_definitionPath.AssignStr(path);
    return SaveDefinition();
}

bool PrinterDisplay::Reload()
{
    // Close resets the settings, so run after LoadDefinition it would wipe what was just read.
    Close();
    LoadDefinition();
    return Open(nullptr, false) && GetDC() != nullptr;
}

bool PrinterDisplay::LoadFrom(const char16_t* path)
{
    if (path)
        m_definitionPath.AssignStr(path);
    return Reload();
}

bool PrinterDisplay::CopySettingsFrom(PrinterDisplay* source)
{
    return CopySettingsFrom(source ? source->m_settings : nullptr);
}

bool PrinterDisplay::CopySettingsFrom(const PrinterDisplaySettings* source)
{
    PrinterDisplaySettings copy;
    if (source)
        copy.Assign(*source); // the source may be this surface's own settings
    // This resets m_settings, possibly the very object source points to, so the copy is made
    // before and assigned after. With no source the surface reopens with reset settings.
    Close();
    if (source)
        m_settings->Assign(copy);
    return Open(nullptr, false);
}

// ---- printer ----------------------------------------------------------------------

void PrinterDisplay::UseDC(HDC dc)
{
    // Ends each open paint level, so the old DC is given up before the new one comes in. With a
    // null dc that is all that happens.
    while (Depth() > 0)
        EndPaint();
    if (!dc)
        return;
    HandOverDC(dc);
    // This level stays open after the return; the Depth loops here, in Open and in Close are what
    // end it.
    BeginPaint();
}

void PrinterDisplay::Close()
{
    while (Depth() > 0)
        EndPaint();
    m_settings->Reset();
}

// The result says whether the profile entry was read, not whether there is a printer. The fallback
// ",,," is three characters long and so gives true with an empty name, which is why Open tests the
// name too.
bool PrinterDisplay::UseDefaultPrinter(bool keepDevMode)
{
    m_settings->deviceName.Clear();
    char16_t entry[ProfileChars];
    entry[0] = 0;
    // The entry has the form name,driver,port.
    DWORD n = GetProfileStringW(u"windows", u"Device", u",,,", Wide(entry), ProfileChars);
    bool read = n > 0;
    if (read) {
        VokText name(entry);
        // Positions count from 1: in "Laser,winspool,Ne00:" the comma is at 6 and five characters
        // are kept. A comma at 1 means there is no name and is handled on its own.
        int32_t comma = name.FindChar(u',');
        if (comma > 0)
            name.KeepRange(1, comma - 1);
        if (comma == 1)
            name.Clear();
        m_settings->deviceName = name;
        if (keepDevMode)
            m_settings->TrimDevMode();
        else
            m_settings->FreeDevMode();
    }
    if (m_settings->deviceName.IsEmpty())
        m_settings->FreeDevMode();
    return read;
}

// Returns null on failure; a printer that cannot be opened gives no notice here, so Open reports
// it. The printer handle is closed on each way out once it is open. The call may replace
// s.devMode, so a pointer into the block taken before it must be fetched again.
HDC PrinterDisplay::CreatePrinterDC(Window* owner, bool showSetup)
{
    HWND ownerWindow = OwnerHandle(owner);
    PrinterDisplaySettings& s = *m_settings;
    if (s.deviceName.IsEmpty())
        return nullptr;
    WCHAR* name = Wide(s.deviceName.CStr());
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, nullptr) || !printer)
        return nullptr;

    DWORD needed = 0;
    // Called without a buffer just to learn the size needed.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed == 0) {
        ClosePrinter(printer);
        return nullptr;
    }
    uint8_t* info = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(needed));
    if (!info) {
        ClosePrinter(printer);
        return nullptr;
    }
    memset(info, 0, needed);
    // Success is judged by the last error and not by the return value, so an older error has to be
    // cleared first.
    SetLastError(0);
    GetPrinterW(printer, 2, info, needed, &needed);
    DWORD error = GetLastError();
    if (error != 0) {
        VokHeap::Instance()->Free(info);
        ClosePrinter(printer);
        VokText text;
        text.Format(u"Error #%u accessing printer\n\"%s\"\n\nSeek technical advice.",
                    unsigned(error), s.deviceName.CStr());
        Notice(ownerWindow, text.CStr(), u"Problem - Bad Printer", MB_ICONINFORMATION);
        return nullptr;
    }
    // pDriverName points into info, so the name is copied out before info is freed.
    VokText driver(reinterpret_cast<const char16_t*>(
        reinterpret_cast<PRINTER_INFO_2W*>(info)->pDriverName));
    VokHeap::Instance()->Free(info);

    // With mode 0 the call returns the number of bytes the driver's DEVMODE takes, private part
    // included.
    LONG size = DocumentPropertiesW(ownerWindow, printer, name, nullptr, nullptr, 0);
    uint8_t* block = nullptr;
    // A stored block is kept when its length matches and its own sizes fit. Otherwise, for
    // instance after a change of driver, a new one is filled with the driver's defaults.
    if (size >= PrinterDisplaySettings::PublicDevModeSize
        && (!s.devMode || s.devModeSize != size || !DevModeFits(s.devMode, s.devModeSize))) {
        block = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(uint64_t(size)));
        if (block) {
            memset(block, 0, size_t(size));
            if (DocumentPropertiesW(ownerWindow, printer, name,
                                    reinterpret_cast<DEVMODEW*>(block), nullptr,
                                    DM_OUT_BUFFER) < 0) {
                VokHeap::Instance()->Free(block);
                block = nullptr;
            }
        }
        // Sends this failure through the same notice as a driver that reports too small a size.
        if (!block)
            size = 0;
    }
    if (size < PrinterDisplaySettings::PublicDevModeSize) {
        ClosePrinter(printer);
        Notice(ownerWindow, s.deviceName.CStr(), u"Can't accesss printer", MB_ICONINFORMATION);
        return nullptr;
    }
    if (block) {
        if (s.devMode && s.devModeSize >= PrinterDisplaySettings::PublicDevModeSize) {
            // The stored choices over the driver's block; the block's own
            // sizes stay the driver's.
            DEVMODEW* merged = reinterpret_cast<DEVMODEW*>(block);
            WORD ownSize = merged->dmSize;
            WORD ownExtra = merged->dmDriverExtra;
            // Just the public part is carried over, since the private bytes mean something only to
            // the driver that wrote them.
            memcpy(block, s.devMode, PrinterDisplaySettings::PublicDevModeSize);
            merged->dmSize = ownSize;
            merged->dmDriverExtra = ownExtra;
            // dmFields tells the driver which members count; here each of them is marked as set.
            merged->dmFields = 0xFFFFFFFFu;
        }
        // From here on s.devMode is size bytes long, whether kept or new. The setup step below
        // copies and writes that many.
        s.AdoptDevMode(block, size);
    }

    if (showSetup) {
        uint8_t* input = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(uint64_t(size)));
        if (input) {
            // The dialog starts from a copy and writes its result to s.devMode. Cancelling does
            // not end the method: the DC is then made from what s.devMode holds.
            memcpy(input, s.devMode, size_t(size));
            LONG answer = DocumentPropertiesW(ownerWindow, printer, name,
                                              reinterpret_cast<DEVMODEW*>(s.devMode),
                                              reinterpret_cast<DEVMODEW*>(input),
                                              DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
            VokHeap::Instance()->Free(input);
            VokText trimmed(driver);
            trimmed.Trim();
            if (answer == IDOK && trimmed.IsEmpty())
                driver = u"WINSPOOL";
        }
    }

    HDC dc = CreateDCW(Wide(driver.CStr()), name, nullptr,
                       reinterpret_cast<const DEVMODEW*>(s.devMode));
    if (!dc) {
        VokText text;
        text.Format(u"The settings or drivers for printer %s (%s) are incomplete or corrupt and "
                    u"cannot be used.\n\nPlease check the printer setup in control panel.",
                    s.deviceName.CStr(), driver.CStr());
        Inform(text.CStr());
    }
    ClosePrinter(printer);
    // Driver code runs inside this process and can change the floating-point state. This sets the
    // default again for the calculations in doubles that follow.
    fesetenv(FE_DFL_ENV);
    return dc;
}

// Tries the printer in the settings and then the default printer, at most once. Since the old DC
// is given up at the top, a false result leaves the surface without one.
bool PrinterDisplay::Open(Window* owner, bool showSetup)
{
    while (Depth() > 0)
        EndPaint();
    bool defaultTried = false;
    if (m_settings->deviceName.IsEmpty()) {
        UseDefaultPrinter(false);
        // The default is already in use, so a failure below must not try it a second time.
        defaultTried = true;
    }
    HDC dc = CreatePrinterDC(owner, showSetup);
    if (!dc) {
        HWND ownerWindow = OwnerHandle(owner);
        VokText text;
        text.Format(u"Printer definition is defunct:\n\"%s\"\nUsing the default printer "
                    u"settings...",
                    m_settings->deviceName.CStr());
        Notice(ownerWindow, text.CStr(), u"Problem with printer settings", MB_ICONINFORMATION);
        // Puts the default printer's name into the settings, so the surface stays with that
        // printer after the fallback.
        if (!defaultTried && UseDefaultPrinter(false) && !m_settings->deviceName.IsEmpty())
            dc = CreatePrinterDC(owner, showSetup);
        if (!dc) {
            Notice(nullptr, u"Please setup a new default printer before continuing",
                   u"Unable to access the default system printer", MB_ICONINFORMATION);
            return false;
        }
    }
    UseDC(dc);
    return true;
}

// A name selects that printer and stores the definition. Null goes back to the default printer and
// removes the definition file, so a later load finds none.
bool PrinterDisplay::SelectPrinter(const char16_t* name)
{
    if (name) {
        m_settings->deviceName.AssignStr(name);
        // The old block was made for another printer's driver; CreatePrinterDC fetches a fresh
        // one.
        m_settings->FreeDevMode();
    } else {
        UseDefaultPrinter(true);
    }
    if (!Open(nullptr, false))
        return false;
    if (name) {
        SaveDefinition();
    } else if (!m_definitionPath.IsEmpty()) {
        VokText path = StoredPath();
        VokFile file(path.CStr());
        if (IsPlainFile(file)) {
            Notice(nullptr, m_definitionPath.CStr(), u"Bad printer definition",
                   MB_ICONINFORMATION);
            file.Delete();
        }
    }
    return true;
}

// UseDC runs once a new DC exists, so a failure leaves the present one in use.
bool PrinterDisplay::PrinterSetup(Window* owner)
{
    HDC dc = CreatePrinterDC(owner, true);
    if (!dc)
        return false;
    UseDC(dc);
    return true;
}

bool PrinterDisplay::SetOrientation(bool landscape)
{
    if (!GetDC() || !DevModeFits(m_settings->devMode, m_settings->devModeSize))
        return false;
    DEVMODEW* mode = reinterpret_cast<DEVMODEW*>(m_settings->devMode);
    mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // A driver heeds the members whose bit is set in dmFields, so the value alone would not be
    // enough.
    mode->dmFields |= DM_ORIENTATION;
    HDC dc = CreatePrinterDC(nullptr, false);
    if (!dc)
        return false;
    UseDC(dc);
    return true;
}

// Sets a paper size of its own in place of a standard form. With addUnprintable the given size is
// the area to print on, and the borders the printer cannot reach are added to it.
bool PrinterDisplay::SetPaperSize(double widthMm, double lengthMm, bool addUnprintable)
{
    if (!GetDC() || !DevModeFits(m_settings->devMode, m_settings->devModeSize))
        return false;
    DEVMODEW* mode = reinterpret_cast<DEVMODEW*>(m_settings->devMode);
    // Kept so that a size the printer refuses can be taken back together with its field bits.
    const short oldSize = mode->dmPaperSize;
    const short oldLength = mode->dmPaperLength;
    const short oldWidth = mode->dmPaperWidth;
    const DWORD oldFields = mode->dmFields;

    double width = widthMm * 10;
    double length = lengthMm * 10;
    if (addUnprintable) {
        HDC dc = GetDC();
        SIZE surface = GetSize();
        double perMmX = PixelsPerMmX();
        double perMmY = PixelsPerMmY();
        // The pixels lost at the edges become tenths of a millimetre: 4960 physical against 4760
        // usable at 20 per mm adds 200 / 20 * 10 = 100, or 10 mm. The test avoids a division by
        // zero.
        if (perMmX != 0)
            width += (GetDeviceCaps(dc, PHYSICALWIDTH) - surface.cx) / perMmX * 10;
        if (perMmY != 0)
            length += (GetDeviceCaps(dc, PHYSICALHEIGHT) - surface.cy) / perMmY * 10;
    }
    mode->dmPaperSize = DMPAPER_USER;
    mode->dmPaperLength = PaperTenths(length);
    mode->dmPaperWidth = PaperTenths(width);
    mode->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;

    HDC dc = CreatePrinterDC(nullptr, false);
    if (!dc) {
        // The block may have been replaced by the driver's.
        mode = reinterpret_cast<DEVMODEW*>(m_settings->devMode);
        if (DevModeFits(m_settings->devMode, m_settings->devModeSize)) {
            mode->dmPaperSize = oldSize;
            mode->dmPaperLength = oldLength;
            mode->dmPaperWidth = oldWidth;
            mode->dmFields = oldFields;
        }
        return false;
    }
    UseDC(dc);
    // After a success the margins are 0, so a caller that wants margins has to set them after this
    // call.
    m_settings->leftMargin = 0;
    m_settings->rightMargin = 0;
    m_settings->topMargin = 0;
    m_settings->bottomMargin = 0;
    return true;
}

// ---- settings --------------------------------------------------------------------

PrinterDisplaySettings* PrinterDisplay::CloneSettings() const
{
    return m_settings->Clone();
}

// Points into the settings and is good only until the name changes.
const char16_t* PrinterDisplay::DeviceName() const
{
    return m_settings->deviceName.CStr();
}

const uint8_t* PrinterDisplay::DevMode() const
{
    return m_settings->devMode;
}

int32_t PrinterDisplay::DevModeSize() const
{
    return m_settings->devModeSize;
}

// A reference into the settings, counted in MarginUnits. Assigning to it changes the margin at
// once, with no need to reopen the printer.
double& PrinterDisplay::LeftMargin()
{
    return m_settings->leftMargin;
}

double& PrinterDisplay::RightMargin()
{
    return m_settings->rightMargin;
}

double& PrinterDisplay::TopMargin()
{
    return m_settings->topMargin;
}

double& PrinterDisplay::BottomMargin()
{
    return m_settings->bottomMargin;
}

// Assigning a new unit leaves the four stored margins as they are; their numbers are not
// converted.
int32_t& PrinterDisplay::MarginUnits()
{
    return m_settings->marginUnits;
}

// ---- geometry ----------------------------------------------------------------------

double PrinterDisplay::MarginMm(Side side) const
{
    switch (side) {
    case Left: return m_settings->ToMm(m_settings->leftMargin);
    case Top: return m_settings->ToMm(m_settings->topMargin);
    case Right: return m_settings->ToMm(m_settings->rightMargin);
    case Bottom: return m_settings->ToMm(m_settings->bottomMargin);
    }
    return 0;
}

int32_t PrinterDisplay::MarginPixels(Side side)
{
    if (!GetDC())
        return 0;
    // Resolution can differ across and down, so the side decides which one applies. The result is
    // rounded down: 2.5 mm at 11.81 pixels per mm gives 29.
    double perMm = side == Left || side == Right ? PixelsPerMmX() : PixelsPerMmY();
    return int32_t(std::floor(MarginMm(side) * perMm));
}

IntRect PrinterDisplay::GetPrintableRect()
{
    HDC dc = GetDC();
    if (!dc)
        return IntRect();
    double perMmX = PixelsPerMmX();
    double perMmY = PixelsPerMmY();
    // Margins count from the edges of the printable area, not of the paper. With HORZRES 4760, 20
    // pixels per mm, 10 mm left and 5 mm right, the rectangle runs from 200 to 4660.
    IntRect rect(int32_t(perMmX * MarginMm(Left)), int32_t(perMmY * MarginMm(Top)),
                 GetDeviceCaps(dc, HORZRES) - int32_t(perMmX * MarginMm(Right)),
                 GetDeviceCaps(dc, VERTRES) - int32_t(perMmY * MarginMm(Bottom)));
    AfterGdi();
    return rect;
}

// right and bottom come back as positions from the left and top edge, not as margin widths: a
// width of 200 mm with a right margin of 15 gives 185. Without a DC the size counts as 0 and they
// turn out as 0 minus the margin.
void PrinterDisplay::GetMargins(double& left, double& top, double& right, double& bottom)
{
    left = MarginMm(Left);
    top = MarginMm(Top);
    double width = GetDC() ? WidthMm() : 0;
    double height = GetDC() ? HeightMm() : 0;
    right = width - MarginMm(Right);
    bottom = height - MarginMm(Bottom);
}

// The whole sheet in pixels, including the border the printer cannot reach; 0 by 0 without a DC.
SIZE PrinterDisplay::GetPhysicalSize()
{
    SIZE size = { 0, 0 };
    if (HDC dc = GetDC()) {
        size.cx = GetDeviceCaps(dc, PHYSICALWIDTH);
        size.cy = GetDeviceCaps(dc, PHYSICALHEIGHT);
        AfterGdi();
    }
    return size;
}

// The distance from the paper's corner to the first pixel that can be printed.
SIZE PrinterDisplay::GetPhysicalOffset()
{
    SIZE size = { 0, 0 };
    if (HDC dc = GetDC()) {
        size.cx = GetDeviceCaps(dc, PHYSICALOFFSETX);
        size.cy = GetDeviceCaps(dc, PHYSICALOFFSETY);
        AfterGdi();
    }
    return size;
}

int32_t PrinterDisplay::EnumeratePrinters(DynPtrArray<VokText>& names)
{
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // The call without a buffer is expected to fail for lack of room and to report the size.
    // Success here means there are no printers to list.
    if (EnumPrintersW(flags, nullptr, 1, nullptr, 0, &needed, &count)
        || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return 0;
    uint8_t* buffer = static_cast<uint8_t*>(VokHeap::Instance()->Alloc(needed));
    if (!buffer)
        return 0;
    if (!EnumPrintersW(flags, nullptr, 1, buffer, needed, &needed, &count)) {
        VokHeap::Instance()->Free(buffer);
        return 0;
    }
    const PRINTER_INFO_1W* info = reinterpret_cast<const PRINTER_INFO_1W*>(buffer);
    // pName points into buffer, so each name is copied before the buffer is freed. Names already
    // in the array stay in front, and the result counts just the ones added.
    for (DWORD i = 0; i < count; ++i)
        names.InsertAt(new VokText(reinterpret_cast<const char16_t*>(info[i].pName)),
                       names.Count());
    VokHeap::Instance()->Free(buffer);
    return int32_t(count);
}
