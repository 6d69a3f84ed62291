// Program messages between the service windows (button pane, tabs, product
// group list and their owners). The change notice 0x8069 has one rule: the
// sender is the window whose data changed, posted to its owner; wParam is the
// kind below and lParam its payload.
#ifndef VOK_DATABASE_SERVICES_SERVICEMESSAGES_H
#define VOK_DATABASE_SERVICES_SERVICEMESSAGES_H

#include <cstdint>

namespace ServiceMessages {

constexpr uint32_t ListSelectionChanged = 0x8001;
constexpr uint32_t ListDoubleClick = 0x8002;
constexpr uint32_t GridCellChanged = 0x8003;
// lParam: full path of the item file chosen in a button pane.
constexpr uint32_t ItemFileChosen = 0x8032;
// wParam: index of the pressed service button.
constexpr uint32_t ButtonPressed = 0x8041;
// wParam: one of the ChangeNotice kinds; lParam: its payload.
constexpr uint32_t ChangeNotice = 0x8069;

// Kinds of ChangeNotice (wParam).
enum ChangeNoticeKind : int32_t {
    // The tabs of the template changed; lParam 0.
    TabsChanged = 0,
    // A product group was added; lParam its group id.
    ProductGroupAdded = 1,
    // The services were reloaded; lParam 0.
    ServicesReloaded = 2,
    // A product group was deleted; lParam its group id.
    ProductGroupDeleted = 3,
};

} // namespace ServiceMessages

#endif
