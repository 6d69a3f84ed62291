// Drives a system common dialog from a test: each tick of a thread timer
// runs the next action once a visible dialog of this thread holds the given
// item; a dialog still open a while after the last action is cancelled.
#ifndef VOK_GUI_TESTS_COMMONDIALOGDRIVER_H
#define VOK_GUI_TESTS_COMMONDIALOGDRIVER_H

#include <windows.h>

#include <functional>
#include <vector>

#include "gui/tests/ModalSteps.h"

class CommonDialogDriver
{
public:
    typedef std::function<void(HWND dialog)> Action;

    // Each action waits for a dialog that holds the item id.
    explicit CommonDialogDriver(std::vector<std::pair<int, Action>> actions)
        : m_actions(std::move(actions))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 30, Tick);
    }
    ~CommonDialogDriver()
    {
        KillTimer(nullptr, m_timer);
        if (s_current == this)
            s_current = nullptr;
    }
    CommonDialogDriver(const CommonDialogDriver&) = delete;
    CommonDialogDriver& operator=(const CommonDialogDriver&) = delete;

    bool AllDone() const { return m_done == m_actions.size(); }
    bool Rescued() const { return m_rescued; }

    static Action Press(int id)
    {
        return [id](HWND dialog) { ModalSteps::Click(dialog, id); };
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CommonDialogDriver* self = s_current;
        if (!self || self->m_busy)
            return;
        ++self->m_ticks;
        if (self->m_done < self->m_actions.size()) {
            HWND dialog = ModalSteps::FindDialogWithItem(self->m_actions[self->m_done].first);
            if (dialog && self->m_ticks < 300) {
                self->m_busy = true;
                self->m_actions[self->m_done++].second(dialog);
                self->m_busy = false;
                return;
            }
            if (self->m_ticks < 300)
                return;
        } else if (++self->m_idle < 60) {
            return;
        }
        HWND open = ModalSteps::FindDialogWithItem(IDCANCEL);
        if (open) {
            self->m_rescued = true;
            ModalSteps::Click(open, IDCANCEL);
        }
    }

    std::vector<std::pair<int, Action>> m_actions;
    size_t m_done = 0;
    int m_ticks = 0;
    int m_idle = 0;
    bool m_busy = false;
    bool m_rescued = false;
    UINT_PTR m_timer = 0;
    static inline CommonDialogDriver* s_current = nullptr;
};

#endif
