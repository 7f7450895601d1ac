// CSheen: finding, keeping and dropping the optional renderer.
#include "Sheen.h"

// One attempt per process finds the renderer, and its outcome stays in a single shared object.
// GetSheen makes that attempt on first use; BeginDraw and EndDraw bracket a pass by setting and
// clearing the current window there, and Delete ends it all for good.
CSheen* CSheen::m_pObject = NULL;
bool CSheen::m_bCreate = false;

namespace {

// "Sheen.dll" is looked for only beside Picto itself: a library of that name found anywhere
// else on the search path (the current folder, PATH) would otherwise be loaded and run.
HMODULE LoadRendererLibrary()
{
	HMODULE hSelf = NULL;
	// The function's own address identifies the module holding this code; the reference count is
	// untouched, so hSelf needs no FreeLibrary.
	if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS
			| GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
			reinterpret_cast<LPCWSTR>(&LoadRendererLibrary), &hSelf))
		return NULL;
	WCHAR path[MAX_PATH];
	const DWORD length = ::GetModuleFileNameW(hSelf, path, MAX_PATH);
	if (length == 0 || length >= MAX_PATH)
		return NULL;
	WCHAR* slash = NULL;
	for (WCHAR* p = path; *p != 0; ++p)
		if (*p == L'\\' || *p == L'/')
			slash = p;
	if (slash == NULL)
		return NULL;
	static const WCHAR name[] = L"Sheen.dll";
	// The name counts 10 characters with its terminator: a slash at index 249 just fits (249 + 1 +
	// 10 = 260), one at 250 is refused.
	if ((slash - path) + 1 + (sizeof(name) / sizeof(WCHAR)) > MAX_PATH)
		return NULL;
	lstrcpyW(slash + 1, name);
	if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
		return NULL;
	return ::LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace

CSheen::CSheen() : m_hModule(NULL), m_pD2D(NULL), m_pCurrentWnd(NULL)
{
}

CSheen::~CSheen()
{
}

CSheen& CSheen::operator=(const CSheen& other)
{
	m_hModule = other.m_hModule;
	m_pD2D = other.m_pD2D;
	m_pCurrentWnd = other.m_pCurrentWnd;
	return *this;
}

ID2DInterface* CSheen::GetSheen()
{
	if (m_bCreate)
		return m_pObject != NULL ? m_pObject->m_pD2D : NULL;
	// Set before the attempt, so a failed load is not retried.
	m_bCreate = true;
	m_pObject = new CSheen;
	m_pObject->m_hModule = LoadRendererLibrary();
	if (m_pObject->m_hModule != NULL)
	{
		PFN_CREATE_SHEEN pfnCreate = reinterpret_cast<PFN_CREATE_SHEEN>(
			reinterpret_cast<void*>(::GetProcAddress(m_pObject->m_hModule, "CreateSheen")));
		if (pfnCreate != NULL)
			m_pObject->m_pD2D = pfnCreate();
	}
	return m_pObject->m_pD2D;
}

bool CSheen::BeginDraw(CWnd* pWnd)
{
	ID2DInterface* pD2D = GetSheen();
	if (pD2D == NULL)
		return false;
	if (!pD2D->BeginDraw(pWnd))
		return false;
	m_pObject->m_pCurrentWnd = pWnd;
	return true;
}

bool CSheen::EndDraw(CWnd* pWnd)
{
	ID2DInterface* pD2D = GetSheen();
	if (pD2D == NULL)
		return false;
	const bool result = pD2D->EndDraw(pWnd);
	// Cleared even when the renderer reports failure.
	m_pObject->m_pCurrentWnd = NULL;
	return result;
}

CWnd* CSheen::GetCurrentWnd()
{
	return m_pObject != NULL ? m_pObject->m_pCurrentWnd : NULL;
}

void CSheen::Delete()
{
	// Keeps a later GetSheen from loading again; it then returns NULL.
	m_bCreate = true;
	if (m_pObject == NULL)
		return;
	// Released before FreeLibrary, which may unmap the renderer's code.
	if (m_pObject->m_pD2D != NULL)
		m_pObject->m_pD2D->Release();
	if (m_pObject->m_hModule != NULL)
		::FreeLibrary(m_pObject->m_hModule);
	delete m_pObject;
	m_pObject = NULL;
}
