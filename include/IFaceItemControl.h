// The face control of Visage.dll as its users see it: the interface IFaceItemControl, the
// avatar resource record and the creation function "CreateFaceItemControl" (loaded by name).
// The face control draws the built-in user faces, the level badges and the big faces.
#pragma once
#include <ComponentBase.h>

class CDC;

// Where the face image lives, for callers that load it themselves.
struct tagAvatarResource
{
	LPCTSTR pszResource;     // resource name (type "PNG")
	HINSTANCE hInstance;     // module that holds it
};

// {FC9067A9-162E-4E13-B001-F7579EA4606B}
static const GUID IID_IFaceItemControl =
	{ 0xfc9067a9, 0x162e, 0x4e13, { 0xb0, 0x01, 0xf7, 0x57, 0x9e, 0xa4, 0x60, 0x6b } };
#define VER_IFaceItemControl INTERFACE_VERSION(6, 1, 1, 0)

// Every drawing operation draws into the device context at (nXPos, nYPos); the BYTE is the
// user's gender (0, or any other value for the second set of pictures).
struct IFaceItemControl : public IUnknownEx
{
	// The name "USER_FACE_IMAGE" and the module of Visage.dll.
	virtual bool GetAvatarResource(tagAvatarResource& AvatarResource) = 0;
	// The 32 x 32 face, stretched to the size given, or unscaled.
	virtual VOID DrawFaceNormal(CDC* pDC, INT nXPos, INT nYPos, INT nWidth, INT nHeight,
		BYTE cbGender) = 0;
	virtual VOID DrawFaceNormal(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender) = 0;
	// Offline users have no picture of their own: nothing is drawn.
	virtual VOID DrawFaceOffLine(CDC* pDC, INT nXPos, INT nYPos, INT nWidth, INT nHeight,
		BYTE cbGender) = 0;
	virtual VOID DrawFaceOffLine(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender) = 0;
	// The 32 x 32 badge of the level (the last one for every higher level).
	virtual VOID DrawFaceLevel(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender, WORD wLevel) = 0;
	// One half of the big face image.
	virtual VOID DrawFaceBig(CDC* pDC, INT nXPos, INT nYPos, BYTE cbGender) = 0;
	virtual ~IFaceItemControl() {}
};

#define FACE_ITEM_CONTROL_DLL_NAME     TEXT("Visage.dll")
#define FACE_ITEM_CONTROL_CREATE_NAME  "CreateFaceItemControl"
