// SplitterInfo: a splitter entry, the guide plates fitted in a bend. Only
// what the bend loss lookup reads exists yet: when splitters apply, and where
// they sit for a size.
#ifndef VOK_DATABASE_SPLITTERINFO_H
#define VOK_DATABASE_SPLITTERINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "database/DbEntry.h"

class SpecInfo;

class SplitterInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 15069802;
    // Rule fields of the breakpoint table.
    static constexpr int32_t FieldSizeLimit = 1001;
    static constexpr int32_t FieldCount = 4000;
    static constexpr int32_t FieldFirstPosition = 4010;

    SplitterInfo();
    ~SplitterInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }

    // Appends the positions for the size that lie strictly between 0 and the
    // size; returns their number. The row is the one with the smallest limit
    // not below the size (within the length tolerance).
    int32_t SplitterPositions(double size, DynArray<double>& positions) const;

    SpecInfo* breakpoints;   // owned; null without a table
    int32_t positionMode;    // 1: positions are percentages of the size
    double minAngle;         // degrees; smaller bends get no splitters
    double minRatio;         // the size over the inner radius must exceed it

private:
    SplitterInfo(const SplitterInfo&) = delete;
    SplitterInfo& operator=(const SplitterInfo&) = delete;
};

#endif
