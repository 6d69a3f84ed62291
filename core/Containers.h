// Pieces shared by the container templates (DynArray, DynPtrArray,
// ValueArray): the default cell handed out for a bad index, and their notices.
#ifndef VOK_CORE_CONTAINERS_H
#define VOK_CORE_CONTAINERS_H

#include <cstdint>
#include <new>

// The cell a container returns for an index it does not hold. There is one per
// element type and thread, and it is reset to the type's default value (0,
// null, an empty text, the origin, an empty list) each time it is handed out,
// so what one caller writes into it never reaches the next.
template <class T>
T& ContainerDefaultCell()
{
    static thread_local T cell{};
    // Rebuilt rather than assigned: some types keep state across assignment
    // (a point keeps its tolerance).
    cell.~T();
    new (&cell) T();
    return cell;
}

// The message boxes the containers show when they are misused (through the
// program's message box).
class ContainerNotice
{
public:
    // An information box with the caption of the program's notices.
    static void Inform(const char16_t* text);
    // An error box without owner window.
    static void Error(const char16_t* text, const char16_t* caption);
};

#endif
