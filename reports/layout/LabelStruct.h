// LabelStruct: how equal labels sit on a printer page (margin of the first
// label, label size and pitch), either the standard 5 x 3 inch sheet or a
// custom layout kept in a label paper file (".LBL").
#ifndef VOK_REPORTS_LAYOUT_LABELSTRUCT_H
#define VOK_REPORTS_LAYOUT_LABELSTRUCT_H

#include <cstdint>

#include "core/Point2D.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class StoreArchive;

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
    LabelStruct(const LabelStruct&) = delete;
    LabelStruct& operator=(const LabelStruct&) = delete;
};

#endif
