// Marks stored in place of values across the database sections, and the
// field ids by which specification rules name their conditions and results.
#ifndef VOK_DATABASE_DBVALUES_H
#define VOK_DATABASE_DBVALUES_H

#include <cstdint>

namespace DbValue {
// No value given: a default or a value from elsewhere applies.
constexpr double NotGiven = -1000000.0;
// Editors: the value differs between the records edited together.
constexpr double Varies = -100000.0;
// The special specification number.
constexpr int32_t SpecialSpec = -1000001;
// Any material in a rule's material condition; "other" in material choosers.
constexpr double AnyMaterial = -100001.0;
// A seam or connector value taken from the take-off options.
constexpr double TakeOffDefault = -10001.0;
// An open size limit.
constexpr double OpenSize = 99999.0;
}

// Field ids of item (0), hanger (8) and insulation (9) specification rules.
namespace SpecField {
enum : int32_t {
    // Conditions.
    Category = 1000,        // Mask: item category bits
    Width = 1001,           // AtMost
    Depth = 1003,           // AtMost, with size basis 1 or 3
    Length = 1004,          // AtMost, with size basis 2 or 3
    ItemClass = 1005,       // Mask: item class bits, 255 all
    Material = 3000,        // Equal: material index
    // Item results.
    Gauge = 3001,
    DecoilerLength = 3004,
    Connector = 2000,
    OtherConnector = 2003,  // ends other than the first run end
    ExtraConnector = 3100,  // + extra connector name index
    Seam = 2001,
    ExtraSeam = 3200,       // + extra seam name index
    Stiffener = 3002,
    StiffenerSpacing = 3003,
    Support = 3014,
    SupportSpacing = 3015,
    Sealant = 3007,
    Splitter = 3005,
    Airturn = 3006,
    SecondSeam = 2002,
    Damper = 3016,
    Spare = 3017,
    PipeEnd = 3019,
    // Hanger results.
    HangerText = 1051598,
    HangerValue1 = 3021,
    HangerValue2 = 3023,
    // Insulation results.
    InsulationMaterial = 3500,
    InsulationGauge = 3501,
    SkinMaterial = 3502,
    SkinGauge = 3503,
    SkinConnector = 3504,
    SkinExtraConnector = 3600,
    SkinSeam = 3505,
    SkinExtraSeam = 3700,
    // Extra names per list.
    MaxExtraNames = 100
};
}

#endif
