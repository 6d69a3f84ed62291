// DockingPos and DockingLayout: where each bar of a docking site belongs,
// stored with a frame's options.
#ifndef VOK_GUI_DIALOGS_DOCKINGLAYOUT_H
#define VOK_GUI_DIALOGS_DOCKINGLAYOUT_H

#include <windows.h>
#include <cstdint>

#include "core/DynPtrArray.h"
#include "persist/Storable.h"

class Window;

// The place of one bar. Only id, visible, edge, band index and rectangle
// are stored.
class DockingPos : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2129901;

    DockingPos(int32_t id = -1, Window* bar = nullptr);
    static Storable* Create();

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;

    // Visible, edge, band index and rectangle of the other.
    void CopyState(const DockingPos& other);
    // Back to the initial values.
    void Reset();
    // A rectangle counts as empty when it is a single point.
    bool HasEmptyRect() const { return rect.left == rect.right && rect.top == rect.bottom; }

    int32_t initialEdge;
    POINT initialPoint;
    int32_t initialVisible;
    Window* bar;
    int32_t id;
    int32_t visible;
    int32_t edge;
    int32_t bandIndex;
    RECT rect;
};

class DockingLayout : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 2129902;

    DockingLayout();
    ~DockingLayout() override;
    static Storable* Create();
    // Registers DockingPos and DockingLayout with the class registry once.
    static void RegisterClasses();

    uint32_t ClassId() const override { return ClassIdValue; }
    // Reading merges into the registered positions by id.
    void Serialise(StoreArchive& archive) override;

    // Returns the new number of positions.
    int32_t AddPosition(int32_t id, Window* bar, int32_t initialEdge, POINT initialPoint,
                        int32_t initialVisible);
    void Clear();
    int32_t FindPosition(int32_t id) const;
    DockingPos* GetPosition(int32_t index) const;
    DockingPos* PositionOf(int32_t id) const;
    int32_t PositionCount() const { return m_positions.Count(); }
    int32_t IsVisible(int32_t id) const;
    int32_t GetSide(int32_t id) const;
    bool IsFloating(int32_t id) const { return GetSide(id) == 0; }
    // Docked positions by edge, then band index; floating ones keep their
    // places relative to each other.
    void SortPositions();

    bool IsLocked() const { return m_locked != 0; }
    void SetLockedFlag(bool locked) { m_locked = locked ? 1 : 0; }

private:
    int32_t m_locked;
    DynPtrArray<DockingPos> m_positions;
};

#endif
