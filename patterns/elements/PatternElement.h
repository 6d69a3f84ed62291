// PatternElement: a pattern that a fitting (its owner) makes for one piece of
// work on one of its pieces; it shares the owner's item and build state and
// hands copies of the parts it develops to the owner. Never stored.
#ifndef VOK_PATTERNS_ELEMENTS_PATTERNELEMENT_H
#define VOK_PATTERNS_ELEMENTS_PATTERNELEMENT_H

#include <cstdint>

#include "core/DynArray.h"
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
    // remainder piece make the straight. Both go into the coil record. More
    // than MaxStockPieces pieces are refused: count and remainder 0.
    static constexpr int32_t MaxStockPieces = 10000;
    void DivideIntoStockLengths(double& length, int32_t a, int32_t b, int32_t& count,
                                double& remainder, void* unused, double extension1,
                                double extension2);

    int32_t canRotary;
    Pattern* owner;   // not owned; outlives the element
};

// The one road by which an owner holds an element: made with new, its parts
// copied to the owner with Output, deleted when the holder goes.
template <class T>
class OwnedElement
{
public:
    explicit OwnedElement(T* made = nullptr) : element(made) {}
    ~OwnedElement() { delete element; }
    OwnedElement(const OwnedElement&) = delete;
    OwnedElement& operator=(const OwnedElement&) = delete;

    T* operator->() const { return element; }
    T* get() const { return element; }
    explicit operator bool() const { return element != nullptr; }
    void reset(T* made = nullptr)
    {
        delete element;
        element = made;
    }
    // The element's parts to its owner (PatternElement::OutputParts), then
    // the element is deleted.
    void Output(int32_t textId = -1, const VokText* name = nullptr, int32_t lastToFirst = 0,
                int32_t startOwnerList = 0)
    {
        if (element)
            element->OutputParts(textId, name, lastToFirst, startOwnerList);
        reset();
    }

private:
    T* element;
};

// Sorts a list of reals into ascending order in place; fewer than two
// values are left alone.
void SortAscending(DynArray<double>& list);

class Part;
// Cuts the part along the line y from x0 to x1, the cut edges a seam of
// the database seam and the number given. True when both sides result:
// above and below then belong to the caller; else both are null.
bool CutPartAlongLine(const Part& part, double y, double x0, double x1, int32_t seamIndex,
                      int32_t number, Part** above, Part** below);

#endif
