// Resource numbers of the installer pages: the shortcut page's template and
// texts in the product resource library, and what the pages take from the
// installer's common resource library.
#ifndef VOK_SETUP_PAGERESOURCEIDS_H
#define VOK_SETUP_PAGERESOURCEIDS_H

#define IDD_SHORTCUT_PANEL 102
#define IDC_DESKTOP_SHORTCUT 1002
#define IDC_PAGE_TITLE 1064
#define IDC_TITLE_LINE 1376
#define IDS_SHORTCUT_TITLE 200
#define IDS_DESKTOP_SHORTCUT 201

// Common resource library: the page font as "face name;point size".
#define IDS_PAGE_FONT 98          // Windows 6 and later
#define IDS_PAGE_FONT_WINDOWS5 99

#endif
