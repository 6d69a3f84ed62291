#include "patterns/ductend/DevelopPasser.h"

#include "geometry/elements/Def.h"

namespace {

template <typename T>
T PasserEntry(const DynArray<T>& list, int32_t i)
{
    if (i < 0 || i >= list.Count())
        return T(0);
    return const_cast<DynArray<T>&>(list).At(i);
}

} // namespace

DevelopPasser::DevelopPasser() : notches(true) {}

DevelopPasser::~DevelopPasser() = default;

double DevelopPasser::GetReal(int32_t i) const { return PasserEntry(reals, i); }
int32_t DevelopPasser::GetEndNumber(int32_t i) const { return PasserEntry(endNumbers, i); }
int32_t DevelopPasser::GetEdgeCode(int32_t i) const { return PasserEntry(edgeCodes, i); }
int32_t DevelopPasser::GetThird(int32_t i) const { return PasserEntry(thirds, i); }
int32_t DevelopPasser::GetFourth(int32_t i) const { return PasserEntry(fourths, i); }
int32_t DevelopPasser::GetFifth(int32_t i) const { return PasserEntry(fifths, i); }
int32_t DevelopPasser::GetSixth(int32_t i) const { return PasserEntry(sixths, i); }

Def* DevelopPasser::GetNotch(int32_t i) const
{
    if (i < 0 || i >= notches.Count())
        return nullptr;
    return notches.Items()[i];
}

void DevelopPasser::AddReal(double v) { reals.InsertAt(v, -1); }
void DevelopPasser::AddEndNumber(int32_t v) { endNumbers.InsertAt(v, -1); }
void DevelopPasser::AddEdgeCode(int32_t v) { edgeCodes.InsertAt(v, -1); }
void DevelopPasser::AddThird(int32_t v) { thirds.InsertAt(v, -1); }
void DevelopPasser::AddFourth(int32_t v) { fourths.InsertAt(v, -1); }
void DevelopPasser::AddFifth(int32_t v) { fifths.InsertAt(v, -1); }
void DevelopPasser::AddSixth(int32_t v) { sixths.InsertAt(v, -1); }

void DevelopPasser::AddNotch(const Def* notch)
{
    notches.InsertAt(notch ? notch->Clone() : nullptr, -1);
}

int32_t DevelopPasser::Check(const char16_t* label, int32_t ends, int32_t edges, int32_t thirdCount,
                             int32_t notchCount, int32_t fifthCount)
{
    int32_t code = 0;
    if (endNumbers.Count() != ends)
        code = 1;
    else if (edgeCodes.Count() != edges)
        code = 2;
    else if (thirds.Count() != thirdCount)
        code = 3;
    else if (notches.Count() != notchCount)
        code = 4;
    else if (fifths.Count() != fifthCount)
        code = 5;
    lastError.Clear();
    if (code) {
        lastError = VokText(label ? label : u"");
        lastError += VokText(u" Passer Error");
    }
    return code;
}
