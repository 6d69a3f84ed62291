/*
 * Keeps an ordered list of keypad pages and a current index, and moves both between memory and the
 * keypad set file. Load and Save go through ReadFile and the storable file helpers, which use
 * Serialise; picture paths are absolute in memory and relative in the file whenever a folder is
 * set. List slots may be null, so the index can point at nothing usable, and CurrentLayout repairs
 * that on demand. Pages belong to the set: copying in duplicates them, and reloading deletes the
 * old ones.
 */
#include "gui/menus/NumpadInfo.h"

#include "app/StorableFile.h"
#include "core/VokPath.h"
#include "persist/StorableRegistry.h"
#include "persist/StoreArchive.h"

NumpadInfo::NumpadInfo() : m_current(0), m_pages(true)
{
}

NumpadInfo::~NumpadInfo() = default;

Storable* NumpadInfo::Create()
{
    return new NumpadInfo;
}

void NumpadInfo::RegisterStoredClass()
{
    StorableRegistry* registry = StorableRegistry::Instance();
    // The check lets this be called repeatedly without registering the class twice.
    if (!registry->HasClass(ClassIdValue))
        RegisterStorableClass(registry, &NumpadInfo::Create, ClassIdValue, u"NumpadInfo");
}

void NumpadInfo::Serialise(StoreArchive& archive)
{
    // The index is taken as read, with no range check here; GetPage and CurrentLayout deal with a
    // bad one at the time of use.
    archive.TransferInt32(m_current);
    archive.NextSection();
    if (archive.IsReading()) {
        m_pages.DeleteAll();
        int32_t count = 0;
        archive.TransferInt32(count);
        // The count comes from the file, so it is checked against the archive before it drives the
        // loop, and the loop also ends at the first archive error.
        if (archive.CountFits(count, 12)) {
            for (int32_t i = 0; i < count && archive.ErrorBits() == 0; ++i) {
                Storable* object = archive.ReadNewObjectSkipping();
                // An object of another class must not reach the cast below. It is replaced by null
                // rather than skipped, so later pages keep their positions and m_current still
                // selects the same page.
                if (object && object->ClassId() != KeypadLayout::ClassIdValue) {
                    delete object;
                    object = nullptr;
                }
                m_pages.InsertAt(static_cast<KeypadLayout*>(object), -1);
            }
        }
        // Only trailing nulls go, since removing them shifts no other page: A, null, B, null
        // becomes A, null, B.
        while (m_pages.Count() > 0 && !m_pages.Last())
            m_pages.RemoveAt(m_pages.Count() - 1, false);
    } else {
        int32_t count = m_pages.Count();
        archive.TransferInt32(count);
        for (int32_t i = 0; i < count; ++i) {
            KeypadLayout* page = m_pages.At(i);
            if (page) {
                archive.WriteObject(page);
            } else {
                // A null slot is written as an empty base object, because the reader expects as
                // many objects as the count announced.
                Storable none;
                archive.BeginObject(&none);
                archive.EndObject();
            }
        }
    }
    archive.EndObject();
}

void NumpadInfo::Load(const char16_t* path, const char16_t* folder)
{
    m_folder.AssignStr(folder);
    m_pages.DeleteAll();
    if (path && *path) {
        m_failedFile.Clear();
        if (ReadFile(path, false)) {
            CurrentLayout()->RebuildImages();
            return;
        }
        // Only an existing file is remembered; a missing one holds nothing to protect, so Save may
        // create it.
        if (FileExists(path))
            m_failedFile.AssignStr(path);
    }
    m_pages.DeleteAll();
    AddLayout();
    m_pages.At(0)->SetDefault();
    m_current = 0;
}

bool NumpadInfo::ReadFile(const char16_t* path, bool reportErrors)
{
    bool ok = ReadStorableFile(this, path, reportErrors);
    if (!m_folder.IsEmpty()) {
        for (int32_t i = 0; i < m_pages.Count(); ++i) {
            if (m_pages.At(i))
                m_pages.At(i)->MakePathsAbsolute(m_folder.CStr());
        }
    }
    return ok;
}

bool NumpadInfo::Save(const char16_t* path)
{
    if (!path || !*path)
        return false;
    // What could not be read may still be worth more than what replaces it.
    if (!m_failedFile.IsEmpty() && m_failedFile.ComparePath(path) == 0)
        return false;
    // Paths are relative only while the file is written. They are made absolute again even when
    // writing fails, because the pages stay in use.
    const bool relative = !m_folder.IsEmpty();
    if (relative) {
        for (int32_t i = 0; i < m_pages.Count(); ++i) {
            if (m_pages.At(i))
                m_pages.At(i)->MakePathsRelative(m_folder.CStr());
        }
    }
    bool ok = WriteStorableFile(this, path);
    if (relative) {
        for (int32_t i = 0; i < m_pages.Count(); ++i) {
            if (m_pages.At(i))
                m_pages.At(i)->MakePathsAbsolute(m_folder.CStr());
        }
    }
    return ok;
}

void NumpadInfo::SetSingleLayout(const KeypadLayout& layout, const char16_t* folder)
{
    m_folder.AssignStr(folder);
    // The old pages are deleted before the copy is made, so the layout passed in must not be one
    // of this set's own pages.
    m_pages.DeleteAll();
    KeypadLayout* copy = new KeypadLayout;
    copy->CopyFrom(layout);
    m_pages.InsertAt(copy, -1);
    m_current = 0;
    copy->RebuildImages();
}

KeypadLayout* NumpadInfo::GetPage(int32_t i) const
{
    if (i < 0 || i >= m_pages.Count())
        return nullptr;
    return m_pages.Items()[i];
}

KeypadLayout* NumpadInfo::CurrentLayout()
{
    if (KeypadLayout* page = GetPage(m_current))
        return page;
    // The first page that exists; a page of an unknown kind read as null
    // must not cost the pages after it.
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        if (KeypadLayout* page = GetPage(i)) {
            m_current = i;
            return page;
        }
    }
    // No page at all: the default one.
    Load(nullptr, nullptr);
    return m_pages.At(0);
}

int32_t NumpadInfo::AddLayout()
{
    m_pages.InsertAt(new KeypadLayout, -1);
    return m_pages.Count() - 1;
}

bool NumpadInfo::RemoveLayout(int32_t i)
{
    if (i < 0 || i >= m_pages.Count())
        return false;
    m_pages.RemoveAt(i, true);
    // When the last of three pages is current and is removed, the index drops from 2 to 1.
    // Removing a current page in the middle keeps the index, which then selects the page that
    // followed; an emptied list gives 0.
    if (i == m_current) {
        int32_t last = m_pages.Count() - 1;
        if (m_current > last)
            m_current = last < 0 ? 0 : last;
    }
    return true;
}

void NumpadInfo::RebuildCurrent()
{
    if (KeypadLayout* page = GetPage(m_current))
        page->RebuildImages();
}

bool NumpadInfo::SetCurrent(int32_t i)
{
    // Next and Previous rely on this check to stop at the ends: a refused index leaves the current
    // page unchanged.
    if (i < 0 || i >= m_pages.Count())
        return false;
    m_current = i;
    RebuildCurrent();
    return true;
}

bool NumpadInfo::Next()
{
    return SetCurrent(m_current + 1);
}

bool NumpadInfo::Previous()
{
    return SetCurrent(m_current - 1);
}

void NumpadInfo::CopyFrom(const NumpadInfo& other)
{
    // Copying from itself would delete the source pages first.
    if (&other == this)
        return;
    m_current = other.m_current;
    m_pages.DeleteAll();
    for (int32_t i = 0; i < other.m_pages.Count(); ++i) {
        KeypadLayout* page = other.m_pages.Items()[i];
        KeypadLayout* copy = nullptr;
        if (page) {
            copy = new KeypadLayout;
            copy->CopyFrom(*page);
        }
        m_pages.InsertAt(copy, -1);
    }
}

bool NumpadInfo::SameContent(const NumpadInfo& other) const
{
    if (m_current != other.m_current || m_pages.Count() != other.m_pages.Count())
        return false;
    for (int32_t i = 0; i < m_pages.Count(); ++i) {
        const KeypadLayout* a = m_pages.Items()[i];
        const KeypadLayout* b = other.m_pages.Items()[i];
        if (!a || !b) {
            // With at least one side null, the slots match only if both are null.
            if (a != b)
                return false;
        } else if (!a->SameContent(*b)) {
            return false;
        }
    }
    return true;
}
