#include "database/EditLocalSettings.h"

#include "app/ResourceTexts.h"
#include "core/UiText.h"
#include "gui/controls/StaticText.h"
#include "gui/resources/VokResources.h"
#include "gui/views/TickTreeView.h"

EditLocalSettings::EditLocalSettings(PropertyDialog* dialog, DynArray<int32_t>* changedSections,
                                     LocalSettings* live)
    : PropertyPage(dialog, ResourceRef(IDD_MESSAGE_PROMPTS, GetGuiResourceModule().CStr()), u"",
                   nullptr),
      m_live(live), m_changed(changedSections), m_tree(nullptr), m_label(nullptr)
{
    SetCaption(UiText(6298));
    if (m_live)
        m_working.CopyFrom(*m_live);
}

EditLocalSettings::~EditLocalSettings() {}

LRESULT EditLocalSettings::SetUpControls(const WinMessage&)
{
    // Objects of an earlier opening lost their windows.
    delete m_label;
    delete m_tree;
    m_label = new StaticText(this, IDC_PROMPTS_LABEL);
    m_label->SetWindowText(VokText(UiText(6299)));
    m_tree = new TickTreeView(this, IDC_PROMPTS_TREE);
    m_ticks.RemoveAll();
    for (int32_t id = 0; id < LocalSettings::SettingCount; ++id) {
        m_ticks.InsertAt(m_working.IsLocal(id) ? 1 : 0, -1);
        // The items follow the ids; each is bound to its tick (list nodes
        // keep their place, so the binding stays valid).
        m_tree->AddTickItem(LocalSettings::Label(id).CStr(), &m_ticks.At(id), -1, nullptr,
                            false);
    }
    m_tree->Load();
    SizerEntry rules[] = {{m_label, 1, 1, 2, 1}, {m_tree, 1, 1, 2, 2}, {nullptr, 0, 0, 0, 0}};
    ApplySizers(rules);
    return 0;
}

int32_t EditLocalSettings::Accept()
{
    int32_t result = FormDialog::Accept();
    if (result)
        return result;
    bool ticked[LocalSettings::SettingCount] = {};
    for (int32_t id = 0; id < LocalSettings::SettingCount && id < m_ticks.Count(); ++id)
        ticked[id] = m_ticks.At(id) != 0;
    m_working.SetLocalIds(ticked);
    // The values stay: a setting made local starts from the value kept for it.
    if (m_live)
        m_live->localIds.Assign(m_working.localIds);
    if (m_changed && m_changed->Find(LocalSettings::SectionId) < 0)
        m_changed->InsertAt(LocalSettings::SectionId, -1);
    return 0;
}
