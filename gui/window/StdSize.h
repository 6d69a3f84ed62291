// Sizers: the rule that places a window inside its parent and lays out the
// window's own children. StdSize keeps a fixed rectangle; the others dock to
// a side, fill what remains or anchor each edge to the parent.
#ifndef VOK_GUI_WINDOW_STDSIZE_H
#define VOK_GUI_WINDOW_STDSIZE_H

#include <windows.h>
#include <cstdint>

class Window;

// Sizer kinds.
enum : int32_t {
    SizerKindStd = 0,
    SizerKindSizeWithParent = 1,
    SizerKindGrav = 2,
    SizerKindPercent = 3,
    SizerKindLayout = 5
};

// Docking sides of GravSizer and PercentSizer.
enum : int32_t {
    SizerSideLeft = 1,
    SizerSideTop = 2,
    SizerSideRight = 3,
    SizerSideBottom = 4
};

// Edge rules of LayoutSizer; any other value is the address of a double
// percentage.
enum : intptr_t {
    EdgeKeep = 0,
    EdgeNear = 1,
    EdgeFar = 2,
    Edge25 = 3,
    Edge50 = 4,
    Edge75 = 5,
    Edge33 = 6,
    Edge66 = 7
};

// The coordinate that marks a rectangle as not set.
const LONG SizerUnset = static_cast<LONG>(0x80000000u);

class StdSize
{
public:
    // mode: the collapsible flag (the window takes space only while shown).
    explicit StdSize(int32_t mode = 0);
    // A new sizer holding the rectangle.
    static StdSize* FromRect(const RECT& rect, int32_t mode = 0);
    virtual ~StdSize();

    // Takes the rectangle from the parent sizer's free area (and its share of it).
    virtual void Place(StdSize* parent);
    // Records the allotted area, places, moves the live window, lays out the
    // owner's children. parent may be null.
    virtual void Layout(StdSize* parent);
    // The rectangle in the parent's layout coordinates.
    virtual RECT GetRect();

    // Lays out the owner's children inside the owner's area.
    void LayoutChildren();
    // The same in the owner's current layout area; invalidates the owner when
    // a child moved.
    void Relayout();

    Window* GetOwner() const { return m_owner; }
    void SetOwner(Window* owner) { m_owner = owner; }
    bool IsCollapsible() const { return m_collapsible != 0; }
    bool SetCollapsible(bool collapsible);
    int32_t Kind() const { return m_kind; }

    void SuspendLayout() { ++m_suspended; }
    void ResumeLayout(bool relayout);
    bool IsSuspended() const { return m_suspended > 0; }

    // The stored rectangle, read or written without side effects.
    const RECT& Rect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    // Left equals right and top equals bottom.
    bool IsEmpty() const { return m_rect.left == m_rect.right && m_rect.top == m_rect.bottom; }

    RECT GetArea() const { return m_area; }
    RECT GetFreeArea() const { return m_free; }
    void SetFreeArea(const RECT& free) { m_free = free; }
    RECT GetAllotted() const { return m_allotted; }

    // (left, top) and (width, height); CW_USEDEFAULT for all four when the
    // rectangle is empty.
    void GetPosSize(POINT& position, SIZE& size) const;
    // The owner's live window rectangle in its parent's client coordinates;
    // empty without a live window.
    RECT GetWindowRectInParent() const;

protected:
    StdSize(int32_t mode, int32_t kind);
    // Moves the owner's live window to the rectangle; false without one.
    bool MoveOwner(bool repaint);
    bool OwnerHidden() const;

    int32_t m_suspended;
    RECT m_rect;
    RECT m_area;
    RECT m_free;
    RECT m_allotted;
    Window* m_owner;
    int32_t m_collapsible;
    int32_t m_kind;
};

// Fills what remains of the parent's free area.
class SizeWithParent : public StdSize
{
public:
    explicit SizeWithParent(int32_t mode = 0);
    void Place(StdSize* parent) override;
    void Layout(StdSize* parent) override;
};

// Docks to a side of the free area with a fixed thickness.
class GravSizer : public StdSize
{
public:
    GravSizer(int32_t side, int32_t thickness, int32_t mode = 0);
    void Place(StdSize* parent) override;
    void Layout(StdSize* parent) override;

    int32_t Side() const { return m_side; }
    int32_t Thickness() const { return m_thickness; }
    void SetThickness(int32_t thickness);
    // Ten steps to the target thickness over the given time.
    void AnimateThickness(int32_t target, int32_t milliseconds);

private:
    int32_t m_moving;
    int32_t m_side;
    int32_t m_thickness;
};

// Docks to a side with a share of the free area.
class PercentSizer : public StdSize
{
public:
    PercentSizer(int32_t side, double percentage, int32_t mode = 0);
    void Place(StdSize* parent) override;
    void Layout(StdSize* parent) override;

    int32_t Side() const { return m_side; }
    double Percentage() const { return m_percentage; }
    void SetPercentage(double percentage) { m_percentage = percentage; }

protected:
    // Takes the share of base (the free area or the whole area) from the
    // parent's free area.
    void PlaceShare(StdSize* parent, const RECT& base);

    int32_t m_side;
    double m_percentage;
};

// Docks to a side with a share of the parent's whole area.
class FixedPercentSizer : public PercentSizer
{
public:
    FixedPercentSizer(int32_t side, double percentage, int32_t mode = 0);
    void Place(StdSize* parent) override;
};

// Keeps each edge anchored to an edge or a proportion of the parent.
class LayoutSizer : public StdSize
{
public:
    LayoutSizer();
    LayoutSizer(intptr_t left, intptr_t top, intptr_t right, intptr_t bottom);
    void Place(StdSize* parent) override;
    void Layout(StdSize* parent) override;
    // Also drops the captured base: the next layout starts from the window's
    // then current position.
    RECT GetRect() override;

    bool IsCaptured() const { return m_captured != 0; }
    intptr_t Rule(int32_t edge) const { return m_rules[edge & 3]; }

private:
    int32_t m_moving;
    int32_t m_captured;
    RECT m_lastArea;
    RECT m_lastRect;
    intptr_t m_rules[4];
};

#endif
