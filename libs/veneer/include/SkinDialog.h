// The skinned dialog's shared look: the exported static CSkinDialog::m_SkinAttribute, from
// which dialogs of every library read their colours, brush, client insets and frame borders.
#pragma once
#include "EncircleFrame.h"

class VENEER_CLASS CSkinDialogAttribute
{
public:
	// Built when the library loads: the window frame (the library's PNG pieces "SKIN_WND_TL" ..
	// "SKIN_WND_BR"), the title-button size from bitmap 2031, the insets and the dialog font.
	// The colours stay 0 and the brush empty until Initialization.
	CSkinDialogAttribute();
	virtual ~CSkinDialogAttribute();

	// The fixed colours (they do not follow the skin hue), a new brush of the body colour,
	// and the font when it holds no handle. The render manager is not used.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crTitleText;       // caption text, 0xFFFFFF
	COLORREF m_crBackGround;      // dialog body, 0xF7E7E7
	COLORREF m_crControlText;     // static texts, buttons and the dialog, 0x0A0A0A
	CFont m_DefaultFont;          // "宋体", -12, GB2312
	INT m_nButtonWidth;           // one title button: bitmap 2031's width / 5
	INT m_nButtonHeight;          // bitmap 2031's height
	CBrush m_brBackGround;        // solid brush of m_crBackGround
	CEncirclePNG m_PNGEncircleFrame;
	tagEncircleInfo m_EncircleInfoClient;   // {frame top, 8, frame left, frame right}
	tagEncircleInfo m_EncircleInfoFrame;    // the frame's border sizes

private:
	bool CreateDefaultFont();

	CSkinDialogAttribute(const CSkinDialogAttribute&) = delete;
	CSkinDialogAttribute& operator=(const CSkinDialogAttribute&) = delete;
};

class VENEER_CLASS CSkinDialog : public CDialog
{
public:
	static CSkinDialogAttribute m_SkinAttribute;
};
