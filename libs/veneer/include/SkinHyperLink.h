// The hyperlink's shared colours: the exported static CSkinHyperLink::m_SkinAttribute.
#pragma once
#include "SkinRenderManager.h"

class VENEER_CLASS CSkinHyperLinkAttribute
{
public:
	// All four colours -1 until Initialization.
	CSkinHyperLinkAttribute();
	virtual ~CSkinHyperLinkAttribute();

	// The fixed link colours (they do not follow the skin hue).
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crBackColor;       // 0xFAFAFA
	COLORREF m_crHoverText;       // RGB(250, 0, 0)
	COLORREF m_crNormalText;      // RGB(0, 0, 220)
	COLORREF m_crVisitText;       // RGB(0, 0, 100)
};

class VENEER_CLASS CSkinHyperLink : public CStatic
{
public:
	static CSkinHyperLinkAttribute m_SkinAttribute;
};
