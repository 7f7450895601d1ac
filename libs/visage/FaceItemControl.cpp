// CFaceItemControl: faces, level badges and big faces from Visage's own PNG resources, and the
// creation function of the component.
#include "FaceItemControl.h"

namespace {

const int kCell = 32;   // faces and badges are 32 x 32 cells

HINSTANCE VisageModule()
{
	return ::GetModuleHandle(FACE_ITEM_CONTROL_DLL_NAME);
}

} // namespace

CFaceItemControl* CFaceItemControl::m_pFaceItemControl = NULL;

CFaceItemControl::CFaceItemControl() : m_wLevelColumns(0)
{
	if (m_pFaceItemControl == NULL)
		m_pFaceItemControl = this;
	LoadImages();
}

CFaceItemControl::CFaceItemControl(const CFaceItemControl& other)
	: m_ImageUserFace(other.m_ImageUserFace), m_ImageUserLevel(other.m_ImageUserLevel),
	  m_ImageUserBig(other.m_ImageUserBig), m_wLevelColumns(other.m_wLevelColumns)
{
	if (m_pFaceItemControl == NULL)
		m_pFaceItemControl = this;
}

CFaceItemControl& CFaceItemControl::operator=(const CFaceItemControl& other)
{
	if (this != &other)
	{
		m_ImageUserFace = other.m_ImageUserFace;
		m_ImageUserLevel = other.m_ImageUserLevel;
		m_ImageUserBig = other.m_ImageUserBig;
		m_wLevelColumns = other.m_wLevelColumns;
	}
	return *this;
}

CFaceItemControl::~CFaceItemControl()
{
	if (m_pFaceItemControl == this)
		m_pFaceItemControl = NULL;
}

void CFaceItemControl::LoadImages()
{
	// A picture that does not load stays empty, and drawing from it draws nothing.
	const HINSTANCE module = VisageModule();
	m_ImageUserFace.LoadImage(module, TEXT("USER_FACE_IMAGE"));
	m_ImageUserLevel.LoadImage(module, TEXT("USER_FACE_LEVEL_IMAGE"));
	m_ImageUserBig.LoadImage(module, TEXT("USER_FACE_BIG_IMAGE"));
	m_wLevelColumns = static_cast<WORD>(m_ImageUserLevel.GetWidth() / kCell);
}

VOID CFaceItemControl::Release()
{
	delete this;
}

VOID* CFaceItemControl::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IFaceItemControl, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IFaceItemControl, Guid, dwQueryVer);
	return NULL;
}

bool CFaceItemControl::GetAvatarResource(tagAvatarResource& AvatarResource)
{
	AvatarResource.pszResource = TEXT("USER_FACE_IMAGE");
	AvatarResource.hInstance = VisageModule();
	return true;
}

VOID CFaceItemControl::DrawFaceNormal(CDC* pDC, INT nXPos, INT nYPos, INT nWidth, INT nHeight,
	BYTE cbGender)
{
	const int column = cbGender != 0 ? kCell : 0;
	m_ImageUserFace.DrawImage(pDC, nXPos, nYPos, nWidth, nHeight, column, 0, kCell, kCell);
}

VOID CFaceItemControl::DrawFaceNormal(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender)
{
	const int column = cbGender != 0 ? kCell : 0;
	m_ImageUserFace.DrawImage(pDC, nXPos, nYPos, kCell, kCell, column, 0);
}

VOID CFaceItemControl::DrawFaceOffLine(CDC* pDC, INT nXPos, INT nYPos, INT nWidth, INT nHeight,
	BYTE cbGender)
{
}

VOID CFaceItemControl::DrawFaceOffLine(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender)
{
}

VOID CFaceItemControl::DrawFaceLevel(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender, WORD wLevel)
{
	// Without a level image there are no columns to pick from.
	if (m_wLevelColumns == 0)
		return;
	const int column = wLevel < m_wLevelColumns ? wLevel : m_wLevelColumns - 1;
	const int row = cbGender != 0 ? 1 : 0;
	m_ImageUserLevel.DrawImage(pDC, nXPos, nYPos, kCell, kCell, column * kCell, row * kCell);
}

VOID CFaceItemControl::DrawFaceBig(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender)
{
	const int half = m_ImageUserBig.GetWidth() / 2;
	const int height = m_ImageUserBig.GetHeight();
	m_ImageUserBig.DrawImage(pDC, nXPos, nYPos, half, height, cbGender != 0 ? half : 0, 0);
}

// The creation function: the object as the interface asked for, or NULL. Its own failures
// (the object cannot be made, the query is not answered) are caught here.
extern "C" __declspec(dllexport) VOID* CreateFaceItemControl(REFGUID Guid, DWORD dwInterfaceVer)
{
	CFaceItemControl* pFaceItemControl = NULL;
	try
	{
		pFaceItemControl = new (std::nothrow) CFaceItemControl;
		if (pFaceItemControl == NULL)
			throw TEXT("创建失败");
		VOID* pObject = pFaceItemControl->QueryInterface(Guid, dwInterfaceVer);
		if (pObject == NULL)
			throw TEXT("接口查询失败");
		return pObject;
	}
	catch (LPCTSTR)
	{
	}
	catch (...)
	{
	}
	delete pFaceItemControl;
	return NULL;
}
