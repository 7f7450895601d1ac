// Message maps: how a window message, a command or a control notification finds its handler.
//
// A class with DECLARE_MESSAGE_MAP() has a table of entries written between
// BEGIN_MESSAGE_MAP(theClass, baseClass) and END_MESSAGE_MAP(). Each entry names what it answers
// (a message, or a command or notification code with a range of control ids) and carries a small
// dispatcher, written by the entry's macro inside theClass's own scope, that cracks wParam and
// lParam, calls the handler with its documented signature and sets the message result. So each
// message's result rule lives in its macro (TRUE for WM_DRAWITEM, the handler's value for
// WM_CREATE, and so on) and handlers cannot return the wrong thing.
//
// The table of the base class is reached through a function pointer at run time, so a class in
// one module can chain to a base class exported by another. Lookup walks from the most derived
// table to the base; the first matching entry wins.
//
// Included by afxwin.h; not meant to be included on its own.
#pragma once
#include "afxdefs.h"

class CCmdTarget;
class CCmdUI;

// A notification reflected back to the control that sent it reaches the control's own map as
// WM_REFLECT_BASE plus the original message (ON_NOTIFY_REFLECT, ON_WM_CTLCOLOR_REFLECT, ...).
#define WM_REFLECT_BASE 0xBC00

// Codes of CCmdTarget::OnCmdMsg for menu commands and for their user-interface update.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// Every WM_CTLCOLORxxx message is dispatched to the entries of this single code (the message of
// 16-bit Windows); the handler gets the control type (CTLCOLOR_EDIT, ...) as its third argument.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// Entries of registered messages (ON_REGISTERED_MESSAGE) use this marker as their message.
#define AFX_REGISTERED_MESSAGE_MARK 0xC000

// What a WM_CTLCOLOR entry receives in lParam.
struct AFX_CTLCOLOR
{
	HWND hWnd;
	HDC hDC;
	UINT nCtlType;
};

// What a WM_NOTIFY entry receives as pExtra of OnCmdMsg.
struct AFX_NOTIFY
{
	LRESULT* pResult;
	NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling the handler when the caller only asks whether there is one.
struct AFX_CMDHANDLERINFO
{
	CCmdTarget* pTarget;
	void (CCmdTarget::*pmf)();
};

// One call of an entry's dispatcher: the message with its parameters, or the command id, code and
// extra data of OnCmdMsg; the dispatcher writes the message result.
struct AFX_MSGCALL
{
	UINT nMsg;
	WPARAM wParam;
	LPARAM lParam;
	UINT nID;
	UINT nCode;
	void* pExtra;
	LRESULT lResult;
};

// Calls the handler; returns whether the entry handled the call (always TRUE for window
// messages; the handler's answer for the _EX command and notification entries).
typedef BOOL (*AFX_PMSGDISPATCH)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY
{
	UINT nMessage;            // window message, WM_COMMAND, WM_NOTIFY or a reflected base
	UINT nCode;               // control notification code (16 bits) for commands
	UINT nID;                 // first control id of the range (0 for window messages)
	UINT nLastID;             // last control id of the range
	const UINT* pnRegistered; // registered message: the variable that holds its number
	AFX_PMSGDISPATCH pfnDispatch;  // NULL ends the table
};

struct AFX_MSGMAP
{
	const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
	const AFX_MSGMAP_ENTRY* lpEntries;
};

// Finds the entry of one table that answers (message, code, id); NULL when there is none.
AFX_API const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry,
	UINT nMsg, UINT nCode, UINT nID);

#define DECLARE_MESSAGE_MAP() \
protected: \
	static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
	virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
	const AFX_MSGMAP* theClass::GetMessageMap() const \
		{ return GetThisMessageMap(); } \
	const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
	{ \
		typedef theClass ThisClass __attribute__((unused)); \
		typedef baseClass TheBaseClass; \
		static const AFX_MSGMAP_ENTRY _messageEntries[] = \
		{

#define BEGIN_TEMPLATE_MESSAGE_MAP(theClass, type_name, baseClass) \
	template <typename type_name> \
	const AFX_MSGMAP* theClass<type_name>::GetMessageMap() const \
		{ return GetThisMessageMap(); } \
	template <typename type_name> \
	const AFX_MSGMAP* PASCAL theClass<type_name>::GetThisMessageMap() \
	{ \
		typedef theClass<type_name> ThisClass __attribute__((unused)); \
		typedef baseClass TheBaseClass; \
		static const AFX_MSGMAP_ENTRY _messageEntries[] = \
		{

#define END_MESSAGE_MAP() \
			{ 0, 0, 0, 0, NULL, NULL } \
		}; \
		static const AFX_MSGMAP messageMap = \
			{ &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
		return &messageMap; \
	}

// One entry. The dispatcher is a captureless lambda written in the scope of the class's own
// GetThisMessageMap, so it may call protected and private handlers of ThisClass.
#define _AFX_MSG_ENTRY(msg, code, id, idLast, pnRegistered, ...) \
	{ (UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(idLast), pnRegistered, \
		[](CCmdTarget* pTarget, AFX_MSGCALL& call) -> BOOL \
		{ (void)pTarget; (void)call; __VA_ARGS__ } },
#define _AFX_THIS (static_cast<ThisClass*>(pTarget))
#define _AFX_NOTIFY_ARG (static_cast<AFX_NOTIFY*>(call.pExtra))

// ---------------------------------------------------------------------------------------------
// Window messages with the plain (WPARAM, LPARAM) signature.

// LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
	_AFX_MSG_ENTRY(message, 0, 0, 0, NULL, \
		call.lResult = (_AFX_THIS->*(memberFxn))(call.wParam, call.lParam); return TRUE;)

// LRESULT memberFxn(WPARAM, LPARAM) for a message made by RegisterWindowMessage; the variable
// holds the number (it is read at dispatch time, after the registration ran).
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
	_AFX_MSG_ENTRY(AFX_REGISTERED_MESSAGE_MARK, 0, 0, 0, &(nMessageVariable), \
		call.lResult = (_AFX_THIS->*(memberFxn))(call.wParam, call.lParam); return TRUE;)

// void memberFxn(WPARAM, LPARAM): thread messages (posted with a NULL window) of a CWinThread.
#define ON_THREAD_MESSAGE(message, memberFxn) \
	_AFX_MSG_ENTRY(message, 0, 0, 0, NULL, \
		(_AFX_THIS->*(memberFxn))(call.wParam, call.lParam); return TRUE;)
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
	_AFX_MSG_ENTRY(AFX_REGISTERED_MESSAGE_MARK, 0, 0, 0, &(nMessageVariable), \
		(_AFX_THIS->*(memberFxn))(call.wParam, call.lParam); return TRUE;)

// ---------------------------------------------------------------------------------------------
// Commands (menus, accelerators, buttons) and control notifications, routed by OnCmdMsg.
// Control ids and codes are 16-bit, as in WM_COMMAND.

// void memberFxn()
#define ON_COMMAND(id, memberFxn) \
	_AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), NULL, \
		(_AFX_THIS->*(memberFxn))(); return TRUE;)
// BOOL memberFxn(UINT nID): FALSE passes the command on to the next command target.
#define ON_COMMAND_EX(id, memberFxn) \
	_AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), NULL, \
		return (_AFX_THIS->*(memberFxn))(call.nID) ? TRUE : FALSE;)
// void memberFxn(UINT nID)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
	_AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), NULL, \
		(_AFX_THIS->*(memberFxn))(call.nID); return TRUE;)
// BOOL memberFxn(UINT nID)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
	_AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), NULL, \
		return (_AFX_THIS->*(memberFxn))(call.nID) ? TRUE : FALSE;)

// void memberFxn(CCmdUI*): the handler may call pCmdUI->ContinueRouting() to pass it on.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
	_AFX_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), NULL, \
		CCmdUI* pCmdUI = static_cast<CCmdUI*>(call.pExtra); \
		(_AFX_THIS->*(memberFxn))(pCmdUI); \
		return _AfxCmdUIHandled(pCmdUI);)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
	_AFX_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), NULL, \
		CCmdUI* pCmdUI = static_cast<CCmdUI*>(call.pExtra); \
		(_AFX_THIS->*(memberFxn))(pCmdUI); \
		return _AfxCmdUIHandled(pCmdUI);)

// void memberFxn(): a WM_COMMAND notification of a child control.
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
	_AFX_MSG_ENTRY(WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), NULL, \
		(_AFX_THIS->*(memberFxn))(); return TRUE;)
// void memberFxn(UINT nID)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
	_AFX_MSG_ENTRY(WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), NULL, \
		(_AFX_THIS->*(memberFxn))(call.nID); return TRUE;)

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// void memberFxn(NMHDR*, LRESULT*): a WM_NOTIFY notification of a child control.
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
	_AFX_MSG_ENTRY(WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), NULL, \
		(_AFX_THIS->*(memberFxn))(_AFX_NOTIFY_ARG->pNMHDR, _AFX_NOTIFY_ARG->pResult); \
		return TRUE;)
// void memberFxn(UINT nID, NMHDR*, LRESULT*)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
	_AFX_MSG_ENTRY(WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), NULL, \
		(_AFX_THIS->*(memberFxn))(call.nID, _AFX_NOTIFY_ARG->pNMHDR, _AFX_NOTIFY_ARG->pResult); \
		return TRUE;)
// BOOL memberFxn(UINT nID, NMHDR*, LRESULT*): FALSE passes the notification on.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
	_AFX_MSG_ENTRY(WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), NULL, \
		return (_AFX_THIS->*(memberFxn))(call.nID, _AFX_NOTIFY_ARG->pNMHDR, \
			_AFX_NOTIFY_ARG->pResult) ? TRUE : FALSE;)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
	_AFX_MSG_ENTRY(WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), NULL, \
		return (_AFX_THIS->*(memberFxn))(call.nID, _AFX_NOTIFY_ARG->pNMHDR, \
			_AFX_NOTIFY_ARG->pResult) ? TRUE : FALSE;)

// Reflected notifications, handled by the control that sent them before its parent sees them.
// void memberFxn(NMHDR*, LRESULT*)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(wNotifyCode), 0, 0, NULL, \
		(_AFX_THIS->*(memberFxn))(_AFX_NOTIFY_ARG->pNMHDR, _AFX_NOTIFY_ARG->pResult); \
		return TRUE;)
// BOOL memberFxn(NMHDR*, LRESULT*): FALSE lets the parent handle it too.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(wNotifyCode), 0, 0, NULL, \
		return (_AFX_THIS->*(memberFxn))(_AFX_NOTIFY_ARG->pNMHDR, \
			_AFX_NOTIFY_ARG->pResult) ? TRUE : FALSE;)
// void memberFxn()
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, NULL, \
		(_AFX_THIS->*(memberFxn))(); return TRUE;)
// BOOL memberFxn(): FALSE lets the parent handle it too.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, NULL, \
		return (_AFX_THIS->*(memberFxn))() ? TRUE : FALSE;)
