// The user list of Commons beside a plain unsorted list view holding the same rows, in one
// run: N users inserted (the user list places each by privilege), then N score updates (the
// user list builds the row's every cell again; the plain list finds the row and sets the
// score cell). Both windows are shown and paint as the room's list would.
//   user_list_bench.exe [USERS]      (default 10,000)
#include <Commons.h>
#include <RosterInterface.h>
#include <stdio.h>
#include <stdlib.h>
#include <memory>
#include <vector>

#include "../support/bench_timing.h"
namespace {

using kivo_bench::Now;

// Lets the windows paint what the last phase changed.
void Drain()
{
	MSG msg;
	while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
	{
		::TranslateMessage(&msg);
		::DispatchMessageW(&msg);
	}
}

HWND MakeList(HWND hParent, int x)
{
	return ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED,
		x, 5, 390, 400, hParent, NULL, NULL, NULL);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	const DWORD dwUsers = argc > 1 ? DWORD(_wtoi(argv[1])) : 10000;
	if (dwUsers == 0)
	{
		fwprintf(stderr, L"usage: user_list_bench.exe [USERS > 0]\n");
		return 2;
	}
	CWnd parent;
	if (!parent.CreateEx(0, NULL, L"user list bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 420), NULL, 0))
		return 1;

	CUserListControl list;
	if (!list.SubclassWindow(MakeList(parent.GetSafeHwnd(), 5))) return 1;
	tagColumnItem Items[4] = {};
	const BYTE kinds[4] = { UD_NICKNAME, UD_SCORE, UD_TABLE, UD_GAME_LEVEL };
	for (int i = 0; i < 4; i++)
	{
		Items[i].cbColumnWidth = 80;
		Items[i].cbDataDescribe = kinds[i];
		lstrcpyW(Items[i].szColumnName, L"c");
	}
	list.SetColumnDescribe(Items, 4);
	list.SetMySelfUserID(1);

	// The plain list: the same seven columns, no owner drawing, rows appended.
	HWND hPlain = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT,
		400, 5, 390, 400, parent.GetSafeHwnd(), NULL, NULL, NULL);
	for (int i = 0; i < list.GetHeaderCtrl()->GetItemCount(); i++)
	{
		LVCOLUMNW Column = {};
		Column.mask = LVCF_WIDTH | LVCF_TEXT;
		Column.cx = list.GetColumnWidth(i);
		Column.pszText = const_cast<LPWSTR>(L"c");
		ListView_InsertColumn(hPlain, i, &Column);
	}

	IPlazaUserManager* pRoom = static_cast<IPlazaUserManager*>(CreatePlazaUserManager(IID_IPlazaUserManager, VER_IPlazaUserManager));
	if (pRoom == NULL) return 1;
	std::vector<IClientUserItem*> users;
	for (DWORD i = 1; i <= dwUsers; i++)
	{
		tagUserInfo Info = {};
		tagCustomFaceInfo Face = {};
		Info.dwUserID = i;
		_snwprintf(Info.szNickName, LEN_NICKNAME, L"user%05lu", i);
		Info.cbMemberOrder = (i % 10 == 0) ? BYTE(i % 3 + 1) : 0;
		Info.wTableID = WORD(i % 200);
		Info.UserScore.lScore = SCORE((i * 7919) % 5000);
		users.push_back(pRoom->ActiveUserItem(Info, Face));
	}
	Drain();

	// The plain row: the same texts, appended.
	auto PlainInsert = [&](IClientUserItem* p) {
		WCHAR szText[64];
		LVITEMW Item = {};
		Item.mask = LVIF_TEXT | LVIF_PARAM;
		Item.iItem = ListView_GetItemCount(hPlain);
		Item.pszText = const_cast<LPWSTR>(L"");
		Item.lParam = LPARAM(p);
		const int nItem = ListView_InsertItem(hPlain, &Item);
		ListView_SetItemText(hPlain, nItem, 3, const_cast<LPWSTR>(p->GetNickName()));
		_snwprintf(szText, 64, L"%I64d", p->GetUserScore());
		ListView_SetItemText(hPlain, nItem, 4, szText);
		_snwprintf(szText, 64, L"%u", unsigned(p->GetTableID()) + 1);
		ListView_SetItemText(hPlain, nItem, 5, szText);
	};

	double t = Now();
	for (IClientUserItem* p : users) list.InsertDataItem(p);
	Drain();
	const double dListInsert = Now() - t;
	t = Now();
	for (IClientUserItem* p : users) PlainInsert(p);
	Drain();
	const double dPlainInsert = Now() - t;

	for (IClientUserItem* p : users)
	{
		tagUserScore Score = p->GetUserInfo()->UserScore;
		Score.lScore += 17;
		pRoom->UpdateUserItemScore(p, &Score);
	}
	t = Now();
	for (IClientUserItem* p : users) list.UpdateDataItem(p);
	Drain();
	const double dListUpdate = Now() - t;
	t = Now();
	for (IClientUserItem* p : users)
	{
		LVFINDINFOW Find = {};
		Find.flags = LVFI_PARAM;
		Find.lParam = LPARAM(p);
		const int nItem = ListView_FindItem(hPlain, -1, &Find);
		WCHAR szText[64];
		_snwprintf(szText, 64, L"%I64d", p->GetUserScore());
		ListView_SetItemText(hPlain, nItem, 4, szText);
	}
	Drain();
	const double dPlainUpdate = Now() - t;

	const bool bSame = list.GetItemCount() == int(dwUsers) && ListView_GetItemCount(hPlain) == int(dwUsers);
	wprintf(L"users %lu\n", dwUsers);
	wprintf(L"insert  user list %8.3f s  plain list %8.3f s  ratio %6.1f\n", dListInsert, dPlainInsert,
		dListInsert / dPlainInsert);
	wprintf(L"update  user list %8.3f s  plain list %8.3f s  ratio %6.1f\n", dListUpdate, dPlainUpdate,
		dListUpdate / dPlainUpdate);
	wprintf(L"rows %ls\n", bSame ? L"complete" : L"MISSING");

	list.DestroyWindow();
	::DestroyWindow(hPlain);
	pRoom->Release();
	parent.DestroyWindow();
	return bSame ? 0 : 1;
}
