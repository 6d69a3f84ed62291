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

    int32_t canRotary;
    Pattern* owner;   // not owned; outlives the element
};

#endif
