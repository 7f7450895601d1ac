// The chat target bar: a thin bar above a chat input that shows the user a chat message goes
// to ("目标用户“name”"), keeps the last eight targets (one entry per user id, oldest first,
// the current target included), offers them and the cancelling of the target in a skinned
// popup menu, and tells its owner through IChatControlSink whenever the target changes.
//
// The owner keeps the user items alive: it must call DeleteUserItem before an item the bar has
// seen is recycled. The bar's background is bitmap 2004 of Commons, tiled and recoloured by the
// skin; the bar is as tall as that bitmap.
#pragma once
#include "CommonsDefs.h"
#include <SkinButton.h>
#include <SkinMenu.h>
#include <QXArray.h>
#include <IClientUserItem.h>

// Control ids of the bar's two buttons.
#define IDC_CHAT_CONTROL_CLOSE 100
#define IDC_CHAT_CONTROL_HISTORY 101

// Commands of the history menu: cancel the target, or talk to history entry i (first + i).
#define IDM_CANCEL_CHAT_TARGET 1124
#define IDM_SELECT_CHAT_TARGET 1125

// The most targets the history keeps.
#define MAX_CHAT_HISTORY 8

// Implemented by the bar's owner.
struct IChatControlSink
{
	// The target changed (NULL: there is none, or the player closed the bar).
	virtual VOID OnChangeChatTarget(IClientUserItem* pIClientUserItem) = 0;
};

class COMMONS_CLASS CWndChatControl : public CWnd
{
public:
	CWndChatControl();
	virtual ~CWndChatControl();

	VOID SetChatControlSink(IChatControlSink* pIChatControlSink);
	// Makes the user (or NULL) the target: the user moves to the end of the history (the
	// oldest entry is dropped beyond eight), the sink is told, the bar is redrawn.
	VOID SetChatTargetUser(IClientUserItem* pIClientUserItem);
	// Forgets a user: the history entry with the user's id goes; when the item is the target,
	// the target becomes NULL, the sink is told and the bar is redrawn.
	VOID DeleteUserItem(IClientUserItem* pIClientUserItem);

	IClientUserItem* GetChatTargetUserItem() { return m_pIChatTargetUserItem; }
	// The target's user id, 0 when there is none.
	DWORD GetChatTargetUserID();

	// The history, oldest first.
	INT_PTR GetHistoryCount() const { return m_UserItemHistory.GetCount(); }
	IClientUserItem* GetHistoryUserItem(INT_PTR nIndex) const;

	// Fills an empty menu with the history menu: the other history entries (or one disabled
	// line when there are none), a separator and the cancel entry. False (nothing added) when
	// there is no target or no history. Remembers which user each entry stands for.
	bool BuildHistoryMenu(CSkinMenu& Menu);

protected:
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnDestroy();
	afx_msg void OnPaint();
	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnBnClickedClose();
	afx_msg void OnBnClickedControl();

	DECLARE_MESSAGE_MAP()

	CSkinButton m_btClose;                            // id 100, bitmap 2006
	CSkinButton m_btControl;                          // id 101, bitmap 2005 (the history)
	CQXArray<IClientUserItem*> m_UserItemHistory;     // oldest first, at most eight
	IClientUserItem* m_pIChatTargetUserItem;          // NULL when none
	IChatControlSink* m_pIChatControlSink;            // NULL until set

private:
	// Tells the sink (when set) the target.
	VOID NotifyTarget(IClientUserItem* pIClientUserItem);
	// Erases and repaints the bar at once when its window exists.
	VOID RedrawBar();

	// The user id each entry of the last history menu stood for (when it had an entry at that
	// id), so that a pick still means the user shown when the history changed while the menu
	// was up.
	DWORD m_dwMenuUserID[MAX_CHAT_HISTORY];
	bool m_bMenuEntry[MAX_CHAT_HISTORY];
	bool m_bMenuBuilt;

	CWndChatControl(const CWndChatControl&) = delete;
	CWndChatControl& operator=(const CWndChatControl&) = delete;
};
