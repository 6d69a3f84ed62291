// DxfBlock: one block definition of a DXF drawing: its elements in a Part
// of their own (named by the block, its origin the block's base point), the
// layers they lie on and the inserts of other blocks it holds.
#ifndef VOK_EXCHANGE_DXF_DXFBLOCK_H
#define VOK_EXCHANGE_DXF_DXFBLOCK_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "database/LayerInfo.h"
#include "exchange/dxf/InsertInfo.h"

class Part;

class DxfBlock
{
public:
    DxfBlock(const VokText& name, double baseX, double baseY);
    ~DxfBlock();
    DxfBlock(const DxfBlock&) = delete;
    DxfBlock& operator=(const DxfBlock&) = delete;

    const VokText& Name() const;

    Part* part;                                 // owned
    double baseX, baseY;
    DynPtrArray<LayerInfo> layers{true};
    DynPtrArray<InsertInfo> inserts{true};      // nested inserts in file order
};

#endif
