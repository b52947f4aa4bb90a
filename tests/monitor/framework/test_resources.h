// Ids of the test program's own dialog templates and commands.
#pragma once

#define IDD_PROBE 100
#define IDD_PROBE_VISIBLE 101
#define IDD_RADIOS 102

#define IDC_PROBE 1001
#define IDC_TEXT 1002

#define IDC_FIRST_A 1101
#define IDC_FIRST_B 1102
#define IDC_FIRST_C 1103
#define IDC_SEPARATOR 1104
#define IDC_SECOND_A 1105
#define IDC_SECOND_B 1106

// Commands no control sends; the tests post them.
#define IDC_DIALOG_BASE_COMMAND 2001
#define IDC_APP_COMMAND 2002
#define IDC_APP_BASE_COMMAND 2003
