// ReportMessage: a message box with a long report that unfolds below the
// message, an optional countdown that closes it by itself, and OK/Cancel or
// Yes/No buttons (template 1030). ReportMessageCall runs it, or answers
// without it in quiet mode.
#ifndef VOK_GUI_REPORTMESSAGE_H
#define VOK_GUI_REPORTMESSAGE_H

#include <windows.h>

#include "gui/dialogs/FormDialog.h"

class PushButton;
class TextEdit;
class Timer;

class ReportMessage : public FormDialog
{
public:
    ReportMessage(Window* parent, const char16_t* message, const char16_t* report,
                  const char16_t* caption, uint32_t type, bool showDetails,
                  int32_t countdownSeconds);
    ~ReportMessage() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    // Yes (or OK) and No (or Cancel); both count as accepted and close.
    int32_t Accept() override;
    int32_t OnCancel() override;
    // Folds or unfolds the report; stops the countdown.
    virtual void ToggleDetails();

    void ShowDetails();
    void HideDetails();
    void StopCountdown();
    // The font of the report (not owned; copied when the dialog is set up).
    void SetReportFont(const LOGFONTW* font) { m_reportFont = font; }

    int32_t Answer() const { return m_answer; }
    bool DetailsShown() const { return m_detailsShown != 0; }
    int32_t SecondsLeft() const { return m_secondsLeft; }
    bool CountdownRunning() const { return m_timer != nullptr; }
    SIZE CollapsedSize() const { return m_collapsed; }
    SIZE ExpandedSize() const { return m_expanded; }

    // Handlers: the details button, and touching the report.
    LRESULT OnDetailsButton(const WinMessage& message);
    LRESULT OnReportTouched(const WinMessage& message);
    // The countdown's tick, once a second.
    static int32_t CheckTimeout(void* dialog);

private:
    void ResizeTo(SIZE size);

    PushButton* m_detailsButton;
    TextEdit* m_detailsEdit;
    VokText m_message;
    VokText m_report;
    VokText m_caption;
    uint32_t m_type;
    int32_t m_detailsShown;
    const LOGFONTW* m_reportFont;
    SIZE m_collapsed;
    SIZE m_expanded;
    Timer* m_timer;
    int32_t m_secondsLeft;
    int32_t m_answer;
};

class ReportMessageCall
{
public:
    ReportMessageCall(Window* parent, const char16_t* message, const char16_t* report,
                      const char16_t* caption, uint32_t type, bool showDetails = false,
                      int32_t countdownSeconds = 0, const LOGFONTW* reportFont = nullptr);
    ~ReportMessageCall();
    ReportMessageCall(const ReportMessageCall&) = delete;
    ReportMessageCall& operator=(const ReportMessageCall&) = delete;

    int32_t Answer() const { return m_answer; }
    bool IsYes() const { return m_answer == IDYES; }
    bool IsNo() const { return m_answer == IDNO; }
    bool IsOk() const { return m_answer == IDOK; }
    bool IsCancel() const { return m_answer == IDCANCEL; }
    ReportMessage* Dialog() const { return m_dialog; }

private:
    int32_t m_answer;
    ReportMessage* m_dialog;
};

#endif
