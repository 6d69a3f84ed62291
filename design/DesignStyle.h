// DesignStyle: the colour, width and style code that design-line sections of
// one constraint set are drawn with.
#ifndef VOK_DESIGN_DESIGNSTYLE_H
#define VOK_DESIGN_DESIGNSTYLE_H

#include <cstdint>

#include "core/RGBColour.h"
#include "persist/Storable.h"

class DesignStyle : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 4100501;

    // Red; width 25 metric, 1 imperial.
    DesignStyle();
    DesignStyle(const DesignStyle& other);
    DesignStyle& operator=(const DesignStyle& other);
    ~DesignStyle() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();

    int32_t SetWidth(double width)
    {
        Width = width;
        return 1;
    }
    double GetWidth() const { return Width; }
    int32_t SetColour(const RGBColour& colour)
    {
        Colour = colour;
        return 1;
    }
    RGBColour GetColour() const { return Colour; }
    int32_t SetStyleCode(int32_t code)
    {
        StyleCode = code;
        return 1;
    }
    int32_t GetStyleCode() const { return StyleCode; }
    // Colour words, widths (exactly) and codes equal.
    int32_t IsEqual(const DesignStyle& other) const;

    RGBColour Colour{255, 0, 0};
    double Width = 25.0;
    int32_t StyleCode = 0;
};

#endif
