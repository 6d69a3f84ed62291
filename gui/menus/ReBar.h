// ReBar: the strip along one edge of a frame that holds docked bars as bands,
// one after the other; the user drags bands within it or out of it.
#ifndef VOK_GUI_MENUS_REBAR_H
#define VOK_GUI_MENUS_REBAR_H

#include "gui/window/Pane.h"

class ReBar : public Pane
{
public:
    // edge: 1 left, 2 top, 3 right, 4 bottom. Starts hidden, without bands.
    ReBar(Window* parent, int32_t edge, int32_t identifier, uint32_t style);
    ~ReBar() override;

    int32_t GetEdge() const { return m_edge; }
    int32_t GetIdentifier() const { return m_identifier; }
    bool IsVertical() const { return m_edge == 1 || m_edge == 3; }

    int32_t BandCount() const { return m_bands.Count(); }
    int32_t FindBand(int32_t id) const;
    int32_t GetBandId(int32_t index) const;
    Window* GetBandWindow(int32_t index) const;
    // index -1 appends; returns the band's index.
    int32_t AddBand(Window* window, int32_t id, const char16_t* text, int32_t index);
    // The window is hidden and handed back to the rebar's parent.
    bool RemoveBand(int32_t id);
    // Lays the bands out one after the other and sets the thickness.
    void Relayout();
    int32_t GetThickness() const;

    void SetLocked(bool locked) { m_locked = locked ? 1 : 0; }
    bool IsLocked() const { return m_locked != 0; }
    bool BeginBandDrag(int32_t id);
    void EndBandDrag(POINT clientPoint);
    int32_t DraggedBand() const { return m_dragId; }

    void EnableCommand(int32_t commandId, bool enable);
    void CheckCommand(int32_t commandId, bool check);

    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    LRESULT OnCaptureChanged(const WinMessage& message) override;
    LRESULT OnSize(const WinMessage& message) override;

private:
    struct Band
    {
        Window* window;
        int32_t id;
        VokText text;
        RECT rect;
    };
    int32_t BandAt(POINT clientPoint) const;
    // Places the band windows one after the other along the edge.
    void PositionBands();
    int32_t BandThickness();

    int32_t m_edge;
    int32_t m_identifier;
    int32_t m_locked;
    int32_t m_dragId;
    DynPtrArray<Band> m_bands;
};

#endif
