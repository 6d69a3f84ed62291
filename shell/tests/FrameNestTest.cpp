// Automatic nesting from the contents page: the fittings taken off the
// service buttons develop, their rows are chosen and the item list's auto
// nest command lays their parts on new sheets of the shop's stock sizes.
#include "testing/VokTest.h"

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/VokDatabase.h"
#include "database/materials/GaugeDef.h"
#include "database/services/SystemButtonPane.h"
#include "database/services/SystemTabs.h"
#include "geometry/flat/Nest.h"
#include "geometry/flat/Part.h"
#include "geometry/flat/StoredPart.h"
#include "item/ItemStruct.h"
#include "job/batch/BatchProcess.h"
#include "job/batch/BatchRunner.h"
#include "job/jobviews/JobItemView.h"
#include "manufacture/machines/MachineInfo.h"
#include "manufacture/nesting/PartPosition.h"
#include "manufacture/sheets/SheetArchive.h"
#include "shell/frame/LuneskFrame.h"
#include "shell/tests/FrameFixture.h"

namespace {

class FrameNestTest : public FrameFixture
{
protected:
    ManualNestJob& Job() { return m_frame->Job(); }
    // Clicks the button of the service pane as the mouse does.
    void Press(int32_t index)
    {
        SystemButtonPane* pane = m_frame->ServiceTabs()->GetPane();
        const RECT r = pane->ButtonRect(index);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(pane->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(pane->Handle(), WM_LBUTTONUP, 0, at);
    }
    // Fittings off the first buttons, developed by the take-off dialog's OK.
    bool TakeOff(int32_t count)
    {
        AutoPlace(true);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t before = Job().items.Count();
            Press(i);
            if (!PumpUntil([&] { return Job().items.Count() == before + 1; }, 30000))
                return false;
        }
        AutoPlace(false);
        return true;
    }
    HWND List() { return m_frame->ItemList()->Handle(); }
    // Shows the contents page and clicks the first row, then the last with Shift.
    bool ChooseAllRows()
    {
        m_frame->ShowTab(LuneskFrame::TabItemList);
        const int32_t rows = Job().items.Count();
        if (!PumpUntil([&] { return ListView_GetItemCount(List()) == rows; }))
            return false;
        for (int32_t row : {0, rows - 1}) {
            RECT r = {};
            r.left = LVIR_LABEL;
            SendMessageW(List(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            const WPARAM keys = row == 0 ? 0 : MK_SHIFT;
            if (row != 0)
                PostMessageW(List(), WM_KEYDOWN, VK_SHIFT, 0);
            PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
            PostMessageW(List(), WM_LBUTTONUP, keys, at);
            if (row != 0)
                PostMessageW(List(), WM_KEYUP, VK_SHIFT, 0);
            PumpUntil([] { return false; }, 200);
        }
        return ListView_GetSelectedCount(List()) == static_cast<UINT>(rows);
    }
    // The item list's command, as its menu sends it; the box it brings.
    std::u16string RunItemCommand(int32_t command)
    {
        const size_t boxes = Boxes().size();
        PostMessageW(List(), WM_COMMAND, WPARAM(command), 0);
        if (!PumpUntil([&] { return Boxes().size() > boxes; }, 30000))
            return u"<no message>";
        return Boxes().back();
    }
    SheetArchive* Sheet(int32_t i) { return dynamic_cast<SheetArchive*>(Job().sheetArchives.At(i)); }
};

std::string Narrow(const std::u16string& text)
{
    return VokTestNarrow(text.c_str());
}

TEST_F(FrameNestTest, TheContentsPageNestsTheChosenFittingsOnTheShopsStockSheets)
{
    ASSERT_TRUE(StartFrame());
    ASSERT_TRUE(TakeOff(2));
    // The first went through its take-off dialog and developed; the second
    // joined the run without it and develops when it is nested.
    ASSERT_GT(Job().items.At(0)->storedParts.Count(), 0);
    ASSERT_TRUE(ChooseAllRows());
    ASSERT_EQ(0, Job().sheetArchives.Count());

    const std::u16string said = RunItemCommand(JobItemView::CmdAutoNest);
    EXPECT_NE(std::u16string::npos, said.find(u"parts nested")) << Narrow(said);
    ASSERT_GT(Job().sheetArchives.Count(), 0) << Narrow(said);
    EXPECT_TRUE(m_frame->JobChanged());
    int32_t copies = 0;
    for (int32_t i = 0; i < Job().items.Count(); ++i) {
        ItemStruct* item = Job().items.At(i);
        ASSERT_GT(item->storedParts.Count(), 0) << "item " << i << " did not develop";
        for (int32_t p = 0; p < item->storedParts.Count(); ++p)
            copies += item->storedParts.At(p)->quantity;
    }

    // Every copy lies once on a sheet of a stock size of its gauge; what the
    // machine cuts stays on the sheet, no part over another.
    VokDatabase& database = *VokDatabase::Get();
    MachineInfo* machine = database.GetMachine(0, false);
    ASSERT_NE(nullptr, machine);
    int32_t placed = 0;
    for (int32_t s = 0; s < Job().sheetArchives.Count(); ++s) {
        SheetArchive* sheet = Sheet(s);
        ASSERT_NE(nullptr, sheet);
        EXPECT_EQ("S" + std::to_string(s + 1), Narrow(std::u16string(sheet->GetName().CStr())));
        GaugeDef* gauge = database.materials.GetGauge(sheet->materialIndex, sheet->gaugeIndex);
        ASSERT_NE(nullptr, gauge);
        const Box2D plate = sheet->SheetBounds();
        bool stock = false;
        for (int32_t k = 0; k < gauge->GetSizeCount(0); ++k)
            stock = stock || (std::fabs(gauge->GetSize(k, 0).Width() - plate.Width()) < 1e-6 &&
                              std::fabs(gauge->GetSize(k, 0).Height() - plate.Height()) < 1e-6);
        EXPECT_TRUE(stock) << "sheet " << s << " is " << plate.Width() << " x " << plate.Height();
        placed += sheet->nestGroup.Positions.Count();
        ASSERT_EQ(1, sheet->BuildNest(5, machine, nullptr));
        ASSERT_NE(nullptr, sheet->builtNest);
        for (int32_t p = 0; p < sheet->builtNest->GetCount(); ++p) {
            Box2D a;
            sheet->builtNest->PartAt(p)->GetBounds(a, 0);
            EXPECT_GE(a.MinX(), plate.MinX() - 1e-6) << s << "/" << p;
            EXPECT_GE(a.MinY(), plate.MinY() - 1e-6) << s << "/" << p;
            EXPECT_LE(a.MaxX(), plate.MaxX() + 1e-6) << s << "/" << p;
            EXPECT_LE(a.MaxY(), plate.MaxY() + 1e-6) << s << "/" << p;
            for (int32_t q = 0; q < p; ++q) {
                Box2D b;
                sheet->builtNest->PartAt(q)->GetBounds(b, 0);
                EXPECT_TRUE(a.MinX() >= b.MaxX() - 1e-6 || b.MinX() >= a.MaxX() - 1e-6 ||
                            a.MinY() >= b.MaxY() - 1e-6 || b.MinY() >= a.MaxY() - 1e-6)
                    << "sheet " << s << ": parts " << q << " and " << p << " overlap";
            }
        }
        while (sheet->ReleaseBuiltNest()) {
        }
    }
    EXPECT_EQ(copies, placed);
    for (int32_t i = 0; i < Job().items.Count(); ++i)
        for (int32_t p = 0; p < Job().items.At(i)->storedParts.Count(); ++p) {
            StoredPart* part = Job().items.At(i)->storedParts.At(p);
            EXPECT_EQ(part->quantity, part->nestedCount) << i << "/" << p;
            EXPECT_EQ(0, part->GetRemaining()) << i << "/" << p;
        }

    // The item list's first batch process writes the sheets' programs
    // through the shop's plasma cutter and its plug-in into the CNC folder.
    BatchList& processes = ProgramBatchList();
    processes.SortByName();
    const int32_t writeNc = processes.FindByName(u"Write NC", false);
    ASSERT_GE(writeNc, 0);
    const std::u16string written = RunItemCommand(JobItemView::CmdProcessFirst + writeNc);
    EXPECT_NE(std::u16string::npos, written.find(u"NC programs written")) << Narrow(written);
    const std::u16string cnc = m_folder.Path(u"config/CNC/");
    std::vector<std::u16string> programs;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(reinterpret_cast<LPCWSTR>((cnc + u"*.ngc").c_str()), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do
            programs.push_back(cnc + reinterpret_cast<const char16_t*>(found.cFileName));
        while (FindNextFileW(find, &found));
        FindClose(find);
    }
    ASSERT_EQ(static_cast<size_t>(Job().sheetArchives.Count()), programs.size()) << Narrow(cnc);
    const std::string program = ReadFile(programs.front());
    EXPECT_NE(std::string::npos, program.find("G01")) << program.substr(0, 400);
    EXPECT_NE(std::string::npos, program.find("M02")) << program.substr(0, 400);
    // For the G-code interpreter of the platform (test shell_rs274).
    DeleteFileW(reinterpret_cast<LPCWSTR>(u"nested_job_sheet.ngc"));
    EXPECT_TRUE(CopyFileW(reinterpret_cast<LPCWSTR>(programs.front().c_str()),
                          reinterpret_cast<LPCWSTR>(u"nested_job_sheet.ngc"), FALSE));

    // Saved and read back, the sheets hold the same placements of the items'
    // parts, and the parts count as nested.
    const std::u16string saved = m_folder.Path(u"nested.KVJ");
    ASSERT_TRUE(Job().SaveAs(m_frame, ManualNestJob::PermitAll, saved.c_str(), 0));
    {
        ManualNestJob reread;
        ASSERT_TRUE(reread.OpenFile(nullptr, ManualNestJob::PermitAll, saved.c_str(), nullptr, 0,
                                    1, 0, 0, nullptr));
        ASSERT_EQ(Job().sheetArchives.Count(), reread.sheetArchives.Count());
        int32_t positions = 0;
        for (int32_t s = 0; s < reread.sheetArchives.Count(); ++s) {
            SheetArchive* sheet = dynamic_cast<SheetArchive*>(reread.sheetArchives.At(s));
            ASSERT_NE(nullptr, sheet);
            for (int32_t p = 0; p < sheet->nestGroup.Positions.Count(); ++p, ++positions) {
                PartPosition* at = sheet->nestGroup.Positions.At(p);
                PartPosition* was = Sheet(s)->nestGroup.Positions.At(p);
                ASSERT_NE(nullptr, at->FirstStoredPart()) << s << "/" << p;
                EXPECT_NE(nullptr, at->FirstStoredPart()->item) << s << "/" << p;
                EXPECT_NEAR(was->Position.X(), at->Position.X(), 1e-6);
                EXPECT_NEAR(was->Position.Y(), at->Position.Y(), 1e-6);
                EXPECT_DOUBLE_EQ(was->Angle, at->Angle);
            }
        }
        EXPECT_EQ(copies, positions);
        int32_t nested = 0;
        for (int32_t i = 0; i < reread.items.Count(); ++i)
            nested += reread.items.At(i)->GetPlacedPartCount();
        EXPECT_EQ(copies, nested);
    }

    // Asked again, nothing is left to nest and no sheet is added.
    const int32_t sheets = Job().sheetArchives.Count();
    const std::u16string again = RunItemCommand(JobItemView::CmdAutoNest);
    EXPECT_NE(std::u16string::npos, again.find(u"nested already")) << Narrow(again);
    EXPECT_EQ(sheets, Job().sheetArchives.Count());
}

TEST_F(FrameNestTest, WithoutPartsOrSheetSizesTheUserIsToldAndNoSheetIsMade)
{
    ASSERT_TRUE(StartFrame());
    ItemStruct* plain = new ItemStruct();
    plain->quantity = 1;
    Job().AddItem(plain, false, 0, nullptr);
    ASSERT_TRUE(ChooseAllRows());
    const std::u16string none = RunItemCommand(JobItemView::CmdAutoNest);
    EXPECT_NE(std::u16string::npos, none.find(u"no developed parts")) << Narrow(none);
    EXPECT_EQ(0, Job().sheetArchives.Count());

    // A developed fitting whose gauge lists no size, on a machine without
    // a table size, has no sheet to go on.
    ASSERT_TRUE(TakeOff(1));
    ItemStruct* item = Job().items.At(Job().items.Count() - 1);
    ASSERT_GT(item->storedParts.Count(), 0);
    VokDatabase& database = *VokDatabase::Get();
    StoredPart* first = item->storedParts.At(0);
    GaugeDef* gauge = database.materials.GetGauge(first->material, first->gauge);
    ASSERT_NE(nullptr, gauge);
    while (gauge->GetSizeCount(0) > 0)
        gauge->RemoveSize(0, 0);
    MachineInfo* machine = database.GetMachine(0, false);
    ASSERT_NE(nullptr, machine);
    machine->tableWidth = 0;
    machine->tableHeight = 0;
    machine->sheetLimitOn = 0;
    ASSERT_TRUE(ChooseAllRows());
    const std::u16string sizeless = RunItemCommand(JobItemView::CmdAutoNest);
    EXPECT_NE(std::u16string::npos, sizeless.find(u"no sheet size")) << Narrow(sizeless);
    EXPECT_EQ(0, Job().sheetArchives.Count());
    EXPECT_EQ(0, first->nestedCount);
}

} // namespace
