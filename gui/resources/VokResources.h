/* Resource numbers of the program module, shared by the .rc files and the C++. */
#ifndef VOK_GUI_RESOURCES_VOKRESOURCES_H
#define VOK_GUI_RESOURCES_VOKRESOURCES_H

/* Login and password change (app/LoginDlg). */
#define IDD_LOGIN 1000
#define IDD_CHANGE_PASSWORD 1017
#define IDC_LOGIN_PASSWORD 1200
#define IDC_LOGIN_NAME 1201
#define IDC_LOGIN_ICON 1242
#define IDC_LOGIN_TEXT 1243
#define IDC_LOGIN_AUTO 1291
#define IDC_PASSWORD_EDIT 1244
#define IDC_PASSWORD_CONFIRM 1245
#define IDC_PASSWORD_TEXT 1246
#define IDC_PASSWORD_ICON 1247

/* Configuration picker (app/ConfigPickerDlg); its texts are set when it opens. */
#define IDD_CONFIG_PICKER 1067
#define IDC_PICKER_LIST 1356
#define IDC_PICKER_START_IN 1357
#define IDC_PICKER_ADD 1359
#define IDC_PICKER_LABEL 1360

/* Message box (CustomMessage); its buttons are made at run time from 1330 on. */
#define IDD_MESSAGE_BOX 1015
#define IDC_MSGBOX_ICON 1240
#define IDC_MSGBOX_TEXT 1241
#define IDC_MSGBOX_NOTAGAIN 1334
#define IDC_MSGBOX_FIRST_BUTTON 1330

/* Report message (ReportMessage). */
#define IDD_REPORT_MESSAGE 1030
#define IDC_REPORT_ICON 1031
#define IDC_REPORT_DETAILS_EDIT 1259
#define IDC_REPORT_DETAILS 1260
#define IDC_REPORT_TEXT 1261

/* One-text prompt (EditPrompt). */
#define IDD_EDIT_PROMPT 1011
#define IDC_EDITPROMPT_EDIT 1230
#define IDC_EDITPROMPT_LABEL 1231
#define IDC_EDITPROMPT_MULTI 1349

/* One-value prompt (EditTextPrompt). */
#define IDD_EDIT_TEXT_PROMPT 1021
#define IDC_VALUEPROMPT_PROMPT 1248
#define IDC_VALUEPROMPT_EDIT 1249
#define IDC_VALUEPROMPT_MULTI 1339
#define IDC_VALUEPROMPT_COMBO 1273
#define IDC_VALUEPROMPT_LIST 1255

/* Progress dialog of a worker thread (DialogThread); 1227 holds the bar. */
#define IDD_THREAD_PROGRESS 1007
#define IDC_THREAD_STATUS 1226
#define IDC_THREAD_BAR 1227

/* Tabbed property dialog (StandardPropertyDialog, own form). */
#define IDD_PROPERTY_TABS 1003
#define IDC_PROPERTY_TABS 1224
#define IDC_PROPERTY_EXTRA 1225

/* Property dialog with a page tree (PropertyList); 1224 and 1225 as above. */
#define IDD_PROPERTY_LIST 1053
#define IDC_PROPERTY_TREE 1287
#define IDC_PROPERTY_TOGGLE 1324
#define IDC_PROPERTY_GROUPS 1352

/* Message prompt editor page (EditMsgManager). */
#define IDD_MESSAGE_PROMPTS 1054
#define IDC_PROMPTS_TREE 1335
#define IDC_PROMPTS_LABEL 1336

/* Report font editor (EditReportFont). */
#define IDD_EDIT_REPORT_FONT 1019
#define IDC_REPORTFONT_TEXT 1266
#define IDC_REPORTFONT_WIDTHS 1267
#define IDC_REPORTFONT_NARROW 1268
#define IDC_REPORTFONT_NORMAL 1269
#define IDC_REPORTFONT_WIDE 1270
#define IDC_REPORTFONT_CHOOSE 1271
#define IDC_REPORTFONT_DEFAULT 1272

/* Report filter prompts (UserFilterPrompt); its rows are made at run time. */
#define IDD_USER_FILTER_PROMPT 4171

/* Batch printing of a job's print tasks (BatchPrintJob). */
#define IDD_BATCH_PRINT 4070
#define IDC_BATCH_HEADING 5120
#define IDC_BATCH_TITLE 5121
#define IDC_BATCH_PAGE 5122
#define IDC_BATCH_COPY 5123
/* The floating page control of a batch preview (PrintPageControl). */
#define IDD_PRINT_PAGE_CONTROL 4064
#define IDC_PAGECTL_PAGE_LABEL 4689
#define IDC_PAGECTL_PAGE 4690
#define IDC_PAGECTL_PREVIOUS 4691
#define IDC_PAGECTL_NEXT 4692
#define IDC_PAGECTL_CLOSE 4693
#define IDC_PAGECTL_PREVIOUS_TASK 4695
#define IDC_PAGECTL_NEXT_TASK 4696
#define IDC_PAGECTL_TASK_LABEL 4697
#define IDC_PAGECTL_ZOOM_IN 4698
#define IDC_PAGECTL_ZOOM_OUT 4699
#define IDC_PAGECTL_ZOOM 4700
#define IDC_PAGECTL_TASK_NAME 5003
#define IDC_PAGECTL_PRINT_PAGE 5448
#define IDC_PAGECTL_PRINT_TASK 5449

/* Connector draw specification editor (EditConnDrawSpec); its grid is a
   report list view showing the selection always (0x0009). */
#define IDD_EDIT_CONN_DRAW_SPEC 2131
#define IDC_CONNDRAW_TOOLSTRIP 3717
#define IDC_CONNDRAW_GRID 3451
#define IDC_CONNDRAW_SORT 3678

/* Product size table editor (ProductSizeEditor): tool bar strips above and
   left of the grid, a report list view. */
#define IDD_PRODUCT_SIZE_EDITOR 2102
#define IDC_PRODUCTSIZE_TOPSTRIP 3783
#define IDC_PRODUCTSIZE_LEFTSTRIP 3784
#define IDC_PRODUCTSIZE_GRID 3785

/* Bitmaps and cursors of the window framework. */
#define IDB_STANDARD_IMAGES 1010      /* 46 cells of 16 x 16, silver transparent */
#define IDB_TICK_BOX 1025
#define IDB_TICK_BOX_TICKED 1026
#define IDB_TICK_BOX_GREYED 1055
#define IDC_LINK_CURSOR 1027
#define IDB_KEYPAD_IMAGES 1041        /* 15 cells of 32 x 32, silver background */
#define IDB_TREE_BUTTONS 1033         /* expanded and collapsed buttons, 16 x 16, silver */

/* Context menu of text fields (cut, copy, paste and the insert submenus). */
#define IDM_TEXT_CONTEXT 1090

/* Currency page (SetupCurrency) and layer page (EditLayer) of the database
   editor, with the layer page's bitmaps. */
#define IDD_SETUP_CURRENCY 2117
#define IDC_CURRENCY_LABEL 3342
#define IDC_CURRENCY_GRID 3338
#define IDD_EDIT_LAYER 2160
#define IDC_LAYER_ADD 3193
#define IDC_LAYER_TABS 3195
#define IDB_LAYER_HIDDEN 1008
#define IDB_LAYER_VISIBLE 1009
#define IDB_DELETE_ROW 2008

/* Database manager (DatabaseManager): sources list and its three buttons. */
#define IDD_DATABASE_MANAGER 2124
#define IDC_DBMANAGER_INFO 3404
#define IDC_DBMANAGER_LIST 3405
#define IDC_DBMANAGER_COMPACT 3406
#define IDC_DBMANAGER_KEEP 3665
#define IDC_DBMANAGER_REMOVE 3666

/* Print progress (DefPrintDlg) and the page control of a report preview
   (PreviewControl). */
#define IDD_DEF_PRINT 1002
#define IDC_PRINT_PAGE 1221
#define IDC_PRINT_COPY 1222
#define IDC_PRINT_TITLE 1223
#define IDD_PREVIEW_CONTROL 1018
#define IDC_PREVIEW_STATUS 1262
#define IDC_PREVIEW_PREVIOUS 1263
#define IDC_PREVIEW_PAGE 1264
#define IDC_PREVIEW_NEXT 1265

/* Tool defaults (EditToolDefaults): the four default tools, the edited code,
   its three leads styles and two section kinds, with their labels. */
#define IDD_TOOL_DEFAULTS 2067
#define IDC_TOOLDEF_DEFAULT1 2672
#define IDC_TOOLDEF_DEFAULT2 2666
#define IDC_TOOLDEF_DEFAULT3 2667
#define IDC_TOOLDEF_DEFAULT4 2669
#define IDC_TOOLDEF_CODE 2663
#define IDC_TOOLDEF_STYLE1 3023
#define IDC_TOOLDEF_STYLE2 3114
#define IDC_TOOLDEF_STYLE3 3116
#define IDC_TOOLDEF_KIND 2974
#define IDC_TOOLDEF_SPAREKIND 2976
#define IDC_TOOLDEF_LABEL_FIRST 2680
#define IDC_TOOLDEF_GROUP_FIRST 2690

#endif
