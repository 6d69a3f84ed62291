// LayerInfo: one layer record (a layer of the layer database, a contour's
// own built-in layer or a CAD layer mapping): its names and tool tag, how
// it is drawn, whether it is visible and what kind of layer it is.
#ifndef VOK_DATABASE_LAYERINFO_H
#define VOK_DATABASE_LAYERINFO_H

#include <cstdint>

#include "core/RGBColour.h"
#include "core/VokText.h"
#include "geometry/elements/DrawAttrib.h"
#include "persist/Storable.h"

class Island;

class LayerInfo : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 16129901;
    enum LineTypes { LT_PROCESS = 0, LT_DISPLAY = 1, LT_SLICE = 2, LT_IMPORTMAP = 3, LT_EXPORTMAP = 4 };

    // Empty texts, colour 0, line weight -3, no line style.
    LayerInfo();
    // Null texts stay empty.
    LayerInfo(const char16_t* name, const char16_t* tag, const char16_t* description,
              RGBColour colour, int32_t lineWeight, const char16_t* lineStyle);
    LayerInfo(const LayerInfo&) = delete;
    LayerInfo& operator=(const LayerInfo&) = delete;
    ~LayerInfo() override;

    uint32_t ClassId() const override;
    // Texts, flags and the drawing attributes; the island links are not stored.
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    LayerInfo* Clone() const;
    bool Equals(const LayerInfo& other, int32_t mode) const;

    bool IsVisible() const { return Visible != 0; }
    bool IsDisplayOnly() const { return LineType == LT_DISPLAY; }
    // The pen: colour (black when unset), a PS_ style and the width in
    // pixels at a resolution in dots per inch (the weight is in 1/100 mm).
    RGBColour GetPenColour() const;
    int32_t GetPenStyle() const;
    int32_t GetPenWidth(double dpi) const;

    VokText Name;
    VokText Description;
    VokText Tag;
    DrawAttrib attributes;
    Island* islands[3];         // not owned
    int32_t DoElements;
    int32_t DoText;
    int32_t DoPoints;
    int32_t Visible;
    int32_t unnamedFlag;
    int32_t MapLineStyle;
    int32_t LineType;
};

#endif
