// The skinned menu's shared colours: the exported static CSkinMenuKernel::m_SkinAttribute, read
// by other libraries for its normal-text and background colours.
#pragma once
#include "SkinRenderManager.h"

class VENEER_CLASS CSkinMenuAttribute
{
public:
	// All colours 0 until Initialization.
	CSkinMenuAttribute();
	virtual ~CSkinMenuAttribute();

	// The menu colours; the separator takes the skin hue through the render manager. Without
	// one the separator gets its neutral-skin colour and the answer is false.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crNormalText;      // 0x000000
	COLORREF m_crSelectText;      // 0xFFFFFF
	COLORREF m_crMenuBar;         // the 22-pixel left strip, 0xFFFFFF
	COLORREF m_crSeparator;       // RenderColor(0.95, 0.90)
	COLORREF m_crNormalBack;      // item background, RGB(232, 231, 247)
	COLORREF m_crSelectBack;      // selected fill, RGB(97, 103, 253)
	COLORREF m_crSelectBorder;    // selected border, RGB(130, 129, 212)
};

class VENEER_CLASS CSkinMenuKernel : public CMenu
{
public:
	static CSkinMenuAttribute m_SkinAttribute;
};
