/*
 * Holds the IFC exchange options and the conversions that go with them. RegisterIfcOptions ties
 * the global option variables to console settings, and the unit functions choose and convert
 * between program and file units. The last two functions turn a 128-bit id into its 22-character
 * text and back, sharing one alphabet.
 */
#include "exchange/ifc/IfcOptions.h"

#include <cmath>

#include "app/Application.h"
#include "app/ConsoleWindow.h"
#include "app/TextHolder.h"
#include "database/VokDatabase.h"

int32_t g_ifcWriteDuv = 0;
int32_t g_ifcWriteCombine = 1;
int32_t g_ifcNormalise = 1;
int32_t g_ifcCalcShading = 1;
int32_t g_ifcUseModelCache = 0;
// None stands for "default", which IfcFileLengthUnit resolves to millimetres.
int32_t g_ifcFileUnits = IfcUnit::None;

namespace {

// The position of a character is its six-bit value, for writing and reading alike. The order
// differs from common Base64, and changing it would change the text of every id.
const char16_t kIfcGlobalIdAlphabet[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

// Millimetres per unit of a length unit; 0 for others.
double IfcLengthFactor(int32_t unit)
{
    switch (unit) {
    case IfcUnit::Millimetre:
        return 1;
    case IfcUnit::Metre:
        return 1000;
    case IfcUnit::Inch:
        return 25.4;
    case IfcUnit::Foot:
        return 304.8;
    }
    return 0;
}

} // namespace

void RegisterIfcOptions()
{
    Application* app = *Application::Instance();
    if (!app)
        return;
    // The flag is set only once an application exists, so a call made too early does nothing and a
    // later one can still register. Repeated calls add no second set of settings.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const char16_t* path = u"Common\\Options\\BIX";
    app->AddConsoleSetting(u"BIX", u"WriteDuv", &g_ifcWriteDuv, ConsoleSetting::OnOff, path);
    app->AddConsoleSetting(u"BIX", u"WriteCombine", &g_ifcWriteCombine, ConsoleSetting::OnOff, path);
    app->AddConsoleSetting(u"BIX", u"Normalise", &g_ifcNormalise, ConsoleSetting::OnOff, path);
    app->AddConsoleSetting(u"BIX", u"CalcShading", &g_ifcCalcShading, ConsoleSetting::OnOff, path);
    app->AddConsoleSetting(u"BIX", u"UseModelCache", &g_ifcUseModelCache, ConsoleSetting::OnOff, path);
    if (ConsoleSetting* units = app->AddConsoleSetting(u"BIX", u"FileUnits", &g_ifcFileUnits,
                                                       ConsoleSetting::Choice, path)) {
        units->AddChoice(u"default", IfcUnit::None);
        units->AddChoice(u"inch", IfcUnit::Inch);
        units->AddChoice(u"mm", IfcUnit::Millimetre);
        units->AddChoice(u"ft", IfcUnit::Foot);
        units->AddChoice(u"m", IfcUnit::Metre);
    }
}

bool IfcIsLengthUnit(int32_t unit)
{
    // The low three bits hold the power less one, and the bits under 0xff0000 must be zero for
    // lengths, areas and volumes. A plain length therefore has all of these bits clear.
    return unit != IfcUnit::None && (uint32_t(unit) & 0xff0007u) == 0;
}

int32_t IfcProgramLengthUnit()
{
    VokDatabase* db = VokDatabase::Get();
    return db && db->setup.IsImperial() ? IfcUnit::Inch : IfcUnit::Millimetre;
}

int32_t IfcFileLengthUnit()
{
    return g_ifcFileUnits == IfcUnit::None || !IfcIsLengthUnit(g_ifcFileUnits) ? int32_t(IfcUnit::Millimetre)
                                                                               : g_ifcFileUnits;
}

double IfcConvert(double x, int32_t from, int32_t to)
{
    if (from == to || from == IfcUnit::None || to == IfcUnit::None)
        return x;
    const uint32_t kindFrom = uint32_t(from) & 0xff0007u, kindTo = uint32_t(to) & 0xff0007u;
    // Example: 2 square metres to square millimetres has low bits 1, so the power is 2 and the
    // result is 2 * (1000 / 1)^2 = 2000000.
    const int32_t power = int32_t(uint32_t(from) & 7u) + 1;
    // Lengths and their squares and cubes scale by powers of the length factor.
    const double a = IfcLengthFactor(int32_t(uint32_t(from) & ~7u));
    const double b = IfcLengthFactor(int32_t(uint32_t(to) & ~7u));
    if (kindFrom == kindTo && (kindFrom & 0xff0000u) == 0 && a > 0 && b > 0)
        return x * std::pow(a / b, power);
    // Units of different kinds, or without a known length factor, leave the number unchanged, and
    // the caller is not told.
    return x;
}

double IfcLengthTolerance()
{
    VokDatabase* db = VokDatabase::Get();
    // Without a database the tolerance falls back to 0.001.
    return db ? db->setup.GetTolerance() : 0.001;
}

VokText IfcMessagePrefix(bool error)
{
    const char16_t* text = TextHolder::GetText(error ? 251 : 274);
    // A missing or empty program text falls back to the English word, so the prefix is never
    // empty.
    if (!text || !*text)
        text = error ? u"Error" : u"Warning";
    return VokText(text);
}

VokText IfcGlobalIdText(const IfcGlobalId& id)
{
    char16_t out[23];
    // Character 0 carries the top two bits, each later one six bits.
    for (int32_t i = 0; i < 22; ++i) {
        const int32_t shift = 6 * (21 - i);
        uint32_t v = 0;
        for (int32_t b = 0; b < 6; ++b) {
            const int32_t bit = shift + b;
            // 22 characters carry 132 bits, four more than the id has. The first character starts
            // at bit 126, so only two of its bits exist and it is one of '0' to '3'.
            if (bit >= 128)
                continue;
            // Bits are taken singly because a character can span both words: character 11 covers
            // bits 60 to 65. An id with only bit 0 set gives 21 zeros and a final '1'.
            const uint64_t word = bit >= 64 ? id.high : id.low;
            if ((word >> (bit & 63)) & 1u)
                v |= 1u << b;
        }
        out[i] = kIfcGlobalIdAlphabet[v & 63];
    }
    out[22] = 0;
    return VokText(out);
}

// Null, a length other than 22 or a character outside the alphabet gives the zero id. That is also
// what 22 zeros give, so the caller cannot tell the two apart.
IfcGlobalId IfcGlobalIdFromText(const char16_t* text)
{
    IfcGlobalId id{ 0, 0 };
    if (!text)
        return id;
    int32_t n = 0;
    while (text[n])
        ++n;
    if (n != 22)
        return id;
    for (int32_t i = 0; i < 22; ++i) {
        int32_t v = -1;
        for (int32_t k = 0; k < 64; ++k)
            if (kIfcGlobalIdAlphabet[k] == text[i])
                v = k;
        if (v < 0)
            return IfcGlobalId{ 0, 0 };
        const int32_t shift = 6 * (21 - i);
        for (int32_t b = 0; b < 6; ++b) {
            const int32_t bit = shift + b;
            // Positions from 128 up have no place in the id, so only the low two bits of the first
            // character count.
            if (bit >= 128 || !((v >> b) & 1))
                continue;
            if (bit >= 64)
                id.high |= uint64_t(1) << (bit - 64);
            else
                id.low |= uint64_t(1) << bit;
        }
    }
    return id;
}
