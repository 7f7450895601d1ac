// The shared attributes of the skinned control families, built when the library loads and
// rebuilt from the skin colour by CSkinResourceManager::SetSkinResource.
#include "SkinEdit.h"
#include "SkinComboBox.h"
#include "SkinHyperLink.h"
#include "SkinMenu.h"
#include "SkinListCtrl.h"
#include "SkinScrollBar.h"
#include "SkinColorMath.h"
#include "VeneerModule.h"

CSkinEditAttribute CSkinEdit::m_SkinAttribute;
CSkinComboBoxAttribute CSkinComboBox::m_SkinAttribute;
CSkinHyperLinkAttribute CSkinHyperLink::m_SkinAttribute;
CSkinMenuAttribute CSkinMenuKernel::m_SkinAttribute;
CSkinListCtrlAttribute CSkinListCtrl::m_SkinAttribute;
// Unlike the other five, whose constructors only set placeholder colours, this one loads its image
// while the library's static objects are being built, so VeneerModule must already work at that
// point.
CSkinScrollBarAttribute CSkinScrollBar::m_SkinAttribute;

// ---------------------------------------------------------------------------------------------
// Edit

CSkinEditAttribute::CSkinEditAttribute()
	: m_crEnableBack(COLORREF(-1)), m_crDisableBack(COLORREF(-1)),
	  m_crEnableText(COLORREF(-1)), m_crDisableText(COLORREF(-1)),
	  m_crEnableBorder(COLORREF(-1)), m_crDisableBorder(COLORREF(-1))
{
}

CSkinEditAttribute::~CSkinEditAttribute()
{
}

// The colours are fixed and the manager is not used, so NULL is accepted and the result is true
// either way.
bool CSkinEditAttribute::Initialization(CSkinRenderManager* pSkinRenderManager)
{
	m_crEnableBack = RGB(255, 255, 255);
	m_crDisableBack = RGB(125, 125, 125);
	m_crEnableText = RGB(10, 10, 10);
	m_crDisableText = RGB(50, 50, 50);
	// A COLORREF literal holds blue, green and red from the high byte down, so this is red 0x5C,
	// green 0x64, blue 0x69.
	m_crEnableBorder = 0x69645C;
	// The system colour is read once here; a later change of the system colours shows only after
	// another run.
	m_crDisableBorder = ::GetSysColor(COLOR_WINDOW);

	// The brushes of an earlier run must go before new ones are created, because an MFC brush
	// object can hold just one handle. The colours above have to be set first, as the brushes copy
	// them.
	m_brEnable.DeleteObject();
	m_brDisable.DeleteObject();
	m_brEnable.CreateSolidBrush(m_crEnableBack);
	m_brDisable.CreateSolidBrush(m_crDisableBack);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Combo box

CSkinComboBoxAttribute::CSkinComboBoxAttribute()
	: m_crEnableBack(0), m_crBorderNormal(0), m_crBorderDisable(0)
{
}

CSkinComboBoxAttribute::~CSkinComboBoxAttribute()
{
}

bool CSkinComboBoxAttribute::Initialization(CSkinRenderManager* pSkinRenderManager)
{
	m_crEnableBack = RGB(255, 255, 255);
	m_crBorderNormal = 0x69645C;
	m_crBorderDisable = 0x69645C;
	return true;
}

// ---------------------------------------------------------------------------------------------
// Hyperlink

CSkinHyperLinkAttribute::CSkinHyperLinkAttribute()
	: m_crBackColor(COLORREF(-1)), m_crHoverText(COLORREF(-1)), m_crNormalText(COLORREF(-1)),
	  m_crVisitText(COLORREF(-1))
{
}

CSkinHyperLinkAttribute::~CSkinHyperLinkAttribute()
{
}

bool CSkinHyperLinkAttribute::Initialization(CSkinRenderManager* pSkinRenderManager)
{
	m_crBackColor = RGB(250, 250, 250);
	m_crHoverText = RGB(250, 0, 0);
	m_crNormalText = RGB(0, 0, 220);
	m_crVisitText = RGB(0, 0, 100);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Menu

CSkinMenuAttribute::CSkinMenuAttribute()
	: m_crNormalText(0), m_crSelectText(0), m_crMenuBar(0), m_crSeparator(0), m_crNormalBack(0),
	  m_crSelectBack(0), m_crSelectBorder(0)
{
}

CSkinMenuAttribute::~CSkinMenuAttribute()
{
}

// False means that no manager was there, not that the attributes are unusable: each colour is set
// in both cases.
bool CSkinMenuAttribute::Initialization(CSkinRenderManager* pSkinRenderManager)
{
	m_crNormalText = RGB(0, 0, 0);
	m_crSelectText = RGB(255, 255, 255);
	m_crMenuBar = RGB(255, 255, 255);
	m_crNormalBack = RGB(232, 231, 247);
	m_crSelectBack = RGB(97, 103, 253);
	m_crSelectBorder = RGB(130, 129, 212);

	if (pSkinRenderManager == NULL)
	{
		// Without a manager the separator is made from the default hue, with the same 0.95 and
		// 0.90 that the manager would be given below.
		m_crSeparator = SkinColorMath::ToColorRef(SkinColorMath::ToRGB(SKIN_DEFAULT_HUE, 0.95, 0.90));
		return false;
	}
	m_crSeparator = pSkinRenderManager->RenderColor(0.95, 0.90);
	return true;
}

// ---------------------------------------------------------------------------------------------
// List

CSkinListCtrlAttribute::CSkinListCtrlAttribute()
	: m_crHeaderText(0), m_crListText(0), m_crListBack(0)
{
}

CSkinListCtrlAttribute::~CSkinListCtrlAttribute()
{
}

bool CSkinListCtrlAttribute::Initialization(CSkinRenderManager* pSkinRenderManager)
{
	m_crHeaderText = RGB(10, 10, 10);
	m_crListText = RGB(10, 10, 10);
	m_crListBack = 0xFFF9E5;

	const HINSTANCE hInstance = VeneerModule();
	// The images are loaded afresh on each run because RenderImage recolours them in place;
	// recolouring the old pixels again would start from the previous skin's colours instead of the
	// resource's.
	m_ImageHeaderL.Destroy();
	m_ImageHeaderM.Destroy();
	m_ImageHeaderR.Destroy();
	m_ImageHeaderL.LoadFromResource(hInstance, IDB_SKIN_HEADER_L);
	m_ImageHeaderM.LoadFromResource(hInstance, IDB_SKIN_HEADER_M);
	m_ImageHeaderR.LoadFromResource(hInstance, IDB_SKIN_HEADER_R);

	// Without a manager the header pieces stay loaded in their resource colours.
	if (pSkinRenderManager == NULL) return false;
	pSkinRenderManager->RenderImage(m_ImageHeaderL);
	pSkinRenderManager->RenderImage(m_ImageHeaderM);
	pSkinRenderManager->RenderImage(m_ImageHeaderR);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

CSkinScrollBarAttribute::CSkinScrollBarAttribute()
{
	// The strip is loaded once, here; this class has no Initialization in which it would be
	// reloaded or recoloured.
	m_SkinImage.LoadFromResource(VeneerModule(), IDB_SKIN_SCROLL_BAR);
}

CSkinScrollBarAttribute::~CSkinScrollBarAttribute()
{
}
