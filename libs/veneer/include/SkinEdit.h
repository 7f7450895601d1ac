// The skinned edit's shared colours: the exported static CSkinEdit::m_SkinAttribute, which
// other libraries also read to paint matching borders and backgrounds.
#pragma once
#include "SkinRenderManager.h"

class VENEER_CLASS CSkinEditAttribute
{
public:
	// The six colours are -1 and the brushes hold no handle until Initialization.
	CSkinEditAttribute();
	virtual ~CSkinEditAttribute();

	// The fixed colours of the skin (they do not follow the hue) and new brushes of the two
	// backgrounds. The render manager is not used.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	CBrush m_brEnable;            // solid brush of m_crEnableBack
	CBrush m_brDisable;           // solid brush of m_crDisableBack
	COLORREF m_crEnableBack;      // 0xFFFFFF
	COLORREF m_crDisableBack;     // 0x7D7D7D
	COLORREF m_crEnableText;      // 0x0A0A0A
	COLORREF m_crDisableText;     // 0x323232
	COLORREF m_crEnableBorder;    // 0x69645C
	COLORREF m_crDisableBorder;   // the system's COLOR_WINDOW at the time of Initialization

private:
	CSkinEditAttribute(const CSkinEditAttribute&) = delete;
	CSkinEditAttribute& operator=(const CSkinEditAttribute&) = delete;
};

class VENEER_CLASS CSkinEdit : public CEdit
{
public:
	static CSkinEditAttribute m_SkinAttribute;
};
