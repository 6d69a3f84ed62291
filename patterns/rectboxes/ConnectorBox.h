// ConnectorBox: a junction box whose ends are free stubs (rectangular,
// round or oval), each placed by its own position and three angles. Ends
// are added one at a time or fitted to the duct ends meeting at a design
// node; number 1101 draws and develops the hull round the ends, 902 only
// the stubs.
#ifndef VOK_PATTERNS_RECTBOXES_CONNECTORBOX_H
#define VOK_PATTERNS_RECTBOXES_CONNECTORBOX_H

#include <cstdint>

#include "geometry/kernel/Point3D.h"
#include "geometry/kernel/Rect3D.h"
#include "patterns/base/Pattern.h"

class ItemStruct;
class Window;

class ConnectorBox : public Pattern
{
public:
    static constexpr uint32_t ClassIdValue = 1352;
    static constexpr int32_t DimsPerEnd = 9;
    enum : int32_t { OptionFirstRunEnd = 0, OptionSecondRunEnd = 1, OptionPipework = 2,
                     OptionClearGroups = 3, OptionHullFaces = 4 };
    enum : int32_t { ShapeRect = 1, ShapeRound = 2, ShapeOval = 3 };

    explicit ConnectorBox(int32_t patternNumber);
    ~ConnectorBox() override;

    uint32_t ClassId() const override { return ClassIdValue; }
    int32_t GetCategory() override;
    int32_t GetItemKind() override { return 9; }
    void Calculate(int32_t mode) override;
    void Develop() override;
    int32_t CheckDims(int32_t) override { return -1; }
    void Build3D(Pattern3D* model) override;
    void Add3DDimensions(Pattern3D*) override { WantsDimAnnotations(); }
    void SetUpParameters() override;
    void SetUpConnectors() override {}
    int32_t GetSecondRunEnd() override;
    int32_t GetFirstRunEnd() override;
    bool GetCaption(VokText& caption) override;
    // Asks for the shape of a new end and adds it.
    void EditOptions(Window* parent) override;

    // The shape the user picks for a new end (0 rectangular, 1 round,
    // 2 oval); false on Cancel. Set by the user interface.
    static bool (*chooseEndShape)(Window* parent, const int32_t* shapes, int32_t& choice);

    // Whole ends the dims hold.
    int32_t GetEndCount() const;
    // Adds end k = GetEndCount() of the shape (1-3): nine dims and its
    // connector. False for another shape.
    bool AddEnd(int32_t shape);
    // Fits end k to end e of the item, placed relative to p0. Nothing for a
    // missing item, an end out of the item's range or an end the box has not.
    void SetEndFromItem(int32_t k, ItemStruct* other, int32_t e, Point3D p0);
    // The box round the ends' cross-sections (1101); false while empty.
    bool GetHull(Rect3D& hull) const
    {
        hull = this->hull;
        return hullSet;
    }

private:
    bool IsHullNumber() const { return number == 1101 || number == 2101; }
    // The three angles of end k, the preset when the first is a choice.
    void EndAngles(int32_t k, double& first, double& second, double& third);
    int32_t EndShape(int32_t k) const;
    void ExtendHull(const Rect3D& box);

    Rect3D hull;
    bool hullSet = false;
};

#endif
