// AppFrame: a top-level frame window with a window class of its own, a menu
// bar, a recent-file list and notification-area icons. The first frame
// constructed becomes the Application's main frame.
#ifndef VOK_GUI_APPFRAME_H
#define VOK_GUI_APPFRAME_H

#include "gui/window/Window.h"

class Menu;
class StdSize;
class wIcon;

class AppFrame : public Window
{
public:
    // A top-level frame, created at once.
    explicit AppFrame(const char16_t* caption, StdSize* layout = nullptr,
                      uint32_t style = WS_OVERLAPPEDWINDOW);
    // A frame whose window the derived class creates; it becomes the main
    // frame only with mayBecomeMain and when there is none yet.
    AppFrame(Window* parent, StdSize* layout, uint32_t style, const char16_t* caption,
             bool mayBecomeMain);
    ~AppFrame() override;

    bool Create() override;
    LRESULT OnMessage(const WinMessage& message) override;

    // Registers the frame's class unless the module has it; the atom, or
    // non-zero when it existed; 0 on failure.
    virtual uint16_t RegisterWindowClass();
    // Mouse notifications of the frame's notification-area icons; non-zero
    // means handled.
    virtual LRESULT OnNotifyIcon(int32_t id, const WinMessage& mouse);
    virtual LRESULT OnNotifyIconMenu(int32_t id, const WinMessage& mouse);
    virtual LRESULT OnNotifyIconDoubleClick(int32_t id);

    // --- Menu bar and command states ---
    Menu* GetMenu() const { return m_menu; }
    // The frame owns the menu; creates the docking site when missing.
    bool SetMenu(Menu* menu, bool deletePrevious);
    bool AddMenuOpenHandler(const EvtHandler& handler);
    // To the menu bar, then to the tool bars, rebars and floating bars among
    // the children (one level into spacers).
    void EnableCommand(int32_t commandId, bool enable);
    void CheckCommand(int32_t commandId, bool check);

    // --- Recent files: most recent first, '/' as separator ---
    void AddRecentFile(const char16_t* path);
    void RemoveRecentFile(const char16_t* path);
    // False when no entry equals the old path (case ignored).
    bool RenameRecentFile(const char16_t* oldPath, const char16_t* newPath);
    int32_t GetRecentFileCount() const { return m_recentFiles.Count(); }
    // The entry, or an empty text for an index outside the list.
    const VokText& GetRecentFile(int32_t index) const;
    int32_t GetRecentFileLimit() const { return m_recentLimit; }
    // Entries beyond a smaller limit are dropped at the next addition.
    void SetRecentFileLimit(int32_t limit) { m_recentLimit = limit > 0 ? limit : 1; }

    // --- Notification-area icons (0 at once without a window) ---
    // With deleteIcon the wIcon object is deleted afterwards.
    int32_t AddNotifyIcon(int32_t id, wIcon* icon, const char16_t* tip, bool deleteIcon);
    int32_t ModifyNotifyIcon(int32_t id, wIcon* icon, const char16_t* tip, bool deleteIcon);
    int32_t SetNotifyIconTip(int32_t id, const char16_t* tip);
    int32_t RemoveNotifyIcon(int32_t id);
    // Returns how many were removed.
    int32_t RemoveAllNotifyIcons();
    int32_t GetNotifyIconCount() const { return m_notifyIcons.Count(); }
    int32_t GetNotifyIconId(int32_t index) const;
    // The handler of VokMsgNotifyIcon (icon id, mouse message).
    LRESULT NotifyIconHandler(const WinMessage& message);

private:
    void InitialiseFrame(const char16_t* caption, bool mayBecomeMain);
    static void ApplyToBars(Window* child, int32_t commandId, bool state, bool check);

    Menu* m_menu;
    DynPtrArray<int32_t> m_notifyIcons;
    DynPtrArray<VokText> m_recentFiles;
    int32_t m_recentLimit;
};

#endif
