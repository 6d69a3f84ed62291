// DefAnnotation: the text label that an element carries at its midpoint.
#ifndef VOK_GEOMETRY_PROFILEOPS_DEFANNOTATION_H
#define VOK_GEOMETRY_PROFILEOPS_DEFANNOTATION_H

#include <cstdint>

#include "core/VokText.h"
#include "core/IntRect.h"
#include "persist/Storable.h"

class Display;

class DefAnnotation : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 141096;

    DefAnnotation() {}
    explicit DefAnnotation(const VokText& label) { text.Assign(label); }
    ~DefAnnotation() override;

    uint32_t ClassId() const override;
    void Serialise(StoreArchive& archive) override;

    static Storable* Create();
    static void RegisterStoredClass();

    // The text centred on the device point, measured on the display.
    void Draw(Display& display, const IntPoint& centre) const;

    VokText text;
};

#endif
