// SplitterInfo: a splitter entry, the guide plates fitted in a bend: how many
// a size gets and where they sit, the plate, hole and fixing details the
// splitter element develops, and the fixing ancillary and times for costing.
#ifndef VOK_DATABASE_SPLITTERINFO_H
#define VOK_DATABASE_SPLITTERINFO_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"
#include "database/DbEntry.h"

class AncillaryPart;
class PriceLinkList;
class SpecInfo;

class SplitterInfo : public DbEntry
{
public:
    static constexpr uint32_t ClassIdValue = 15069802;
    // Rule fields of the breakpoint table.
    static constexpr int32_t FieldSizeLimit = 1001;
    static constexpr int32_t FieldCount = 4000;
    static constexpr int32_t FieldFirstPosition = 4010;
    // Hole coding: no hole, pierce marks of cut type 0 and 1; else a diameter.
    static constexpr double NoHole = -1002;
    static constexpr double PierceCutType0 = -1001;
    static constexpr double PierceCutType1 = -1000;

    // The defaults, without a breakpoint table.
    SplitterInfo();
    ~SplitterInfo() override;
    uint32_t ClassId() const override { return ClassIdValue; }
    static Storable* Create();
    // Reading gives every entry a table (an empty one when none is stored);
    // values A and B missing from the stream take the database's defaults.
    void Serialise(StoreArchive& archive) override;

    // The base part, every own field and a deep copy of the other's table.
    void Assign(const SplitterInfo& other);
    DbEntry* Clone() const override;
    // Passes the fixing ancillary to the converter; always true.
    bool RegisterReferences(DatabaseConverter* converter) override;
    // Name (case kept), development flag, owner ids, the geometry values
    // within the length or angle tolerance, the options, value D, position
    // mode and tables. Colour, end distance, costing fields, tag, group and
    // extra text do not count.
    bool SameDetails(VokDatabase* database, const DbEntry* other, int32_t fields) const override;
    // With mark, one use; an owned entry then counts its fixing ancillary
    // (the placeholder for a missing number) and its labour rates.
    void MarkUsed(VokDatabase* database, bool mark) override;

    // Appends the positions for the size that lie strictly between 0 and the
    // size; returns their number. The row is the one with the smallest limit
    // not below the size (within the length tolerance), the first of equals.
    int32_t SplitterPositions(double size, DynArray<double>& positions) const;
    // The fixing ancillary, or the ancillary placeholder for a missing
    // number; null without an ancillary database.
    AncillaryPart* GetFixingAncillary() const;
    void AddPriceLinks(PriceLinkList& links) const;
    // Fixings of one splitter of the length: length / fixingSpacing, at
    // least 3; 3 when the spacing is 0.
    int32_t FixingsFor(double length) const;

    VokText extraText;
    SpecInfo* breakpoints;   // owned; null without a table
    int32_t positionMode;    // 1: positions are percentages of the size; 0 lengths
    int32_t colour;
    double width1;
    double width2;
    double splitterOffset;
    double holePitch;
    double holeSize;         // hole coding above
    double minAngle;         // degrees; smaller bends get no splitters
    int32_t developSplitter;
    double minRatio;         // the size over the inner radius must exceed it
    double endDistance;
    int32_t optionA;
    int32_t optionB;
    int32_t optionC;
    double valueA;
    double valueB;           // an angle
    double valueC;
    int32_t valueD;
    int32_t fixingAncillary;   // 1-based ancillary number; 0 none
    double fixingSpacing;
    double fabTimeEach;        // minutes per splitter
    double fabTimePerLength;   // minutes per length unit of splitter
    int32_t fabLabourRate;     // 0-based index into the estimating rates
    int32_t installLabourRate;

private:
    SplitterInfo(const SplitterInfo&) = delete;
    SplitterInfo& operator=(const SplitterInfo&) = delete;
};

#endif
