// Drives a modal loop from a test: each tick of a thread timer runs the next
// step while the system's modal loop waits. A step that ends the dialog
// stops the walk; steps left over count as not run.
#ifndef VOK_GUI_TESTS_MODALSTEPS_H
#define VOK_GUI_TESTS_MODALSTEPS_H

#include <windows.h>

#include <functional>
#include <vector>

class ModalSteps
{
public:
    explicit ModalSteps(std::vector<std::function<void()>> steps, UINT period = 25)
        : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, period, Tick);
    }
    ~ModalSteps()
    {
        KillTimer(nullptr, m_timer);
        if (s_current == this)
            s_current = nullptr;
    }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    size_t Done() const { return m_done; }
    bool AllDone() const { return m_done == m_steps.size(); }
    // True when a dialog had to be ended because the steps did not end it.
    bool Rescued() const { return m_rescued; }
    // No step runs before ready() holds: a tick can come while the dialog is
    // still being made (its making may run messages of its own).
    void WaitFor(std::function<bool()> ready) { m_ready = std::move(ready); }

    // The visible top-level window of this thread that holds the item.
    static HWND FindDialogWithItem(int id)
    {
        Search search = {id, nullptr};
        EnumThreadWindows(GetCurrentThreadId(), SearchOne, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // A click of the item as the button sends it.
    static void Click(HWND dialog, int id)
    {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

private:
    struct Search
    {
        int id;
        HWND found;
    };

    static BOOL CALLBACK SearchOne(HWND window, LPARAM p)
    {
        Search* s = reinterpret_cast<Search*>(p);
        if (IsWindowVisible(window) && GetDlgItem(window, s->id)) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK EndOne(HWND window, LPARAM)
    {
        WCHAR name[64] = {};
        GetClassNameW(window, name, 63);
        if (IsWindowVisible(window) &&
            (lstrcmpiW(name, reinterpret_cast<const WCHAR*>(u"#32770")) == 0 ||
             lstrcmpiW(name, reinterpret_cast<const WCHAR*>(u"VokDialogFrame")) == 0))
            EndDialog(window, -2);
        return TRUE;
    }

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ModalSteps* self = s_current;
        if (!self || self->m_busy)
            return;
        if (self->m_done == 0 && self->m_ready && !self->m_ready())
            return;
        if (self->m_done >= self->m_steps.size()) {
            // A dialog still open well after the last step would hang the
            // test: end it.
            if (++self->m_idleTicks == 40) {
                self->m_rescued = true;
                EnumThreadWindows(GetCurrentThreadId(), EndOne, 0);
            }
            return;
        }
        self->m_busy = true;
        size_t index = self->m_done++;
        self->m_steps[index]();
        self->m_busy = false;
    }

    std::vector<std::function<void()>> m_steps;
    std::function<bool()> m_ready;
    size_t m_done = 0;
    bool m_busy = false;
    bool m_rescued = false;
    int m_idleTicks = 0;
    UINT_PTR m_timer = 0;
    static inline ModalSteps* s_current = nullptr;
};

#endif
