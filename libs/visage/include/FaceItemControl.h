// CFaceItemControl: the face control object of Visage.dll. The first instance made while none
// is registered is the process's one, reached through GetInstance; its destructor unregisters
// it. The pictures come from Visage's own PNG resources.
#pragma once
#include <Picto.h>
#include "IFaceItemControl.h"

#ifdef VISAGE_BUILDING_DLL
#define VISAGE_CLASS __declspec(dllexport)
#else
#define VISAGE_CLASS __declspec(dllimport)
#endif

class VISAGE_CLASS CFaceItemControl : public IFaceItemControl
{
public:
	CFaceItemControl();
	virtual ~CFaceItemControl();
	// Copies hold images of their own.
	CFaceItemControl(const CFaceItemControl& other);
	CFaceItemControl& operator=(const CFaceItemControl& other);

	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);
	virtual bool GetAvatarResource(tagAvatarResource& AvatarResource);
	virtual VOID DrawFaceNormal(CDC* pDC, INT nXPos, INT nYPos, INT nWidth, INT nHeight,
		BYTE cbGender);
	virtual VOID DrawFaceNormal(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender);
	virtual VOID DrawFaceOffLine(CDC* pDC, INT nXPos, INT nYPos, INT nWidth, INT nHeight,
		BYTE cbGender);
	virtual VOID DrawFaceOffLine(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender);
	virtual VOID DrawFaceLevel(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender, WORD wLevel);
	virtual VOID DrawFaceBig(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender);

	// The registered face control, NULL when there is none.
	static CFaceItemControl* GetInstance() { return m_pFaceItemControl; }

protected:
	CPngImage m_ImageUserFace;     // "USER_FACE_IMAGE": 32 x 32 cells, a column per gender
	CPngImage m_ImageUserLevel;    // "USER_FACE_LEVEL_IMAGE": 32 x 32 badges, a row per gender
	CPngImage m_ImageUserBig;      // "USER_FACE_BIG_IMAGE": two big faces side by side
	WORD m_wLevelColumns;          // badge columns of the level image

	static CFaceItemControl* m_pFaceItemControl;

private:
	void LoadImages();
};
