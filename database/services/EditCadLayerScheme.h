// EditCadLayerScheme: the services database editor's page of the CAD layer
// scheme: the components still available, the chosen ones in order, buttons
// to add, remove and move them, and the separator. It edits a working copy
// and writes it back on OK.
#ifndef VOK_DATABASE_SERVICES_EDITCADLAYERSCHEME_H
#define VOK_DATABASE_SERVICES_EDITCADLAYERSCHEME_H

#include <cstdint>

#include "core/DynArray.h"
#include "database/services/CadLayerInfo.h"
#include "gui/dialogs/DialogTemplate.h"
#include "gui/dialogs/PropertyDialog.h"

class StorableContainer;
class TextEdit;

// The page's dialog template, made before the page that shows it.
struct CadLayerSchemeTemplate
{
    CadLayerSchemeTemplate();
    DialogTemplate pageTemplate;
};

class EditCadLayerScheme : private CadLayerSchemeTemplate, public PropertyPage
{
public:
    enum : int32_t {
        IdSeparator = 3548, IdAvailable = 3549, IdAdd = 3550, IdChosen = 3551, IdUp = 3552,
        IdDown = 3553, IdRemove = 3554
    };
    static constexpr int32_t ServicesSection = 5;

    // scheme: the services database's scheme; services: the container whose
    // edit lock guards it (may be null); changedSections: the editor's list
    // of sections to save (not owned).
    EditCadLayerScheme(PropertyDialog* editor, DynArray<int32_t>* changedSections,
                       CadLayerInfo* scheme, StorableContainer* services, bool readOnly);
    ~EditCadLayerScheme() override;

    LRESULT SetUpControls(const WinMessage& message) override;
    LRESULT OnCommand(const WinMessage& message) override;
    // Copies the working scheme back and marks the services section changed.
    int32_t Accept() override;

    void AddSelected();
    void RemoveSelected();
    // step -1 up, 1 down.
    void MoveSelected(int32_t step);
    // Enables the buttons by the selections (not when read-only).
    void RefreshButtons();

    bool IsReadOnly() const { return m_readOnly; }
    CadLayerInfo& WorkingCopy() { return m_working; }

private:
    void FillLists();
    int32_t ListCode(int32_t listId, int32_t index) const;
    // Adds a component by name; the position in the list.
    int32_t InsertEntry(int32_t listId, int32_t code, int32_t at);

    CadLayerInfo m_working;
    CadLayerInfo* m_scheme;
    StorableContainer* m_services;
    DynArray<int32_t>* m_changed;
    TextEdit* m_separator = nullptr;
    int32_t m_lockState = 1;    // 0 while the page holds a lock level
    bool m_readOnly;
};

#endif
