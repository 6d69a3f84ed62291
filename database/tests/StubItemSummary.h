// StubItemSummary: an item file summary that reads as nothing but the picture
// the test chooses; installed as the loader, the item cache keeps what the
// test sets.
#ifndef VOK_DATABASE_TESTS_STUBITEMSUMMARY_H
#define VOK_DATABASE_TESTS_STUBITEMSUMMARY_H

#include "core/VokText.h"
#include "database/services/ItemFileSummary.h"

// Stubs hold no state of their own: the one thing a test can vary is the static picture they
// share, and the other answers are fixed constants.
class StubItemSummary : public ItemFileSummary
{
public:
    // The picture path every stub reports; empty unless a test sets it.
    static VokText& Image()
    {
        // One object serves the whole test program, so a picture set by one test is still there
        // for the next until it is set back.
        static VokText image;
        return image;
    }
    // Ignores its arguments and makes a new stub on each call; whoever receives the pointer has to
    // take charge of deleting it.
    static ItemFileSummary* Load(const VokText&, int32_t, void*) { return new StubItemSummary(); }

    VokText FindImagePath() override { return Image(); }
    int32_t ProductGroupId() override { return 0; }
    int32_t PictureNumber() override { return 0; }
    bool IsCatalogue() override { return false; }
    bool IsUnclamped() override { return false; }
    int32_t ServiceKind() override { return 0; }
    bool GetSecondShapeFlag() override { return false; }
    bool GetOnStraightFlag() override { return false; }
    int32_t GetEndShape(int32_t) override { return 0; }
    // Writes both ends, so a caller's variables are set even if they came in uninitialised.
    void GetMainEnds(int32_t& start, int32_t& finish) override { start = 0; finish = 1; }
    bool HasPattern() override { return false; }
    int32_t PatternNumber() override { return 0; }
    double GetAngleStep() override { return 0; }
    double GetOptionValue(int32_t) override { return 0; }
    int32_t GetFirstRunEnd() override { return 0; }
    // The end dimension queries answer -1 and not 0, which could be taken for a first index.
    int32_t GetEndWidthDim(int32_t) override { return -1; }
    int32_t GetEndDepthDim(int32_t) override { return -1; }
    int32_t GetEndAngleDim(int32_t) override { return -1; }
    double GetDimValue(int32_t) override { return 0; }
    bool DimIsUsed(int32_t) override { return false; }
    bool DimIsLocked(int32_t) override { return false; }
    bool DimIsInput(int32_t) override { return false; }
    VokText DimDisplayName(int32_t) override { return VokText(); }
    bool HasProductList() override { return false; }
    int32_t ProductCount() override { return 0; }
    void SetCurrentProduct(int32_t) override {}
    VokText ProductName(int32_t) override { return VokText(); }
    // Leaves both values unwritten, so a caller must look at the result first.
    bool GetMainConnectorValues(double&, double&) override { return false; }
};

#endif
