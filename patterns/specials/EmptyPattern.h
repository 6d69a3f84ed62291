// EmptyPattern: the pattern of items without fitting geometry of their own
// (generic straights and ends, plain items): no parts, every dim valid, the
// sizes answered from dims known by their captions, and a small symbol.
#ifndef VOK_PATTERNS_SPECIALS_EMPTYPATTERN_H
#define VOK_PATTERNS_SPECIALS_EMPTYPATTERN_H

#include <cstdint>

#include "patterns/base/Pattern.h"

class EmptyPattern : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1263;
    static constexpr int32_t CurrentVersion = 10;
    // Dim captions that give a dim its role.
    static constexpr int32_t WidthCaption = 50;
    static constexpr int32_t DepthCaption = 1;
    static constexpr int32_t DiameterCaption = 76;
    static constexpr int32_t LengthCaption = 120;
    static constexpr int32_t AngleCaption = 3;
    static constexpr int32_t UnitOptionCaption = 4096;

    explicit EmptyPattern(int32_t patternNumber = 0);

    uint32_t ClassId() const override { return ClassIdValue; }
    bool SetFromValueList(const double* values) override;
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return 9; }
    int32_t GetCategory2() override;
    void SetUpDimNames() override;
    double GetSize(int32_t code) override;
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t) override { return -1; }
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override {}
    bool IsDimInLongUnit(int32_t dim) override;
    void SetUpParameters() override;
    bool ResetsEndsOnAttach() override { return false; }
    double GetLength() override;
    double GetAngle() override;
    int32_t GetEndCode(int32_t end) override;
    bool SetSizeByRole(int32_t role, double value, int32_t flag, int32_t mode) override;
    bool UsesModelReferencePoint() override { return true; }
    // True when the symbol is drawn: options 0 and 1 in use, a size set.
    virtual bool HasModel3D();

    // The kind code of the item-folder commands (0, 5, 90 or 93), stored
    // with the pattern.
    int32_t GetKindCode() const { return variantCode; }
    void SetKindCode(int32_t code) { variantCode = code; }

    // The dim captions of the generic items; the setup does not keep this
    // switch yet.
    static bool useGenericDimCaptions;

    // Declarations of the makers: Input length dims at the end of the list
    // and ends on the owning item.
    int32_t AddCaptionDim(int32_t caption);
    void AddWidthDepthDims();
    void AddDiameterDim() { AddCaptionDim(DiameterCaption); }
    void AddLengthDim() { AddCaptionDim(LengthCaption); }
    void AddAngleDim() { AddCaptionDim(AngleCaption); }
    void DeclareRectEnd();
    void DeclareOvalEnd();
    void DeclareRoundEnd();
    void DeclareRectStraight();
    void DeclareOvalStraight();
    void DeclareRoundStraight();

    int32_t FindDimByCaption(int32_t caption) const;
    int32_t GetWidthDim() const { return FindDimByCaption(WidthCaption); }
    int32_t GetDepthDim() const { return FindDimByCaption(DepthCaption); }
    int32_t GetDiameterDim() const { return FindDimByCaption(DiameterCaption); }
    int32_t FindUnitOption() const;

private:
    void DeclareStraight(int32_t shape, bool round);
    // The n-th dim (from 1) with the caption; -1 when there is none.
    int32_t FindNthDimByCaption(int32_t caption, int32_t n) const;
    bool LengthInSecondUnit();
};

#endif
