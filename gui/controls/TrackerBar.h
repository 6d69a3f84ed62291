// TrackerBar: the common track-bar control bound to an int, and DateTracker,
// a tracker whose positions stand for dates between a start and an end.
// Both announce a new position as VokEvtNewPosition (position, the tracker).
#ifndef VOK_GUI_CONTROLS_TRACKERBAR_H
#define VOK_GUI_CONTROLS_TRACKERBAR_H

#include <windows.h>
#include <cstdint>

#include "gui/controls/ScrollBar.h"

class TextHelper;

class TrackerBar : public Control
{
public:
    TrackerBar(DialogFrame* dialog, int32_t controlId, int32_t* variable, int32_t minimum,
               int32_t maximum);
    TrackerBar(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
               int32_t* variable, int32_t minimum, int32_t maximum);
    ~TrackerBar() override;

    int32_t Save() override;
    int32_t Load() override;

    // Binds another variable, sets the range and loads it.
    void Bind(int32_t* variable, int32_t minimum, int32_t maximum);
    // -1 without a window.
    int32_t GetPos();
    // 1, or 0 without a window.
    int32_t SetPos(int32_t position, bool redraw, bool notify);
    // Also sets the DataStore range (cleared when minimum >= maximum).
    int32_t SetRange(ScrollRange range, bool redraw);
    ScrollRange GetRange();
    int32_t SetTicFreq(int32_t frequency);

    // WM_HSCROLL or WM_VSCROLL of the tracker; returns 1.
    LRESULT OnScroll(const WinMessage& message);

    bool AddChangeHandler(const EvtHandler& handler);
    bool RemoveChangeHandler(const EvtHandler& handler);

protected:
    // Raises VokEvtNewPosition with the position.
    void NotifyChange(int32_t position);
};

class DateTracker : public TrackerBar
{
public:
    DateTracker(DialogFrame* dialog, int32_t controlId, SYSTEMTIME* date);
    DateTracker(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                SYSTEMTIME* date);
    ~DateTracker() override;

    int32_t Save() override;
    int32_t Load() override;
    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    LRESULT OnButtonUp(const WinMessage& message) override;
    void OnHoverTip(void* record) override;

    void BindDate(SYSTEMTIME* date) { m_date = date; }
    // Half the control's length gives the count of positions; equal dates
    // leave the tracker without a range.
    void SetDateRange(const SYSTEMTIME& start, const SYSTEMTIME& end);
    SYSTEMTIME PosToDate(int32_t position) const;
    int32_t DateToPos(const SYSTEMTIME& date) const;
    // The zero date outside the client area.
    SYSTEMTIME PointToDate(POINT point);
    // The date of the current position, in local time.
    SYSTEMTIME GetDate();

    int32_t Count() const { return m_count; }
    double Step() const { return m_step; }
    void SetLocal(bool local) { m_local = local ? 1 : 0; }

private:
    void InitDate(SYSTEMTIME* date);

    int32_t m_position;
    int32_t m_count;
    double m_step;
    int32_t m_local;
    SYSTEMTIME m_start;
    SYSTEMTIME m_end;
    SYSTEMTIME* m_date;
    TextHelper* m_tip;
    int32_t m_mouseUp;
    POINT m_tipPoint;
};

#endif
