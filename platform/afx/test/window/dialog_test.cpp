// Dialogs: the PreTranslateMessage walk of a modeless dialog, modal loops (nested from a
// timer, ended in OnInitDialog, Enter and Esc), the owner's state, and the template's font.
#include "window_test_util.h"
#include "res/dialog_test_ids.h"

using afxtest::Sequence;

namespace {

Sequence g_trace;

std::string KeyName(WPARAM vk)
{
	switch (vk)
	{
	case VK_TAB: return "Tab";
	case VK_RETURN: return "Enter";
	case VK_ESCAPE: return "Esc";
	case VK_F2: return "F2";
	default: return std::to_string(vk);
	}
}

// An edit that sees keys before its dialog and keeps F2 for itself.
class CKeyEdit : public CEdit
{
public:
	virtual BOOL PreTranslateMessage(MSG* pMsg)
	{
		if (pMsg->message == WM_KEYDOWN)
		{
			g_trace.push_back("edit:" + KeyName(pMsg->wParam));
			if (pMsg->wParam == VK_F2)
				return TRUE;
		}
		return CEdit::PreTranslateMessage(pMsg);
	}
};

class CKeyDialog : public CDialog
{
public:
	CKeyDialog() : CDialog(IDD_KEYS) {}
	CKeyEdit m_edit1;
	CFont* m_pFontSeen = nullptr;

	virtual BOOL PreTranslateMessage(MSG* pMsg)
	{
		if (pMsg->message == WM_KEYDOWN)
			g_trace.push_back("dialog:" + KeyName(pMsg->wParam));
		return CDialog::PreTranslateMessage(pMsg);
	}
	virtual void OnSetFont(CFont* pFont) { m_pFontSeen = pFont; }

protected:
	virtual void DoDataExchange(CDataExchange* pDX)
	{
		CDialog::DoDataExchange(pDX);
		DDX_Control(pDX, IDC_EDIT1, m_edit1);
	}
	// Stay open: the test looks at what arrived.
	virtual void OnOK() { g_trace.push_back("OnOK"); }
	virtual void OnCancel() { g_trace.push_back("OnCancel"); }
};

// Posts a key to a control and pumps until the layer's walk has handled it.
void PressKey(HWND hWnd, WPARAM vk, size_t nTraceBefore)
{
	::PostMessage(hWnd, WM_KEYDOWN, vk, 1);
	EXPECT_TRUE(afxtest::PumpUntil([&] { return g_trace.size() > nTraceBefore; }, 5000))
		<< "the key was not handled";
	afxtest::PumpPending();
}

TEST(Dialog, ModelessWalkTabEnterEscAndChildFirst)
{
	g_trace.clear();
	CKeyDialog dlg;
	ASSERT_TRUE(dlg.Create(IDD_KEYS));
	HWND hEdit1 = dlg.m_edit1.m_hWnd;
	HWND hEdit2 = ::GetDlgItem(dlg.m_hWnd, IDC_EDIT2);
	ASSERT_NE((HWND)NULL, hEdit1);
	EXPECT_EQ(&dlg.m_edit1, CWnd::FromHandlePermanent(hEdit1));

	// The dialog's font is the template's (DS_SETFONT), handed to OnSetFont on the way.
	HFONT hFont = (HFONT)dlg.SendMessage(WM_GETFONT);
	LOGFONT lf = {};
	ASSERT_NE((HFONT)NULL, hFont);
	::GetObject(hFont, sizeof(lf), &lf);
	EXPECT_STREQ(L"宋体", lf.lfFaceName);
	EXPECT_NE(nullptr, dlg.m_pFontSeen);

	dlg.ShowWindow(SW_SHOW);
	dlg.SetForegroundWindow();
	::SetFocus(hEdit1);
	ASSERT_EQ(hEdit1, ::GetFocus());

	struct Row { HWND hTarget; WPARAM vk; Sequence expected; };
	const Row rows[] = {
		// Tab moves the focus: the edit sees it first, then the dialog's IsDialogMessage.
		{ hEdit1, VK_TAB, { "edit:Tab", "dialog:Tab" } },
		// A key the edit keeps never reaches the dialog.
		{ hEdit1, VK_F2, { "edit:F2" } },
		{ hEdit2, VK_RETURN, { "dialog:Enter", "OnOK" } },
		{ hEdit2, VK_ESCAPE, { "dialog:Esc", "OnCancel" } },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(KeyName(row.vk));
		g_trace.clear();
		PressKey(row.hTarget, row.vk, 0);
		EXPECT_SEQUENCE(row.expected, g_trace);
		if (row.vk == VK_TAB)
		{
			EXPECT_EQ(hEdit2, ::GetFocus());
		}
	}

	// EndDialog of a modeless dialog only hides it.
	dlg.EndDialog(IDOK);
	EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
	EXPECT_FALSE(dlg.IsWindowVisible());
	dlg.DestroyWindow();
}

// Modal dialogs for the loop tests. Each may end itself from OnInitDialog, from a posted
// message, or from a timer that opens a nested dialog first.
class CModalDialog : public CDialog
{
public:
	enum Mode { endInInit, endOnPost, nestFromTimer, keyOnPost, closeOnPost };
	CModalDialog(Mode mode, int nResult, CWnd* pParent)
		: CDialog(IDD_KEYS, pParent), m_mode(mode), m_nResult(nResult) {}

	Mode m_mode;
	int m_nResult;
	WPARAM m_vk = 0;
	CString m_strText;
	CWnd* m_pOwnerSeen = nullptr;
	BOOL m_bOwnerEnabledInside = TRUE;
	INT_PTR m_nNestedResult = 0;

protected:
	virtual void DoDataExchange(CDataExchange* pDX)
	{
		DDX_Text(pDX, IDC_EDIT1, m_strText);
	}
	virtual BOOL OnInitDialog()
	{
		CDialog::OnInitDialog();
		m_pOwnerSeen = GetParent();
		m_bOwnerEnabledInside = m_pOwnerSeen != nullptr && m_pOwnerSeen->IsWindowEnabled();
		switch (m_mode)
		{
		case endInInit:
			EndDialog(m_nResult);
			break;
		case endOnPost:
			PostMessage(WM_APP + 1);
			break;
		case nestFromTimer:
			SetTimer(1, 10, NULL);
			break;
		case keyOnPost:
			SetDlgItemText(IDC_EDIT1, L"李四");
			::PostMessage(::GetDlgItem(m_hWnd, IDC_EDIT1), WM_KEYDOWN, m_vk, 1);
			break;
		case closeOnPost:
			PostMessage(WM_CLOSE);
			break;
		}
		return TRUE;
	}
	afx_msg LRESULT OnEndNow(WPARAM, LPARAM)
	{
		g_trace.push_back("end:" + std::to_string(m_nResult));
		EndDialog(m_nResult);
		return 0;
	}
	afx_msg void OnTimer(UINT_PTR nIDEvent)
	{
		KillTimer(nIDEvent);
		// A second modal dialog inside this one's loop, owned by this one.
		CModalDialog nested(endOnPost, 22, this);
		m_nNestedResult = nested.DoModal();
		g_trace.push_back("nested returned " + std::to_string(m_nNestedResult));
		g_trace.push_back(std::string("outer enabled ") + (IsWindowEnabled() ? "yes" : "no"));
		g_trace.push_back(std::string("nested saw outer enabled ") +
			(nested.m_bOwnerEnabledInside ? "yes" : "no"));
		g_trace.push_back("end:" + std::to_string(m_nResult));
		EndDialog(m_nResult);
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalDialog, CDialog)
	ON_MESSAGE(WM_APP + 1, &CModalDialog::OnEndNow)
	ON_WM_TIMER()
END_MESSAGE_MAP()

struct ModalFixture : public ::testing::Test
{
	CWnd owner;
	void SetUp() override
	{
		g_trace.clear();
		ASSERT_TRUE(owner.CreateEx(0, NULL, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL));
	}
	void TearDown() override { owner.DestroyWindow(); }
};

TEST_F(ModalFixture, NestedModalFromTimerEndsInOrder)
{
	CModalDialog outer(CModalDialog::nestFromTimer, 11, &owner);
	INT_PTR nResult = outer.DoModal();
	EXPECT_EQ(11, nResult);
	EXPECT_EQ(22, outer.m_nNestedResult);
	EXPECT_SEQUENCE((Sequence{ "end:22", "nested returned 22", "outer enabled yes",
		"nested saw outer enabled no", "end:11" }), g_trace);
	// The owner was disabled during the loop and is enabled again.
	EXPECT_FALSE(outer.m_bOwnerEnabledInside);
	EXPECT_EQ(owner.m_hWnd, outer.m_pOwnerSeen->m_hWnd);
	EXPECT_TRUE(owner.IsWindowEnabled());
	EXPECT_EQ(NULL, outer.m_hWnd);
}

TEST_F(ModalFixture, EndDialogInsideOnInitDialog)
{
	CModalDialog dlg(CModalDialog::endInInit, 5, &owner);
	EXPECT_EQ(5, dlg.DoModal());
	EXPECT_EQ(NULL, dlg.m_hWnd);
	EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(ModalFixture, EnterAndEscapeEndTheModalDialog)
{
	struct Row { WPARAM vk; INT_PTR nExpected; const wchar_t* pszText; };
	const Row rows[] = {
		// Enter: OnOK reads the controls back (UpdateData(TRUE)) and ends with IDOK.
		{ VK_RETURN, IDOK, L"李四" },
		// Esc: OnCancel ends with IDCANCEL and leaves the members as they were.
		{ VK_ESCAPE, IDCANCEL, L"张三" },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(KeyName(row.vk));
		CModalDialog dlg(CModalDialog::keyOnPost, 0, &owner);
		dlg.m_vk = row.vk;
		dlg.m_strText = L"张三";
		EXPECT_EQ(row.nExpected, dlg.DoModal());
		EXPECT_STREQ(row.pszText, (LPCTSTR)dlg.m_strText);
		EXPECT_TRUE(owner.IsWindowEnabled());
	}
}

TEST_F(ModalFixture, CloseCancelsTheDialog)
{
	// The dialog manager turns WM_CLOSE into IDCANCEL, which reaches OnCancel.
	CModalDialog dlg(CModalDialog::closeOnPost, 0, &owner);
	EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

TEST_F(ModalFixture, WithoutParentTheMainWindowOwns)
{
	afxtest::CTestApp app;
	app.m_pMainWnd = &owner;
	CModalDialog dlg(CModalDialog::endOnPost, 3, NULL);
	EXPECT_EQ(3, dlg.DoModal());
	ASSERT_NE(nullptr, dlg.m_pOwnerSeen);
	EXPECT_EQ(owner.m_hWnd, dlg.m_pOwnerSeen->m_hWnd);
	EXPECT_FALSE(dlg.m_bOwnerEnabledInside);
	EXPECT_TRUE(owner.IsWindowEnabled());
	app.m_pMainWnd = NULL;
}

TEST_F(ModalFixture, MissingTemplateAnswersMinusOne)
{
	CDialog dlg(4242, &owner);
	EXPECT_EQ(-1, dlg.DoModal());
	EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(Dialog, PlainTemplateAndExceptionOutOfOnInitDialog)
{
	// A plain DIALOG template works like an extended one.
	class CPlainDialog : public CDialog
	{
	public:
		CPlainDialog() : CDialog(IDD_PLAIN) {}
		bool m_bThrow = false;
		virtual BOOL OnInitDialog()
		{
			CDialog::OnInitDialog();
			if (m_bThrow)
				throw L"房间创建失败";
			return TRUE;
		}
	};
	CPlainDialog plain;
	ASSERT_TRUE(plain.Create(IDD_PLAIN));
	EXPECT_NE((HWND)NULL, plain.GetDlgItem(IDCANCEL)->GetSafeHwnd());
	plain.DestroyWindow();

	// A message thrown by OnInitDialog reaches the creator; the window is left to it.
	CPlainDialog failing;
	failing.m_bThrow = true;
	try
	{
		failing.Create(IDD_PLAIN);
		ADD_FAILURE() << "no exception";
	}
	catch (const wchar_t* pszMessage)
	{
		EXPECT_STREQ(L"房间创建失败", pszMessage);
	}
	EXPECT_TRUE(::IsWindow(failing.m_hWnd));
	failing.DestroyWindow();
}

// LoadFrame: the title, menu and accelerators of one resource id; an accelerator key becomes
// the frame's command through its PreTranslateMessage.
class CAccelFrame : public CFrameWnd
{
public:
	int m_nCommands = 0;
protected:
	afx_msg void OnAccel() { m_nCommands++; }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAccelFrame, CFrameWnd)
	ON_COMMAND(ID_CMD_ACCEL, &CAccelFrame::OnAccel)
END_MESSAGE_MAP()

TEST(Frame, LoadFrameTakesTitleMenuAndAccelerators)
{
	CAccelFrame* pFrame = new CAccelFrame;
	ASSERT_TRUE(pFrame->LoadFrame(IDR_FRAME, WS_OVERLAPPEDWINDOW));
	CString strTitle;
	pFrame->GetWindowText(strTitle);
	EXPECT_STREQ(L"框架标题", (LPCTSTR)strTitle);
	EXPECT_NE((HMENU)NULL, ::GetMenu(pFrame->m_hWnd));
	EXPECT_NE((HACCEL)NULL, pFrame->GetDefaultAccelerator());

	pFrame->PostMessage(WM_KEYDOWN, VK_F5, 1);
	EXPECT_TRUE(afxtest::PumpUntil([&] { return pFrame->m_nCommands == 1; }));
	pFrame->DestroyWindow();   // deletes the frame

	// A missing menu fails the creation, and the frame deletes itself then too.
	CFrameWnd* pMissing = new CFrameWnd;
	EXPECT_FALSE(pMissing->LoadFrame(4711, WS_OVERLAPPEDWINDOW));
}

} // namespace
