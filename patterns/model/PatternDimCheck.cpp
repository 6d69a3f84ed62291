// A dim value given by one of several sources of a fitting pass: refused for
// dims that take no input and for a second, different value in the pass.
#include "patterns/model/PatternDim.h"

#include <cmath>

#include "core/UiText.h"
#include "database/VokDatabase.h"

bool PatternDim::AssignChecked(double newValue, DynArray<int32_t>* numbers,
                               DynArray<double>* values, VokText* message)
{
    VokDatabase* db = VokDatabase::Get();
    const double tolerance = db ? db->setup.GetTolerance() : 0.001;
    if (std::fabs(value - newValue) <= tolerance)
        return true;
    if (!IsInput() || IsFixed() || IsLocked()) {
        if (message)
            message->Format(u"%s \"%s\"", UiText(5943), GetDisplayName(false).CStr());
        return false;
    }
    int32_t found = -1;
    if (numbers && values)
        for (int32_t i = 0; i < numbers->Count() && i < values->Count(); ++i)
            if (numbers->At(i) == id) {
                found = i;
                break;
            }
    if (found < 0) {
        value = newValue;
        if (numbers && values) {
            numbers->InsertAt(id, -1);
            values->InsertAt(newValue, -1);
        }
        return true;
    }
    if (std::fabs(values->At(found) - newValue) <= tolerance)
        return true;
    if (message)
        message->Format(u"Value conflict on dim \"%s\"", GetDisplayName(false).CStr());
    return false;
}
