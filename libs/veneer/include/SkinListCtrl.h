// The skinned list's shared colours and header images: the exported static
// CSkinListCtrl::m_SkinAttribute.
#pragma once
#include "SkinRenderManager.h"
#include <BitImage.h>

class VENEER_CLASS CSkinListCtrlAttribute
{
public:
	// Colours 0 and no images until Initialization.
	CSkinListCtrlAttribute();
	virtual ~CSkinListCtrlAttribute();

	// The list colours, and the three header images loaded again from the library's bitmaps
	// 2028, 2029 and 2027 and recoloured into the skin. Without a render manager the images
	// keep their own colours and the answer is false.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crHeaderText;      // 0x0A0A0A
	COLORREF m_crListText;        // 0x0A0A0A
	COLORREF m_crListBack;        // 0xFFF9E5
	CBitImage m_ImageHeaderL;     // header item left edge, 1 x 21
	CBitImage m_ImageHeaderM;     // header background, 30 x 21
	CBitImage m_ImageHeaderR;     // header item right edge, 1 x 21
};

// The list view control of the class layer becomes the base of the skinned list together with
// the list itself; until then the class holds only the shared attribute.
class VENEER_CLASS CSkinListCtrl
{
public:
	static CSkinListCtrlAttribute m_SkinAttribute;
};
