/*
 * Runs the real job browser dialog over job files on disk and works it with window messages. The
 * fixture makes a projects folder with one job folder in it, and WriteJob saves sample jobs there.
 * A test builds the browser, gives ModalSteps a list of steps and then calls Run, which does not
 * return until the dialog closes. The steps run meanwhile and store what they see in local
 * variables, and the expectations are checked after Run. Texts come from a small table that stands
 * in for the program's own while a test runs.
 */
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/ByteBuffer.h"
#include "core/UiText.h"
#include "gui/draw/ImageCodecs.h"
#include "gui/tests/ModalSteps.h"
#include "job/browser/JobBrowser.h"
#include "job/browser/JobBrowserView.h"
#include "job/browser/JobKinds.h"
#include "job/document/JobClasses.h"
#include "job/document/ManualNestJob.h"
#include "job/tests/JobArchiveFixture.h"
#include "job/tests/JobTestSupport.h"
#include "persist/FileLock.h"
#include "testing/patternbench/PatternBench.h"

namespace {

// The window's client area as the screen shows it, into a PNG in the
// current folder (the build folder of the tests).
bool WriteWindowPicture(HWND window, const char* fileName)
{
    RECT client;
    GetClientRect(window, &client);
    // The client rectangle starts at 0, 0, so right and bottom are its width and height. An empty
    // area is refused before any drawing object exists, leaving nothing to release.
    const int32_t w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return false;
    // Paints the window and its children at once. Without it, paint messages still waiting in the
    // queue would leave old pixels for the copy.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes a top-down bitmap, so the first row in memory is the top of the
    // picture, as the row loop below takes it.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch; they must be carried out before the bits are
    // read directly from memory.
    GdiFlush();
    // Bitmap rows are padded to a multiple of four bytes, while the buffer for the encoder is
    // packed. A width of 101 has 303 bytes of pixels and a stride of 304, so the rows are copied
    // one at a time.
    const int32_t stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 3);
    for (int32_t y = 0; y < h; ++y)
        memcpy(&rows[size_t(y) * size_t(w) * 3], static_cast<uint8_t*>(bits) + size_t(y) * stride,
               size_t(w) * 3);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first. The context that was created is deleted; the one borrowed from the window is
    // released.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    ByteBuffer png;
    if (!EncodePngImage(rows.data(), nullptr, nullptr, 0, w, h, png))
        return false;
    FILE* f = fopen(fileName, "wb");
    if (!f)
        return false;
    const bool written = fwrite(png.At(0), 1, png.Size(), f) == png.Size();
    // The file is closed whether or not the write succeeded, and a failing close counts as
    // failure, since buffered bytes may reach the disk only then.
    return fclose(f) == 0 && written;
}

// A click of the left button at a point of the window's client area.
void PostClick(HWND window, POINT at)
{
    // The messages are posted, not sent: the call returns at once and the click takes effect when
    // the dialog's message loop gets to it. A step that looks at the result must therefore be a
    // later one.
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void PostKey(HWND window, UINT key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat count
    // of one, as in the key-down message.
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// The dictionary texts the browser shows, as the program's text file has them.
const char16_t* JobBrowserTestText(int32_t id)
{
    // An id that is not in the table gives an empty text, never null.
    switch (id) {
    case 47: return u"OK";
    case 48: return u"Cancel";
    case 866: return u"Customer";
    case 1083: return u"Project";
    case 1177: return u"Job";
    case 1194: return u"Date";
    case 1205: return u"Reference";
    case 1989: return u"Job Name";
    case 2954: return u"Archive Job";
    case 2955: return u"All Jobs";
    case 4390: return u"Job Template";
    case 6957: return u"QBJ Job";
    case 4793: return u"VNJ Job";
    case 8750: return u"Job Browser";
    default: return u"";
    }
}

class JobBrowserTest : public JobTestEnvironment
{
protected:
    void SetUp() override
    {
        JobTestEnvironment::SetUp();
        InstallPatternBench();
        RegisterJobClasses();
        RegisterTestNestClasses();
        m_database = new BenchDatabase(false);
        m_database->Database().SetArchived(false);
        m_app = new Application(GetModuleHandleW(nullptr), nullptr);
        m_oldTexts = SetUiTextSource(&JobBrowserTestText);
        m_projects = m_folder + u"Projects/";
        m_jobs = m_projects + u"Hospital/";
        // The outer folder is made first, because CreateDirectoryW creates just the last level of
        // a path.
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_projects.c_str()), nullptr);
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(m_jobs.c_str()), nullptr);
    }
    void TearDown() override
    {
        // The earlier source goes back so that the table of this test does not stay in force after
        // it. The application is then deleted before the database, the reverse of SetUp.
        SetUiTextSource(m_oldTexts);
        delete m_app;
        delete m_database;
        JobTestEnvironment::TearDown();
    }

    // Returns the full path of the saved job. A failed save is reported as a failed expectation,
    // but the path is still returned. The dates differ only in the day of March 2026.
    std::u16string WriteJob(const char16_t* file, const char16_t* reference,
                            const char16_t* customer, int day)
    {
        ManualNestJob job;
        FillSampleJob(job, 0);
        const std::u16string path = m_jobs + file;
        job.SetFileName(path.c_str());
        job.info.reference = reference;
        job.info.customerAddress.texts[0] = customer;
        job.info.date.Year(2026);
        job.info.date.Month(3);
        job.info.date.Day(day);
        EXPECT_TRUE(job.Save(nullptr, path.c_str(), 0, -1));
        return path;
    }

    // The texts are gathered in the order the rows are shown, so comparing the whole list checks
    // the sort order along with the content.
    std::vector<std::string> ColumnTexts(JobBrowserView* view, int32_t column)
    {
        std::vector<std::string> texts;
        for (int32_t row = 0; row < view->GetItemCount(); ++row)
            texts.push_back(VokTestNarrow(view->GetItemText(row, column).CStr()));
        return texts;
    }

    BenchDatabase* m_database = nullptr;
    Application* m_app = nullptr;
    UiTextSource m_oldTexts = nullptr;
    std::u16string m_projects;
    std::u16string m_jobs;
};

} // namespace

TEST_F(JobBrowserTest, ListsSortsByAColumnAndOpensTheChosenJob)
{
    // The references run R3, R1, R2 against the names, so sorting by reference gives Bravo,
    // Charlie, Alpha, which is neither the name order nor its reverse. Notes.txt has none of the
    // listed extensions and must not show up.
    WriteJob(u"Alpha.KVJ", u"R3", u"Carter", 12);
    const std::u16string bravo = WriteJob(u"Bravo.KVJ", u"R1", u"Adams", 14);
    const std::u16string charlie = WriteJob(u"Charlie.KVJ", u"R2", u"Brown", 9);
    WriteFile(m_jobs + u"Notes.txt", "not a job");
    // Bravo is open elsewhere: its row shows the locked image.
    VokFile* lock = CreateLockFile(bravo.c_str(), nullptr, u".KLK", u"them");
    ASSERT_NE(nullptr, lock);

    JobBrowser browser(nullptr, m_jobs.c_str(), JobFlagJobs, m_projects.c_str());
    std::vector<std::string> names, references, customers, byReference;
    int32_t filters = 0, filterIndex = -1, bravoImage = -1;
    bool picture = false;
    HWND list = nullptr;
    // The steps capture the variables above by reference and run inside Run, so those variables
    // must be declared before and outlive it.
    ModalSteps steps({
        [&] {
            list = browser.View()->Handle();
            filters = int32_t(SendMessageW(GetDlgItem(browser.Handle(), JobBrowser::IdFilter),
                                           CB_GETCOUNT, 0, 0));
            filterIndex = browser.FilterIndex();
            names = ColumnTexts(browser.View(), JobBrowserView::ColumnName);
            references = ColumnTexts(browser.View(), JobBrowserView::ColumnReference);
            customers = ColumnTexts(browser.View(), JobBrowserView::ColumnCustomer);
            // The row is looked up by its path, so the check does not depend on where Bravo stands
            // in the list.
            for (int32_t row = 0; row < browser.View()->GetItemCount(); ++row)
                if (browser.View()->RowPath(row).EqualsNoCase(bravo.c_str()))
                    bravoImage = browser.View()->GetItem(row)->image;
            // The user clicks the reference column's header.
            HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
            RECT r = {};
            // The rectangle is in the header's own client coordinates, so its middle can be used
            // for a click on the header as it is.
            SendMessageW(header, HDM_GETITEMRECT, JobBrowserView::ColumnReference,
                         reinterpret_cast<LPARAM>(&r));
            PostClick(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        },
        [&] {
            // The click posted in the step before has been handled by now, so the names come out
            // in the order of their references.
            byReference = ColumnTexts(browser.View(), JobBrowserView::ColumnName);
            picture = WriteWindowPicture(browser.Handle(), "job_browser.png");
            // The chosen row moved with the sort: Home, then down to the
            // second row (R2, Charlie), and Enter opens it.
            SetFocus(list);
            PostKey(list, VK_HOME);
        },
        [&] { PostKey(list, VK_DOWN); },
        [&] { PostKey(list, VK_RETURN); },
        [&] {},
    }, 150);
    browser.Run(true);
    // Held until the dialog has closed, so that Bravo counts as open for as long as the list is on
    // show.
    ReleaseLockFile(lock);

    EXPECT_EQ(4, filters);      // three kinds and all of them
    EXPECT_EQ(3, filterIndex);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Bravo", "Charlie"}), names);
    EXPECT_EQ((std::vector<std::string>{"R3", "R1", "R2"}), references);
    EXPECT_EQ((std::vector<std::string>{"Carter", "Adams", "Brown"}), customers);
    EXPECT_EQ(5, bravoImage);
    EXPECT_EQ((std::vector<std::string>{"Bravo", "Charlie", "Alpha"}), byReference);
    EXPECT_TRUE(picture);
    EXPECT_FALSE(steps.Rescued());
    ASSERT_TRUE(browser.IsAccepted());
    EXPECT_EQ(VokTestNarrow(charlie.c_str()), VokTestNarrow(browser.ResultPath().CStr()));
}

TEST_F(JobBrowserTest, FilterFolderAndChoiceRules)
{
    WriteJob(u"Alpha.KVJ", u"R3", u"Carter", 12);
    WriteJob(u"Bravo.KVJ", u"R1", u"Adams", 14);
    // With two jobs and one template in the folder, the filters should list 3 files for all kinds,
    // 2 for jobs and 1 for templates.
    WriteFile(m_jobs + u"Template.JOT", "not readable");

    // A folder outside the projects folder gives the projects folder.
    JobBrowser outside(nullptr, m_folder.c_str(), JobFlagJobs, m_projects.c_str());
    EXPECT_EQ(VokTestNarrow(m_projects.c_str()), VokTestNarrow(outside.CurrentFolder().CStr()));
    // This path begins with the projects folder but climbs out of it through the dots, so
    // comparing the beginning of the text alone would let it pass.
    JobBrowser escaping(nullptr, (m_projects + u"../").c_str(), JobFlagJobs, m_projects.c_str());
    EXPECT_EQ(VokTestNarrow(m_projects.c_str()), VokTestNarrow(escaping.CurrentFolder().CStr()));
    JobBrowser lean(nullptr, m_jobs.c_str(), JobFlagLean, m_projects.c_str());
    // A browser for one kind has one filter and no extra entry for all kinds, unlike the four
    // entries of the plain job browser.
    EXPECT_EQ(1, lean.FilterCount());
    EXPECT_EQ(0, lean.FilterIndex());
    EXPECT_TRUE(lean.LeanOnly());

    JobBrowser browser(nullptr, m_jobs.c_str(), JobFlagJobs, m_projects.c_str());
    // The starting values differ from the expected ones, so a step that did not run shows up as a
    // failure.
    int32_t all = 0, jobsOnly = 0, templates = 0, afterTwo = -1;
    bool openAfterTwo = false;
    std::string templateName;
    ModalSteps steps({
        [&] {
            all = browser.View()->GetItemCount();
            browser.SelectFilter(0);
            jobsOnly = browser.View()->GetItemCount();
            // The user picks the template entry of the combo.
            HWND combo = GetDlgItem(browser.Handle(), JobBrowser::IdFilter);
            // Setting the selection by message does not notify the parent window, so the change
            // notice a user's choice would cause is sent by hand.
            SendMessageW(combo, CB_SETCURSEL, 2, 0);
            SendMessageW(browser.Handle(), WM_COMMAND, MAKEWPARAM(JobBrowser::IdFilter, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
            templates = browser.View()->GetItemCount();
            templateName = VokTestNarrow(browser.View()->GetItemText(0, 0).CStr());
            browser.SelectFilter(3);
            // Two rows chosen: OK beeps and the dialog stays.
            ListView_SetItemState(browser.View()->Handle(), -1, LVIS_SELECTED, LVIS_SELECTED);
            // Row index -1 applies the state to every row, and the last filter lists all three
            // files, so the count is 3.
            afterTwo = browser.View()->GetSelectedCount();
            ModalSteps::Click(browser.Handle(), IDOK);
        },
        [&] {
            // Read in a later step, once the click on OK has had its effect. Cancel then ends the
            // dialog and lets Run return.
            openAfterTwo = IsWindowVisible(browser.Handle()) != 0;
            ModalSteps::Click(browser.Handle(), IDCANCEL);
        },
    }, 100);
    browser.Run(true);
    EXPECT_EQ(3, all);
    EXPECT_EQ(2, jobsOnly);
    EXPECT_EQ(1, templates);
    // A file that does not read is listed under its file name.
    EXPECT_EQ("Template.JOT", templateName);
    EXPECT_EQ(3, afterTwo);
    EXPECT_TRUE(openAfterTwo);
    EXPECT_FALSE(browser.IsAccepted());
    EXPECT_TRUE(browser.ResultPath().IsEmpty());
}
