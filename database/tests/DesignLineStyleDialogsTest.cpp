/*
 * Drives the two style dialogs through their real window controls and checks what reaches the
 * style. Each dialog gets a list of steps before Run, because Run returns only when the dialog has
 * closed; the steps type, click and store what they see in local variables, which are checked
 * afterwards. A smaller test covers the splitting of typed text into button codes, which the
 * terminal dialog's lists rely on. The application object is created before the database and
 * dialogs and deleted after them.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "database/services/BtnCodeEditor.h"
#include "database/services/DesignLineStyles.h"
#include "database/services/SetupDropIntoFallStyleDef.h"
#include "database/services/SetupTerminalDef.h"
#include "database/tests/DatabaseTestSupport.h"
#include "gui/tests/ModalSteps.h"

namespace {

// The limit of 511 includes the closing zero, so at most 510 characters come back. A control that
// does not exist reads as empty text.
std::u16string StyleDlgItemText(HWND dialog, int id)
{
    WCHAR text[512] = {};
    GetWindowTextW(GetDlgItem(dialog, id), text, 511);
    return reinterpret_cast<const char16_t*>(text);
}

void StyleDlgSetText(HWND dialog, int id, const char16_t* text)
{
    SetWindowTextW(GetDlgItem(dialog, id), reinterpret_cast<const WCHAR*>(text));
}

bool StyleDlgEnabled(HWND dialog, int id)
{
    // A control that does not exist also reads as disabled, so the ids passed in must belong to
    // the dialog.
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

// Copies the codes into plain strings, so that a test can compare a whole list, order included, in
// one check. The cast is there to call At on a constant list.
std::vector<std::u16string> StyleDlgCodes(const DynPtrArray<VokText>& list)
{
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(Text(*const_cast<DynPtrArray<VokText>&>(list).At(i)));
    return out;
}

void StyleDlgFillCodes(DynPtrArray<VokText>& list, std::initializer_list<const char16_t*> codes)
{
    // Index -1 appends, which keeps the codes in the order given.
    for (const char16_t* c : codes)
        list.InsertAt(new VokText(c), -1);
}

} // namespace

TEST(BtnCodeEditorTest, SplitsAtLineFeedsAndCommasIntoTrimmedCodes)
{
    struct Case { const char16_t* text; std::vector<std::u16string> codes; };
    // The second case splits into "First", " Second ", two empty pieces and "Third"; trimming and
    // dropping the empty ones leaves three codes. Trimming also removes the carriage return in
    // "A\r\nB", so Windows line ends need no case of their own.
    const Case cases[] = {
        {u"Bend\nOffsetTee", {u"Bend", u"OffsetTee"}},
        {u"First, Second ,,\nThird", {u"First", u"Second", u"Third"}},
        {u",\n\tTee \t\n\n", {u"Tee"}},
        {u"A\r\nB", {u"A", u"B"}},
        {u"A, ,B", {u"A", u"B"}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        DynPtrArray<VokText> codes(true);
        BtnCodeEditor::SplitCodes(VokText(c.text), codes);
        EXPECT_EQ(c.codes, StyleDlgCodes(codes)) << VokTestNarrow(c.text);
    }
    // The built-in codes skip the plain inline kind and the unnamed one.
    const std::vector<std::pair<int32_t, std::u16string>> builtIn = {
        {0, u"Bend"}, {5, u"Source"}, {6, u"RedInline"}, {17, u"Offset4Way"},
        {18, u"DropIntoFall"}};
    for (const auto& [index, name] : builtIn) {
        ASSERT_NE(nullptr, BtnCodeEditor::BuiltInCode(index)) << index;
        EXPECT_EQ(name, std::u16string(BtnCodeEditor::BuiltInCode(index))) << index;
    }
    // Valid indexes run from 0 to 18, and both neighbours of that range give null.
    EXPECT_EQ(nullptr, BtnCodeEditor::BuiltInCode(19));
    EXPECT_EQ(nullptr, BtnCodeEditor::BuiltInCode(-1));
}

TEST(DesignLineStyleDialogsTest, DropIntoFallDialogRefusesAnAngleOutOfRange)
{
    // The inner block makes the dialogs, the style and the database go away before the application
    // is deleted.
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        InstalledDatabase db;
        DropIntoFallStyleDef style;
        style.name = u"Steep";
        style.entryAngle = 30;
        DynPtrArray<VokText> names(true);
        StyleDlgFillCodes(names, {u"Tee A", u"Tee B"});

        // Cancel after editing leaves the style as it was.
        {
            SetupDropIntoFallStyleDef dialog(nullptr, &style, &names, false);
            // The step refers to the dialog by reference and runs while Run is active, so the
            // dialog must exist before the steps are built.
            ModalSteps steps({[&] {
                StyleDlgSetText(dialog.Handle(), SetupDropIntoFallStyleDef::IdName, u"Other");
                ModalSteps::Click(dialog.Handle(), IDCANCEL);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
        }
        // The typed name stayed in the control: the style is not written while the user is still
        // editing.
        EXPECT_EQ(u"Steep", Text(style.name));

        bool stayedOpen = false;
        int combo = -1;
        SetupDropIntoFallStyleDef dialog(nullptr, &style, &names, false);
        // Two steps are needed because the first OK is refused. The angle 90.2 is too large, so
        // the dialog stays open and the second step can correct it.
        ModalSteps steps({[&] {
                              HWND h = dialog.Handle();
                              combo = int(SendMessageW(GetDlgItem(h, SetupDropIntoFallStyleDef::IdTeeCode),
                                                       CB_GETCOUNT, 0, 0));
                              StyleDlgSetText(h, SetupDropIntoFallStyleDef::IdAngle, u"90.2");
                              ModalSteps::Click(h, IDOK);
                          },
                          [&] {
                              HWND h = dialog.Handle();
                              stayedOpen = IsWindowVisible(h) != 0;
                              // A value just below zero is still accepted, so the lower limit
                              // leaves a little room.
                              StyleDlgSetText(h, SetupDropIntoFallStyleDef::IdAngle, u"-0.001");
                              // This text is not among the offered names; the box takes free text
                              // as well.
                              StyleDlgSetText(h, SetupDropIntoFallStyleDef::IdTeeCode, u"Typed tee");
                              ModalSteps::Click(h, IDOK);
                          }});
        dialog.Run(true);
        EXPECT_FALSE(steps.Rescued());
        EXPECT_TRUE(stayedOpen);
        // The drop-down list holds just the two names passed in.
        EXPECT_EQ(2, combo);
        EXPECT_TRUE(dialog.IsAccepted());
        // The angle is stored as typed and is not pulled up to 0.
        EXPECT_EQ(-0.001, style.entryAngle);
        EXPECT_EQ(u"Typed tee", Text(style.teeButtonCode));
    }
    delete app;
}

TEST(DesignLineStyleDialogsTest, TerminalDialogPutsTheButtonCodeAsideAndEditsCodeLists)
{
    Application* app = new Application(GetModuleHandleW(nullptr), nullptr);
    {
        InstalledDatabase db;
        TerminalStyleDef style;
        style.name = u"Grille";
        style.buttonCode = u"Diffuser";
        StyleDlgFillCodes(style.firstCodes, {u"Bend", u"OffsetTee"});
        DynPtrArray<VokText> names(true);
        StyleDlgFillCodes(names, {u"Bend", u"Diffuser"});

        // These are declared outside the inner block so that they outlive the first dialog.
        std::u16string maximumShown, firstShown, clearedCode, restoredCode;
        bool disabledWhenCleared = false;
        bool enabledWhenSet = false;
        int32_t prompts = 0;
        {
            SetupTerminalDef dialog(nullptr, &style, &names, false);
            ModalSteps steps({[&] {
                HWND h = dialog.Handle();
                maximumShown = StyleDlgItemText(h, SetupTerminalDef::IdMaximum);
                firstShown = StyleDlgItemText(h, SetupTerminalDef::IdFirstCodes);
                prompts = dialog.CodeEditor(0)->Prompts().Count();
                HWND box = GetDlgItem(h, SetupTerminalDef::IdUsesButton);
                // Setting the check mark does not notify the dialog. The click that follows does,
                // and makes it update the dependent controls.
                SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
                ModalSteps::Click(h, SetupTerminalDef::IdUsesButton);
                clearedCode = StyleDlgItemText(h, SetupTerminalDef::IdButtonCode);
                disabledWhenCleared = !StyleDlgEnabled(h, SetupTerminalDef::IdButtonCode) &&
                                      !StyleDlgEnabled(h, SetupTerminalDef::IdMinimum) &&
                                      !StyleDlgEnabled(h, SetupTerminalDef::IdFlag);
                SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
                ModalSteps::Click(h, SetupTerminalDef::IdUsesButton);
                // The code box was empty a moment ago, so "Diffuser" can only come back if the
                // dialog had put it aside.
                restoredCode = StyleDlgItemText(h, SetupTerminalDef::IdButtonCode);
                enabledWhenSet = StyleDlgEnabled(h, SetupTerminalDef::IdButtonCode);
                // This edit is given up by the Cancel below; the second dialog types the same text
                // and accepts it.
                StyleDlgSetText(h, SetupTerminalDef::IdSecondCodes, u"Plenum, Damper ,,\r\nCollar");
                ModalSteps::Click(h, IDCANCEL);
            }});
            dialog.Run(true);
            EXPECT_FALSE(steps.Rescued());
        }
        // The style still has its default maximum, which the dialog shows as a text instead of the
        // number.
        EXPECT_EQ(u"#162", maximumShown);
        EXPECT_EQ(u"Bend\r\nOffsetTee", firstShown);
        // Nineteen built-in codes and "Diffuser"; "Bend" is not offered twice.
        EXPECT_EQ(20, prompts);
        EXPECT_EQ(u"", clearedCode);
        EXPECT_TRUE(disabledWhenCleared);
        EXPECT_EQ(u"Diffuser", restoredCode);
        EXPECT_TRUE(enabledWhenSet);
        EXPECT_EQ(0, style.secondCodes.Count()) << "Cancel leaves the style";

        SetupTerminalDef dialog(nullptr, &style, &names, false);
        ModalSteps steps({[&] {
            HWND h = dialog.Handle();
            StyleDlgSetText(h, SetupTerminalDef::IdSecondCodes, u"Plenum, Damper ,,\r\nCollar");
            ModalSteps::Click(h, IDOK);
        }});
        dialog.Run(true);
        EXPECT_TRUE(dialog.IsAccepted());
        // The same splitting rules apply here: the empty pieces between the commas vanish and
        // three codes remain.
        EXPECT_EQ((std::vector<std::u16string>{u"Plenum", u"Damper", u"Collar"}), StyleDlgCodes(style.secondCodes));
        EXPECT_EQ((std::vector<std::u16string>{u"Bend", u"OffsetTee"}), StyleDlgCodes(style.firstCodes));
        // The text shown for no maximum turns back into the same value on OK, so accepting an
        // untouched field changes nothing.
        EXPECT_EQ(TerminalStyleDef::NoMaximum, style.maximum);
        EXPECT_EQ(u"Diffuser", Text(style.buttonCode));

        // Read-only, without names: the built-in prompts alone; everything
        // disabled but the minimum, which is read-only as the style has a button.
        int32_t builtInOnly = 0;
        bool lockedDown = false;
        bool minimumReadOnly = false;
        // The null list of names is allowed, and the last argument makes the dialog read-only.
        SetupTerminalDef shown(nullptr, &style, nullptr, true);
        ModalSteps look({[&] {
            HWND h = shown.Handle();
            builtInOnly = shown.CodeEditor(0)->Prompts().Count();
            lockedDown = !StyleDlgEnabled(h, SetupTerminalDef::IdName) &&
                         !StyleDlgEnabled(h, SetupTerminalDef::IdButtonCode) &&
                         !StyleDlgEnabled(h, SetupTerminalDef::IdMaximum) &&
                         !StyleDlgEnabled(h, SetupTerminalDef::IdFirstCodes) &&
                         StyleDlgEnabled(h, SetupTerminalDef::IdMinimum);
            // A read-only edit control still counts as enabled, so its window style has to be
            // examined.
            minimumReadOnly = (GetWindowLongW(GetDlgItem(h, SetupTerminalDef::IdMinimum), GWL_STYLE) &
                               ES_READONLY) != 0;
            ModalSteps::Click(h, IDCANCEL);
        }});
        shown.Run(true);
        // One less than before, because "Diffuser" came from the list of names and not from the
        // style.
        EXPECT_EQ(19, builtInOnly);
        EXPECT_TRUE(lockedDown);
        EXPECT_TRUE(minimumReadOnly);
    }
    delete app;
}
