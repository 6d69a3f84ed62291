// PatternElement: a pattern that a fitting (its owner) makes for one piece of
// work on one of its pieces; it shares the owner's item and build state and
// hands copies of the parts it develops to the owner. Never stored.
#ifndef VOK_PATTERNS_ELEMENTS_PATTERNELEMENT_H
#define VOK_PATTERNS_ELEMENTS_PATTERNELEMENT_H

#include <cstdint>

#include "core/VokText.h"
#include "patterns/base/Pattern.h"

class PatternElement : public Pattern
{
public:
    // With copyThicknessMode the owner's thickness-adjusted state is taken too.
    PatternElement(Pattern* owner, int32_t copyThicknessMode);
    ~PatternElement() override;

    bool UsesElement() override;
    Pattern* GetElementOrSelf() override;
    bool IsKD() override;
    void SetUpDuctBoardWork() override;
    int32_t GetCategory() override;
    bool CanDoubleWall() override;
    bool CanRotary() override;

    // Appends a copy of every developed part to the owner's part list; a
    // name, else the text of textId (-1 none), renames the copies.
    void OutputParts(int32_t textId, const VokText* name, int32_t lastToFirst,
                     int32_t startOwnerList);

    // The stock length of a straight between ends a and b (connector
    // allowances and extensions off): the coil length of the item's first
    // skin, 0 without a coil record.
    double GetStockStraightLength(int32_t a, int32_t b, int32_t useMachineMaximum,
                                  double extension1, double extension2);
    // length becomes the stock length; count whole pieces of it and a
    // remainder piece make the straight. Both go into the coil record.
    void DivideIntoStockLengths(double& length, int32_t a, int32_t b, int32_t& count,
                                double& remainder, void* unused, double extension1,
                                double extension2);

    int32_t canRotary;
    Pattern* owner;   // not owned; outlives the element
};

#endif
