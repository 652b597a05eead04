// Resource, command, child-window and message identifiers of Pellio.
#ifndef PELLIO_RESOURCE_H
#define PELLIO_RESOURCE_H

// Icons, bitmaps, accelerators
#define IDI_APP             136
#define IDI_SORTMARK        138
#define IDB_TOOLBAR         133
#define IDB_DRAGHANDLE      134
#define IDB_DIAL            1008
#define IDR_ACCEL           40001

// Dialog templates
#define IDD_EDITOR          103
#define IDD_OPTIONS         131
#define IDD_POSITION        132
#define IDD_ALERT           135

// Main window commands (toolbar)
#define IDM_NEW             3000
#define IDM_EDIT            3001
#define IDM_TEST            3002
#define IDM_DELETE          3003
#define IDM_OPTIONS         3004
// Tray menu commands
#define IDM_EXIT            3005
#define IDM_SCREENSAVER     3006
#define IDM_SHOW            3007
#define IDM_TIMER_OFF       3008
#define IDM_TIMER_1         3009
#define IDM_TIMER_3         3011
#define IDM_TIMER_5         3015
#define IDM_TIMER_10        3020
#define IDM_TIMER_15        3025
#define IDM_TIMER_20        3030
#define IDM_TIMER_25        3035
#define IDM_TIMER_30        3040
#define IDM_TIMER_35        3045
#define IDM_TIMER_40        3050
#define IDM_TIMER_45        3055
#define IDM_TIMER_50        3060
#define IDM_TIMER_60        3070
// Sent by the accelerator table; nothing handles it.
#define IDM_ACCEL_HELP      104

// Child windows, timer and tray icon of the main window
#define IDC_STATUSBAR       2000
#define IDC_LIST            2001
#define IDT_TICK            2002
#define IDC_TOOLBAR         2003
#define ID_TRAYICON         2004

// Alert dialog (135) controls
#define IDC_ALERT_SNOOZE    1005
#define IDC_ALERT_TEXT      1006

// Editor dialog (103) controls
#define IDC_REM_FILE        1000
#define IDC_REM_FILEPICK    1001
#define IDC_REM_ACTIVE      1003
#define IDC_REM_DATE        1004
#define IDC_REM_PERIOD      1005
#define IDC_REM_TEXT        1006
#define IDC_REM_TIME        1007
#define IDC_REM_MON         1008
#define IDC_REM_TUE         1009
#define IDC_REM_WED         1010
#define IDC_REM_THU         1011
#define IDC_REM_FRI         1012
#define IDC_REM_SAT         1013
#define IDC_REM_SUN         1014
#define IDC_REM_SOUND       1016
#define IDC_REM_SOUNDPICK   1017

// Settings dialog (131) controls
#define IDC_OPT_HIDEONCLOSE 1001
#define IDC_OPT_NOACTIVATE  1002
#define IDC_OPT_SOUNDS      1003
#define IDC_OPT_SOUNDPICK   1004
#define IDC_OPT_VOLUME      1005
#define IDC_OPT_SOUND       1007
#define IDC_OPT_CLOCK       1008
#define IDC_OPT_HINT        1009
#define IDC_OPT_RUNONSTART  1010
#define IDC_OPT_HIDEONRUN   1011
#define IDC_OPT_PICTURE     1012

// Private window messages
#define WM_UPDATELIST       1034
#define WM_MARKTODAY        1035
#define WM_SAVEFAILED       1040
#define WM_TRAYICON         1125

#endif
