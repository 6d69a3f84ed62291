// RectBendKD, SquareBendKD and ReducingBendKD: the knock-down rectangular
// bends cut from duct board. They keep every rule of RectBend and develop
// board panels with edge allowances, fold lines and the board work of each
// piece.
#ifndef VOK_PATTERNS_RECTBENDS_RECTBENDKD_H
#define VOK_PATTERNS_RECTBENDS_RECTBENDKD_H

#include <cstdint>

#include "patterns/rectbends/RectBend.h"

class RectBendKD : public RectBend
{
public:
    static constexpr uint32_t ClassIdValue = 1393;
    // The category bit of the knock-down fittings.
    static constexpr int32_t CategoryKD = 4096;

    explicit RectBendKD(int32_t patternNumber = 0) : RectBend(patternNumber) {}

    uint32_t ClassId() const override { return ClassIdValue; }
    bool IsKD() override { return true; }
    int32_t GetCategory() override { return CategoryRectangular | CategoryKD; }
    int32_t GetCategory2() override { return CategoryKD; }
    void Develop() override;
    // The board work before each developed side: bevels of the heel
    // pieces, grooves of square corners, radial folds of curves and the
    // angled folds of a chord throat.
    void SetUpDuctBoardWork() override;
    void SetUpDuctBoardWork2() override;
    void SetUpDuctBoardWork3() override;
    void SetUpDuctBoardWork4() override;

    // The pieces; side 0 the first cheek, 1 the second.
    void DevelopCheek(int32_t side);
    void DevelopFoldedCheeks();
    void DevelopThroat();
    void DevelopHeel();
    void DevelopHeelPanel();
    // The throat edge of a cheek with allowance a, extensions b and d, the
    // throat radius r from angle s to f; closes its Section.
    void DrawThroatEdge(double a, double b, double r, double d, double s, double f,
                        int32_t chord);

    // True when the heel of a cheek is drawn as four straight facets.
    bool HeelAsFacets() const;

private:
    int32_t DevelopedCount() const;
    void StartBoardPanelSection(double allowance);
    // An end edge of the board from the pen, in its own end Section.
    void DrawBoardEndEdge(double length, double angle, int32_t end, int32_t startCornerValue);
    // The branch holes of a face at (x + dx, y + dy), or turned and
    // mirrored for the second heel piece.
    void AddFaceHoles(int32_t face, double dx, double dy, int32_t mode);
};

class SquareBendKD : public RectBendKD
{
public:
    static constexpr uint32_t ClassIdValue = 1403;
    explicit SquareBendKD(int32_t patternNumber = 0) : RectBendKD(patternNumber) {}
    uint32_t ClassId() const override { return ClassIdValue; }
};

class ReducingBendKD : public RectBendKD
{
public:
    static constexpr uint32_t ClassIdValue = 1404;
    explicit ReducingBendKD(int32_t patternNumber = 0) : RectBendKD(patternNumber) {}
    uint32_t ClassId() const override { return ClassIdValue; }
};

#endif
