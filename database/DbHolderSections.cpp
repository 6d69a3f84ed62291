/*
 * Answers the section queries from values fixed at construction, and generates the constructor and
 * Create of three sections through a macro, so that those differ only in one line of constants.
 */
#include "database/DbHolderSections.h"

#include <new>

#include "core/UiText.h"
#include "database/SectionFile.h"

// Keeps the fileName pointer, not a copy; the string literals passed below last for the whole
// program.
DbHolderSection::DbHolderSection(uint32_t classId, int32_t version, int32_t sectionId,
                                 int32_t titleText, const char16_t* fileName)
    : m_classId(classId), m_version(version), m_sectionId(sectionId), m_titleText(titleText),
      m_fileName(fileName)
{
}

VokText DbHolderSection::FileName() const
{
    return SectionFile(m_fileName).Path();
}

const char16_t* DbHolderSection::Title() const
{
    return UiText(m_titleText);
}

#define VOK_HOLDER_SECTION_BODY(Name, version, section, title, file)                     \
    Name::Name() : DbHolderSection(ClassIdValue, version, section, title, file) {}       \
    Storable* Name::Create() { return new (std::nothrow) Name(); }

VOK_HOLDER_SECTION_BODY(StiffenerDatabase, 1, 13, 1537, u"STIFFNER.VOK")
VOK_HOLDER_SECTION_BODY(AirturnDatabase, 1, 10, 51, u"Airturn.VOK")
VOK_HOLDER_SECTION_BODY(SupportDatabase, 1, 14, 2636, u"SUPPORT.VOK")
