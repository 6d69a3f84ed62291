// Pattern: the base of every parametric fitting. This form holds the
// development pen and cursor through which a fitting draws its flat parts.
#ifndef VOK_PATTERNS_BASE_PATTERN_H
#define VOK_PATTERNS_BASE_PATTERN_H

#include <cstdint>

#include "persist/Storable.h"

class Island;
class Part;
class Section;

class Pattern : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 1004;

    Pattern();
    ~Pattern() override;

    uint32_t ClassId() const override;

    // 25 on a metric setup, 1 on an imperial one.
    double GetUnitScale() const;
    // Draws from the pen by (dx, dy) into the current Section and moves the
    // pen there. Unless forced, a line not longer than the shortest-line
    // tolerance draws nothing and gives 0; else 1.
    int32_t DrawLineBy(double dx, double dy, int32_t force = 0, int32_t negateDy = 0,
                       int32_t negateDx = 0, int32_t attribute = 0, int32_t moveOnly = 0);

    double penX = 0;
    double penY = 0;
    double penExtra = 0;
    // The development cursor; the pattern owns what it holds.
    Part* currentPart = nullptr;
    Island* currentIsland = nullptr;
    Section* currentSection = nullptr;

private:
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
};

#endif
