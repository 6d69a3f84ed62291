// ToolComboBox: a drop-down list for picking a tool by its code: the tools
// of a machine (or of every machine) grouped by cut type, the cut types
// alone, or a fixed list of names and codes. It is bound to a text that
// receives the chosen entry's code.
#ifndef VOK_MANUFACTURE_MACHINES_TOOLCOMBOBOX_H
#define VOK_MANUFACTURE_MACHINES_TOOLCOMBOBOX_H

#include <cstdint>

#include "core/DynPtrArray.h"
#include "core/VokText.h"
#include "gui/controls/ComboBox.h"

class MachineInfo;

class ToolComboBox : public ComboBox
{
public:
    // A dialog item listing tools; a null machine lists every machine's.
    ToolComboBox(DialogFrame* dialog, int32_t controlId, VokText* bound, MachineInfo* machine,
                 bool headers, bool kindsOnly, bool withNT);
    // An own window, created.
    ToolComboBox(Window* parent, StdSize* layout, uint32_t style, int32_t controlId,
                 VokText* bound, MachineInfo* machine, bool headers, bool kindsOnly,
                 bool withNT);
    // A dialog item with a fixed list of names and codes.
    ToolComboBox(DialogFrame* dialog, int32_t controlId, VokText* bound,
                 const DynPtrArray<VokText>& names, const DynPtrArray<VokText>& codes);
    ~ToolComboBox() override;

    void SetFixedList(const DynPtrArray<VokText>& names, const DynPtrArray<VokText>& codes);
    // Rebuilds the entries.
    void Fill();
    // The selected entry's code into the bound text; the entry of the bound
    // text selected (none when no code matches).
    int32_t Save() override;
    int32_t Load() override;
    void SetOptions(MachineInfo* forMachine, bool headers, bool kindsOnly, bool nt);
    // Lists the machine's tools and selects the code (or the first entry
    // containing a bare cut-type code, else entry 0); saved to the text.
    void SetMachine(MachineInfo* forMachine, const char16_t* code);
    // The entry code nearest the text: equal, equal without its bracketed
    // suffix, else the prefix match of the nearest length; empty when none.
    VokText FindClosestCode(const VokText& text) const;

    int32_t EntryCount() const { return entryCodes.Count(); }
    const VokText* EntryCode(int32_t i) const
    {
        return i >= 0 && i < entryCodes.Count() ? entryCodes.Items()[i] : nullptr;
    }

    DynPtrArray<VokText> entryCodes;  // owning, index = entry
    MachineInfo* machine = nullptr;   // not owned
    int32_t withHeaders = 0;
    int32_t kindsOnly = 0;
    int32_t fixedList = 0;
    DynPtrArray<VokText> fixedNames;  // owning
    DynPtrArray<VokText> fixedCodes;  // owning
    int32_t withNT = 0;

private:
    void AddEntry(const VokText& text, const VokText& code);
    bool HasCode(const VokText& code) const;

    VokText* m_bound;   // the dialog's
};

#endif
