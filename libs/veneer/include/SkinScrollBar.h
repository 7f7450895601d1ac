// The skinned scroll bars' shared image: the exported static CSkinScrollBar::m_SkinAttribute.
#pragma once
#include "VeneerDefs.h"
#include <BitImage.h>

class VENEER_CLASS CSkinScrollBarAttribute
{
public:
	// Bitmap 2032 of the library (256 x 48, the pieces of both bars), loaded when the library
	// loads. It is not recoloured by the skin.
	CSkinScrollBarAttribute();
	virtual ~CSkinScrollBarAttribute();

	CBitImage m_SkinImage;
};

class VENEER_CLASS CSkinScrollBar
{
public:
	static CSkinScrollBarAttribute m_SkinAttribute;
};
