// The skinned dialog's shared look, built when the library loads.
#include "SkinDialog.h"
#include "VeneerModule.h"

// Holds the one set of colours, frame pictures, button measurements and default font that the
// skinned dialogs read. The constructor prepares the frame, the button size and the font, but the
// colours stay 0 and the background brush stays empty until Initialization runs, so that call has
// to come before a dialog paints in its proper colours.
CSkinDialogAttribute CSkinDialog::m_SkinAttribute;

CSkinDialogAttribute::CSkinDialogAttribute()
	: m_crTitleText(0), m_crBackGround(0), m_crControlText(0), m_nButtonWidth(0),
	  m_nButtonHeight(0)
{
	const HINSTANCE hInstance = VeneerModule();

	tagEncircleResource EncircleResource;
	EncircleResource.pszImageTL = L"SKIN_WND_TL";
	EncircleResource.pszImageTM = L"SKIN_WND_TM";
	EncircleResource.pszImageTR = L"SKIN_WND_TR";
	EncircleResource.pszImageML = L"SKIN_WND_ML";
	EncircleResource.pszImageMR = L"SKIN_WND_MR";
	EncircleResource.pszImageBL = L"SKIN_WND_BL";
	EncircleResource.pszImageBM = L"SKIN_WND_BM";
	EncircleResource.pszImageBR = L"SKIN_WND_BR";
	m_PNGEncircleFrame.InitEncircleResource(EncircleResource, hInstance);

	// Only the size of the close strip is needed here, read from its header: the bitmap itself
	// is loaded by the dialogs when they draw.
	SIZE ButtonSize = { 0, 0 };
	if (GetBitmapResourceSize(hInstance, MAKEINTRESOURCEW(IDB_SKIN_TITLE_CLOSE), ButtonSize))
	{
		// The strip holds its frames side by side, so a button takes a fraction of its width and
		// its full height. If the size cannot be read both stay 0, and DrawSystemButton then draws
		// nothing.
		m_nButtonWidth = ButtonSize.cx / SKIN_STRIP_FRAMES;
		m_nButtonHeight = ButtonSize.cy;
	}

	m_PNGEncircleFrame.GetEncircleInfo(m_EncircleInfoFrame);
	m_EncircleInfoClient.nTBorder = m_EncircleInfoFrame.nTBorder;
	m_EncircleInfoClient.nBBorder = 8;
	m_EncircleInfoClient.nLBorder = m_EncircleInfoFrame.nLBorder;
	m_EncircleInfoClient.nRBorder = m_EncircleInfoFrame.nRBorder;

	CreateDefaultFont();
}

CSkinDialogAttribute::~CSkinDialogAttribute()
{
	m_brBackGround.DeleteObject();
	m_DefaultFont.DeleteObject();
}

bool CSkinDialogAttribute::CreateDefaultFont()
{
	// An existing font is kept, so the constructor and Initialization can both call this.
	if (m_DefaultFont.GetSafeHandle() != NULL) return true;
	return m_DefaultFont.CreateFont(SKIN_FONT_HEIGHT, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
		GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, 0,
		SKIN_FONT_FACE) != FALSE;
}

bool CSkinDialogAttribute::Initialization(CSkinRenderManager* pSkinRenderManager)
{
	m_crTitleText = RGB(255, 255, 255);
	m_crBackGround = RGB(231, 231, 247);
	m_crControlText = RGB(10, 10, 10);

	// The old brush is deleted first, so that a repeated call can create a new one in the same
	// member.
	m_brBackGround.DeleteObject();
	m_brBackGround.CreateSolidBrush(m_crBackGround);
	CreateDefaultFont();
	return true;
}
