// Registry holder below HKEY_CURRENT_USER\Software\KivoQPGame.
#include "QXRegKey.h"
#include <FieldText.h>
#include "QXEncrypt.h"
#include <afxwin.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const WCHAR kSettingsRoot[] = L"KivoQPGame";
// Longest key path below HKEY_CURRENT_USER.
const size_t kMaxKeyPath = 255;
// The longest stored scrambled text that is read: 513 characters, terminator included.
const DWORD kMaxEncryptBytes = 1026;

// The application's name as the class layer gives it, else the program's file name without
// its extension.
void DefaultMainKeyName(LPWSTR pszName, size_t nCapacity)
{
	CWinApp* pApp = AfxGetApp();
	LPCWSTR pszAppName = pApp != NULL ? pApp->m_pszAppName : NULL;
	if (pszAppName == NULL || pszAppName[0] == 0) pszAppName = AfxGetAppName();
	if (pszAppName != NULL && pszAppName[0] != 0)
	{
		CopyFieldText(pszName, nCapacity, pszAppName);
		return;
	}

	WCHAR szPath[MAX_PATH] = L"";
	GetModuleFileNameW(NULL, szPath, MAX_PATH);
	// Keeps what follows the last backslash and drops the last extension: "C:\Games\Hall.exe"
	// becomes "Hall", and "Hall.2.exe" becomes "Hall.2".
	LPWSTR pszFile = wcsrchr(szPath, L'\\');
	pszFile = pszFile != NULL ? pszFile + 1 : szPath;
	LPWSTR pszDot = wcsrchr(pszFile, L'.');
	if (pszDot != NULL) *pszDot = 0;
	CopyFieldText(pszName, nCapacity, pszFile);
}

// "Software\KivoQPGame\<main>\<item>", without the parts that are empty; false when the path
// would be longer than a key path may be here (a cut path would name another key).
bool BuildKeyPath(LPCWSTR pszMainKey, LPCWSTR pszItemKey, WCHAR (&szPath)[kMaxKeyPath + 1])
{
	std::wstring path = L"Software\\";
	path += kSettingsRoot;
	if (pszMainKey != NULL && pszMainKey[0] != 0)
	{
		path += L"\\";
		path += pszMainKey;
	}
	if (pszItemKey != NULL && pszItemKey[0] != 0)
	{
		path += L"\\";
		path += pszItemKey;
	}
	// The length is checked before anything is copied, so szPath stays untouched on failure. A
	// path of exactly 255 characters still fits, because the array has one more element for the
	// terminator.
	if (path.size() > kMaxKeyPath) return false;
	memcpy(szPath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
	return true;
}

// Deletes hParent\pszSubKey with everything below it.
LONG DeleteKeyTree(HKEY hParent, LPCWSTR pszSubKey)
{
	// Works depth first, because RegDeleteKeyW refuses a key that still has subkeys. The first
	// failure stops the work and is returned; children deleted before it stay deleted.
	HKEY hSubKey = NULL;
	LONG lResult = RegOpenKeyExW(hParent, pszSubKey, 0, KEY_READ | KEY_WRITE, &hSubKey);
	if (lResult != ERROR_SUCCESS) return lResult;

	WCHAR szChild[512];
	for (;;)
	{
		// The call replaces this count with the length of the name found, so the full capacity has
		// to be set again on each pass.
		DWORD dwChild = 512;
		// The index stays 0 because each pass deletes the child it found and the next one moves
		// into its place; a rising index would skip children. This is also why a failed child
		// deletion must leave the loop, which would otherwise find the same child again.
		if (RegEnumKeyExW(hSubKey, 0, szChild, &dwChild, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
			break;
		lResult = DeleteKeyTree(hSubKey, szChild);
		if (lResult != ERROR_SUCCESS)
		{
			RegCloseKey(hSubKey);
			return lResult;
		}
	}
	// Closed before the deletion, since a key is only marked for deletion while a handle to it is
	// open.
	RegCloseKey(hSubKey);
	return RegDeleteKeyW(hParent, pszSubKey);
}

} // namespace

// One name shared by all CQXRegKey objects: a change through SetMainKeyName applies to every later
// open that does not pass its own main key.
WCHAR CQXRegKey::m_szMainKeyName[64] = L"";

CQXRegKey::CQXRegKey() : m_hRegKey(NULL)
{
	// Only an empty name is filled in, so a name set earlier survives the construction of further
	// objects.
	if (m_szMainKeyName[0] == 0) DefaultMainKeyName(m_szMainKeyName, 64);
}

CQXRegKey::~CQXRegKey()
{
	CloseRegKey();
}

LPCWSTR CQXRegKey::GetMainKeyName()
{
	return m_szMainKeyName;
}

void CQXRegKey::SetMainKeyName(LPCWSTR pszMainKeyName)
{
	CopyFieldText(m_szMainKeyName, pszMainKeyName);
}

bool CQXRegKey::OpenRegKey(LPCWSTR pszItemKeyName, bool bCreate)
{
	return OpenRegKey(m_szMainKeyName, pszItemKeyName, bCreate);
}

bool CQXRegKey::OpenRegKey(LPCWSTR pszMainKeyName, LPCWSTR pszItemKeyName, bool bCreate)
{
	// The key held so far is given up before the new path is even checked, so after a false return
	// the object holds no key.
	CloseRegKey();

	WCHAR szPath[kMaxKeyPath + 1];
	if (!BuildKeyPath(pszMainKeyName, pszItemKeyName, szPath)) return false;

	// Opening comes first and creation follows only on request. RegCreateKeyExW also creates
	// missing keys along the path, so the main key need not exist before an item key is created.
	if (RegOpenKeyExW(HKEY_CURRENT_USER, szPath, 0, KEY_ALL_ACCESS, &m_hRegKey) != ERROR_SUCCESS)
	{
		m_hRegKey = NULL;
		if (bCreate)
		{
			DWORD dwDisposition = 0;
			if (RegCreateKeyExW(HKEY_CURRENT_USER, szPath, 0, NULL, REG_OPTION_NON_VOLATILE,
					KEY_ALL_ACCESS, NULL, &m_hRegKey, &dwDisposition) != ERROR_SUCCESS)
				m_hRegKey = NULL;
		}
	}
	return m_hRegKey != NULL;
}

bool CQXRegKey::CloseRegKey()
{
	if (m_hRegKey != NULL)
	{
		RegCloseKey(m_hRegKey);
		// Cleared so that a second call, or the destructor after an explicit close, does not close
		// the same handle twice.
		m_hRegKey = NULL;
	}
	return true;
}

// Takes over hKey, which the destructor or the next OpenRegKey will close. The object should hold
// no key at this point, because the field is overwritten without closing the previous handle.
HKEY CQXRegKey::Attach(HKEY hKey)
{
	m_hRegKey = hKey;
	return m_hRegKey;
}

// Hands the open key to the caller, who must close it from now on; the object is left without a
// key.
HKEY CQXRegKey::Detach()
{
	HKEY hKey = m_hRegKey;
	m_hRegKey = NULL;
	return hKey;
}

// The returned handle is not kept in this object: the caller closes it or attaches it to another
// CQXRegKey.
HKEY CQXRegKey::OpenItemKey(LPCWSTR pszSubKeyName)
{
	if (m_hRegKey == NULL) return NULL;
	HKEY hSubKey = NULL;
	if (RegOpenKeyExW(m_hRegKey, pszSubKeyName, 0, KEY_ALL_ACCESS, &hSubKey) != ERROR_SUCCESS)
		return NULL;
	return hSubKey;
}

// An existing subkey is opened and returned just like a new one; the disposition that would tell
// them apart is not passed on. The caller owns the handle.
HKEY CQXRegKey::CreateItemKey(LPCWSTR pszSubKeyName)
{
	if (m_hRegKey == NULL) return NULL;
	HKEY hSubKey = NULL;
	DWORD dwDisposition = 0;
	if (RegCreateKeyExW(m_hRegKey, pszSubKeyName, 0, NULL, REG_OPTION_NON_VOLATILE,
			KEY_ALL_ACCESS, NULL, &hSubKey, &dwDisposition) != ERROR_SUCCESS)
		return NULL;
	return hSubKey;
}

// Lists subkey names, not values: call with dwIndex 0, 1, 2 and so on until it returns false.
// dwSize counts characters with the terminator, and a name that does not fit also gives false.
bool CQXRegKey::EnumItemString(DWORD dwIndex, LPWSTR pszString, DWORD dwSize)
{
	if (pszString == NULL || dwSize == 0) return false;
	pszString[0] = 0;
	if (m_hRegKey == NULL) return false;
	DWORD dwLength = dwSize;
	if (RegEnumKeyExW(m_hRegKey, dwIndex, pszString, &dwLength, NULL, NULL, NULL, NULL) != ERROR_SUCCESS)
	{
		pszString[0] = 0;
		return false;
	}
	return true;
}

bool CQXRegKey::RecurseDeleteKey(LPCWSTR pszSubKeyName)
{
	// An empty name must be refused, because it would open the held key itself and DeleteKeyTree
	// would then remove everything below it.
	if (m_hRegKey == NULL || pszSubKeyName == NULL || pszSubKeyName[0] == 0) return false;
	return DeleteKeyTree(m_hRegKey, pszSubKeyName) == ERROR_SUCCESS;
}

bool CQXRegKey::DeleteValue(LPCWSTR pszValueName)
{
	if (m_hRegKey == NULL) return false;
	return RegDeleteValueW(m_hRegKey, pszValueName) == ERROR_SUCCESS;
}

DWORD CQXRegKey::GetValue(LPCWSTR pszValueName, DWORD dwDefValue)
{
	if (m_hRegKey == NULL) return dwDefValue;
	DWORD dwType = 0, dwValue = 0, dwSize = sizeof(dwValue);
	if (RegQueryValueExW(m_hRegKey, pszValueName, NULL, &dwType, reinterpret_cast<BYTE*>(&dwValue),
			&dwSize) != ERROR_SUCCESS)
		return dwDefValue;
	// A value of another type or length counts as missing, so the caller gets the default and not
	// a partly filled number.
	if (dwType != REG_DWORD || dwSize != sizeof(DWORD)) return dwDefValue;
	return dwValue;
}

// Returns the stored character count, terminator included when one was stored: "abc" normally
// gives 4. On 0 the buffer is unchanged, except for a value of zero bytes, which sets it to an
// empty string.
DWORD CQXRegKey::GetString(LPCWSTR pszValueName, LPWSTR pszString, UINT uMaxCount)
{
	if (m_hRegKey == NULL || pszString == NULL || uMaxCount == 0) return 0;

	// Read into a buffer of our own first: a caller whose buffer is too small keeps its text.
	DWORD dwType = 0, dwBytes = 0;
	if (RegQueryValueExW(m_hRegKey, pszValueName, NULL, &dwType, NULL, &dwBytes) != ERROR_SUCCESS)
		return 0;
	if (dwType != REG_SZ) return 0;
	if (dwBytes / sizeof(WCHAR) > uMaxCount) return 0;

	// Exactly the stored size: with more room the system may add a terminator of its own
	// and count it (Wine does), and the count would no longer say what was stored.
	std::vector<WCHAR> text(dwBytes / sizeof(WCHAR) + 1, 0);
	DWORD dwRead = dwBytes;
	// The type is tested again because another process can replace the value between the size
	// query and this read.
	if (RegQueryValueExW(m_hRegKey, pszValueName, NULL, &dwType, reinterpret_cast<BYTE*>(text.data()),
			&dwRead) != ERROR_SUCCESS || dwType != REG_SZ)
		return 0;

	DWORD dwChars = dwRead / sizeof(WCHAR);
	// Registry strings may lack a terminator. With uMaxCount 4, "abc" plus its zero fits exactly,
	// while "abcd" without one is refused.
	bool bTerminated = dwChars > 0 && text[dwChars - 1] == 0;
	// A text stored without its terminator must leave room for one.
	if (!bTerminated && dwChars >= uMaxCount) return 0;
	if (dwChars > uMaxCount) return 0;

	memcpy(pszString, text.data(), dwChars * sizeof(WCHAR));
	if (!bTerminated) pszString[dwChars] = 0;
	return dwChars;
}

DWORD CQXRegKey::GetBinary(LPCWSTR pszValueName, VOID* pData, DWORD dwBufferSize)
{
	if (m_hRegKey == NULL || pData == NULL) return 0;
	DWORD dwType = 0, dwBytes = 0;
	if (RegQueryValueExW(m_hRegKey, pszValueName, NULL, &dwType, NULL, &dwBytes) != ERROR_SUCCESS)
		return 0;
	if (dwType != REG_BINARY || dwBytes > dwBufferSize) return 0;

	// At least one byte is allocated so that data() is not NULL, which would turn the read into a
	// mere size query. An empty value still returns 0, the same as a failure.
	std::vector<BYTE> data(dwBytes > 0 ? dwBytes : 1);
	DWORD dwRead = dwBytes;
	if (RegQueryValueExW(m_hRegKey, pszValueName, NULL, &dwType, data.data(), &dwRead) != ERROR_SUCCESS
			|| dwType != REG_BINARY || dwRead > dwBufferSize)
		return 0;
	memcpy(pData, data.data(), dwRead);
	return dwRead;
}

DWORD CQXRegKey::GetEncryptString(LPCWSTR pszValueName, LPWSTR pszString, UINT uMaxCount)
{
	if (pszString == NULL || uMaxCount == 0) return 0;
	pszString[0] = 0;

	WCHAR szEncrypted[kMaxEncryptBytes / sizeof(WCHAR)] = L"";
	// GetString also returns 0 when no key is open, so that case needs no test of its own here.
	if (GetString(pszValueName, szEncrypted, kMaxEncryptBytes / sizeof(WCHAR)) == 0) return 0;

	// Clamped before the cast, because a plain cast would turn 65536 into 0.
	WORD wMaxCount = uMaxCount > 0xFFFF ? 0xFFFF : static_cast<WORD>(uMaxCount);
	if (!CQXEncrypt::XorCrevasse(szEncrypted, pszString, wMaxCount)) return 0;
	// Counts without the terminator, unlike GetString.
	return static_cast<DWORD>(wcslen(pszString));
}

bool CQXRegKey::WriteValue(LPCWSTR pszValueName, DWORD dwValue)
{
	if (m_hRegKey == NULL) return false;
	return RegSetValueExW(m_hRegKey, pszValueName, 0, REG_DWORD,
		reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue)) == ERROR_SUCCESS;
}

bool CQXRegKey::WriteString(LPCWSTR pszValueName, LPCWSTR pszString)
{
	if (m_hRegKey == NULL) return false;
	if (pszString == NULL) pszString = L"";
	// The terminator is stored too, so "abc" takes 8 bytes and GetString finds it terminated.
	DWORD dwBytes = static_cast<DWORD>((wcslen(pszString) + 1) * sizeof(WCHAR));
	return RegSetValueExW(m_hRegKey, pszValueName, 0, REG_SZ,
		reinterpret_cast<const BYTE*>(pszString), dwBytes) == ERROR_SUCCESS;
}

bool CQXRegKey::WriteBinary(LPCWSTR pszValueName, const VOID* pData, DWORD dwDataSize)
{
	if (m_hRegKey == NULL) return false;
	return RegSetValueExW(m_hRegKey, pszValueName, 0, REG_BINARY,
		static_cast<const BYTE*>(pData), dwDataSize) == ERROR_SUCCESS;
}

bool CQXRegKey::WriteEncryptString(LPCWSTR pszValueName, LPCWSTR pszString)
{
	WCHAR szEncrypted[513] = L"";
	bool bFits = CQXEncrypt::XorEncrypt(pszString, szEncrypted, 513);
	// A text that cannot be scrambled is stored as an empty string, which replaces the old value,
	// and the method returns false even if that write succeeds.
	if (!bFits) szEncrypted[0] = 0;
	bool bWritten = WriteString(pszValueName, szEncrypted);
	return bWritten && bFits;
}
