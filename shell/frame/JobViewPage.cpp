/*
 * Makes the job's 3D view container inside the frame's tab control and wraps it in an adapter,
 * through which the frame reaches it as a JobViewPage. The adapter owns the container and hands
 * the frame's calls on to it. Creation runs in a fixed order: container, sizer, window, then the
 * remembered settings, with null as the answer when the window fails.
 */
#include "shell/frame/JobViewPage.h"

#include <commctrl.h>

#include "app/Application.h"
#include "gui/window/StdSize.h"
#include "gui/window/Window.h"
#include "item/ItemStruct.h"
#include "views/container/JobOpenGL3DViewContainer.h"
#include "views/jobview/JobOpenGL3DView.h"

namespace {

// The frame's first page: the job's 3D view container.
class JobViewContainerPage : public JobViewPage
{
public:
    explicit JobViewContainerPage(JobOpenGL3DViewContainer* container) : m_container(container) {}
    ~JobViewContainerPage() override { delete m_container; }

    Window* PageWindow() override { return m_container; }
    LRESULT OnPageCommand(const WinMessage& message) override
    {
        return m_container->RunCommandId(LOWORD(message.wParam));
    }
    bool IsBusy() override { return m_container->IsBusy(); }
    void EndInteraction() override
    {
        // Cancelling is asked for only while a command waits for input; otherwise the call does
        // nothing.
        if (m_container->IsWaitingForInput())
            m_container->CancelInput();
    }
    void ResetContents(int32_t) override { m_container->ResetContents(); }
    void SaveViewState() override { m_container->SaveViewSettings(); }
    void RefreshObjects(int32_t kind, const DynPtrArray<Storable>* objects, bool) override
    {
        m_container->RefreshObjects(kind, objects);
    }
    void RefreshView() override
    {
        // The container can be without a view, and then there is nothing to repaint.
        if (JobOpenGL3DView* view = m_container->View())
            view->Repaint();
    }
    // The page takes the item: one the job did not take goes here.
    int32_t AddAndPlaceItem(ItemStruct* item, const char16_t* filePath,
                            const char16_t* secondText) override
    {
        if (m_container->AddAndPlaceItem(item, filePath, secondText))
            return 1;
        // Whatever the result, the caller has given the item away and must not use or delete it
        // afterwards.
        delete item;
        return 0;
    }
    // No cutting into runs yet: the item joins the job as a new one.
    int32_t CutInItem(ItemStruct* item, const char16_t* filePath,
                      const char16_t* secondText) override
    {
        return AddAndPlaceItem(item, filePath, secondText);
    }
    int32_t CurrentView() override { return m_container->CurrentView(); }
    int32_t DrawingStyle() override { return m_container->DrawingStyle(); }

private:
    JobOpenGL3DViewContainer* m_container;
};

} // namespace

bool IsViewContainerCommand(int32_t id)
{
    // The ids have gaps that must stay out: 6028 is accepted, while 6029, 6030, 6008 to 6013 and
    // 6038 to 6046 are not.
    return (id >= 6003 && id <= 6007) || id == 6028 || (id >= 6014 && id <= 6027) ||
           (id >= 6031 && id <= 6037) || (id >= 6047 && id <= 6051) || id == 6201;
}

JobViewPage* CreateJobViewPage(const JobViewPageSetup& setup)
{
    // The tab control needs a live window here, because the container's window is made as its
    // child and sized from its client area.
    if (!setup.tabs || !setup.tabs->Handle() || !setup.job)
        return nullptr;
    JobOpenGL3DViewContainer* container =
        new JobOpenGL3DViewContainer(setup.tabs, setup.frame, setup.job, setup.features);
    container->SetSizer(new SizeWithParent(0), false, false);
    RECT rect = {};
    ::GetClientRect(setup.tabs->Handle(), &rect);
    // FALSE turns the whole client rectangle into the display area, leaving out the strip with the
    // tabs.
    TabCtrl_AdjustRect(setup.tabs->Handle(), FALSE, &rect);
    if (!container->CreatePage(setup.tabs->Handle(), rect)) {
        // The frame works on the job alone without its view.
        delete container;
        return nullptr;
    }
    // The view's remembered settings, in the user's folder.
    Application* app = *Application::Instance();
    // With no file name, application or user folder the container gets no settings file and
    // nothing is loaded; the page is still returned.
    if (setup.layoutFile && *setup.layoutFile && app && !app->UserDataFolder().IsEmpty()) {
        VokText path = app->UserDataFolder();
        path.EnsureLast(u'/', false);
        path += setup.layoutFile;
        container->settingsFile = path;
        container->LoadViewSettings();
    }
    return new JobViewContainerPage(container);
}
