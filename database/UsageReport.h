// UsageReport: what the database manager shows: the content sources found in
// the sections, the sections each occurs in, and the share of empty slots.
#ifndef VOK_DATABASE_USAGEREPORT_H
#define VOK_DATABASE_USAGEREPORT_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/VokText.h"

class UsageReport
{
public:
    UsageReport() = default;
    ~UsageReport();

    // Counts 0, every list emptied.
    void Reset();
    // Adds a section's counts; a section with empty slots adds its gap text.
    // Returns the number of gap texts.
    int32_t AddSection(const char16_t* sectionTitle, int32_t sectionEntries, int32_t sectionGaps);
    // True when the source is new, or known and the section is added to its
    // list.
    bool AddSource(const char16_t* source, int32_t tick, const char16_t* sectionTitle);

    int32_t SourceCount() const { return sources.Count(); }
    // Share of empty slots, 0 without slots.
    double GapPercent() const;
    // A percentage with at most one decimal, no trailing zero decimal.
    static VokText PercentText(double percent);

    int32_t entries = 0;
    int32_t gaps = 0;
    DynPtrArray<VokText> sources{true};
    DynPtrArray<VokText> sourceSections{true};   // parallel to sources, titles joined by ", "
    DynArray<int32_t> ticks;                     // parallel to sources
    DynPtrArray<VokText> gapTexts{true};

private:
    UsageReport(const UsageReport&) = delete;
    UsageReport& operator=(const UsageReport&) = delete;
};

#endif
