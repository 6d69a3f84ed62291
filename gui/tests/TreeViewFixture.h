// Test fixture of the tree view tests: a modeless dialog that hosts tree
// views made in code, with helpers for texts, points and notifications.
#ifndef VOK_GUI_TESTS_TREEVIEWFIXTURE_H
#define VOK_GUI_TESTS_TREEVIEWFIXTURE_H

#include "gui/tests/ControlFixture.h"

#include <string>
#include <vector>

#include "gui/views/TreeView.h"
#include "gui/window/StdSize.h"

const int TreeId = 300;
const int DialogTreeId = 301;
const uint32_t TreeStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                           TVS_LINESATROOT | TVS_SHOWSELALWAYS;

// Where the tree views of the tests lie in the dialog.
inline StdSize* Place()
{
    return StdSize::FromRect(RECT{4, 4, 364, 404});
}

inline std::string Narrow(const VokText& text)
{
    std::string out;
    for (const char16_t* s = text.CStr(); *s; ++s)
        out += static_cast<char>(*s);
    return out;
}

inline std::u16string Wide(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Records the tree events that reach the dialog.
struct TreeEventProbe
{
    LRESULT OnEvent(const WinMessage& message)
    {
        events.push_back(message);
        return 1;
    }
    int Count(uint32_t id) const
    {
        int n = 0;
        for (const WinMessage& m : events)
            n += m.message == id ? 1 : 0;
        return n;
    }
    std::vector<WinMessage> events;
};

class TreeViewFixture : public ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_template.Begin(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 260, 260, u"Trees");
        // A dialog item for the wrappers; the views made in code lie over it.
        m_template.Item(u"SysTreeView32", TVS_HASBUTTONS | TVS_EDITLABELS, 200, 200, 50, 50,
                        DialogTreeId, u"");
        Open();
        ShowWindow(m_dialog->Handle(), SW_SHOWNOACTIVATE);
        SetWindowPos(m_dialog->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void TearDown() override
    {
        BYTE keys[256] = {};
        SetKeyboardState(keys);
        ControlFixture::TearDown();
    }

    // Centre of the node's label, client coordinates.
    static POINT LabelPoint(TreeView& tree, TreeViewItem* item)
    {
        RECT rect = tree.GetItemRect(item, true);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // A point left of the label whose hit-test flags include the wanted one.
    static bool FindPoint(TreeView& tree, TreeViewItem* item, uint32_t wanted, POINT& point)
    {
        RECT rect = tree.GetItemRect(item, true);
        for (int x = 0; x < rect.left; ++x) {
            POINT p = {x, (rect.top + rect.bottom) / 2};
            if (tree.HitTestFlags(item, p) & wanted) {
                point = p;
                return true;
            }
        }
        return false;
    }

    static LPARAM Pack(POINT p) { return MAKELPARAM(p.x, p.y); }

    static void SetKeys(bool ctrl, bool shift)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    // A left click on the label that the control handles itself: the
    // button-up waits in the queue for its mouse tracking.
    static void PlainClick(TreeView& tree, TreeViewItem* item)
    {
        POINT p = LabelPoint(tree, item);
        PostMessageW(tree.Handle(), WM_LBUTTONUP, 0, Pack(p));
        SendMessageW(tree.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, Pack(p));
        Pump();
    }

    // Sends a tree notification to the dialog as the control would.
    LRESULT Notify(TreeView& tree, NMHDR& header, uint32_t code)
    {
        header.hwndFrom = tree.Handle();
        header.idFrom = static_cast<UINT_PTR>(tree.ControlId());
        header.code = code;
        return SendMessageW(m_dialog->Handle(), WM_NOTIFY, static_cast<WPARAM>(tree.ControlId()),
                            reinterpret_cast<LPARAM>(&header));
    }

    // Texts of the nodes in display order, children indented by two spaces.
    static std::string Outline(TreeView& tree)
    {
        VokText text;
        for (TreeViewItem* root = tree.GetRootItem(); root; root = root->GetNextSibling())
            root->AppendOutline(text, 0, true, false);
        return Narrow(text);
    }
};

#endif
