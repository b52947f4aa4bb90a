/* Resource identifiers of the Tessivane monitor, shared by the C++ code and
   the resource script (tessivane.rc). Plain C so that windres can read it. */
#ifndef TESSIVANE_RES_RESOURCE_H
#define TESSIVANE_RES_RESOURCE_H

/* Controls without an identifier of their own (labels, group box). */
#ifndef IDC_STATIC
#define IDC_STATIC -1
#endif

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MONITOR_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_PORT_DIALOG 129

/* System menu command of the About item. */
#define IDM_ABOUTBOX 0x0010

/* Monitor dialog. Channel n's box is 1002 + n; the port dialog reuses the
   same numbers for its radio buttons, which is harmless in another dialog. */
#define IDC_PORT 1001
#define IDC_INCOMING 1002
#define IDC_CHANNEL1 1003
#define IDC_CHANNEL2 1004
#define IDC_CHANNEL3 1005
#define IDC_CHANNEL4 1006
#define IDC_CHANNEL5 1007
#define IDC_CHANNEL6 1008
#define IDC_CHANNEL7 1009
#define IDC_CHANNEL8 1010
#define IDC_CHANNEL9 1011
#define IDC_CHANNEL10 1012
#define IDC_CHANNEL11 1013
#define IDC_CHANNEL12 1014
#define IDC_CHANNEL13 1015
#define IDC_CHANNEL14 1016
#define IDC_CHANNEL15 1017
#define IDC_CHANNEL16 1018
#define IDC_CHANNEL17 1019
#define IDC_CHANNEL18 1020
#define IDC_CHANNEL19 1021
#define IDC_CHANNEL20 1022
#define IDC_CHANNEL21 1023
#define IDC_CHANNEL22 1024
#define IDC_CHANNEL23 1025
#define IDC_CHANNEL24 1026
#define IDC_CHANNEL25 1027
#define IDC_CHANNEL26 1028
#define IDC_CHANNEL27 1029
#define IDC_CHANNEL28 1030
#define IDC_CHANNEL29 1031
#define IDC_CHANNEL30 1032
#define IDC_START_LOGGING 1033
#define IDC_STOP_LOGGING 1034

/* Port selection dialog: COMn is 999 + n, in template order. */
#define IDC_COM1 1000
#define IDC_COM2 1001
#define IDC_COM3 1002
#define IDC_COM4 1003
#define IDC_COM5 1004
#define IDC_COM6 1005
#define IDC_COM7 1006
#define IDC_COM8 1007

#endif
