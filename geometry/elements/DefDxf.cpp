#include "exchange/dxf/DxfWriter.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"
#include "geometry/elements/PierceDef.h"
#include "geometry/elements/TextDef.h"

// Kinds without a writer of their own: a text or a point as its entity,
// every other kind as the lines and arcs of its outline.
void Def::WriteDxf(DxfWriter& writer)
{
    switch (kind) {
    case KindText:
        writer.WriteText(static_cast<const TextDef&>(*this));
        break;
    case KindPierce: {
        const PierceDef& pierce = static_cast<const PierceDef&>(*this);
        writer.WritePoint(pierce.x, pierce.y);
        break;
    }
    case KindRaster:
        break;
    default:
        writer.WriteOutline(*this);
        break;
    }
}

void LineDef::WriteDxf(DxfWriter& writer)
{
    writer.WriteLine(*this);
}

void ArcDef::WriteDxf(DxfWriter& writer)
{
    writer.WriteArc(*this);
}

void CircleDef::WriteDxf(DxfWriter& writer)
{
    writer.WriteCircle(*this);
}

void MultiPolylineDef::WriteDxf(DxfWriter& writer)
{
    writer.WritePolyline(this);
}
