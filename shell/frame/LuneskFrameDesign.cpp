// The main frame's design mode: the design-mode pane docked at the right of
// the 3D view and the design interface bound to the view and the job.
#include "shell/frame/LuneskFrame.h"

#include "shell/frame/JobViewPage.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/design/CamDesignInterface.h"
#include "views/design/DesignModePane.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

// The option word the frame gives its design editors.
constexpr int32_t FrameDesignOptions = 2128541349;

}  // namespace

bool LuneskFrame::ToggleDesignMode()
{
    JobOpenGL3DViewContainer* container =
        m_viewContainer ? dynamic_cast<JobOpenGL3DViewContainer*>(m_viewContainer->PageWindow())
                        : nullptr;
    if (!container || !container->Handle())
        return false;
    if (m_designPane && m_designPane->GetMode() != DesignModePane::ModeIdle) {
        // The pane's hot keys work only while it is docked in design mode.
        m_designPane->UnregisterHotKeys();
        m_designPane->LeaveDesignMode();
        container->SetRightDock(nullptr, 0);
        return true;
    }
    if (!m_designPane) {
        DesignModePane* pane = new DesignModePane(nullptr, uint32_t(FrameDesignOptions),
                                                  &m_designKeypads, 0);
        RECT rect = {0, 0, DesignModePane::PaneWidth, 100};
        if (!pane->CreatePane(container->Handle(), rect)) {
            delete pane;
            return false;
        }
        m_designPane = pane;
        m_designInterface =
            new CamDesignInterface(FrameDesignOptions, &m_job, container, pane, this);
        pane->SetInterface(m_designInterface);
    }
    ShowTab(Tab3DView);
    container->SetRightDock(m_designPane->Handle(), DesignModePane::PaneWidth);
    if (!m_designPane->EnterDesignMode())
        return false;
    m_designPane->RegisterHotKeys(true);
    return true;
}

void LuneskFrame::CloseDesignMode()
{
    if (m_designPane) {
        m_designPane->UnregisterHotKeys();
        m_designPane->LeaveDesignMode();
    }
    if (JobOpenGL3DViewContainer* container =
            m_viewContainer
                ? dynamic_cast<JobOpenGL3DViewContainer*>(m_viewContainer->PageWindow())
                : nullptr)
        container->SetRightDock(nullptr, 0);
    delete m_designInterface;
    m_designInterface = nullptr;
    delete m_designPane;
    m_designPane = nullptr;
}
