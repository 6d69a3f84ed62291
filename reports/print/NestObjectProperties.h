// NestObjectProperties: the print properties of a nest drawing: the font of
// ObjectProperties and the nest printout's drawing options, which the nest
// print task also keeps as keys of its print settings section.
#ifndef VOK_REPORTS_PRINT_NESTOBJECTPROPERTIES_H
#define VOK_REPORTS_PRINT_NESTOBJECTPROPERTIES_H

#include <cstdint>

#include "reports/print/ObjectProperties.h"

class IniFile;

class NestObjectProperties : public ObjectProperties
{
public:
    static constexpr uint32_t ClassIdValue = 16129801;
    static constexpr int32_t KindNest = 9;
    // Overlay texts on the parts.
    enum : int32_t {
        OverlayNone = 0, OverlayItemNo, OverlaySheet, OverlayGlobal, OverlayItemOnly,
        OverlayDisplayText
    };

    NestObjectProperties();
    NestObjectProperties(const NestObjectProperties& other);
    NestObjectProperties& operator=(const NestObjectProperties& other);
    ~NestObjectProperties() override;

    static Storable* Create();
    static void RegisterStoredClass();

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    ObjectProperties* Clone() const override;

    // The nest options only.
    void CopyNestOptions(const NestObjectProperties& other);
    // Pen width by the pen index: 1, 2, 4, 6, 10; 1 for any other index.
    int32_t GetPenWidth() const;
    // One entry per option into the file under the section.
    void BindPrintSettings(IniFile& file, const char16_t* section);

    int32_t overlay = OverlaySheet;
    int32_t showRemnant = 1;
    int32_t showTraverses = 0;
    int32_t showPierces = 0;
    int32_t conditionalOverlays = 0;
    int32_t showStitches = 1;
    int32_t penIndex = 0;
    int32_t showArrows = 0;
    int32_t ripCuts = 0;
};

#endif
