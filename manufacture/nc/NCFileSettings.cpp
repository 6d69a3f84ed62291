#include "manufacture/nc/NCFileSettings.h"

VokText NCFileSettings::FormatNumber(int32_t number) const
{
    int32_t pad = padToLength < 1 ? 1 : (padToLength > 30 ? 30 : padToLength);
    VokText digits;
    digits.Format(u"%i", number < 0 ? -number : number);
    VokText out;
    if (number < 0)
        out.AppendChar(u'-');
    if (digits.Length() < pad)
        out.AppendChars(u'0', pad - digits.Length());
    out.AppendStr(digits.CStr());
    return out;
}

int32_t NCFileSettings::TakeNextNumber(int32_t step)
{
    int32_t low = minimumFileNumber;
    int32_t high = maximumFileNumber;
    if (low > high) {
        int32_t t = low;
        low = high;
        high = t;
    }
    if (nextSheetNumber < low || nextSheetNumber > high)
        nextSheetNumber = low;
    int32_t number = nextSheetNumber;
    nextSheetNumber += step;
    return number;
}
