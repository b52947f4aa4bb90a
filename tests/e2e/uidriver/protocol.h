// The driver's commands, one a line: the driver makes its dispatch table of
// them (command_table.cpp) and the harness's client (harness/uidriver.py)
// reads this file for the names and shapes, so the two cannot disagree.
//
//   COMMAND(name, function, "arguments", "answer")
//
// arguments: kinds separated by blanks, the optional ones last and in
//   brackets. hwnd and id: decimal numbers; number: decimal or 0x hex;
//   word: a token without blanks; text: any bytes, quoted and escaped.
// answer: none, flag (1 or 0), number, word, text, numbers (separated by
//   blanks), or "list" and the fields of each entry (entries separated by
//   ';', fields by '|').
// Besides these, "quit" ends the driver, as the end of its input does.

// Looking at windows.
COMMAND(windows, listWindows, "", "list hwnd|number|text|text|flag")
COMMAND(children, listChildren, "hwnd", "list hwnd|number|text|text|flag|flag")
COMMAND(find, findWindow, "text [word] [number]", "hwnd")
COMMAND(shown, stampShownWindow, "text id number", "numbers")
COMMAND(text, readControlText, "hwnd id", "text")
COMMAND(msgtext, readMessageText, "hwnd", "text")
COMMAND(enabled, isEnabled, "hwnd [id]", "flag")
COMMAND(checked, isChecked, "hwnd id", "number")
COMMAND(exists, exists, "number", "flag")
COMMAND(rect, readRect, "hwnd [id]", "numbers")
COMMAND(sysmenu, readSystemMenu, "hwnd", "list number|text|flag|flag")

// Acting as a user would.
COMMAND(click, clickButton, "hwnd id", "word")
COMMAND(check, checkButton, "hwnd id", "word")
COMMAND(key, pressKey, "hwnd number [word]", "none")
COMMAND(close, closeWindow, "hwnd", "none")
COMMAND(syscommand, postSysCommand, "hwnd number", "none")
COMMAND(sendsyscommand, sendSysCommand, "hwnd number", "word")

// Acting as another program would.
COMMAND(postclose, postClose, "hwnd", "none")
COMMAND(hold, holdFile, "text", "none")
COMMAND(readonlykey, makeKeyReadOnly, "text", "none")

// Timing what a window shows, in QueryPerformanceCounter nanoseconds.
COMMAND(clock, readClock, "", "numbers")
COMMAND(watch, watchText, "hwnd id number", "none")
COMMAND(changes, takeTextChanges, "", "list number|text")
COMMAND(hook, hookControl, "hwnd id", "none")
COMMAND(events, takeHookEvents, "", "list number|word|text")
