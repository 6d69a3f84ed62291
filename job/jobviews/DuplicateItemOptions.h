// DuplicateItemOptions: asks how the item list's selected items are
// duplicated: copies per item, how the copies are named (kept, one name of a
// numbered series, or names from a list), their section and their first
// number. The caller's variables change only on OK.
#ifndef VOK_JOB_JOBVIEWS_DUPLICATEITEMOPTIONS_H
#define VOK_JOB_JOBVIEWS_DUPLICATEITEMOPTIONS_H

#include <cstdint>

#include "core/VokText.h"
#include "gui/dialogs/FormDialog.h"

class ComboBox;
class IntSpinEdit;
class RadioGroup;
class TextEdit;

class DuplicateItemOptions : public FormDialog
{
public:
    enum : int32_t {
        IdSection = 7223, IdKeepNames = 7224, IdOneName = 7225, IdNameList = 7226,
        IdNaming = 7227, IdFirstNumber = 7249, IdName = 7322, IdNames = 7323, IdCopies = 7324
    };
    enum : int32_t { KeepNames = 0, NameSeries = 1, NamesFromList = 2 };

    // features: the item list's feature flags (bit 0x10 lets the first
    // number be changed); a section of -1 stands for the items' own.
    DuplicateItemOptions(Window* parent, uint32_t features, int32_t* section, int32_t* naming,
                         VokText* name, int32_t* firstNumber, int32_t* copies, int32_t itemCount);
    ~DuplicateItemOptions() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    Window* FindInvalidField() override;

    // The first whole number in the text, whatever comes before it; 0 for none.
    static int32_t FirstInteger(const VokText& text);
    // The non-empty names of a comma-separated list.
    static int32_t CountNames(const VokText& list);

private:
    LRESULT OnNamingClick(const WinMessage& message);
    LRESULT OnCountChange(const WinMessage& message);
    void UpdateMode();
    void UpdateCaption();
    int32_t CurrentMode() const;
    int32_t CopiesShown() const;

    RadioGroup* m_namingGroup;
    TextEdit* m_nameEdit;
    TextEdit* m_namesEdit;
    IntSpinEdit* m_firstNumberEdit;
    IntSpinEdit* m_copiesEdit;
    ComboBox* m_sectionCombo;
    int32_t* m_naming;
    int32_t* m_section;
    int32_t* m_firstNumber;
    uint32_t m_features;
    int32_t* m_copies;
    int32_t m_itemCount;
    VokText* m_name;
};

#endif
