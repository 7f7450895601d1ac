// CDataObject: one bitmap as a data object, and the static OLE object made from it for a rich
// edit.
#include "SkinRichEdit.h"
#include <ole2.h>

// Wraps one bitmap so that OLE can read it back as data and turn it into a static object for a
// rich edit. Loading a bitmap leads to SetImage, which records the handle, creates a storage in
// memory and lets OLE call GetData on this same object; IntercalateReObject then passes the result
// on. SetImage therefore has to succeed first, and it can do so only once per object. The
// reference count starts at 1, which belongs to the creator, and the last Release deletes the
// object.
CDataObject::CDataObject()
	: m_ulRefCount(1), m_pIStorage(NULL), m_pIOleObject(NULL), m_hOwnedBitmap(NULL)
{
	ZeroMemory(&m_StgMedium, sizeof(m_StgMedium));
	ZeroMemory(&m_FormatEtc, sizeof(m_FormatEtc));
}

CDataObject::~CDataObject()
{
	// The static object goes before the storage it was created in. The bitmap is deleted only if
	// LoadImage took it over; one given straight to SetImage stays with the caller.
	if (m_pIOleObject != NULL) m_pIOleObject->Release();
	if (m_pIStorage != NULL) m_pIStorage->Release();
	if (m_hOwnedBitmap != NULL) ::DeleteObject(m_hOwnedBitmap);
}

STDMETHODIMP CDataObject::QueryInterface(REFIID riid, void** ppvObject)
{
	if (ppvObject == NULL) return E_POINTER;
	if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject))
	{
		*ppvObject = static_cast<IDataObject*>(this);
		AddRef();
		return S_OK;
	}
	*ppvObject = NULL;
	return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CDataObject::AddRef()
{
	return ++m_ulRefCount;
}

STDMETHODIMP_(ULONG) CDataObject::Release()
{
	ULONG ulCount = --m_ulRefCount;
	if (ulCount == 0) delete this;
	return ulCount;
}

STDMETHODIMP CDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium)
{
	if (pmedium == NULL) return E_POINTER;
	if (m_StgMedium.hBitmap == NULL) return E_HANDLE;
	// Only what the object carries: a caller asking for another format would misread the handle.
	if (pformatetcIn != NULL &&
		(pformatetcIn->cfFormat != CF_BITMAP || (pformatetcIn->tymed & TYMED_GDI) == 0))
		return DV_E_FORMATETC;

	// The receiver gets a duplicate with no release object, so it frees that bitmap itself and the
	// handle kept here stays valid for further requests.
	HANDLE hCopy = ::OleDuplicateData(m_StgMedium.hBitmap, CF_BITMAP, 0);
	if (hCopy == NULL) return E_HANDLE;
	pmedium->tymed = TYMED_GDI;
	pmedium->hBitmap = (HBITMAP)hCopy;
	pmedium->pUnkForRelease = NULL;
	return S_OK;
}

STDMETHODIMP CDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
STDMETHODIMP CDataObject::QueryGetData(FORMATETC*) { return E_NOTIMPL; }
STDMETHODIMP CDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return E_NOTIMPL; }

STDMETHODIMP CDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease)
{
	if (pformatetc == NULL || pmedium == NULL) return E_POINTER;
	m_FormatEtc = *pformatetc;
	m_StgMedium = *pmedium;
	return S_OK;
}

STDMETHODIMP CDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC**) { return E_NOTIMPL; }
STDMETHODIMP CDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return E_NOTIMPL; }
STDMETHODIMP CDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }
STDMETHODIMP CDataObject::EnumDAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }

bool CDataObject::SetImage(HBITMAP hBitmap)
{
	if (hBitmap == NULL || m_pIStorage != NULL || m_pIOleObject != NULL) return false;

	// Both descriptions must be filled in before OleCreateStaticFromData, which asks this object
	// for the bitmap through GetData while it runs.
	m_StgMedium.tymed = TYMED_GDI;
	m_StgMedium.hBitmap = hBitmap;
	m_StgMedium.pUnkForRelease = NULL;
	m_FormatEtc.cfFormat = CF_BITMAP;
	m_FormatEtc.ptd = NULL;
	m_FormatEtc.dwAspect = DVASPECT_CONTENT;
	m_FormatEtc.lindex = -1;
	m_FormatEtc.tymed = TYMED_GDI;

	ILockBytes* pLockBytes = NULL;
	// NULL and TRUE make OLE allocate the memory block and free it with the last reference to the
	// lock bytes.
	HRESULT hr = ::CreateILockBytesOnHGlobal(NULL, TRUE, &pLockBytes);
	if (SUCCEEDED(hr))
	{
		hr = ::StgCreateDocfileOnILockBytes(pLockBytes,
			STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &m_pIStorage);
		pLockBytes->Release();   // the storage keeps its own reference
	}
	if (SUCCEEDED(hr))
		hr = ::OleCreateStaticFromData(this, IID_IOleObject, OLERENDER_FORMAT, &m_FormatEtc, NULL,
			m_pIStorage, reinterpret_cast<void**>(&m_pIOleObject));
	if (SUCCEEDED(hr))
		hr = ::OleSetContainedObject(m_pIOleObject, TRUE);
	// A failed step undoes the earlier ones, so SetImage can be tried again, and the bitmap is
	// left to the caller to delete.
	if (FAILED(hr))
	{
		if (m_pIOleObject != NULL) { m_pIOleObject->Release(); m_pIOleObject = NULL; }
		if (m_pIStorage != NULL) { m_pIStorage->Release(); m_pIStorage = NULL; }
		ZeroMemory(&m_StgMedium, sizeof(m_StgMedium));
		ZeroMemory(&m_FormatEtc, sizeof(m_FormatEtc));
		return false;
	}
	return true;
}

bool CDataObject::IntercalateReObject(REOBJECT& ReObject, IOleClientSite* pIOleClientSite)
{
	if (m_StgMedium.hBitmap == NULL || m_pIOleObject == NULL || m_pIStorage == NULL) return false;

	ZeroMemory(&ReObject, sizeof(ReObject));
	ReObject.cbStruct = sizeof(REOBJECT);
	ReObject.cp = REO_CP_SELECTION;
	// The pointers are copied without adding references, so the structure borrows them and must be
	// used while their owners are alive.
	ReObject.poleobj = m_pIOleObject;
	ReObject.pstg = m_pIStorage;
	ReObject.polesite = pIOleClientSite;
	ReObject.dvaspect = DVASPECT_CONTENT;
	m_pIOleObject->GetUserClassID(&ReObject.clsid);
	return true;
}

bool CDataObject::LoadImage(HINSTANCE hInstance, LPCTSTR pszResourceName)
{
	HBITMAP hBitmap = (HBITMAP)::LoadImageW(hInstance, pszResourceName, IMAGE_BITMAP, 0, 0,
		LR_CREATEDIBSECTION);
	if (hBitmap == NULL) return false;
	if (!SetImage(hBitmap))
	{
		::DeleteObject(hBitmap);
		return false;
	}
	// Ownership is taken only after success. The failure path above deletes the bitmap itself, so
	// setting this earlier would make the destructor delete it a second time.
	m_hOwnedBitmap = hBitmap;
	return true;
}

bool CDataObject::LoadImage(LPCTSTR pszFilePath)
{
	if (pszFilePath == NULL) return false;
	// The image class reads the file through GDI+ into a DIB section of its own.
	CImage image;
	if (FAILED(image.Load(pszFilePath))) return false;
	HBITMAP hBitmap = image.Detach();
	if (!SetImage(hBitmap))
	{
		::DeleteObject(hBitmap);
		return false;
	}
	m_hOwnedBitmap = hBitmap;
	return true;
}
