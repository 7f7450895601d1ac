// CSkinResourceManager: applies a skin colour to the whole library in one call and owns the
// default font of the skinned controls. The first instance constructed while none is
// registered is the process's one (GetInstance).
//
// SetSkinResource stores the colour in the render manager, creates the default font once,
// rebuilds the shared attributes of the skinned control families (edit, dialog, combo box,
// list, hyperlink, menu) and repaints every window of the calling thread: each window once,
// its descendants before it.
#pragma once
#include "VeneerDefs.h"

class VENEER_CLASS CSkinResourceManager
{
public:
	CSkinResourceManager();
	virtual ~CSkinResourceManager();

	static CSkinResourceManager* GetInstance();

	// Empty (no handle) before the first SetSkinResource.
	CFont& GetDefaultFont() { return m_DefaultFont; }

	VOID SetSkinResource(const tagSkinRenderInfo& SkinRenderInfo);

	// Repaints the window's descendants, each once, and then the window itself (frame and
	// client, erased and painted at once). Always TRUE, so that an enumeration goes on.
	static BOOL CALLBACK EnumWindowsProc(HWND hWnd, LPARAM lParam);

protected:
	CFont m_DefaultFont;

	static CSkinResourceManager* m_pSkinResourceManager;

private:
	CSkinResourceManager(const CSkinResourceManager&) = delete;
	CSkinResourceManager& operator=(const CSkinResourceManager&) = delete;
};
