// Applying a skin colour: the render manager's colour, the default font, the attributes of the
// skinned control families and a repaint of the calling thread's windows.
#include "SkinResourceManager.h"
#include "SkinRenderManager.h"
#include "SkinEdit.h"
#include "SkinDialog.h"
#include "SkinComboBox.h"
#include "SkinListCtrl.h"
#include "SkinHyperLink.h"
#include "SkinMenu.h"

CSkinResourceManager* CSkinResourceManager::m_pSkinResourceManager = NULL;

CSkinResourceManager::CSkinResourceManager()
{
	if (m_pSkinResourceManager == NULL)
		m_pSkinResourceManager = this;
}

CSkinResourceManager::~CSkinResourceManager()
{
	if (m_pSkinResourceManager == this)
		m_pSkinResourceManager = NULL;
	m_DefaultFont.DeleteObject();
}

CSkinResourceManager* CSkinResourceManager::GetInstance()
{
	return m_pSkinResourceManager;
}

VOID CSkinResourceManager::SetSkinResource(const tagSkinRenderInfo& SkinRenderInfo)
{
	// The render manager clamps the colour to its ranges.
	CSkinRenderManager* pSkinRenderManager = CSkinRenderManager::GetInstance();
	if (pSkinRenderManager != NULL)
		pSkinRenderManager->SetSkinRenderInfo(SkinRenderInfo);

	// Created once; a failure leaves the font empty and is tried again at the next call.
	if (m_DefaultFont.GetSafeHandle() == NULL)
	{
		m_DefaultFont.CreateFont(SKIN_FONT_HEIGHT, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
			ANSI_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH,
			SKIN_FONT_FACE);
	}

	CSkinEdit::m_SkinAttribute.Initialization(pSkinRenderManager);
	CSkinDialog::m_SkinAttribute.Initialization(pSkinRenderManager);
	CSkinComboBox::m_SkinAttribute.Initialization(pSkinRenderManager);
	CSkinListCtrl::m_SkinAttribute.Initialization(pSkinRenderManager);
	CSkinHyperLink::m_SkinAttribute.Initialization(pSkinRenderManager);
	CSkinMenuKernel::m_SkinAttribute.Initialization(pSkinRenderManager);

	::EnumThreadWindows(::GetCurrentThreadId(), EnumWindowsProc, 0);
}

BOOL CALLBACK CSkinResourceManager::EnumWindowsProc(HWND hWnd, LPARAM lParam)
{
	// Only the direct children are walked here, each of them in turn walking its own: a walk
	// over all descendants at every level would repaint a window once per ancestor level,
	// 2^(depth - 1) times in all.
	for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != NULL;
		hChild = ::GetWindow(hChild, GW_HWNDNEXT))
	{
		EnumWindowsProc(hChild, lParam);
	}

	::RedrawWindow(hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW |
		RDW_UPDATENOW | RDW_NOCHILDREN);
	return TRUE;
}
