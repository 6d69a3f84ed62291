#include "patterns/base/Pattern.h"

#include <cmath>
#include <new>

#include "database/VokDatabase.h"
#include "geometry/elements/LineDef.h"
#include "geometry/flat/Island.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/Section.h"

Pattern::Pattern() {}

Pattern::~Pattern()
{
    delete currentSection;
    delete currentIsland;
    delete currentPart;
}

uint32_t Pattern::ClassId() const
{
    return ClassIdValue;
}

double Pattern::GetUnitScale() const
{
    const VokDatabase* db = VokDatabase::Get();
    return db && db->setup.unitSystem != 0 ? 1.0 : 25.0;
}

int32_t Pattern::DrawLineBy(double dx, double dy, int32_t force, int32_t negateDy,
                            int32_t negateDx, int32_t attribute, int32_t moveOnly)
{
    if (!force && !(std::hypot(dx, dy) > GetUnitScale() / 2500.0))
        return 0;
    const double endX = penX + (negateDx ? -dx : dx);
    const double endY = penY + (negateDy ? -dy : dy);
    if (!moveOnly && currentSection) {
        LineDef* line = new (std::nothrow) LineDef(penX, penY, endX, endY, uint32_t(attribute));
        if (line)
            currentSection->InsertElement(line, -1);
    }
    penX = endX;
    penY = endY;
    return 1;
}
