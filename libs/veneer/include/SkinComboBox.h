// The skinned combo box's shared colours: the exported static CSkinComboBox::m_SkinAttribute.
#pragma once
#include "SkinRenderManager.h"

class VENEER_CLASS CSkinComboBoxAttribute
{
public:
	// All colours 0 until Initialization.
	CSkinComboBoxAttribute();
	virtual ~CSkinComboBoxAttribute();

	// The fixed colours below; the render manager is not used.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crEnableBack;      // selection field, 0xFFFFFF
	COLORREF m_crBorderNormal;    // border of an enabled combo box and of the drop list, 0x69645C
	COLORREF m_crBorderDisable;   // border of a disabled combo box, 0x69645C
};

class VENEER_CLASS CSkinComboBox : public CComboBox
{
public:
	static CSkinComboBoxAttribute m_SkinAttribute;
};
