// ExtFileLink: a stored link to an external file or address: the path, a
// display name and a suffix appended when the link is opened. Travels in the
// program's files through the class registry.
#ifndef VOK_GUI_CONTROLS_EXTFILELINK_H
#define VOK_GUI_CONTROLS_EXTFILELINK_H

#include <cstdint>

#include "core/VokText.h"
#include "persist/Storable.h"

class ExtFileLink : public Storable
{
public:
    static constexpr uint32_t ClassIdValue = 8011001;

    // Null texts give empty ones.
    ExtFileLink(const char16_t* path, const char16_t* name, const char16_t* suffix);
    // A copy of the other link; null gives an empty link.
    explicit ExtFileLink(const ExtFileLink* other = nullptr);
    static ExtFileLink* Clone(const ExtFileLink& link) { return new ExtFileLink(&link); }

    static Storable* Create();
    // Puts the class into the class registry once.
    static void RegisterStoredClass();

    uint32_t ClassId() const override { return ClassIdValue; }
    void Serialise(StoreArchive& archive) override;

    const VokText& GetPath() const { return m_path; }
    const VokText& GetName() const { return m_name; }
    const VokText& GetSuffix() const { return m_suffix; }
    // Path followed by suffix.
    VokText GetTarget() const;
    // The name, or the target when the name is empty.
    VokText GetDisplayName() const;
    // Same path and suffix (case counts); the name is not compared.
    bool SameTarget(const ExtFileLink* other) const;
    // Equal texts, case counting.
    static bool SameText(const VokText& a, const VokText& b);

private:
    VokText m_path;
    VokText m_name;
    VokText m_suffix;
};

#endif
