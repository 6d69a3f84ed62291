// ToolBar: the own-drawn bar of parts (buttons, texts, links, separators),
// laid out in rows, or columns when vertical, wrapping when space runs out.
// Serves as the frame's bar, as a docked or floating bar, as a child bar and
// as the drop-down bar that a button opens while the mouse is held on it.
#ifndef VOK_GUI_MENUS_TOOLBAR_H
#define VOK_GUI_MENUS_TOOLBAR_H

#include "core/DynArray.h"
#include "core/DynPtrArray.h"
#include "core/IntRect.h"
#include "gui/window/Pane.h"

class ImageList;
class OneShotTimer;
class ToolBarButton;
class ToolBarLink;
class ToolBarPart;
class ToolBarText;
class ToolTipCtrl;
class wBitmap;
class wCursor;
class wIcon;

class ToolBar : public Pane
{
public:
    // A pop-up bar, used as a drop-down bar.
    ToolBar(Window* parent, const SIZE* minimumSize);
    // The main frame's own bar.
    ToolBar(Window* frame, int32_t id, const SIZE* minimumSize);
    // A child bar placed by the caller's sizer (null: a plain one). WS_CHILD
    // is added unless the style asks for WS_POPUP.
    ToolBar(Window* parent, StdSize* sizer, uint32_t style, int32_t id = -1,
            const SIZE* minimumSize = nullptr);
    ~ToolBar() override;

    // --- Window ---
    bool Create() override;
    uint16_t RegisterWindowClass() override;
    void OnSysColorChange() override;
    LRESULT OnSize(const WinMessage& message) override;
    LRESULT OnPaint(const WinMessage& message) override;
    // With a customise command, a one-entry menu that sends it.
    LRESULT OnContextMenu(const WinMessage& message) override;
    LRESULT OnCaptureChanged(const WinMessage& message) override;
    LRESULT OnMessage(const WinMessage& message) override;
    void OnFocusDefault() override;
    Window* NextChild(Window* child, bool wrap) override;
    Window* PrevChild(Window* child, bool wrap) override;
    // The size the layout needs within the available size, measuring only.
    SIZE FitDockSize(SIZE available) override;
    // The size the layout needs within the main frame's client area for the
    // dock code, measuring only.
    SIZE DefaultSpacing(int32_t dockSide) const override;
    bool GetTipText(VokText& text, POINT clientPoint) override;
    void DrawBackground() override;
    // Non-zero for commands a derived bar carries out itself.
    virtual int32_t PreviewCommand(int32_t) { return 0; }

    // --- Showing ---
    // Fits an edge sizer, makes the tool tip and shows the bar.
    void Realize();
    // Hides the bar and releases a mouse capture it holds (docking).
    void Unrealize();
    int32_t GetNaturalThickness();
    Window* SetCommandTarget(Window* target);
    Window* GetCommandTarget() const { return m_target; }
    int32_t SetCustomizeCommand(int32_t id);
    int32_t SetWrap(int32_t wrap);
    int32_t SetAutoLayout(int32_t autoLayout);
    void SetGradient(int32_t gradient);
    SIZE GetExtentSize() const { return SIZE{ m_extent.Width(), m_extent.Height() }; }
    int32_t GetDockCode() const { return m_dockSide; }
    bool IsVertical() const { return (m_dockSide & 0x80) != 0; }
    int32_t GetId() const { return m_id; }
    bool IsFrameBar() const { return m_frameBar != 0; }

    // --- Parts ---
    ToolBarButton* AddButton(int32_t commandId, int32_t imageIndex, const char16_t* caption,
                             int32_t checked = 0, int32_t textPlacement = 0,
                             ToolBar* popupBar = nullptr, int32_t popupCommandId = -1,
                             const char16_t* tipText = nullptr);
    ToolBarButton* AddPopupButton(int32_t commandId, ToolBar* popupBar, int32_t popupCommandId);
    // A negative width measures the caption.
    ToolBarText* AddText(const char16_t* caption, int32_t width, int32_t alignment);
    ToolBarPart* AddSeparator(bool skipWhenLast);
    ToolBarLink* AddLink(int32_t commandId, const char16_t* caption, const char16_t* secondText);
    // Takes the part; a negative or too large index appends.
    ToolBarPart* InsertPart(ToolBarPart* part, int32_t index, bool relayout);
    void RemovePart(int32_t index, bool relayout);
    void RemoveAll(const SIZE* minimumSize);
    int32_t PartCount() const { return m_parts.Count(); }
    ToolBarPart* GetPart(int32_t index) const;
    int32_t IndexOfCommand(int32_t commandId) const;
    ToolBarPart* FindCommand(int32_t commandId) const;
    // The first part with a command of 0 or more under the point, -1 for none.
    int32_t HitTest(POINT point) const;
    IntRect GetPartRect(int32_t index) const;
    void SetPartText(int32_t index, const char16_t* text);
    void SetPartImage(int32_t index, int32_t imageIndex);
    void ResizePart(int32_t index, int32_t newSize);
    void SetScrollOffset(int32_t offset);
    int32_t FindNeighbour(int32_t index, int32_t dx, int32_t dy) const;
    SIZE GetMinimumPartSize() const { return m_minimumSize; }
    int32_t LineCount() const { return m_lineExtents.Count(); }
    int32_t LineExtent(int32_t i) const
    {
        return const_cast<DynArray<int32_t>&>(m_lineExtents).At(i);
    }

    // --- Image list ---
    void SetImageList(ImageList* list, bool owned);
    ImageList* GetImageList() const { return m_imageList; }
    int32_t GetImageCount() const;
    SIZE GetImageSize() const;
    int32_t UseApplicationImageList();
    int32_t AddStandardImages();
    int32_t AddImageStrip(wBitmap* bitmap, int32_t count, uint32_t maskColour);
    int32_t AddImage(wBitmap* bitmap, uint32_t flags, uint32_t maskColour);
    int32_t AddIcon(wIcon* icon, bool deleteIcon);
    void DrawImage(const IntPoint& point, int32_t imageIndex, bool enabled);

    // --- Layout ---
    // Places the parts within the available size (null: the client area);
    // measuring only leaves every part where it is.
    IntRect Layout(IntRect& extent, const SIZE* available, bool measureOnly);
    int32_t RecalcLayout();
    void Relayout(bool repaint);
    SIZE GetButtonMargins();

    // --- Commands ---
    LRESULT SendCommand(int32_t commandId);
    LRESULT SendPartCommand(ToolBarPart* part);
    void EnableCommand(int32_t commandId, int32_t enable);
    void CheckCommand(int32_t commandId, int32_t check);
    void EnableAll();
    void DisableAll();

    // --- Drop-down bars ---
    void HidePopup();
    void ShowAsPopup(ToolBarButton* button);
    void Close();
    // Handlers of the closing notification, VokMsgToolBarClosed (bar id, 0).
    bool AddClosedHandler(const EvtHandler& handler);
    bool RemoveClosedHandler(const EvtHandler& handler);
    // The button whose drop-down bar is the given one adopts its part.
    int32_t AdoptFromPopup(ToolBar* popupBar, int32_t commandId);
    bool IsClosed() const { return m_closed != 0; }
    bool IsDropDown() const { return m_popupOwner != nullptr; }
    ToolBarButton* GetPopupOwner() const { return m_popupOwner; }
    void SetPopupOrientation(int32_t code);
    void SetPopupPerpendicular();
    int32_t GetPopupOrientation(int32_t openingCode) const;
    OneShotTimer* GetPopupTimer() const { return m_popupTimer; }

    // --- Mouse ---
    int32_t HotTrack(POINT point, int32_t down);
    static int32_t DoPopup(void* bar);
    void Capture();
    void Release();
    void SetCursorIndex(int32_t index);
    int32_t GetCursorIndex() const { return m_cursorIndex; }
    int32_t GetHotIndex() const { return m_hotIndex; }
    bool IsTracking() const { return m_tracking != 0; }
    ToolTipCtrl* GetToolTip() const { return m_toolTip; }

private:
    void Initialise(int32_t id, const SIZE* minimumSize);
    IntRect LayoutParts(IntRect& extent, SIZE available, bool measureOnly, bool vertical);
    SIZE MeasureCaption(const char16_t* caption);
    ToolBarPart* Append(ToolBarPart* part, bool invalidateLayout);
    void RepaintHot();
    static void ResetOwnerButton(ToolBarButton* owner);
    void PopTip(const WinMessage& message);
    LRESULT OnLeftDown(const WinMessage& message, POINT point);
    LRESULT OnLeftUp(POINT point);
    void ClosePopupFromOwner();

    DynPtrArray<ToolBarPart> m_parts;
    DynArray<int32_t> m_lineExtents;
    DynPtrArray<wCursor> m_cursors;
    int32_t m_cursorIndex;
    OneShotTimer* m_popupTimer;
    int32_t m_popupPerpendicular;
    int32_t m_popupOrientation;
    int32_t m_fancy;
    int32_t m_wrap;
    int32_t m_gradient;
    Window* m_target;
    ToolTipCtrl* m_toolTip;
    int32_t m_layoutValid;
    int32_t m_tracking;
    int32_t m_closed;
    int32_t m_frameBar;
    int32_t m_autoLayout;
    POINT m_lastTipPoint;
    int32_t m_hotIndex;
    int32_t m_scrollOffset;
    int32_t m_focusIndex;
    int32_t m_popupIndex;
    IntRect m_extent;
    int32_t m_customizeCommand;
    ToolBarButton* m_popupOwner;
    int32_t m_ownsImageList;
    ImageList* m_imageList;
    int32_t m_captured;
    int32_t m_id;
    SIZE m_minimumSize;
};

#endif
