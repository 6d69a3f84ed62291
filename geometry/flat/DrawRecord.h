// DrawRecord: one drawing pass of flat geometry (surface, clip box, colour
// table and switches) that Part and Island drawing pass down.
#ifndef VOK_GEOMETRY_FLAT_DRAWRECORD_H
#define VOK_GEOMETRY_FLAT_DRAWRECORD_H

#include <cstdint>

class Box2D;
class ColourInfo;
class DefDrawContext;
class wPen;

class DrawRecord
{
public:
    enum LayerFlags { DrawActive = 0x001, DrawDisplayOnly = 0x002, LayerPen = 0x200 };

    explicit DrawRecord(DefDrawContext& context_) : context(context_) {}

    DefDrawContext& context;
    const Box2D* clipBox = nullptr;
    ColourInfo* colours = nullptr;
    int32_t showAllSections = 1;
    int32_t drawDimensions = 1;
    int32_t drawStitches = 1;
    int32_t layerFlags = 1025;
    int32_t repeatCount = 1;
    double repeatStep = 0;
    wPen* repeatPen = nullptr;
};

#endif
