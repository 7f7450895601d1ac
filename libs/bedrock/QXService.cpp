// Work directory, module version, machine identifier, hot keys, clipboard and compression.
#include "QXService.h"
#include "QXEncrypt.h"
#include "ServiceRules.h"
#include <afxwin.h>
#include <nb30.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

namespace {

// The calling convention must match the exported function, because the pointer comes from
// GetProcAddress and the compiler cannot check it.
typedef UCHAR (APIENTRY* NetbiosFunction)(PNCB pNcb);

// The adapter status answer: the status block and sixteen names (348 bytes).
struct tagAdapterStatus
{
	// The names must follow the status block directly, as Netbios fills both in one piece: 60
	// bytes plus 16 names of 18 bytes make 348.
	ADAPTER_STATUS AdapterStatus;
	NAME_BUFFER NameBuffer[16];
};
static_assert(sizeof(tagAdapterStatus) == 348, "adapter status answer is 348 bytes");

// The first NetBIOS adapter's address as 12 hex digits; false when none can be read.
bool ReadAdapterAddress(WCHAR szAddress[13])
{
	HMODULE hNetApi = LoadLibraryW(L"NetApi32.dll");
	if (hNetApi == NULL) return false;

	bool bRead = false;
	NetbiosFunction pNetbios = reinterpret_cast<NetbiosFunction>(GetProcAddress(hNetApi, "Netbios"));
	if (pNetbios != NULL)
	{
		LANA_ENUM LanaEnum;
		memset(&LanaEnum, 0, sizeof(LanaEnum));
		NCB Ncb;
		memset(&Ncb, 0, sizeof(Ncb));
		// Three commands run in a fixed order: enumerate the adapters, reset the first one, then
		// ask for its status. An adapter has to be reset before it accepts other commands, and the
		// block is zeroed each time so no field carries over.
		Ncb.ncb_command = NCBENUM;
		Ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&LanaEnum);
		Ncb.ncb_length = sizeof(LanaEnum);

		if (pNetbios(&Ncb) == NRC_GOODRET && LanaEnum.length > 0)
		{
			UCHAR cLana = LanaEnum.lana[0];
			memset(&Ncb, 0, sizeof(Ncb));
			Ncb.ncb_command = NCBRESET;
			Ncb.ncb_lana_num = cLana;
			if (pNetbios(&Ncb) == NRC_GOODRET)
			{
				tagAdapterStatus Status;
				memset(&Status, 0, sizeof(Status));
				memset(&Ncb, 0, sizeof(Ncb));
				Ncb.ncb_command = NCBASTAT;
				Ncb.ncb_lana_num = cLana;
				// The call name is a fixed field of 16 characters padded with spaces, not a
				// terminated string; "*" asks for the local adapter.
				memset(Ncb.ncb_callname, ' ', NCBNAMSZ);
				Ncb.ncb_callname[0] = '*';
				Ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&Status);
				Ncb.ncb_length = sizeof(Status);
				if (pNetbios(&Ncb) == NRC_GOODRET)
				{
					const UCHAR* pAddress = Status.AdapterStatus.adapter_address;
					// Bytes 00 1A 2B 3C 4D 5E become "001A2B3C4D5E"; two digits per byte keep the
					// length at 12.
					_snwprintf(szAddress, 13, L"%02X%02X%02X%02X%02X%02X", pAddress[0], pAddress[1],
						pAddress[2], pAddress[3], pAddress[4], pAddress[5]);
					szAddress[12] = 0;
					bRead = true;
				}
			}
		}
	}
	FreeLibrary(hNetApi);
	return bRead;
}

// The result tells an unreadable volume from one whose serial number is really 0, since dwSerial
// is 0 in both cases.
bool ReadVolumeSerial(LPCWSTR pszRoot, DWORD& dwSerial)
{
	dwSerial = 0;
	return GetVolumeInformationW(pszRoot, NULL, 0, &dwSerial, NULL, NULL, NULL, 0) != FALSE;
}

} // namespace

// Returns true on every path. A NULL buffer or a count of 0 writes nothing, and a folder that is
// too long is cut: "C:\Hall" with a count of 5 gives "C:\H".
bool CQXService::GetWorkDirectory(LPWSTR pszWorkDirectory, WORD wBufferCount)
{
	if (pszWorkDirectory == NULL || wBufferCount == 0) return true;

	WCHAR szModulePath[MAX_PATH] = L"";
	GetModuleFileNameW(NULL, szModulePath, MAX_PATH);
	// Older Windows systems leave a truncated path without a terminator, and CutToFolder searches
	// up to one.
	szModulePath[MAX_PATH - 1] = 0;
	bedrock::CutToFolder(szModulePath);

	size_t nLength = wcslen(szModulePath);
	if (nLength > size_t(wBufferCount) - 1) nLength = size_t(wBufferCount) - 1;
	memcpy(pszWorkDirectory, szModulePath, nLength * sizeof(WCHAR));
	pszWorkDirectory[nLength] = 0;
	return true;
}

bool CQXService::GetModuleVersion(LPCWSTR pszModuleName, DWORD& dwVersionInfo)
{
	dwVersionInfo = 0;
	if (pszModuleName == NULL) return false;

	// The fixed file information sits at the start of the version resource.
	BYTE cbVersionBuffer[1024];
	if (!GetFileVersionInfoW(pszModuleName, 0, sizeof(cbVersionBuffer), cbVersionBuffer)) return false;

	VS_FIXEDFILEINFO* pFixedInfo = NULL;
	UINT uLength = 0;
	// On success pFixedInfo points into cbVersionBuffer, so it needs no freeing and must not
	// outlive this call.
	if (!VerQueryValueW(cbVersionBuffer, L"\\", reinterpret_cast<LPVOID*>(&pFixedInfo), &uLength))
		return false;
	if (pFixedInfo == NULL || uLength != sizeof(VS_FIXEDFILEINFO)) return false;

	DWORD dwMajor = HIWORD(pFixedInfo->dwFileVersionMS) & 0xFF;
	DWORD dwMinor = LOWORD(pFixedInfo->dwFileVersionMS) & 0xFF;
	DWORD dwBuild = HIWORD(pFixedInfo->dwFileVersionLS) & 0xFF;
	DWORD dwRevision = LOWORD(pFixedInfo->dwFileVersionLS) & 0xFF;
	dwVersionInfo = (dwMajor << 24) | (dwMinor << 16) | (dwBuild << 8) | dwRevision;
	return true;
}

// Returns true even when no address was read, and the buffer then keeps its old content. Callers
// should therefore pass an empty string, as the two machine ID methods do.
bool CQXService::GetMACAddress(WCHAR szMACBuffer[13])
{
	WCHAR szAddress[13] = L"";
	if (ReadAdapterAddress(szAddress)) memcpy(szMACBuffer, szAddress, sizeof(szAddress));
	return true;
}

bool CQXService::GetMachineID(WCHAR szMachineID[33])
{
	WCHAR szAddress[13] = L"";
	GetMACAddress(szAddress);
	return CQXEncrypt::MD5Encrypt(szAddress, szMachineID);
}

bool CQXService::GetMachineIDEx(WCHAR szMachineID[33])
{
	WCHAR szAddress[13] = L"";
	GetMACAddress(szAddress);

	DWORD dwSerialC = 0, dwSerialD = 0;
	bool bSerialC = ReadVolumeSerial(L"C:\\", dwSerialC);
	bool bSerialD = ReadVolumeSerial(L"D:\\", dwSerialD);

	WCHAR szMachineText[bedrock::kMachineTextUnits];
	// An unreadable volume is passed as NULL, which leaves the address digits in its places.
	bedrock::BuildMachineText(szAddress, bSerialC ? &dwSerialC : NULL, bSerialD ? &dwSerialD : NULL,
		szMachineText);
	return CQXEncrypt::MD5Encrypt(szMachineText, szMachineID);
}

bool CQXService::RegisterHotKey(HWND hWnd, UINT uKeyID, WORD wHotKey)
{
	// The leading :: is needed because the member of the same name hides the system function.
	return ::RegisterHotKey(hWnd, uKeyID, bedrock::HotKeyModifiers(wHotKey),
		bedrock::HotKeyVirtualKey(wHotKey)) != FALSE;
}

bool CQXService::UnRegisterHotKey(HWND hWnd, UINT uKeyID)
{
	return ::UnregisterHotKey(hWnd, uKeyID) != FALSE;
}

// Returns true whether or not the text reached the clipboard; NULL is placed as an empty string.
bool CQXService::SetClipboardString(LPCWSTR pszString)
{
	// The calling thread's main window owns the clipboard data; a thread without one opens
	// the clipboard for itself.
	CWnd* pMainWnd = AfxGetMainWnd();
	HWND hOwner = pMainWnd != NULL ? pMainWnd->GetSafeHwnd() : NULL;
	if (!OpenClipboard(hOwner)) return true;

	if (pszString == NULL) pszString = L"";
	size_t nBytes = (wcslen(pszString) + 1) * sizeof(WCHAR);
	if (EmptyClipboard())
	{
		// SetClipboardData requires movable memory, and the text must include its terminator,
		// which nBytes counts.
		HGLOBAL hMemory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nBytes);
		if (hMemory != NULL)
		{
			LPVOID pMemory = GlobalLock(hMemory);
			if (pMemory != NULL)
			{
				memcpy(pMemory, pszString, nBytes);
				GlobalUnlock(hMemory);
				// On success the clipboard owns the memory.
				if (SetClipboardData(CF_UNICODETEXT, hMemory) == NULL) GlobalFree(hMemory);
			}
			else
			{
				GlobalFree(hMemory);
			}
		}
	}
	CloseClipboard();
	return true;
}

// Returns the compressed size, or 0 on failure. Data that does not shrink needs a result buffer
// somewhat larger than the source, or compress2 reports that it does not fit.
DWORD CQXService::CompressData(LPBYTE pcbSourceData, DWORD dwSourceSize, BYTE cbResultData[],
	DWORD dwResultSize)
{
	if (pcbSourceData == NULL || cbResultData == NULL) return 0;
	uLongf ulResultSize = dwResultSize;
	if (compress2(cbResultData, &ulResultSize, pcbSourceData, dwSourceSize, Z_DEFAULT_COMPRESSION) != Z_OK)
		return 0;
	return static_cast<DWORD>(ulResultSize);
}

DWORD CQXService::UnCompressData(LPBYTE pcbSourceData, DWORD dwSourceSize, BYTE cbResultData[],
	DWORD dwResultSize)
{
	if (pcbSourceData == NULL || cbResultData == NULL) return 0;
	// Goes in as the buffer's capacity and comes back as the size written. The caller must know
	// the unpacked size beforehand, because too small a buffer gives 0.
	uLongf ulResultSize = dwResultSize;
	if (uncompress(cbResultData, &ulResultSize, pcbSourceData, dwSourceSize) != Z_OK) return 0;
	return static_cast<DWORD>(ulResultSize);
}
