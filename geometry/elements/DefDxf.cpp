#include "exchange/dxf/DxfWriter.h"
#include "geometry/elements/ArcDef.h"
#include "geometry/elements/CircleDef.h"
#include "geometry/elements/LineDef.h"
#include "geometry/elements/MultiPolylineDef.h"

void Def::WriteDxf(DxfWriter&) {}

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
