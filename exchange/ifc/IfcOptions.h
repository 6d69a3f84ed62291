// The IFC exchange options ("BIX" settings), the unit codes of the IFC code
// and the helpers every IFC reader and writer shares: unit conversion,
// message prefixes and the 22-character GlobalId form.
#ifndef VOK_EXCHANGE_IFC_IFCOPTIONS_H
#define VOK_EXCHANGE_IFC_IFCOPTIONS_H

#include <cstdint>

#include "core/VokText.h"

struct IfcUnit
{
    enum : int32_t {
        None = 0xf0000, Millimetre = 0x20000000, Metre = 0x20000100, SquareMetre = 0x20000101,
        CubicMetre = 0x20000102, Kilogram = 0x20010100, Second = 0x20000, Inch = 0x40000000,
        Foot = 0x40000100
    };
};

// Program-wide option values.
extern int32_t g_ifcWriteDuv;
extern int32_t g_ifcWriteCombine;
extern int32_t g_ifcNormalise;
extern int32_t g_ifcCalcShading;
extern int32_t g_ifcUseModelCache;
extern int32_t g_ifcFileUnits;

// Registers the six options once with the application's settings.
void RegisterIfcOptions();

// A length unit with no quantity or power bits.
bool IfcIsLengthUnit(int32_t unit);
// Inch when the database set-up is imperial, else millimetre.
int32_t IfcProgramLengthUnit();
// The FileUnits setting, millimetre for "default".
int32_t IfcFileLengthUnit();
// Lengths, areas, volumes, masses and times between the IFC units.
double IfcConvert(double x, int32_t from, int32_t to);
// The set-up's length tolerance.
double IfcLengthTolerance();
// Dictionary text 274 (warnings) or 251 (errors), with a built-in default.
VokText IfcMessagePrefix(bool error);

struct IfcGlobalId
{
    uint64_t high;
    uint64_t low;
};
// 22 characters, six bits each, most significant first.
VokText IfcGlobalIdText(const IfcGlobalId& id);
// Zero when the text is no GlobalId.
IfcGlobalId IfcGlobalIdFromText(const char16_t* text);

#endif
