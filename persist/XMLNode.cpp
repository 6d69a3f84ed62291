/*
 * Builds, searches and frees trees of named elements. A node owns its children and attributes, so
 * deleting the top node frees the whole tree. Attribute lookups go through VokText::Equals, while
 * path lookups compare names exactly through XMLSameName. A document record only points at a
 * declaration and a root; its search checks the first path component against the root and hands
 * the rest to the node search.
 */
#include "persist/XMLNode.h"

#include <cstring>

// The explicit length lets a component in the middle of a path be compared without copying it out.
bool XMLSameName(const VokText& a, const char16_t* b, int32_t bLength)
{
    if (a.Length() != bLength)
        return false;
    return bLength == 0 || memcmp(a.CStr(), b, size_t(bLength) * 2) == 0;
}

// ---- XMLAttribute -----------------------------------------------------------

XMLAttribute::XMLAttribute(const char16_t* name, const char16_t* value)
    : m_name(name), m_value(value)
{
}

XMLAttribute::XMLAttribute(const char16_t* name, int32_t value) : m_name(name)
{
    m_value.Format(u"%i", value);
}

XMLAttribute::XMLAttribute(const XMLAttribute& other)
    : m_name(other.m_name), m_value(other.m_value)
{
}

XMLAttribute& XMLAttribute::operator=(const XMLAttribute& other)
{
    m_name = other.m_name;
    m_value = other.m_value;
    return *this;
}

// ---- XMLNode ----------------------------------------------------------------

XMLNode::XMLNode(const char16_t* name, const char16_t* text, const XMLAttributeList* attributes)
    : m_name(name), m_text(text), m_children(true), m_attributes(true)
{
    if (attributes)
        m_attributes.AssignClones(*attributes);
}

// A deep tree is taken apart without recursion: the children of every node
// go onto one work list before the node itself is deleted.
XMLNode::~XMLNode()
{
    // This list does not own its nodes. Since a node's children are moved out before it is
    // deleted, the nested destructor call finds none, and the stack stays flat however deep the
    // tree is.
    DynPtrArray<XMLNode> pending(false);
    pending.MoveRange(m_children, 0, m_children.Count(), true);
    while (pending.Count() > 0) {
        XMLNode* node = pending.RemoveAt(pending.Count() - 1, false);
        if (!node)
            continue;
        pending.MoveRange(node->m_children, 0, node->m_children.Count(), true);
        delete node;
    }
}

VokText XMLNode::GetAttribute(const char16_t* name) const
{
    VokText key(name);
    for (int32_t i = 0; i < m_attributes.Count(); ++i) {
        const XMLAttribute* a = m_attributes.Items()[i];
        if (a && a->GetName().Equals(key))
            return a->GetValue();
    }
    return VokText();
}

// Setting a name twice keeps one attribute, with its first spelling and place and the last value.
void XMLNode::SetAttribute(const char16_t* name, const char16_t* value)
{
    VokText key(name);
    for (int32_t i = 0; i < m_attributes.Count(); ++i) {
        XMLAttribute* a = m_attributes.Items()[i];
        if (a && a->GetName().Equals(key)) {
            a->SetValue(value);
            return;
        }
    }
    m_attributes.InsertAt(new XMLAttribute(name, value), -1);
}

// The node must not belong to another parent, since both would delete it.
int32_t XMLNode::AddChild(XMLNode* node)
{
    if (!node || node == this)
        return -1;
    m_children.InsertAt(node, -1);
    return m_children.Count() - 1;
}

int32_t XMLNode::RemoveChild(XMLNode* node, bool deleteNode)
{
    if (!node)
        return -1;
    for (int32_t i = 0; i < m_children.Count(); ++i) {
        if (m_children.Items()[i] == node) {
            m_children.RemoveAt(i, deleteNode);
            return i;
        }
    }
    return -1;
}

// Goes down one level per component and takes the first child that matches, without going back to
// try a later sibling of the same name.
XMLNode* XMLNode::FindPath(const char16_t* path, bool slashes) const
{
    if (!path)
        return nullptr;
    const XMLNode* node = this;
    const char16_t* p = path;
    for (;;) {
        char16_t separator = u'\\';
        const char16_t* end = p;
        while (*end && *end != u'\\')
            ++end;
        // The choice is made again for what is left of the path: "a\b/c" is split at the backslash
        // first, and then "b/c" at the slash.
        if (!*end && slashes) {
            separator = u'/';
            end = p;
            while (*end && *end != u'/')
                ++end;
        }
        int32_t n = int32_t(end - p);
        const XMLNode* found = nullptr;
        for (int32_t i = 0; i < node->m_children.Count(); ++i) {
            const XMLNode* child = node->m_children.Items()[i];
            if (child && XMLSameName(child->m_name, p, n)) {
                found = child;
                break;
            }
        }
        if (!found)
            return nullptr;
        // A separator at the very end is ignored, so "a\" finds the same node as "a".
        if (*end != separator || end[1] == 0)
            return const_cast<XMLNode*>(found);
        node = found;
        p = end + 1;
    }
}

XMLNode* XMLNode::FindChild(const char16_t* path) const
{
    return FindPath(path, false);
}

XMLNode* XMLNode::FindNode(const char16_t* path) const
{
    return FindPath(path, true);
}

// ---- XMLDocument ------------------------------------------------------------

const char16_t* XMLDocument::GetDeclaration() const
{
    return m_declaration ? m_declaration->CStr() : u"";
}

XMLNode* XMLDocument::FindNode(const char16_t* path) const
{
    if (!m_root || !path)
        return nullptr;
    const char16_t* end = path;
    while (*end && *end != u'\\')
        ++end;
    // Slashes are tried only when the whole path has no backslash.
    if (!*end) {
        end = path;
        while (*end && *end != u'/')
            ++end;
    }
    if (!XMLSameName(m_root->GetName(), path, int32_t(end - path)) || !*end)
        return nullptr;
    return m_root->FindNode(end + 1);
}
