// LinkButton: an owner-drawn button that looks like a hyperlink (underlined
// caption lit under the mouse, hand cursor, target as tool tip) and opens its
// ExtFileLink through the shell, preferring a copy in the link cache.
#ifndef VOK_GUI_CONTROLS_LINKBUTTON_H
#define VOK_GUI_CONTROLS_LINKBUTTON_H

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "gui/controls/Button.h"

class ExtFileLink;
class wCursor;

// The shell call that opens a target; tests put a double in its place.
typedef BOOL (*LinkShellExecute)(SHELLEXECUTEINFOW* info);

class LinkButton : public Button
{
public:
    // Own window; the link (may be null) is copied.
    LinkButton(Window* parent, StdSize* layout, uint32_t style, const char16_t* text,
               int32_t controlId, const ExtFileLink* link);
    // Dialog item; the link (may be null) is copied.
    LinkButton(DialogFrame* dialog, int32_t controlId, const ExtFileLink* link);
    ~LinkButton() override;

    LRESULT OnMouseMove(const WinMessage& message) override;
    LRESULT OnButtonDown(const WinMessage& message) override;
    // Button-up and double-click messages are consumed.
    LRESULT OnButtonUp(const WinMessage&) override { return 1; }
    LRESULT OnCommand(const WinMessage& message) override;
    bool GetTipText(VokText& text, POINT clientPoint) override;
    LRESULT DrawItem(const WinMessage& message) override;

    void SetHot(bool hot);
    bool IsHot() const { return m_hot != 0; }
    // True when the enabled button's caption text lies under the point.
    bool HitText(POINT point);
    const ExtFileLink* GetLink() const { return m_link; }

    // Opens the link: the cached copy (waiting for the program it starts)
    // when one exists, else the link's target. False when nothing was opened.
    bool OpenLink();

    // The cache folder recorded for a link folder under COMMON\LINKCACHE;
    // empty when none.
    static VokText CacheFolderFor(const VokText& linkFolder);
    // The full path of the file name inside the cache folder; empty when the
    // name is no plain file name or the path would leave the folder.
    static VokText CachedCopyPath(const VokText& cacheFolder, const VokText& fileName);
    // Whether the shell may be given the target: a path, or an address of
    // the schemes http, https, ftp, mailto and file, without quotes, control
    // characters or anything the shell would take as parameters.
    static bool IsSafeTarget(const VokText& target);
    // Opens the target with the verb "open" and no parameters; with wait,
    // returns when the started program has ended.
    static bool OpenTarget(Window* window, const VokText& target, bool wait);
    // Replaces the shell call; null restores ShellExecuteExW. Returns the
    // previous one.
    static LinkShellExecute SetShellExecute(LinkShellExecute call);

private:
    void InitLink(const ExtFileLink* link, uint32_t style);
    // 0 left, 1 right, 2 centre, from the style's alignment bits.
    int32_t Alignment();

    wCursor* m_linkCursor;
    int32_t m_hot;
    ExtFileLink* m_link;
};

#endif
