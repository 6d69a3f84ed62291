/*
 * Keeps the measurements of a label sheet, stores them in a file of their own and turns them into
 * a grid on a printer page. The measured fields are in the unit named by units, while the private
 * grid fields are in millimetres and come from Compute. Compute therefore has to run after each
 * change of the measurements and before FitPaper, which reads the computed pitch, or the rectangle
 * getters, which read the first label and the pitch.
 */
#include "reports/layout/LabelStruct.h"

#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "core/VokPath.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"
#include "reports/layout/StoredObjectFile.h"
#include "reports/print/PrinterDisplay.h"

namespace {

// Works on a copy, so the caller's path stays as it is, and loading and saving arrive at the same
// file name.
VokText LabelFilePath(const char16_t* path)
{
    VokText text(path);
    ChangeExtension(u".LBL", text);
    return text;
}

} // namespace

LabelStruct::LabelStruct(int32_t kindValue, const char16_t* file)
{
    Reset(kindValue, file);
}

LabelStruct::~LabelStruct()
{
}

Storable* LabelStruct::Create()
{
    // The standard values only fill the object until Serialise overwrites them while reading.
    return new LabelStruct(KindStandard, nullptr);
}

void LabelStruct::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &LabelStruct::Create, ClassIdValue, u"LabelStruct");
}

uint32_t LabelStruct::ClassId() const
{
    return ClassIdValue;
}

// One routine both reads and writes, so the order of the calls is the file format; moving one
// would make existing files load into the wrong fields. The margin goes through two locals and is
// put back only when reading.
void LabelStruct::Serialise(StoreArchive& archive)
{
    double x = margin.X(), y = margin.Y();
    archive.TransferDouble(x);
    archive.TransferDouble(y);
    archive.TransferDouble(labelWidth);
    archive.TransferDouble(labelHeight);
    archive.TransferDouble(pitchX);
    archive.TransferDouble(pitchY);
    archive.TransferInt32(units);
    archive.TransferText(fileName);
    archive.TransferInt32(kind);
    archive.TransferInt32(fromPaperEdge);
    if (archive.IsReading())
        margin = Point2D(x, y);
    archive.EndObject();
}

void LabelStruct::Reset(int32_t kindValue, const char16_t* file)
{
    kind = KindCustom;
    margin = Point2D(0, 0);
    fromPaperEdge = 0;
    labelWidth = labelHeight = 1;
    pitchX = pitchY = 1;
    units = UnitsMm;
    // Only the custom kind with a non-empty path reaches the file. If loading fails, or the kind
    // is custom without a path, the 1 x 1 mm values set above remain.
    if (kindValue != KindCustom || !file || !*file)
        SetKind(kindValue);
    else
        LoadFile(file);
}

void LabelStruct::SetKind(int32_t kindValue)
{
    kind = kindValue;
    if (kindValue != KindStandard)
        return;
    // 4 7/8 x 2 7/8 inch labels on a 5 x 3 inch pitch.
    units = UnitsThirtySeconds;
    // The label is centred in its pitch: 160 - 156 leaves 4/32 inch, half of it as margin on each
    // side, and 96 - 92 does the same vertically.
    margin = Point2D(2, 2);
    labelWidth = 156;
    labelHeight = 92;
    pitchX = 160;
    pitchY = 96;
    fromPaperEdge = 0;
}

// Copies the measurements but not the computed grid, so the target needs its own Compute before
// its rectangles fit the new values.
void LabelStruct::CopyFrom(const LabelStruct& other)
{
    if (this == &other)
        return;
    kind = other.kind;
    fileName = other.fileName;
    fromPaperEdge = other.fromPaperEdge;
    margin = other.margin;
    labelWidth = other.labelWidth;
    labelHeight = other.labelHeight;
    pitchX = other.pitchX;
    pitchY = other.pitchY;
    units = other.units;
}

bool LabelStruct::LoadFile(const char16_t* path)
{
    const VokText file = LabelFilePath(path);
    if (!FileExists(file.CStr()))
        return false;
    // The creator must be in the registry before the archive has to make an object from the stored
    // class id.
    RegisterStoredClass();
    StoreArchive archive(file.CStr(), StoreArchive::Reading, 0, 0xFFFFFFFFu, nullptr, false,
                         StoreArchive::TextModeDefault);
    if (archive.ErrorBits() != 0)
        return false;
    Storable* object = archive.ReadNewObject();
    // The class id is checked before the cast below, because an archive may hold some other
    // storable object. This layout is touched only once the whole read has succeeded.
    const bool read = object && archive.ErrorBits() == 0 && object->ClassId() == ClassIdValue;
    if (read)
        CopyFrom(*static_cast<LabelStruct*>(object));
    delete object;
    archive.CloseFile();
    if (!read)
        return false;
    // CopyFrom also brought the path and kind that were stored in the file; the path actually
    // opened replaces them, which matters when the file was renamed or copied.
    fileName = file;
    kind = KindCustom;
    return true;
}

bool LabelStruct::SaveFile(const char16_t* path)
{
    const VokText file = LabelFilePath(path);
    // Both fields are set before writing because Serialise stores them with the layout. They keep
    // these values whatever the write returns.
    kind = KindCustom;
    fileName = file;
    return WriteStoredObjectFile(file.CStr(), this, 0, 0);
}

// ---- laying labels out on a printer -----------------------------------------------

namespace {

double ToMm(double value, int32_t units)
{
    return units == LabelStruct::UnitsThirtySeconds ? value / 32 * 25.4 : value;
}

void ShowLabelError(Window* owner, const char16_t* format, int32_t first, int32_t second)
{
    if (!owner)
        return;
    VokText text;
    text.Format(format, UiText(first), UiText(second));
    UiMessageBox(text.CStr(), UiText(290), MB_OK | MB_ICONERROR);
}

}  // namespace

void LabelStruct::Compute(PrinterDisplay* printer, Window* owner, const IntRect* inset)
{
    if (!printer)
        return;
    const double marginX = ToMm(margin.X(), units);
    const double marginY = ToMm(margin.Y(), units);
    const double width = ToMm(labelWidth, units);
    const double height = ToMm(labelHeight, units);
    m_pitchMm = Point2D(ToMm(pitchX, units), ToMm(pitchY, units));
    double left = 0, top = 0, right = 0, bottom = 0;
    printer->GetMargins(left, top, right, bottom);
    double ppmX = 1, ppmY = 1;
    // Without a device context the scale stays at 1 pixel per mm. With one, 600 dots per inch give
    // 600 / 25.4 = 23.62 pixels per mm.
    if (HDC dc = printer->GetDC()) {
        ppmX = GetDeviceCaps(dc, LOGPIXELSX) / 25.4;
        ppmY = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
    }
    // The scale is a divisor further down, so a zero resolution is replaced by 1.
    if (ppmX == 0)
        ppmX = 1;
    if (ppmY == 0)
        ppmY = 1;
    m_pixelsPerMm = Point2D(ppmX, ppmY);
    // Moves the bounds from the printable area out to the paper's edges. The left edge goes back
    // by the unprintable offset, and the right edge grows by the strip that remains: 4960 physical
    // - 4760 printable - 100 offset = 100 pixels, or 4.23 mm at 600 dots per inch.
    if (fromPaperEdge == 1 && printer->GetDC()) {
        const SIZE physical = printer->GetPhysicalSize();
        const SIZE offset = printer->GetPhysicalOffset();
        const IntRect printable = printer->GetPrintableRect();
        left -= offset.cx / ppmX;
        top -= offset.cy / ppmY;
        right += (physical.cx - printable.Width() - offset.cx) / ppmX;
        bottom += (physical.cy - printable.Height() - offset.cy) / ppmY;
    }
    // The inset is read as four distances from the edges, not as a rectangle's corners, so its
    // right and bottom are subtracted.
    if (inset) {
        left += inset->left / ppmX;
        top += inset->top / ppmY;
        right -= inset->right / ppmX;
        bottom -= inset->bottom / ppmY;
    }
    m_firstLabel = Box2D(left + marginX, top + marginY, left + marginX + width,
                         top + marginY + height);
    m_columns = 0;
    m_rows = 0;
    // The counting loops advance by the pitch and would not end with a zero one. Returning here
    // leaves the grid at 0 x 0.
    if (m_pitchMm.X() < 1 || m_pitchMm.Y() < 1) {
        ShowLabelError(owner, u"%s.\n%s.", 368, 462);
        return;
    }
    // Half a millimetre of overhang is tolerated, so rounding doesn't cost a column. With 70 mm
    // labels on a 70 mm pitch from 0 and a right bound of 209.6, the third label ends at 210 and
    // still counts, as 210.1 >= 210.
    for (double x = m_firstLabel.MinX(); right + 0.5 >= x + width; x += m_pitchMm.X())
        ++m_columns;
    for (double y = m_firstLabel.MinY(); bottom + 0.5 >= y + height; y += m_pitchMm.Y())
        ++m_rows;
    if (m_columns < 1 || m_rows < 1)
        ShowLabelError(owner, u"%s.\n%s.\n", 369, 463);
}

Box2D LabelStruct::GetLabelRect(int32_t index)
{
    // Avoids dividing by zero when no grid was computed or no column fits. The 1 x 1 grid is kept,
    // so Columns and Rows report it from then on.
    if (m_columns == 0) {
        m_columns = 1;
        m_rows = 1;
    }
    // With 3 columns, index 7 is column 1 of row 2. The row isn't limited to the page, so an index
    // past the last label continues downwards.
    const int32_t column = index % m_columns;
    const int32_t row = index / m_columns;
    Box2D box = m_firstLabel;
    box.MinX() += column * m_pitchMm.X();
    box.MaxX() += column * m_pitchMm.X();
    box.MinY() += row * m_pitchMm.Y();
    box.MaxY() += row * m_pitchMm.Y();
    return box;
}

IntRect LabelStruct::GetLabelPixelRect(int32_t index)
{
    const Box2D box = GetLabelRect(index);
    // Each edge is scaled and cut to a whole pixel by itself, rather than adding a rounded width
    // to the left edge, so rounding errors don't add up across the page.
    return IntRect(int32_t(box.MinX() * m_pixelsPerMm.X()), int32_t(box.MinY() * m_pixelsPerMm.Y()),
                   int32_t(box.MaxX() * m_pixelsPerMm.X()), int32_t(box.MaxY() * m_pixelsPerMm.Y()));
}

bool LabelStruct::FitPaper(PrinterDisplay* printer, Window* owner)
{
    // The paper size is the pitch from the last Compute, not the pitch fields. Once accepted, the
    // margins go to zero and the grid is computed again for the new paper, with no owner and so
    // without messages.
    if (printer && printer->SetPaperSize(m_pitchMm.X(), m_pitchMm.Y(), fromPaperEdge == 0)) {
        printer->LeftMargin() = 0;
        printer->RightMargin() = 0;
        printer->TopMargin() = 0;
        printer->BottomMargin() = 0;
        Compute(printer, nullptr, nullptr);
        return true;
    }
    if (owner)
        UiMessageBox(UiText(4447), UiText(290), MB_OK | MB_ICONERROR);
    return false;
}

int32_t LabelStruct::LayoutForCount(const Box2D& box, double gapX, double gapY, int32_t count)
{
    units = UnitsMm;
    fromPaperEdge = 0;
    margin = Point2D(0, 0);
    kind = KindCustom;
    if (count > 1) {
        // Finds the largest divisor below count; 1 always divides, so there is always a result.
        // For 12 it is 6, giving 2 x 6, and a prime such as 7 gives 1 x 7. The longer side of the
        // box gets the larger number: 12 cells on 200 x 300 mm make 2 columns and 6 rows with a
        // pitch of 100 x 50, and gaps of 4 leave labels of 96 x 46.
        int32_t b = 1;
        for (int32_t d = count / 2; d >= 1; --d)
            if (count % d == 0) {
                b = d;
                break;
            }
        const int32_t small = b < count / b ? b : count / b;
        const int32_t large = b < count / b ? count / b : b;
        const bool tall = box.Height() >= box.Width();
        const int32_t columns = tall ? small : large;
        const int32_t rows = tall ? large : small;
        pitchX = box.Width() / columns;
        pitchY = box.Height() / rows;
        labelWidth = pitchX - gapX;
        labelHeight = pitchY - gapY;
        if (labelWidth > 0 && labelHeight > 0)
            return count;
    }
    // One label fills the whole box, without gaps, when count is 1 or less or when the gaps would
    // use up the cells.
    labelWidth = pitchX = box.Width();
    labelHeight = pitchY = box.Height();
    return 1;
}
