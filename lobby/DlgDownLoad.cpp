// The client download window and its rows.
#include "DlgDownLoad.h"
#include "PlatformEvent.h"
#include <wintrust.h>
#include <softpub.h>
#include <Information.h>
#include <QXService.h>
#include <GlobalUserInfo.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <WebAddress.h>
#include <new>

namespace {

// The row frame's border (top and bottom rows, left and right columns).
const INT ROW_BORDER = 3;
// The row size when bitmap 213 is missing (its size less the border on both sides).
const INT DEFAULT_ROW_WIDTH = 374;
const INT DEFAULT_ROW_HEIGHT = 86;

// Sits under the service's work directory; OnDataInformation creates it on demand.
const WCHAR kDownLoadFolder[] = L"DownLoad";
// StartInstaller cuts exactly this many characters off the path again, so appending and cutting
// must share the one constant.
const WCHAR kDownLoadSuffix[] = L".QXD";

// Longest name accepted from a server (the target path must fit MAX_PATH in any case).
const size_t kMaxNameLength = 128;

// Compares without regard to case. "nul.txt" stops at the dot with "nul" and matches; "COM10" has
// five characters, fails the four-character port test and counts as an ordinary name.
bool IsDeviceName(LPCWSTR pszName)
{
	// The part before the first dot: "CON", "nul.txt", "COM1.exe" all name devices.
	WCHAR szBase[8] = L"";
	size_t n = 0;
	while (pszName[n] != 0 && pszName[n] != L'.' && n < 7) { szBase[n] = pszName[n]; n++; }
	// Stopping on any other character means the base is longer than seven characters, the length
	// of "CONOUT$", so no device name can match.
	if (pszName[n] != 0 && pszName[n] != L'.') return false;
	szBase[n] = 0;
	static const LPCWSTR kDevices[] = { L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$" };
	for (LPCWSTR pszDevice : kDevices)
		if (lstrcmpiW(szBase, pszDevice) == 0) return true;
	if (n == 4 && (_wcsnicmp(szBase, L"COM", 3) == 0 || _wcsnicmp(szBase, L"LPT", 3) == 0)
			&& szBase[3] >= L'0' && szBase[3] <= L'9')
		return true;
	return false;
}

// The file name the server's request path ends in: the part after the last "/", without a
// query or a fragment.
CString NameOfRequestPath(LPCWSTR pszLocation)
{
	CString strPath = pszLocation != NULL ? pszLocation : L"";
	// The query goes before the slash is searched, or a slash inside it would win:
	// "/a/setup.exe?x=/b" becomes "/a/setup.exe" and then "setup.exe".
	const int nQuery = strPath.FindOneOf(L"?#");
	if (nQuery >= 0) strPath = strPath.Left(nQuery);
	const int nSlash = strPath.ReverseFind(L'/');
	// A path that ends in a slash gives an empty name, which IsUsableDownLoadName refuses.
	return nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
}

} // namespace

// Works in two stages: WinVerifyTrust judges the file, then the certificate chain it built is read
// back from the provider's state. The second stage can only turn a success into an error, never
// the reverse.
LONG VerifyInstallerSignature(HANDLE hFile, LPCWSTR pszPath)
{
	WINTRUST_FILE_INFO FileInfo;
	ZeroMemory(&FileInfo, sizeof(FileInfo));
	FileInfo.cbStruct = sizeof(FileInfo);
	FileInfo.pcwszFilePath = pszPath;
	// With the handle given, the check reads the file the caller holds open instead of opening the
	// path anew.
	FileInfo.hFile = hFile;

	WINTRUST_DATA TrustData;
	ZeroMemory(&TrustData, sizeof(TrustData));
	TrustData.cbStruct = sizeof(TrustData);
	TrustData.dwUIChoice = WTD_UI_NONE;
	TrustData.fdwRevocationChecks = WTD_REVOKE_NONE;
	TrustData.dwUnionChoice = WTD_CHOICE_FILE;
	TrustData.pFile = &FileInfo;
	// VERIFY keeps the provider's state alive in hWVTStateData. The chain check below reads it,
	// and the CLOSE call at the end has to free it.
	TrustData.dwStateAction = WTD_STATEACTION_VERIFY;
	TrustData.dwProvFlags = WTD_REVOCATION_CHECK_NONE;

	GUID Action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
	LONG lResult = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &Action, &TrustData);

	// The signer's chain checked once more: some trust providers (the one of Wine among them)
	// accept a chain that ends below any root (no issuer found) or at a root that no store
	// trusts. Revocation is not asked for, so its unknown state is no fault.
	if (lResult == 0)
	{
		CRYPT_PROVIDER_DATA* pProvData = ::WTHelperProvDataFromStateData(TrustData.hWVTStateData);
		// Signer 0 is the primary signer; FALSE asks for the signer itself and not for a
		// countersigner.
		CRYPT_PROVIDER_SGNR* pSigner = pProvData != NULL ? ::WTHelperGetProvSignerFromChain(pProvData, 0, FALSE, 0) : NULL;
		if (pSigner == NULL || pSigner->pChainContext == NULL)
			lResult = TRUST_E_NOSIGNATURE;
		else
		{
			// Only the two revocation bits are masked out; whatever else remains set counts as an
			// error.
			const DWORD dwErrors = pSigner->pChainContext->TrustStatus.dwErrorStatus
				& ~DWORD(CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION);
			// Several bits can be set at once and the first match decides the code: an untrusted
			// root that has also expired is reported as CERT_E_UNTRUSTEDROOT. Bits without a case
			// of their own end as CERT_E_CHAINING.
			if (dwErrors & CERT_TRUST_IS_UNTRUSTED_ROOT) lResult = CERT_E_UNTRUSTEDROOT;
			else if (dwErrors & CERT_TRUST_IS_NOT_TIME_VALID) lResult = CERT_E_EXPIRED;
			else if (dwErrors & CERT_TRUST_IS_REVOKED) lResult = CERT_E_REVOKED;
			else if (dwErrors != 0) lResult = CERT_E_CHAINING;
		}
	}
	// Runs after success and failure alike, since the state was allocated by the VERIFY call. Its
	// own result is dropped so that lResult keeps the verdict.
	TrustData.dwStateAction = WTD_STATEACTION_CLOSE;
	::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &Action, &TrustData);
	return lResult;
}

bool IsUsableDownLoadName(LPCWSTR pszName)
{
	if (pszName == NULL || pszName[0] == 0) return false;
	const size_t nLength = wcslen(pszName);
	if (nLength > kMaxNameLength) return false;
	// Refuses two dots in a row anywhere, so "a..b" fails as well as "..".
	if (wcsstr(pszName, L"..") != NULL) return false;
	for (size_t i = 0; i < nLength; i++)
	{
		const WCHAR c = pszName[i];
		// No terminator reaches wcschr, which would find it in the list, because the loop ends at
		// nLength.
		if (c < 0x20 || c == 0x7F || wcschr(L"\\/:*?\"<>|", c) != NULL) return false;
	}
	// Windows drops a trailing dot or blank from a file name, so the file left after ".QXD" is cut
	// off would not have the name that was checked. The index is valid because an empty name has
	// returned above.
	if (pszName[nLength - 1] == L'.' || pszName[nLength - 1] == L' ') return false;
	return !IsDeviceName(pszName);
}

// ---------------------------------------------------------------------------------------------
// CDownLoadSink

BEGIN_MESSAGE_MAP(CDownLoadSink, CWnd)
	ON_WM_TIMER()
END_MESSAGE_MAP()

CDownLoadSink::CDownLoadSink()
	: m_cbStatus(DOWNLOAD_STATUS_NONE), m_dwDownLoadSize(0), m_dwTotalFileSize(0), m_wKindID(0),
	  m_wServerID(0), m_hFile(INVALID_HANDLE_VALUE), m_lTrustResult(0), m_pDlgDownLoad(NULL),
	  m_hProcess(NULL), m_hThread(NULL)
{
	m_szName[0] = 0;
	m_szFilePath[0] = 0;
}

CDownLoadSink::~CDownLoadSink()
{
	CloseItem();
}

VOID CDownLoadSink::Release()
{
}

VOID* CDownLoadSink::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IDownLoadSink, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IDownLoadSink, Guid, dwQueryVer);
	return NULL;
}

// The download is closed first so that no more data arrives for the file. Destroying the window
// ends the installer timer before the process handle goes; OnTimer treats a missing handle as a
// failure.
VOID CDownLoadSink::CloseItem()
{
	m_DownLoad.CloseDownLoad();
	CloseFile();
	if (GetSafeHwnd() != NULL) DestroyWindow();
	CloseInstaller();
}

VOID CDownLoadSink::CloseFile()
{
	if (m_hFile != INVALID_HANDLE_VALUE)
	{
		::CloseHandle(m_hFile);
		// The invalid value means "no file open": OnDataInformation creates a file only in this
		// state, and OnDataStream fails in it.
		m_hFile = INVALID_HANDLE_VALUE;
	}
}

VOID CDownLoadSink::CloseInstaller()
{
	if (m_hThread != NULL) ::CloseHandle(m_hThread);
	if (m_hProcess != NULL) ::CloseHandle(m_hProcess);
	// The handles are cleared so that a second call, such as the destructor's after CloseItem,
	// does not close them twice.
	m_hThread = NULL;
	m_hProcess = NULL;
}

// SendMessage runs the owner's OnItemNotice before it returns. That handler deletes an item whose
// status is FINISH, so this must not be used for that status: the item would vanish under its own
// running method. OnTimer posts the notice instead.
VOID CDownLoadSink::SendNotice()
{
	if (m_pDlgDownLoad != NULL && m_pDlgDownLoad->GetSafeHwnd() != NULL)
		m_pDlgDownLoad->SendMessage(WM_DOWNLOAD_ITEM_NOTICE, reinterpret_cast<WPARAM>(this), 0);
}

LPCWSTR CDownLoadSink::GetStatusWord(BYTE cbStatus)
{
	switch (cbStatus)
	{
	case DOWNLOAD_STATUS_CONNECT: return L"正在连接";
	case DOWNLOAD_STATUS_RECEIVE: return L"正在下载";
	case DOWNLOAD_STATUS_INSTALL: return L"正在安装";
	case DOWNLOAD_STATUS_FAILED: return L"下载失败";
	case DOWNLOAD_STATUS_FINISH: return L"安装成功";
	default: return L"";
	}
}

CString CDownLoadSink::GetProgressText() const
{
	// The percentage is rounded down, and an unknown total shows as 0. With 50,000,000 of
	// 80,000,000 bytes the product is 5,000,000,000, beyond 32 bits, and the result is 62.
	CString strText;
	if (m_cbStatus == DOWNLOAD_STATUS_NONE) return strText;
	// In 64 bits: a file above 42 MB would overflow the product in 32.
	const LONG lPercent = m_dwTotalFileSize == 0 ? 0
		: LONG(ULONGLONG(m_dwDownLoadSize) * 100 / m_dwTotalFileSize);
	strText.Format(L"完成 %ld%% %s", lPercent, GetStatusWord(m_cbStatus));
	return strText;
}

VOID CDownLoadSink::PerformDownLoad(LPCWSTR pszName, WORD wKindID, WORD wServerID)
{
	// A row that is connecting, receiving, installing or finished is left alone, so a repeated
	// call cannot start a second transfer into the same item.
	if (m_cbStatus != DOWNLOAD_STATUS_NONE && m_cbStatus != DOWNLOAD_STATUS_FAILED) return;

	m_dwDownLoadSize = 0;
	m_dwTotalFileSize = 0;
	m_lTrustResult = 0;
	m_wKindID = wKindID;
	m_wServerID = wServerID;
	// A retry passes GetName(), which is m_szName itself; the pointer test avoids copying the
	// buffer onto itself. Longer names are cut to 31 characters.
	if (pszName != m_szName) lstrcpynW(m_szName, pszName != NULL ? pszName : L"", _countof(m_szName));
	// Set before the download starts: a failure to start is reported from inside the call below,
	// and a later assignment would overwrite FAILED.
	m_cbStatus = DOWNLOAD_STATUS_CONNECT;

	WCHAR szServer[MAX_WEB_ADDRESS] = L"";
	GetWebServerAddress(szServer, _countof(szServer));
	WCHAR szUrl[MAX_WEB_ADDRESS + 64] = L"";
	_snwprintf(szUrl, _countof(szUrl), L"%s/DownLoad.aspx?KindID=%ld", szServer, (LONG)wKindID);
	// _snwprintf writes no terminator when the text fills the buffer, so the last element is set
	// by hand.
	szUrl[_countof(szUrl) - 1] = 0;

	SendNotice();
	// A download that cannot be started has told OnDownLoadError already.
	m_DownLoad.PerformDownLoad(szUrl, QUERY_ME_INTERFACE(IUnknownEx));
}

// Service moves the row to receiving and Conclude starts the installer; other states change
// nothing. False is returned only after FailItem has closed the download.
bool CDownLoadSink::OnDownLoadStatus(enDownLoadStatus DownLoadStatus)
{
	switch (DownLoadStatus)
	{
	case DownLoadStatus_Service:
		m_cbStatus = DOWNLOAD_STATUS_RECEIVE;
		SendNotice();
		return true;
	case DownLoadStatus_Conclude:
		// Conclude counts only while receiving, so an item that has failed, or whose installer was
		// started already, does not start one again.
		if (m_cbStatus != DOWNLOAD_STATUS_RECEIVE) return true;
		m_cbStatus = DOWNLOAD_STATUS_INSTALL;
		if (!StartInstaller())
		{
			FailItem();
			return false;
		}
		SendNotice();
		return true;
	default:
		return true;
	}
}

bool CDownLoadSink::OnDataInformation(DWORD dwTotalFileSize, LPCWSTR pszEntityTag, LPCWSTR pszLocation)
{
	// Sizes are added up, so a further call for the same download raises the total and keeps the
	// file that is open.
	m_dwTotalFileSize += dwTotalFileSize;
	if (m_hFile != INVALID_HANDLE_VALUE) return true;

	// The name comes from the server's answer and is checked below before any file or folder is
	// created with it.
	const CString strName = NameOfRequestPath(pszLocation);
	WCHAR szFolder[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szFolder, MAX_PATH);
	CString strFolder;
	strFolder.Format(L"%s\\%s", szFolder, kDownLoadFolder);
	CString strPath;
	strPath.Format(L"%s\\%s%s", (LPCWSTR)strFolder, (LPCWSTR)strName, kDownLoadSuffix);
	// The length test keeps the whole path, terminator included, within MAX_PATH, so the copy into
	// m_szFilePath cannot cut off the suffix that StartInstaller relies on.
	if (!IsUsableDownLoadName(strName) || strPath.GetLength() >= MAX_PATH)
	{
		FailItem();
		return false;
	}
	::CreateDirectoryW(strFolder, NULL);
	lstrcpynW(m_szFilePath, strPath, MAX_PATH);
	// CREATE_ALWAYS empties what an earlier attempt left under this name, so a retry starts at
	// byte 0, in step with the counter PerformDownLoad has reset. Others may read the file
	// meanwhile but not write or delete it.
	m_hFile = ::CreateFileW(m_szFilePath, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
		FILE_ATTRIBUTE_NORMAL, NULL);
	// A folder that could not be made shows up here: the result of CreateDirectoryW is not looked
	// at, since it also fails when the folder exists already.
	if (m_hFile == INVALID_HANDLE_VALUE)
	{
		FailItem();
		return false;
	}
	return true;
}

bool CDownLoadSink::OnDataStream(const VOID* pcbMailData, WORD wStreamSize)
{
	// No notice is sent per block; the window's animation timer repaints every 50 ms and picks up
	// the new count. The block is counted before it is written, so a failed row may include bytes
	// that never reached the disk.
	m_dwDownLoadSize += wStreamSize;
	DWORD dwWritten = 0;
	if (m_hFile == INVALID_HANDLE_VALUE
		|| !::WriteFile(m_hFile, pcbMailData, wStreamSize, &dwWritten, NULL) || dwWritten != wStreamSize)
	{
		// A full disk or a lost file: the rest is not fetched for nothing.
		FailItem();
		return false;
	}
	return true;
}

// The library reports the failure here, so unlike FailItem this does not close the download. The
// partial file stays on disk until a retry overwrites it.
bool CDownLoadSink::OnDownLoadError(enDownLoadError DownLoadError)
{
	m_cbStatus = DOWNLOAD_STATUS_FAILED;
	CloseFile();
	SendNotice();
	return true;
}

// For failures found on this side. The status is set before the notice so that the owner sees
// FAILED; it then keeps the row, and the item is still valid when this returns to its caller.
VOID CDownLoadSink::FailItem()
{
	if (GetSafeHwnd() != NULL) DestroyWindow();
	m_DownLoad.CloseDownLoad();
	m_cbStatus = DOWNLOAD_STATUS_FAILED;
	CloseFile();
	SendNotice();
}

// Runs inside the library's Conclude callback. On false the caller marks the row failed through
// FailItem, so the paths here only undo what they opened themselves.
bool CDownLoadSink::StartInstaller()
{
	// The target: the download file without ".QXD".
	const size_t nLength = wcslen(m_szFilePath);
	const size_t nSuffix = wcslen(kDownLoadSuffix);
	// Needs an open file and at least one character before the suffix. For "setup.exe.QXD" the
	// lengths are 13 and 4, and the copy below gets a count of 10: nine characters and the
	// terminator.
	if (m_hFile == INVALID_HANDLE_VALUE || nLength <= nSuffix || nLength - nSuffix > MAX_PATH - 1)
		return false;
	WCHAR szTarget[MAX_PATH] = L"";
	lstrcpynW(szTarget, m_szFilePath, int(nLength - nSuffix + 1));

	// The write handle was opened without delete sharing, so the move would fail while it is open.
	CloseFile();
	::DeleteFileW(szTarget);
	if (!::MoveFileExW(m_szFilePath, szTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
		return false;

	// The installer is held open against writes and deletes from its check until it has
	// started, so that what runs is what was checked.
	HANDLE hInstaller = ::CreateFileW(szTarget, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
		FILE_ATTRIBUTE_NORMAL, NULL);
	// When the file cannot be opened, the Win32 error becomes a nonzero HRESULT and takes the same
	// refusal path as a bad signature.
	m_lTrustResult = hInstaller != INVALID_HANDLE_VALUE ? VerifyInstallerSignature(hInstaller, szTarget)
		: HRESULT_FROM_WIN32(::GetLastError());
	if (m_lTrustResult != 0)
	{
		// The handle denies deletion, so it has to be closed before the file can be removed.
		if (hInstaller != INVALID_HANDLE_VALUE) ::CloseHandle(hInstaller);
		::DeleteFileW(szTarget);
		// This only queues the text and posts a message; a message box here would run a message
		// loop inside the library's callback.
		if (m_pDlgDownLoad != NULL) m_pDlgDownLoad->ReportRefusedInstaller(m_szName, m_lTrustResult);
		return false;
	}

	CString strCommandLine;
	// Kind 0 is the lobby itself, whose installer shows its pages. The quotes keep a path with
	// blanks together as one argument.
	if (m_wKindID != 0) strCommandLine.Format(L"\"%s\" /VERYSILENT", szTarget);
	else strCommandLine.Format(L"\"%s\"", szTarget);
	STARTUPINFOW StartupInfo;
	ZeroMemory(&StartupInfo, sizeof(StartupInfo));
	StartupInfo.cb = sizeof(StartupInfo);
	PROCESS_INFORMATION ProcessInfo;
	ZeroMemory(&ProcessInfo, sizeof(ProcessInfo));
	// CreateProcessW may write into the command line, hence the writable buffer. The program path
	// is passed separately, so it is not worked out from the command line.
	const BOOL bStarted = ::CreateProcessW(szTarget, strCommandLine.GetBuffer(), NULL, NULL, FALSE,
		CREATE_DEFAULT_ERROR_MODE, NULL, NULL, &StartupInfo, &ProcessInfo);
	strCommandLine.ReleaseBuffer();
	::CloseHandle(hInstaller);
	if (!bStarted) return false;
	// The process handle is kept so that OnTimer can poll it for the installer's end.
	m_hProcess = ProcessInfo.hProcess;
	m_hThread = ProcessInfo.hThread;

	// The item needs a window only to receive WM_TIMER, so it is made here, as an invisible child
	// of zero size, and not with the item.
	if (GetSafeHwnd() == NULL
		&& !CWnd::Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), m_pDlgDownLoad, 100))
		return false;
	SetTimer(IDI_DOWNLOAD_INSTALLER, 100, NULL);
	return true;
}

void CDownLoadSink::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDI_DOWNLOAD_INSTALLER)
	{
		CWnd::OnTimer(nIDEvent);
		return;
	}
	if (m_hProcess == NULL)
	{
		FailItem();
		return;
	}
	// A timeout of 0 returns at once, so the user interface is not held up. Any result other than
	// WAIT_TIMEOUT, a failed wait included, counts as the end of the installer.
	if (::WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT) return;

	// Whatever the exit code: the row is done. The owner deletes the item when the posted
	// notice comes, after this handler has returned.
	DestroyWindow();
	CloseInstaller();
	m_cbStatus = DOWNLOAD_STATUS_FINISH;
	if (m_pDlgDownLoad != NULL && m_pDlgDownLoad->GetSafeHwnd() != NULL)
		m_pDlgDownLoad->PostMessage(WM_DOWNLOAD_ITEM_NOTICE, reinterpret_cast<WPARAM>(this), 0);
}

// ---------------------------------------------------------------------------------------------
// CDlgDownLoad

BEGIN_MESSAGE_MAP(CDlgDownLoad, CDialog)
	ON_WM_ERASEBKGND()
	ON_WM_TIMER()
	ON_WM_SETCURSOR()
	ON_WM_LBUTTONDOWN()
	ON_WM_LBUTTONDBLCLK()
	ON_WM_WINDOWPOSCHANGED()
	ON_WM_DESTROY()
	ON_MESSAGE(WM_DOWNLOAD_ITEM_NOTICE, &CDlgDownLoad::OnItemNotice)
	ON_MESSAGE(WM_DOWNLOAD_REFUSED, &CDlgDownLoad::OnRefusedInstaller)
END_MESSAGE_MAP()

CDlgDownLoad::CDlgDownLoad()
	: CDialog(IDD_DLG_DOWNLOAD), m_cbInitialised(0), m_wPageIndex(0), m_wPageCount(0),
	  m_wRowsPerPage(0), m_wSelectedItem(0xFFFF), m_wHoverItem(0xFFFF),
	  m_nRowWidth(DEFAULT_ROW_WIDTH), m_nRowHeight(DEFAULT_ROW_HEIGHT)
{
	m_ImageRow.LoadFromResource(AfxGetResourceHandle(), IDB_DOWNLOAD_ROW);
	if (!m_ImageRow.IsNull())
	{
		// The bitmap holds one row with its frame: 380 x 92 less 3 on each side gives 374 x 86,
		// the same as the defaults.
		m_nRowWidth = m_ImageRow.GetWidth() - 2 * ROW_BORDER;
		m_nRowHeight = m_ImageRow.GetHeight() - 2 * ROW_BORDER;
	}
}

CDlgDownLoad::~CDlgDownLoad()
{
	// Destroyed here, while the object is still a CDlgDownLoad, so that its own OnDestroy runs.
	// The second cleanup covers items left when there was no window.
	if (GetSafeHwnd() != NULL) DestroyWindow();
	DeleteAllItems();
}

BOOL CDlgDownLoad::OnInitDialog()
{
	CDialog::OnInitDialog();
	m_cbInitialised = 1;
	SetTimer(IDI_DOWNLOAD_ANIMATION, 50, NULL);
	m_ImageStatus.LoadFromResource(AfxGetResourceHandle(), L"LOGON_STATUS", 11);
	SetWindowText(L"游戏下载：");
	HICON hIcon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(),
		MAKEINTRESOURCEW(IDI_DOWNLOAD_ICON), IMAGE_ICON, 16, 16, 0));
	if (hIcon != NULL) SetIcon(hIcon, FALSE);
	// Must come before RectifyWindow: the resize there triggers OnWindowPosChanged, which places
	// the button only once it is attached. Centring follows because it needs the final size.
	m_btCancel.SubclassDlgItem(IDCANCEL, this);
	RectifyWindow();
	CenterWindow();
	return TRUE;
}

BOOL CDlgDownLoad::PreTranslateMessage(MSG* pMsg)
{
	// Escape and Enter neither close the window nor press a button.
	if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)
		&& (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
		return TRUE;
	return CDialog::PreTranslateMessage(pMsg);
}

// Left empty on purpose of the modeless window: CDialog::OnOK would call EndDialog, which hides
// such a window without destroying it.
void CDlgDownLoad::OnOK()
{
}

void CDlgDownLoad::OnCancel()
{
	// The lobby's main window is the window's owner (else the program's main window); taken
	// before the box, during which the window may go by itself (its last installer ended).
	CWnd* pOwner = GetParent();
	HWND hMainWnd = pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
	if (hMainWnd == NULL && AfxGetMainWnd() != NULL) hMainWnd = AfxGetMainWnd()->GetSafeHwnd();
	if (ShowDownLoadMessage(L"您确定要取消全部的程序下载更新吗？", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
		return;
	// Destroying the window runs OnDestroy, which deletes the items and so ends their downloads;
	// installers already started go on running.
	if (GetSafeHwnd() != NULL) DestroyWindow();
	// Without a signed-in player the lobby has nothing left to do.
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	// A missing user info object counts as nobody signed in.
	const DWORD dwUserID = pUserInfo != NULL ? pUserInfo->GetGlobalUserData()->dwUserID : 0;
	if (dwUserID == 0 && hMainWnd != NULL && ::IsWindow(hMainWnd)) ::PostMessageW(hMainWnd, WM_CLOSE, 0, 0);
}

INT CDlgDownLoad::ShowDownLoadMessage(LPCTSTR pszText, UINT uType)
{
	CInformation Information(this);
	return Information.ShowMessageBox(pszText, uType, 0);
}

CDownLoadSink* CDlgDownLoad::SearchItem(WORD wKindID) const
{
	for (INT_PTR i = 0; i < m_DownLoadArray.GetCount(); i++)
		if (m_DownLoadArray[i]->GetKindID() == wKindID) return m_DownLoadArray[i];
	return NULL;
}

bool CDlgDownLoad::DownLoadClient(LPCWSTR pszName, WORD wKindID, WORD wServerID)
{
	// Keeps one row per kind. An existing row is only brought to view: it is not restarted, even
	// after a failure, and the new name and server id are ignored.
	if (SearchItem(wKindID) != NULL)
	{
		ShowWindow(SW_SHOW);
		SetForegroundWindow();
		BringWindowToTop();
		return true;
	}

	CDownLoadSink* pItem = new (std::nothrow) CDownLoadSink;
	if (pItem == NULL) return false;
	// The item is in the array and knows its owner before it starts, because PerformDownLoad sends
	// a notice at once and OnItemNotice looks the item up there. A start that fails leaves a
	// failed row, and the result is still true.
	m_DownLoadArray.Add(pItem);
	pItem->SetOwner(this);
	pItem->PerformDownLoad(pszName, wKindID, wServerID);
	RectifyWindow();
	ShowWindow(SW_SHOW);
	SetForegroundWindow();
	BringWindowToTop();
	Invalidate(TRUE);
	return true;
}

VOID CDlgDownLoad::ReportRefusedInstaller(LPCWSTR pszName, LONG lTrustResult)
{
	// The default wording serves any code not listed below, such as an untrusted root or a file
	// that could not be opened.
	LPCWSTR pszReason = L"的数字签名不可信";
	if (lTrustResult == TRUST_E_NOSIGNATURE || lTrustResult == TRUST_E_SUBJECT_FORM_UNKNOWN
		|| lTrustResult == TRUST_E_PROVIDER_UNKNOWN)
		pszReason = L"没有数字签名";
	else if (lTrustResult == TRUST_E_BAD_DIGEST)
		pszReason = L"与它的数字签名不符（文件已被改动或已损坏）";
	CString strText;
	strText.Format(L"“%s”的安装程序%s，为了您的安全，它已被删除，没有运行。\n\n请稍后重试，或与客服联系。",
		pszName, pszReason);
	// Each queued text is matched by one posted message, so several refusals are shown one after
	// another.
	m_RefusedMessages.Add(strText);
	if (GetSafeHwnd() != NULL) PostMessage(WM_DOWNLOAD_REFUSED, 0, 0);
}

LRESULT CDlgDownLoad::OnRefusedInstaller(WPARAM, LPARAM)
{
	if (m_RefusedMessages.GetCount() == 0) return 0;
	const CString strText = m_RefusedMessages[0];
	// Taken off the queue before the box opens: the box runs a message loop, and a second refusal
	// handled during it must find its own text at the front.
	m_RefusedMessages.RemoveAt(0);
	ShowDownLoadMessage(strText, MB_OK | MB_ICONWARNING);
	return 0;
}

LRESULT CDlgDownLoad::OnItemNotice(WPARAM wParam, LPARAM)
{
	CDownLoadSink* pItem = reinterpret_cast<CDownLoadSink*>(wParam);
	// The pointer may be stale when a posted notice arrives, so it is only compared with the
	// array's entries and used once it has been found there.
	INT_PTR nIndex = -1;
	for (INT_PTR i = 0; i < m_DownLoadArray.GetCount(); i++)
		if (m_DownLoadArray[i] == pItem) nIndex = i;
	if (nIndex >= 0 && pItem->GetStatus() == DOWNLOAD_STATUS_FINISH)
	{
		// Copied out because the item is deleted before the event is posted.
		const WORD wKindID = pItem->GetKindID();
		const WORD wServerID = pItem->GetServerID();
		m_DownLoadArray.RemoveAt(nIndex);
		delete pItem;
		// With the last row gone the window closes itself, which also drops refusal texts still
		// waiting; that is why the handle is tested again before the repaint below.
		if (m_DownLoadArray.GetCount() == 0) DestroyWindow();
		else RectifyWindow();
		CPlatformEvent* pPlatformEvent = CPlatformEvent::GetInstance();
		if (pPlatformEvent != NULL)
			pPlatformEvent->PostPlatformEvent(EVENT_DOWN_LOAD_FINISH, MAKELPARAM(wKindID, wServerID));
	}
	if (GetSafeHwnd() != NULL) Invalidate(TRUE);
	return 0;
}

VOID CDlgDownLoad::RectifyWindow()
{
	const INT_PTR nCount = m_DownLoadArray.GetCount();
	// Between 1 and DOWNLOAD_MAX_ROWS, so the division below never meets a zero. With 250 items a
	// page has 100 rows and (250 + 99) / 100 gives 3 pages; with none there is 1 empty row and 0
	// pages.
	m_wRowsPerPage = WORD(nCount < 1 ? 1 : (nCount > DOWNLOAD_MAX_ROWS ? DOWNLOAD_MAX_ROWS : nCount));
	m_wPageCount = WORD((nCount + m_wRowsPerPage - 1) / m_wRowsPerPage);
	if (m_wPageCount > 0 && m_wPageIndex >= m_wPageCount) m_wPageIndex = WORD(m_wPageCount - 1);
	if (m_wPageCount == 0) m_wPageIndex = 0;

	const INT nFirst = m_wPageIndex * m_wRowsPerPage;
	INT nLast = nFirst + m_wRowsPerPage - 1;
	// The last page may be partly filled: page index 2 of 250 items runs from 200 to 249, not to
	// 299.
	if (nLast > INT(nCount) - 1) nLast = INT(nCount) - 1;
	if (m_wHoverItem != 0xFFFF && (m_wHoverItem < nFirst || m_wHoverItem > nLast)) m_wHoverItem = 0xFFFF;
	// A selection that has left the page moves to the nearest row shown, while the hover is simply
	// dropped, as OnSetCursor finds it again.
	if (m_wSelectedItem != 0xFFFF)
	{
		if (nLast < nFirst) m_wSelectedItem = 0xFFFF;
		else if (m_wSelectedItem < nFirst) m_wSelectedItem = WORD(nFirst);
		else if (m_wSelectedItem > nLast) m_wSelectedItem = WORD(nLast);
	}

	// Two rows give 2 * 86 + 6 = 178 in height and 380 in width. The change of size makes
	// OnWindowPosChanged move the cancel button.
	if (GetSafeHwnd() != NULL)
		SetWindowPos(NULL, 0, 0, m_nRowWidth + 2 * ROW_BORDER, m_wRowsPerPage * m_nRowHeight + 2 * ROW_BORDER,
			SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WORD CDlgDownLoad::HitTestItem(CPoint point) const
{
	CRect rcClient;
	GetClientRect(&rcClient);
	const INT nFirst = m_wPageIndex * m_wRowsPerPage;
	INT nRows = INT(m_DownLoadArray.GetCount()) - nFirst;
	if (nRows > DOWNLOAD_MAX_ROWS) nRows = DOWNLOAD_MAX_ROWS;
	if (nRows <= 0 || m_nRowHeight <= 0) return 0xFFFF;
	// The border belongs to no row.
	if (point.x <= ROW_BORDER || point.x >= rcClient.Width() - ROW_BORDER) return 0xFFFF;
	if (point.y <= ROW_BORDER || point.y >= ROW_BORDER + m_nRowHeight * nRows) return 0xFFFF;
	// On the first page y = 100 gives (100 - 3) / 86 = 1, the second row; nFirst turns the row
	// into an index into the whole array.
	return WORD((point.y - ROW_BORDER) / m_nRowHeight + nFirst);
}

VOID CDlgDownLoad::DrawDownLoadWindow(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	const INT nWidth = rcClient.Width(), nHeight = rcClient.Height();
	if (nWidth <= 0 || nHeight <= 0) return;

	// Everything is drawn into an off-screen image and copied over in one go, so the repaint every
	// 50 ms does not flicker.
	CImage ImageBuffer;
	if (!ImageBuffer.Create(nWidth, nHeight, 32)) return;
	CDC* pBufferDC = CDC::FromHandle(ImageBuffer.GetDC());

	if (!m_ImageRow.IsNull())
	{
		CBitImage ImageRow(m_ImageRow);
		CSkinRenderManager* pRender = CSkinRenderManager::GetInstance();
		if (pRender != NULL) pRender->RenderImage(ImageRow);
		const INT nFrameWidth = m_nRowWidth + 2 * ROW_BORDER;
		// The frame is put together from three slices of the bitmap: the top border once, the
		// middle band once per row, and the bottom border once.
		ImageRow.BitBlt(pBufferDC->m_hDC, 0, 0, nFrameWidth, ROW_BORDER, 0, 0);
		for (INT i = 0; i < m_wRowsPerPage; i++)
			ImageRow.BitBlt(pBufferDC->m_hDC, 0, ROW_BORDER + i * m_nRowHeight, nFrameWidth, m_nRowHeight, 0, ROW_BORDER);
		ImageRow.BitBlt(pBufferDC->m_hDC, 0, nHeight - ROW_BORDER, nFrameWidth, ROW_BORDER, 0,
			ImageRow.GetHeight() - ROW_BORDER);
	}
	else
	{
		pBufferDC->FillSolidRect(0, 0, nWidth, nHeight, RGB(240, 244, 250));
	}

	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	CFont* pOldFont = NULL;
	if (pResources != NULL && pResources->GetDefaultFont().GetSafeHandle() != NULL)
		pOldFont = pBufferDC->SelectObject(&pResources->GetDefaultFont());
	pBufferDC->SetBkMode(TRANSPARENT);
	pBufferDC->SetTextColor(RGB(0, 0, 0));

	for (INT i = 0; i < m_wRowsPerPage; i++)
	{
		const INT_PTR nItem = INT_PTR(m_wPageIndex) * m_wRowsPerPage + i;
		if (nItem >= m_DownLoadArray.GetCount()) break;
		const CDownLoadSink* pItem = m_DownLoadArray[nItem];
		const INT y = ROW_BORDER + i * m_nRowHeight;
		CRect rcName(38, y + 19, 175, y + 32);
		pBufferDC->DrawText(pItem->GetName(), -1, &rcName, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
		if (pItem->GetStatus() != DOWNLOAD_STATUS_NONE)
		{
			const CString strProgress = pItem->GetProgressText();
			pBufferDC->TextOut(260, y + 19, strProgress);
		}
		m_ImageStatus.DrawCurrentImageFrame(pBufferDC, 20, y + 40, 340, 11);
	}

	// The old font goes back before the device context is released, since the selected one belongs
	// to the resource manager.
	if (pOldFont != NULL) pBufferDC->SelectObject(pOldFont);
	ImageBuffer.ReleaseDC();
	ImageBuffer.BitBlt(pDC->m_hDC, 0, 0);
}

// All painting happens here, as the class has no WM_PAINT handler of its own. Repaints must
// therefore ask for erasing, as Invalidate(TRUE) does; with FALSE nothing would be redrawn.
BOOL CDlgDownLoad::OnEraseBkgnd(CDC* pDC)
{
	DrawDownLoadWindow(pDC);
	return TRUE;
}

void CDlgDownLoad::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent == IDI_DOWNLOAD_ANIMATION)
	{
		m_ImageStatus.SwitchNextIndex();
		Invalidate(TRUE);
		return;
	}
	CDialog::OnTimer(nIDEvent);
}

BOOL CDlgDownLoad::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	CPoint point;
	::GetCursorPos(&point);
	ScreenToClient(&point);
	// Over a child window such as the cancel button pWnd is not this window, and no row is
	// hovered.
	const WORD wHoverItem = pWnd == this ? HitTestItem(point) : WORD(0xFFFF);
	if (wHoverItem != m_wHoverItem)
	{
		m_wHoverItem = wHoverItem;
		Invalidate(TRUE);
	}
	if (m_wHoverItem != 0xFFFF)
	{
		HCURSOR hCursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_DOWNLOAD_HAND));
		if (hCursor != NULL)
		{
			::SetCursor(hCursor);
			return TRUE;
		}
	}
	return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CDlgDownLoad::OnLButtonDown(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonDown(nFlags, point);
	// The hover is current because Windows sends WM_SETCURSOR before the button message. A click
	// beside the rows clears the selection.
	if (m_wSelectedItem != m_wHoverItem)
	{
		m_wSelectedItem = m_wHoverItem;
		Invalidate(TRUE);
	}
}

void CDlgDownLoad::OnLButtonDblClk(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonDblClk(nFlags, point);
	if (m_wHoverItem == 0xFFFF || m_wSelectedItem == 0xFFFF) return;
	// Rows can vanish between the clicks when an installer ends, so both indices are checked
	// against the present count.
	if (m_wSelectedItem >= m_DownLoadArray.GetCount() || m_wHoverItem >= m_DownLoadArray.GetCount()) return;
	if (m_DownLoadArray[m_wSelectedItem]->GetStatus() != DOWNLOAD_STATUS_FAILED) return;
	CDownLoadSink* pItem = m_DownLoadArray[m_wHoverItem];
	pItem->PerformDownLoad(pItem->GetName(), pItem->GetKindID(), pItem->GetServerID());
}

void CDlgDownLoad::OnWindowPosChanged(WINDOWPOS* lpWndPos)
{
	CDialog::OnWindowPosChanged(lpWndPos);
	// The message also arrives while the dialog is still being created, before the button is
	// attached.
	if (m_cbInitialised == 0 || m_btCancel.GetSafeHwnd() == NULL) return;
	CRect rcClient, rcButton;
	GetClientRect(&rcClient);
	m_btCancel.GetWindowRect(&rcButton);
	// Centred, 7 pixels above the lower edge: in a client width of 380 a button 80 wide starts at
	// 150.
	m_btCancel.SetWindowPos(NULL, (rcClient.Width() - rcButton.Width()) / 2,
		rcClient.Height() - 7 - rcButton.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

VOID CDlgDownLoad::DeleteAllItems()
{
	// Each destructor runs CloseItem, which closes the download, the file and the item's window.
	for (INT_PTR i = 0; i < m_DownLoadArray.GetCount(); i++) delete m_DownLoadArray[i];
	m_DownLoadArray.RemoveAll();
}

void CDlgDownLoad::OnDestroy()
{
	// From here on OnWindowPosChanged leaves the button alone. The page, selection and hover are
	// reset with it, so a window created again from this object starts empty.
	m_cbInitialised = 0;
	m_wPageIndex = 0;
	m_wSelectedItem = 0xFFFF;
	m_wHoverItem = 0xFFFF;
	// Done before the base handler, while the items' child windows and their parent still exist.
	DeleteAllItems();
	m_RefusedMessages.RemoveAll();
	m_ImageStatus.DestroyImage();
	CDialog::OnDestroy();
}
