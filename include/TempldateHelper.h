// CTempldateHelper: loads a component library by file name, finds its creation function by
// name, calls it with the interface identifier and version word, and keeps the interface.
//
// The owner sets the library file name, the creation function's name, the identifier and the
// version word (through the constructor, SetModuleCreateInfo or the members) before the first
// CreateInstance. On failure CreateInstance returns false and GetErrorDescribe gives a text of
// at most 127 characters. When the library loaded but no object came of it, the library stays
// loaded until CloseInstance, the next CreateInstance or the helper's end.
//
// A loader for one component is usually a class of its own:
//     class CConduitHelper : public CTempldateHelper<IConduit>
//     {
//     public:
//         CConduitHelper() : CTempldateHelper<IConduit>(IID_IConduit, VER_IConduit,
//             L"Conduit.dll", "CreateConduit") {}
//     };
#pragma once
#include "ComponentBase.h"
#include "FieldText.h"

#include <initializer_list>

template<typename IModeBaseInterface>
class CTempldateHelper
{
public:
	// What to load (set before the first CreateInstance).
	GUID m_Guid;
	DWORD m_dwVersion;
	WCHAR m_szModuleDllName[MAX_PATH];
	CHAR m_szCreateProc[32];

	// What was loaded.
	HINSTANCE m_hDllInstance;
	IModeBaseInterface* m_pIModeBaseInterface;
	WCHAR m_szDescribe[128];

	CTempldateHelper(REFGUID Guid, DWORD dwVersion)
		: m_Guid(Guid), m_dwVersion(dwVersion), m_hDllInstance(NULL), m_pIModeBaseInterface(NULL)
	{
		m_szModuleDllName[0] = 0;
		m_szCreateProc[0] = 0;
		m_szDescribe[0] = 0;
	}

	CTempldateHelper(REFGUID Guid, DWORD dwVersion, LPCWSTR pszModuleDllName, LPCSTR pszCreateProc)
		: CTempldateHelper(Guid, dwVersion)
	{
		SetModuleCreateInfo(pszModuleDllName, pszCreateProc);
	}

	virtual ~CTempldateHelper()
	{
		CloseInstance();
	}

	// Names cut to their fields (259 and 31 characters) and terminated.
	void SetModuleCreateInfo(LPCWSTR pszModuleDllName, LPCSTR pszCreateProc)
	{
		CopyFieldText(m_szModuleDllName, pszModuleDllName);
		CopyFieldText(m_szCreateProc, pszCreateProc);
	}

	// Releases the object and frees the library.
	bool CloseInstance()
	{
		if (m_pIModeBaseInterface != NULL)
		{
			IModeBaseInterface* pInterface = m_pIModeBaseInterface;
			m_pIModeBaseInterface = NULL;
			try
			{
				pInterface->Release();
			}
			catch (...)
			{
				// Release must not throw; if it does, the helper still lets the library go.
			}
		}
		if (m_hDllInstance != NULL)
		{
			FreeLibrary(m_hDllInstance);
			m_hDllInstance = NULL;
		}
		return true;
	}

	// Makes the object, after releasing one made before and freeing its library.
	bool CreateInstance()
	{
		CloseInstance();
		m_szDescribe[0] = 0;
		m_szModuleDllName[MAX_PATH - 1] = 0;
		m_szCreateProc[sizeof(m_szCreateProc) - 1] = 0;

		m_hDllInstance = LoadLibraryW(m_szModuleDllName);
		if (m_hDllInstance == NULL)
		{
			Describe(L"“", m_szModuleDllName, L"”模块加载失败");
			return false;
		}

		ModuleCreateProc* pCreateProc = reinterpret_cast<ModuleCreateProc*>(
			reinterpret_cast<void*>(GetProcAddress(m_hDllInstance, m_szCreateProc)));
		if (pCreateProc == NULL)
		{
			Describe(L"找不到组件创建函数“", CreateProcName(), L"”");
			return false;
		}

		try
		{
			m_pIModeBaseInterface = static_cast<IModeBaseInterface*>(pCreateProc(m_Guid, m_dwVersion));
		}
		catch (LPCWSTR pszString)
		{
			m_pIModeBaseInterface = NULL;
			Describe(L"由于“", pszString, L"”，组件创建失败");
			return false;
		}
		catch (...)
		{
			m_pIModeBaseInterface = NULL;
			Describe(L"组件创建函数“", CreateProcName(), L"”产生未知异常错误，组件创建失败");
			return false;
		}

		if (m_pIModeBaseInterface == NULL)
		{
			Describe(L"调用函数“", CreateProcName(), L"”生成对象失败");
			return false;
		}
		return true;
	}

	LPCWSTR GetErrorDescribe() const { return m_szDescribe; }
	IModeBaseInterface* GetInterface() const { return m_pIModeBaseInterface; }
	IModeBaseInterface* operator->() const { return m_pIModeBaseInterface; }
	bool IsCreated() const { return m_pIModeBaseInterface != NULL; }

private:
	// A helper owns its object and library: a copy would release them twice.
	CTempldateHelper(const CTempldateHelper&) = delete;
	CTempldateHelper& operator=(const CTempldateHelper&) = delete;

	// The creation function's ANSI name, widened for the error text.
	LPCWSTR CreateProcName()
	{
		static_assert(sizeof(m_szCreateProc) == 32, "creation function names are 32 characters");
		m_szProcName[0] = 0;
		int n = MultiByteToWideChar(CP_ACP, 0, m_szCreateProc, -1, m_szProcName, 32);
		if (n <= 0)
			m_szProcName[0] = 0;
		m_szProcName[31] = 0;
		return m_szProcName;
	}

	// The error text: the three pieces one after the other, cut at 127 characters.
	void Describe(LPCWSTR pszBefore, LPCWSTR pszName, LPCWSTR pszAfter)
	{
		const size_t nCapacity = sizeof(m_szDescribe) / sizeof(m_szDescribe[0]);
		size_t n = 0;
		for (LPCWSTR piece : { pszBefore, pszName, pszAfter })
		{
			for (size_t i = 0; piece != NULL && piece[i] != 0 && n + 1 < nCapacity; ++i)
				m_szDescribe[n++] = piece[i];
		}
		m_szDescribe[n] = 0;
	}

	WCHAR m_szProcName[32];
};
