// DuctEnd: a profile made of the first half of one end and the second half
// of another, for surfaces that meet two cut planes (mitres and crotches).
#include "patterns/ductend/DuctEnd.h"

#include <new>

DuctEnd* DuctEnd::JoinHalves(const DuctEnd& first, const DuctEnd& second)
{
    const int32_t count = first.Count();
    if (count < 9 || count != second.Count() || count != first.NSC + 9)
        return nullptr;
    DuctEnd* joined = new (std::nothrow) DuctEnd(first.NSC, first.EndId, &first);
    if (!joined)
        return nullptr;
    joined->Centre = first.Centre;
    joined->Angle = first.Angle;
    joined->FreeForm = 1;
    joined->Type = 2;
    const int32_t half = first.NSC / 2 + 4;
    for (int32_t i = 0; i < count; ++i)
        joined->AppendPoint(i <= half ? first.GetPoint(i) : second.GetPoint(i));
    return joined;
}
