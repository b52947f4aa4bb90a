// Message maps: tables that tie a window message or command to a member
// function, searched from a class's own map through its base classes' maps.
#pragma once

#include <type_traits>

#include "framework/afx_base.h"

class CCmdTarget;

// Calls one member on the target; the target is always of the map's class.
typedef LRESULT (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;    // notification code, WM_COMMAND only
    UINT nID;      // command or control id, WM_COMMAND only
    AFX_PMSG pfn;  // NULL ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // NULL for the root of the hierarchy
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Runs the handler of command nID with notification code nCode; FALSE
    // when no map along the hierarchy has one.
    virtual BOOL OnCmdMsg(UINT nID, UINT nCode);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry for the message (and, for WM_COMMAND, the id and code)
    // in this class's map or its bases' maps.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        typedef theClass ThisClass;                                                   \
        typedef baseClass TheBaseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                             \
    { 0, 0, 0, nullptr }                                                              \
    }                                                                                 \
    ;                                                                                 \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &messageMap;                                                               \
    }

// One entry whose handler runs the statements given as the last argument
// with `self` (the target as the map's class), `wParam` and `lParam` in scope.
#define AFX_MSGMAP_ENTRY_OF(message, code, id, ...)                              \
    {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id), \
     [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {           \
         ThisClass* self = static_cast<ThisClass*>(target);                      \
         (void)self;                                                             \
         (void)wParam;                                                           \
         (void)lParam;                                                           \
         __VA_ARGS__                                                             \
     }},

#define AFX_REQUIRE_RESULT(call, type, what) \
    static_assert(std::is_same<decltype(call), type>::value, what);

#define AFX_COMMAND_ENTRY(id, code, memberFxn)                                               \
    AFX_MSGMAP_ENTRY_OF(                                                                     \
        WM_COMMAND, code, id,                                                                \
        AFX_REQUIRE_RESULT(self->memberFxn(), void, "a command handler is void memberFxn()") \
            self->memberFxn();                                                               \
        return 0;)

#define ON_COMMAND(id, memberFxn) AFX_COMMAND_ENTRY(id, 0, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) AFX_COMMAND_ENTRY(id, BN_CLICKED, memberFxn)

#define ON_MESSAGE(message, memberFxn)                                                           \
    AFX_MSGMAP_ENTRY_OF(                                                                         \
        message, 0, 0,                                                                           \
        AFX_REQUIRE_RESULT(                                                                      \
            self->memberFxn(wParam, lParam), LRESULT,                                            \
            "ON_MESSAGE needs LRESULT memberFxn(WPARAM, LPARAM)") return self->memberFxn(wParam, \
                                                                                         lParam);)

#define ON_WM_SYSCOMMAND() \
    AFX_MSGMAP_ENTRY_OF(   \
        WM_SYSCOMMAND, 0, 0, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)

#define ON_WM_PAINT() AFX_MSGMAP_ENTRY_OF(WM_PAINT, 0, 0, self->OnPaint(); return 0;)

#define ON_WM_DESTROY() AFX_MSGMAP_ENTRY_OF(WM_DESTROY, 0, 0, self->OnDestroy(); return 0;)

#define ON_WM_QUERYDRAGICON()                                   \
    AFX_MSGMAP_ENTRY_OF(                                        \
        WM_QUERYDRAGICON, 0, 0,                                 \
        AFX_REQUIRE_RESULT(self->OnQueryDragIcon(), HCURSOR,    \
                           "ON_WM_QUERYDRAGICON needs HCURSOR " \
                           "OnQueryDragIcon()") return reinterpret_cast<LRESULT>(self->OnQueryDragIcon());)
