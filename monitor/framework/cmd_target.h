// Message maps: tables that tie a window message or command to a member
// function, searched from a class's own map through its base classes' maps.
#pragma once

#include "monitor/framework/afx_base.h"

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

// The macros below are laid out by hand: the formatter would fold them into
// one unreadable column.
// clang-format off

// In the class declaration, once.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// In the class's source file: BEGIN_MESSAGE_MAP, one ON_... line an entry,
// END_MESSAGE_MAP. The first entry for a message wins; a class's own map is
// searched before its base's.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, nullptr} \
        }; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, entries}; \
        return &messageMap; \
    }

// One entry whose handler runs the statements given as the last argument,
// with `self` (the target as the map's class), `wParam` and `lParam` in scope.
#define AFX_MSGMAP_ENTRY_OF(message, code, id, ...) \
    {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id), \
     [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
         ThisClass* self = static_cast<ThisClass*>(target); \
         (void)self; \
         (void)wParam; \
         (void)lParam; \
         __VA_ARGS__ \
     }},

// `handler` as a member pointer of exactly the given signature: a member of
// any other parameter or result type (or an overload set without one that
// fits) does not compile. A base class's member converts, as it should.
#define AFX_HANDLER(result, memberFxn, ...) \
    constexpr result (ThisClass::*handler)(__VA_ARGS__) = &ThisClass::memberFxn;

// An entry for a handler void memberFxn().
#define AFX_VOID_ENTRY(message, code, id, memberFxn) \
    AFX_MSGMAP_ENTRY_OF(message, code, id, \
        AFX_HANDLER(void, memberFxn) \
        (self->*handler)(); \
        return 0;)

// void memberFxn(): a menu or accelerator command, or a control's
// notification with code 0.
#define ON_COMMAND(id, memberFxn) AFX_VOID_ENTRY(WM_COMMAND, 0, id, memberFxn)

// void memberFxn(): the button's BN_CLICKED.
#define ON_BN_CLICKED(id, memberFxn) AFX_VOID_ENTRY(WM_COMMAND, BN_CLICKED, id, memberFxn)

// LRESULT memberFxn(WPARAM wParam, LPARAM lParam): any message, its result
// returned to the sender.
#define ON_MESSAGE(message, memberFxn) \
    AFX_MSGMAP_ENTRY_OF(message, 0, 0, \
        AFX_HANDLER(LRESULT, memberFxn, WPARAM, LPARAM) \
        return (self->*handler)(wParam, lParam);)

// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND() \
    AFX_MSGMAP_ENTRY_OF(WM_SYSCOMMAND, 0, 0, \
        AFX_HANDLER(void, OnSysCommand, UINT, LPARAM) \
        (self->*handler)(static_cast<UINT>(wParam), lParam); \
        return 0;)

// void OnPaint()
#define ON_WM_PAINT() AFX_VOID_ENTRY(WM_PAINT, 0, 0, OnPaint)

// void OnDestroy()
#define ON_WM_DESTROY() AFX_VOID_ENTRY(WM_DESTROY, 0, 0, OnDestroy)

// HCURSOR OnQueryDragIcon(): the icon shown while the minimized window is
// dragged.
#define ON_WM_QUERYDRAGICON() \
    AFX_MSGMAP_ENTRY_OF(WM_QUERYDRAGICON, 0, 0, \
        AFX_HANDLER(HCURSOR, OnQueryDragIcon) \
        return reinterpret_cast<LRESULT>((self->*handler)());)

// clang-format on
