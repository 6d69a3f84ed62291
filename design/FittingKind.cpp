/*
 * Maps fitting kind codes to fixed names and lists them, with the table's order as the only link
 * between the two.
 */
#include "design/FittingKind.h"

namespace {

// A name's position is its kind code, so entries can't be reordered without changing the enum. The
// blank at 20 keeps 21 in place, and the listing skips it.
const char16_t* const kFittingKindNames[FittingKindCount] = {
    u"Unresolved", u"Bend", u"RedILTee", u"RedEOLTee", u"Red4Way", u"Terminal", u"Source",
    u"Inline", u"RedInline", u"ShapeChange", u"OpenEnd", u"RedBend", u"Offset",
    u"OffsetReducer", u"OffsetShapeChange", u"OffsetBend", u"OffsetRedBend", u"OffsetTee",
    u"OffsetEOLTee", u"Offset4Way", u"", u"DropIntoFall",
};

} // namespace

VokText FittingKindName(int32_t kind)
{
    if (kind < 0 || kind >= FittingKindCount)
        return VokText();
    return VokText(kFittingKindNames[kind]);
}

int32_t ListFittingKindNames(DynArray<VokText>& list, bool leaveOutUnresolved, bool leaveOutInline)
{
    // Counts only this call's additions, as the list isn't cleared first; leaving out both kinds
    // gives 19.
    int32_t added = 0;
    for (int32_t kind = 0; kind < FittingKindCount; ++kind) {
        if ((leaveOutUnresolved && kind == FittingUnresolved) || (leaveOutInline && kind == FittingInline))
            continue;
        VokText name = FittingKindName(kind);
        if (name.IsEmpty())
            continue;
        list.InsertAt(name, -1);
        ++added;
    }
    return added;
}
