// InsertInfo: a block insert of a DXF drawing: the block's name, its
// insertion point, scales and angle, and the columns and rows of an array
// insert with their spacing.
#ifndef VOK_EXCHANGE_DXF_INSERTINFO_H
#define VOK_EXCHANGE_DXF_INSERTINFO_H

#include <cstdint>
#include <new>

#include "core/VokText.h"

struct InsertInfo
{
    VokText name;
    double x = 0;
    double y = 0;
    double xscale = 1;
    double yscale = 1;
    double angle = 0;       // degrees
    int32_t xrpt = 1;       // columns
    int32_t yrpt = 1;       // rows
    double xint = 0;        // column spacing
    double yint = 0;        // row spacing

    InsertInfo* Clone() const { return new (std::nothrow) InsertInfo(*this); }
    // Makes inner the transform that applies inner and then outer; the
    // columns and rows of inner stay its own.
    static void Compose(const InsertInfo& outer, InsertInfo& inner);
};

#endif
