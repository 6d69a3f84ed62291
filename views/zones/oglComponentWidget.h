// oglComponentWidget: the palette of ceiling components shown over the 3D
// view while a ceiling is painted: a captioned column of named rows with a
// colour swatch each, tiles before trims; a click on a row makes its
// component the one the next clicks in the scene paint.
#ifndef VOK_VIEWS_ZONES_OGLCOMPONENTWIDGET_H
#define VOK_VIEWS_ZONES_OGLCOMPONENTWIDGET_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/IntRect.h"
#include "views/scene/oglDrawFragment.h"
#include "views/zones/ComponentMapping.h"

class oglComponentWidget : public oglDrawFragment
{
public:
    // The mappings of the grid members (role 1) are left out.
    explicit oglComponentWidget(const DynArray<ComponentMapping>& mappings);
    ~oglComponentWidget() override;

    int32_t IsActive() const override { return 1; }
    int32_t GetDrawOrder() const override { return 100; }
    void DrawOverlay(JobOpenGL3DView* view) override;

    // Measures the rows with the view's font; the palette sits in the
    // view's top left corner.
    void Layout(JobOpenGL3DView* view);
    // The row whose hit area holds the window pixel, -1 for none.
    int32_t RowAt(int32_t x, int32_t y) const;
    // A click at the window pixel: a row becomes the selected one; whether
    // the click was on the palette at all.
    bool Click(int32_t x, int32_t y);
    // The selected component's role, 0 when none is selected.
    int32_t SelectedKind() const;
    int32_t SelectedId() const;
    uint32_t SelectedColour() const;
    const ComponentMapping* Selected() const;
    IntRect Bounds() const { return bounds; }
    IntRect RowRect(int32_t row) const;

    DynArray<ComponentMapping> components;
    int32_t selectedIndex = 0;
    int32_t rowHeight = 0;

private:
    void Render(JobOpenGL3DView* view);

    IntRect bounds;
    int32_t captionHeight = 0;
    // The palette drawn by GDI, bottom-up BGRA rows, and whether it is stale.
    uint8_t* pixels = nullptr;
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    int32_t drawnSelection = -2;
};

#endif
