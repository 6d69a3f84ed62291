// The one path from a fitting code to a pressure-loss value: the table of the
// code in the database in use, or one of its variants, read at the nearest
// breakpoints.
#ifndef VOK_DATABASE_LOSSES_FITTINGLOSS_H
#define VOK_DATABASE_LOSSES_FITTINGLOSS_H

#include <cstdint>

class VokText;

// No loss value for a geometry; as a key: no key given.
constexpr double NoLossValue = 2147483647.0;

// The value of the code's table (or of its variant) at row x and column y.
// The code goes into codeOut first, whatever the result. A variant equal to
// the table's own variant name (case ignored) is the table itself; else the
// variant set is searched by name, or with a key by the number after the
// name nearest the key. Anything missing gives 0.
double LookupFittingLoss(VokText& codeOut, const char16_t* code, const char16_t* variant,
                         double x, double y, double key = NoLossValue);

// The value kind of the code's table; 0 when there is none.
int32_t GetLossValueKind(const char16_t* code);

#endif
