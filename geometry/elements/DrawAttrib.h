// DrawAttrib: how an element or a Section is drawn: colour, line weight,
// line style name and text mode, each of which may be left unset.
#ifndef VOK_GEOMETRY_ELEMENTS_DRAWATTRIB_H
#define VOK_GEOMETRY_ELEMENTS_DRAWATTRIB_H

#include <cstdint>

#include "core/RGBColour.h"
#include "core/VokText.h"
#include "persist/Storable.h"

class DrawAttrib : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 11020901;
    static constexpr uint32_t NoColour = 0xFFFFFFFFu;
    static constexpr int32_t NoTextMode = -1000000;
    static constexpr int32_t FormatMarker = 256;

    DrawAttrib();
    DrawAttrib(const DrawAttrib& other);
    DrawAttrib& operator=(const DrawAttrib&) = delete;
    ~DrawAttrib() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;
    static Storable* Create();
    static void RegisterStoredClass();

    DrawAttrib* Clone() const { return new DrawAttrib(*this); }
    void Assign(const DrawAttrib& other);
    void Reset();
    // The other exists and every field is equal.
    bool Equals(const DrawAttrib* other) const;
    bool IsDefault() const;

    bool HasColour() const { return colour.Word() != NoColour; }
    bool HasLineWeight() const { return lineWeight >= 0 && lineWeight <= 255; }
    bool HasLineStyle() const { return !lineStyle.IsEmpty(); }
    bool HasTextMode() const { return textMode != NoTextMode; }

    RGBColour colour;
    int32_t lineWeight;
    VokText lineStyle;
    int32_t textMode;
};

#endif
