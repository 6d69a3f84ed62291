/*
 * Keeps parallel lists of numbers and cloned notch elements that are filled in order and read back
 * by position. Each Add call appends one value and the matching Get call takes an index, giving 0
 * or null outside the list, so the order of adding decides what a reader finds at each place.
 * Check compares five list lengths with the counts the caller expects and reports the first
 * difference on screen and in lastError.
 */
#include "patterns/ductend/DevelopPasser.h"

#include <new>
#include <windows.h>

#include "core/UiMessage.h"
#include "core/UiText.h"
#include "geometry/elements/Def.h"

namespace {

template <typename T>
T PasserEntry(const DynArray<T>& list, int32_t i)
{
    // A stored 0 and a missing entry read alike; for edge codes HasEdgeCode tells them apart.
    if (i < 0 || i >= list.Count())
        return T(0);
    return const_cast<DynArray<T>&>(list).At(i);
}

template <typename T>
int32_t PasserAppend(DynArray<T>& list, T v)
{
    list.InsertAt(v, -1);
    // The new entry's index is this count less one.
    return list.Count();
}

// The label with its first %s taken by the error text and its first %i
// (or %d) by the number; nothing else of it is read as a format.
VokText PasserMessage(const char16_t* label, int32_t number)
{
    // "%s: %i edges" with 4 gives "Passer Error: 4 edges"; a second %s or %i is copied as it
    // stands, and a null label gives an empty text.
    VokText out;
    bool textDone = false, numberDone = false;
    for (const char16_t* c = label; c && *c; ++c) {
        if (c[0] == u'%' && c[1] == u's' && !textDone) {
            out += VokText(u"Passer Error");
            textDone = true;
            // Steps over the letter after the percent sign, which would otherwise be copied as
            // text.
            ++c;
        } else if (c[0] == u'%' && (c[1] == u'i' || c[1] == u'd') && !numberDone) {
            out.AppendFormat(u"%i", number);
            numberDone = true;
            ++c;
        } else {
            out.AppendChar(*c);
        }
    }
    return out;
}

} // namespace

DevelopPasser::DevelopPasser() : notches(true) {}

DevelopPasser::~DevelopPasser() = default;

double DevelopPasser::GetReal(int32_t i) const { return PasserEntry(reals, i); }
int32_t DevelopPasser::GetEndNumber(int32_t i) const { return PasserEntry(endNumbers, i); }
int32_t DevelopPasser::GetEdgeCode(int32_t i) const { return PasserEntry(edgeCodes, i); }
int32_t DevelopPasser::GetSide(int32_t i) const { return PasserEntry(sides, i); }
int32_t DevelopPasser::GetSeamValue(int32_t i) const { return PasserEntry(seamValues, i); }
int32_t DevelopPasser::GetFoldNotchMode(int32_t i) const { return PasserEntry(foldNotchModes, i); }
int32_t DevelopPasser::GetReserved(int32_t i) const { return PasserEntry(reserved, i); }

Def* DevelopPasser::GetNotch(int32_t i) const
{
    if (i < 0 || i >= notches.Count())
        return nullptr;
    // The list keeps ownership, so the caller must not delete the element.
    return notches.Items()[i];
}

int32_t DevelopPasser::AddReal(double v) { return PasserAppend(reals, v); }
int32_t DevelopPasser::AddEndNumber(int32_t v) { return PasserAppend(endNumbers, v); }
int32_t DevelopPasser::AddEdgeCode(int32_t v) { return PasserAppend(edgeCodes, v); }
int32_t DevelopPasser::AddSide(int32_t v) { return PasserAppend(sides, v); }
int32_t DevelopPasser::AddSeamValue(int32_t v) { return PasserAppend(seamValues, v); }
int32_t DevelopPasser::AddFoldNotchMode(int32_t v) { return PasserAppend(foldNotchModes, v); }
int32_t DevelopPasser::AddReserved(int32_t v) { return PasserAppend(reserved, v); }

int32_t DevelopPasser::AddNotch(const Def* notch)
{
    notches.InsertAt(notch ? notch->Clone() : nullptr, -1);
    return notches.Count();
}

void DevelopPasser::SetReal(int32_t index, double v)
{
    if (index < 0)
        return;
    // Index 3 on a list of one entry appends three zeros, making four entries, so At below has a
    // slot to write.
    while (reals.Count() <= index)
        reals.InsertAt(0.0, -1);
    reals.At(index) = v;
}

void DevelopPasser::IncrementEndNumbers()
{
    for (int32_t i = 0; i < endNumbers.Count(); ++i)
        endNumbers.At(i) += 1;
}

DevelopPasser* DevelopPasser::Clone() const
{
    DevelopPasser* copy = new (std::nothrow) DevelopPasser();
    if (!copy)
        return nullptr;
    copy->reals = reals;
    copy->endNumbers = endNumbers;
    copy->edgeCodes = edgeCodes;
    copy->sides = sides;
    copy->seamValues = seamValues;
    copy->foldNotchModes = foldNotchModes;
    // Going through AddNotch clones each element, since both lists own theirs; null entries are
    // added too, so positions stay the same.
    for (int32_t i = 0; i < notches.Count(); ++i)
        copy->AddNotch(notches.Items()[i]);
    return copy;
}

int32_t DevelopPasser::Check(const char16_t* label, int32_t ends, int32_t edges, int32_t sideCount,
                             int32_t notchCount, int32_t foldNotchModeCount)
{
    int32_t code = 0;
    // The first mismatch wins, so a code of 3 also means that the end numbers and edge codes
    // matched.
    if (endNumbers.Count() != ends)
        code = 1;
    else if (edgeCodes.Count() != edges)
        code = 2;
    else if (sides.Count() != sideCount)
        code = 3;
    else if (notches.Count() != notchCount)
        code = 4;
    else if (foldNotchModes.Count() != foldNotchModeCount)
        code = 5;
    lastError.Clear();
    if (code) {
        // The number shown is the expected edge count, whichever list differed.
        lastError = PasserMessage(label, edges);
        lastError += VokText(u" Passer Error");
        const VokText shown = PasserMessage(label, edges);
        UiMessageBox(shown.CStr(), UiText(1041), MB_OK | MB_ICONINFORMATION);
    }
    return code;
}
