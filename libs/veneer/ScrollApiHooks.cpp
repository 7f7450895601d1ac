// The process-wide hooks of the system's eight scroll-bar functions: a call for a window that
// the engine serves is answered from the engine's state, every other call goes on to the system
// with all its arguments.
#include "ScrollSkin.h"
#include <InlineHook.h>

ScrollSystemFunctions g_ScrollSystem = {
	&::SetScrollPos, &::GetScrollPos, &::SetScrollInfo, &::GetScrollInfo,
	&::ShowScrollBar, &::SetScrollRange, &::GetScrollRange, &::EnableScrollBar,
};

namespace {

int WINAPI HookSetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
	if (ScrollSkinState* pState = ScrollSkinFind(hWnd))
		return ScrollEngineSetScrollPos(pState, nBar, nPos, bRedraw);
	return g_ScrollSystem.pSetScrollPos(hWnd, nBar, nPos, bRedraw);
}

int WINAPI HookGetScrollPos(HWND hWnd, int nBar)
{
	if (ScrollSkinState* pState = ScrollSkinFind(hWnd))
		return ScrollEngineGetScrollPos(pState, nBar);
	return g_ScrollSystem.pGetScrollPos(hWnd, nBar);
}

int WINAPI HookSetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL bRedraw)
{
	if (ScrollSkinState* pState = ScrollSkinFind(hWnd))
		return ScrollEngineSetScrollInfo(pState, nBar, lpsi, bRedraw);
	return g_ScrollSystem.pSetScrollInfo(hWnd, nBar, lpsi, bRedraw);
}

BOOL WINAPI HookGetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi)
{
	if (ScrollSkinState* pState = ScrollSkinFind(hWnd))
		return ScrollEngineGetScrollInfo(pState, nBar, lpsi);
	return g_ScrollSystem.pGetScrollInfo(hWnd, nBar, lpsi);
}

BOOL WINAPI HookShowScrollBar(HWND hWnd, int wBar, BOOL bShow)
{
	if (ScrollSkinState* pState = ScrollSkinFind(hWnd))
		return ScrollEngineShowScrollBar(pState, wBar, bShow);
	return g_ScrollSystem.pShowScrollBar(hWnd, wBar, bShow);
}

BOOL WINAPI HookSetScrollRange(HWND hWnd, int nBar, int nMin, int nMax, BOOL bRedraw)
{
	if (ScrollSkinState* pState = ScrollSkinFind(hWnd))
		return ScrollEngineSetScrollRange(pState, nBar, nMin, nMax, bRedraw);
	return g_ScrollSystem.pSetScrollRange(hWnd, nBar, nMin, nMax, bRedraw);
}

BOOL WINAPI HookGetScrollRange(HWND hWnd, int nBar, LPINT lpMin, LPINT lpMax)
{
	if (ScrollSkinState* pState = ScrollSkinFind(hWnd))
		return ScrollEngineGetScrollRange(pState, nBar, lpMin, lpMax);
	return g_ScrollSystem.pGetScrollRange(hWnd, nBar, lpMin, lpMax);
}

BOOL WINAPI HookEnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows)
{
	if (ScrollSkinState* pState = ScrollSkinFind(hWnd))
		return ScrollEngineEnableScrollBar(pState, wSBflags, wArrows);
	return g_ScrollSystem.pEnableScrollBar(hWnd, wSBflags, wArrows);
}

// One hook: the system's export, the replacement, and the pointer the engine calls through.
struct ScrollHook
{
	const char* pszName;
	void* pReplacement;
	void** ppSystem;
	void* pEntry;       // the export that was hooked; NULL while not hooked
};

// In the order they are installed and removed.
ScrollHook g_Hooks[] = {
	{ "SetScrollPos", reinterpret_cast<void*>(&HookSetScrollPos), reinterpret_cast<void**>(&g_ScrollSystem.pSetScrollPos), NULL },
	{ "GetScrollPos", reinterpret_cast<void*>(&HookGetScrollPos), reinterpret_cast<void**>(&g_ScrollSystem.pGetScrollPos), NULL },
	{ "SetScrollInfo", reinterpret_cast<void*>(&HookSetScrollInfo), reinterpret_cast<void**>(&g_ScrollSystem.pSetScrollInfo), NULL },
	{ "GetScrollInfo", reinterpret_cast<void*>(&HookGetScrollInfo), reinterpret_cast<void**>(&g_ScrollSystem.pGetScrollInfo), NULL },
	{ "ShowScrollBar", reinterpret_cast<void*>(&HookShowScrollBar), reinterpret_cast<void**>(&g_ScrollSystem.pShowScrollBar), NULL },
	{ "SetScrollRange", reinterpret_cast<void*>(&HookSetScrollRange), reinterpret_cast<void**>(&g_ScrollSystem.pSetScrollRange), NULL },
	{ "GetScrollRange", reinterpret_cast<void*>(&HookGetScrollRange), reinterpret_cast<void**>(&g_ScrollSystem.pGetScrollRange), NULL },
	{ "EnableScrollBar", reinterpret_cast<void*>(&HookEnableScrollBar), reinterpret_cast<void**>(&g_ScrollSystem.pEnableScrollBar), NULL },
};

} // namespace

void ScrollApiHooksInstall()
{
	HMODULE hUser = ::GetModuleHandleW(L"user32.dll");
	if (hUser == NULL) return;
	for (ScrollHook& hook : g_Hooks)
	{
		void* pEntry = reinterpret_cast<void*>(::GetProcAddress(hUser, hook.pszName));
		void* pTrampoline = NULL;
		// A refused entry stays as it is: the engine and every window keep reaching the system
		// through it, and a served window's own calls of it are answered by the system.
		if (pEntry == NULL || InlineHookInstall(pEntry, hook.pReplacement, &pTrampoline) != InlineHookOk)
			continue;
		*hook.ppSystem = pTrampoline;
		hook.pEntry = pEntry;
	}
}

void ScrollApiHooksRemove()
{
	for (ScrollHook& hook : g_Hooks)
	{
		if (hook.pEntry == NULL) continue;
		if (InlineHookRemove(hook.pEntry) != InlineHookOk) continue;   // the trampoline stays
		*hook.ppSystem = hook.pEntry;
		hook.pEntry = NULL;
	}
}
