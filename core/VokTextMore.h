// Operations over lists of texts: the common beginning of a list and the
// numbering of repeated names.
#ifndef VOK_CORE_VOKTEXTMORE_H
#define VOK_CORE_VOKTEXTMORE_H

#include <cstdint>

class VokText;
template <class T> class DynArray;
template <class T> class DynPtrArray;

// The longest beginning all texts share (characters compared exactly);
// empty for an empty list.
VokText CommonPrefix(DynArray<VokText>& list);

// Appends " (n)" to every later occurrence of a name (ASCII case folded);
// null slots are skipped. Returns the number of texts changed.
int32_t MarkRepeatedNames(DynPtrArray<VokText>& list);

#endif
