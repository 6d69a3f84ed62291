// ItemInfoRules: the rules of the item information panel that need no window:
// the units a dimension row is held and shown in, the size choices of a
// catalogue product's size rows, the key size and the double-wall row state.
#ifndef VOK_JOB_ITEMPROPS_ITEMINFORULES_H
#define VOK_JOB_ITEMPROPS_ITEMINFORULES_H

#include <cstdint>

#include "core/DynArray.h"
#include "core/VokText.h"

class SetupInfo;

namespace ItemInfoRules
{
// The two length units of each system.
constexpr int32_t MetricLength = 0x20000000;
constexpr int32_t MetricLargeLength = 0x20000100;
constexpr int32_t ImperialLength = 0x40000000;
constexpr int32_t ImperialLargeLength = 0x40000100;

// Values from this one up stand for a dimension's choices.
constexpr double ChoiceCodeBase = 1000000.0;
inline bool IsChoiceCode(double value) { return value >= ChoiceCodeBase; }

// How a dimension row converts its value; without conversion both units are 0.
struct DimUnits
{
    bool convert;
    int32_t internalUnit;
    int32_t displayUnit;
};

// choice 0 shows the setup's own system, 1 the other one. largeUnit: the
// pattern holds the dimension in the second length unit. feetInches: local
// setting 5 (imperial lengths in feet and inches).
DimUnits GetDimUnits(bool hasPattern, bool hasLengthUnit, int32_t choice, bool setupImperial,
                     bool largeUnit, bool feetInches);
// The dimension's value for its row, and back; choice codes stay as they are.
double ToDisplay(SetupInfo& setup, const DimUnits& units, double value);
double ToInternal(SetupInfo& setup, const DimUnits& units, double value);
// Whether the row's cell edits feet and inches.
bool ShowsFeetInches(const DimUnits& units, bool feetInches);
// A value handed in from outside the panel (in inches) for a dimension held
// in the second imperial unit is converted to that unit when feet and inches
// are on.
double EnteredValue(SetupInfo& setup, double value, bool setupImperial, bool feetInches,
                    bool largeUnit);

// The catalogue entries that the size rows choose from.
class ProductSizeSource
{
public:
    virtual ~ProductSizeSource() {}
    virtual int32_t EntryCount() const = 0;
    // False when the entry has no size for that dimension.
    virtual bool EntrySize(int32_t entry, int32_t dim, double& size) const = 0;
    virtual VokText EntryName(int32_t entry) const = 0;
};

// Entries whose sizes for dimensions 0 to count - 1 lie within the tolerance
// of the chosen values.
void FindMatchingEntries(const ProductSizeSource& source, const DynArray<double>& chosen,
                         int32_t count, double tolerance, DynArray<int32_t>& found);

// Refills the choices of size row c from the entries matching the earlier
// chosen sizes: one choice per distinct size, named after its entry on the
// last row. With apply, a chosen size that is no longer offered becomes the
// first entry's. Returns the number of matching entries; nothing is done for
// a negative row.
int32_t FillProductSizeChoices(const ProductSizeSource& source, DynArray<double>& chosen,
                               int32_t c, bool lastDim, bool apply, double tolerance,
                               bool feetInchesText, DynArray<double>& choiceValues,
                               DynArray<VokText>& choiceTexts);

// After the user left size row current: every later size row is filled again
// with apply (the last one named). Choices of the last row refilled are kept.
void UpdateProductSizes(const ProductSizeSource& source, DynArray<double>& chosen,
                        int32_t current, int32_t sizeRows, double tolerance, bool feetInchesText,
                        DynArray<double>& choiceValues, DynArray<VokText>& choiceTexts);

// Item categories whose key size is a diameter.
constexpr int32_t CategoryRound = 4;
constexpr int32_t CategoryPipework = 256;
constexpr int32_t RoundShape = 2;

// The lettered dimension that is the key size: the width dimension of the
// first run end for a round connector, else its depth; with no run end found
// (a negative dimension), 0 for round and pipework items and 1 for others.
int32_t KeyDimension(int32_t category, int32_t endShape, int32_t widthDim, int32_t depthDim);

// The key size of a catalogue-size item from its product-size values: the
// first value twice for round and pipework items, else the first two; (0, 0)
// for missing values.
void ProductKeySize(int32_t category, const DynArray<double>& values, double& width,
                    double& depth);

// What the panel tells its owner when Tab leaves a row: the key size was
// entered (the key dimension's row: field 3 with a catalogue list, else 28),
// and the dimension or option group was left (the next row has another
// field) of an item with a pattern.
enum : int32_t { LeftKeySize = 1, LeftInputGroup = 2 };
int32_t TabLeaveNotices(int32_t field, int32_t sub, int32_t nextField, bool catalogueList,
                        bool hasKeySize, int32_t keyDim, bool hasPattern);

// Whether the rows of the second skin are built: for an item that can be
// double-walled when it is or the take-off allows it, for a design record
// when the take-off allows it.
bool DoubleWallRowsOn(bool isItem, bool isDesign, bool canDoubleWall, bool doubleWalled,
                      bool takeOffAllowsDoubleWall);
// Which of the specification and material rows drives the other: the one
// above, the specification when it has no row, the material when it has none.
bool SpecDrivesMaterial(int32_t materialRow, int32_t specRow);

// The choices a filtered material or specification cell allows.
class ChoiceFilter
{
public:
    virtual ~ChoiceFilter() {}
    virtual int32_t ChoiceCount() const = 0;
    virtual bool Accepts(int32_t index) const = 0;
};

// The material the specification leaves the item: its own when accepted,
// else the preferred one (the specification's default) when accepted, else
// the first accepted; its own when the filter accepts none.
int32_t ChooseAccepted(const ChoiceFilter& filter, int32_t current, int32_t preferred);
} // namespace ItemInfoRules

#endif
