// LabelStruct: how equal labels sit on a printer page (margin of the first
// label, label size and pitch), either the standard 5 x 3 inch sheet or a
// custom layout kept in a label paper file (".LBL").
#ifndef VOK_REPORTS_LAYOUT_LABELSTRUCT_H
#define VOK_REPORTS_LAYOUT_LABELSTRUCT_H

#include <cstdint>

#include "core/Box2D.h"
#include "core/IntRect.h"
#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class PrinterDisplay;
class StoreArchive;
class Window;

class LabelStruct : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1996;
    enum : int32_t { KindCustom = 0, KindStandard = 1 };
    enum : int32_t { UnitsThirtySeconds = 0, UnitsMm = 1 };

    LabelStruct(int32_t kind = KindStandard, const char16_t* file = nullptr);
    ~LabelStruct() override;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    // Plain 1 x 1 mm values, then the standard sheet for a non-zero kind or
    // no file, else the file's layout.
    void Reset(int32_t kind, const char16_t* file);
    // Kind 1 loads the standard values; other kinds keep the values.
    void SetKind(int32_t kind);
    void CopyFrom(const LabelStruct& other);
    // The path with ".LBL" as its extension; false, the layout unchanged,
    // when that file is missing or holds no layout.
    bool LoadFile(const char16_t* path);
    bool SaveFile(const char16_t* path);

    // Lays the labels out on the printer's page area (less the inset, in
    // printer pixels, when given) in millimetres; owner shows the errors
    // (null: silent, the grid then stays 0 x 0).
    void Compute(PrinterDisplay* printer, Window* owner, const IntRect* inset);
    int32_t Columns() const { return m_columns; }
    int32_t Rows() const { return m_rows; }
    int32_t LabelsPerPage() const { return m_columns * m_rows; }
    // Label index by rows, in millimetres; any index, also past a page.
    Box2D GetLabelRect(int32_t index);
    // The same in printer pixels of the computed printer.
    IntRect GetLabelPixelRect(int32_t index);
    // A paper of one pitch; false, the owner told, when the printer refuses.
    bool FitPaper(PrinterDisplay* printer, Window* owner);
    // Arranges count equal cells on a box (mm) with a gap between them;
    // the number of cells laid out.
    int32_t LayoutForCount(const Box2D& box, double gapX, double gapY, int32_t count);

    int32_t kind = KindStandard;
    VokText fileName;
    int32_t fromPaperEdge = 0;
    int32_t units = UnitsMm;
    Point2D margin;
    double labelWidth = 1;
    double labelHeight = 1;
    double pitchX = 1;
    double pitchY = 1;

private:
    Box2D m_firstLabel;
    Point2D m_pitchMm;
    Point2D m_pixelsPerMm{1, 1};
    int32_t m_columns = 0;
    int32_t m_rows = 0;

    LabelStruct(const LabelStruct&) = delete;
    LabelStruct& operator=(const LabelStruct&) = delete;
};

#endif
