/*
 * Hands out and formats NC program numbers and keeps their settings in an INI file. Load remembers
 * the path, and Save writes back to it, so Save fails until Load has been given a file name. Both
 * go through Bind, which ties the keys to the members.
 */
#include "manufacture/nc/NCFileSettings.h"

#include "persist/IniFile.h"
#include "persist/iniStruct.h"

VokText NCFileSettings::FormatNumber(int32_t number) const
{
    // The sign is not counted in the padding: -7 padded to 4 gives -0007.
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
    // The range is checked on taking, not after advancing: with 1 to 10 and step 1, taking 10
    // stores 11, and the next call restarts at 1.
    if (nextSheetNumber < low || nextSheetNumber > high)
        nextSheetNumber = low;
    int32_t number = nextSheetNumber;
    nextSheetNumber += step;
    return number;
}

const char16_t* NCFileSettings::FileNameOfKind(int32_t sheetKind)
{
    switch (sheetKind) {
    case 1:
        return u"NC.INI";
    case 8:
        return u"SHEAR.INI";
    case 12:
        return u"ROTARY.INI";
    case 5:
        return u"LATHE.INI";
    default:
        return nullptr;
    }
}

void NCFileSettings::Bind(IniFile& ini)
{
    const char16_t* section = u"CNC FILENAMES";
    // The entries point into this object, so it must outlive the IniFile. With no keys present,
    // the first number taken is 1001, as 1 lies below the minimum.
    ini.Add(new iniInteger(section, u"MINIMUM FILE NUMBER", &minimumFileNumber, 1001));
    ini.Add(new iniInteger(section, u"MAXIMUM FILE NUMBER", &maximumFileNumber, 99999999));
    ini.Add(new iniInteger(section, u"PAD TO LENGTH", &padToLength, 1));
    ini.Add(new iniInteger(section, u"NEXT SHEET NUMBER", &nextSheetNumber, 1));
    ini.Add(new iniInteger(section, u"WRITE NC FOR GROUP", &writeNcForGroup, 1));
}

bool NCFileSettings::Load(const char16_t* file)
{
    path = file ? file : u"";
    if (path.IsEmpty())
        return false;
    IniFile ini(path.CStr());
    Bind(ini);
    return ini.Read();
}

bool NCFileSettings::Save()
{
    if (path.IsEmpty())
        return false;
    IniFile ini(path.CStr());
    Bind(ini);
    return ini.Write();
}
