// A renderer of the tests' own: implements the renderer interface by recording each call and
// answering from its log's settings. Images "load" by filling the key with a text of their
// own; a destroyed key reports width 0.
#include <ID2DInterface.h>
#include "FakeSheenLog.h"
#include <stdio.h>
#include <string.h>

namespace {

// Records renderer calls in one log and answers them from settings kept in that same log.
// CreateSheen hands out the renderer, its operations add entries through Record, and a test reads
// the entries and changes the answers through FakeSheenGetLog. The log belongs to the library and
// not to a renderer object, so it outlives Release and is shared by all renderers created here. It
// is also the only memory of which images are alive: Destroyed searches it, so emptying it forgets
// earlier destroys.
FakeSheenLog g_log = { 0, {}, 0, true, true, 77, 33 };

// Returns a cleared entry, so whatever the caller does not set reads as 0 or empty. After 512
// calls the count stands still and further calls overwrite one spare entry, which keeps the
// reference valid but leaves them out of the log.
FakeSheenCall& Record(const char* op, CWnd* wnd)
{
	static FakeSheenCall overflow;
	FakeSheenCall& call = g_log.count < 512 ? g_log.calls[g_log.count++] : overflow;
	memset(&call, 0, sizeof(call));
	lstrcpynA(call.op, op, sizeof(call.op));
	call.wnd = wnd;
	return call;
}

// The output must hold 64 characters; longer text is cut to 63. A resource number is not a
// readable pointer, so 101 is written as "#101". NULL is tested first because IS_INTRESOURCE
// accepts it too and would give "#0".
void CopyText(WCHAR* out, LPCWSTR in)
{
	if (in == NULL)
		lstrcpyW(out, L"(null)");
	else if (IS_INTRESOURCE(in))
		wsprintfW(out, L"#%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(in)));
	else
		lstrcpynW(out, in, 64);
}

// Values fill the array from index 0 and the rest stays 0 from Record. There is no bounds check,
// so a list must not be longer than the array.
void Args(FakeSheenCall& call, std::initializer_list<int> values)
{
	int i = 0;
	for (int v : values)
		call.a[i++] = v;
}

class FakeSheen final : public ID2DInterface
{
public:
	bool LoadBitmapByName(CWnd* pWnd, HINSTANCE, LPCTSTR pszName, LPWSTR pszKey) override
	{
		FakeSheenCall& call = Record("LoadBitmapByName", pWnd);
		CopyText(call.text, pszName);
		wsprintfW(pszKey, L"bmp:%s", call.text);
		// The key goes into the entry as well, because Destroyed finds loads by it.
		lstrcpynW(call.key, pszKey, 64);
		return true;
	}
	// Number 101 gives the key "bmp:101", while the same number passed as a name gives "bmp:#101",
	// so the two count as different images.
	bool LoadBitmapByID(CWnd* pWnd, HINSTANCE, UINT uID, LPWSTR pszKey) override
	{
		FakeSheenCall& call = Record("LoadBitmapByID", pWnd);
		Args(call, { static_cast<int>(uID) });
		wsprintfW(pszKey, L"bmp:%u", uID);
		lstrcpynW(call.key, pszKey, 64);
		return true;
	}
	// The type becomes the key's prefix, as in "PNG:STRIP64", and must be real text, since it is
	// formatted with %s.
	bool LoadResourceImage(CWnd* pWnd, HINSTANCE, LPCTSTR pszName, LPCTSTR pszType,
		LPWSTR pszKey) override
	{
		FakeSheenCall& call = Record("LoadResourceImage", pWnd);
		CopyText(call.text, pszName);
		wsprintfW(pszKey, L"%s:%s", pszType, call.text);
		lstrcpynW(call.key, pszKey, 64);
		return true;
	}
	bool LoadImageFile(CWnd* pWnd, LPCTSTR pszPath, LPWSTR pszKey) override
	{
		FakeSheenCall& call = Record("LoadImageFile", pWnd);
		CopyText(call.text, pszPath);
		// All files share this one key, so destroying one file image makes every other read as
		// destroyed until the next file load.
		lstrcpyW(pszKey, L"file");
		lstrcpynW(call.key, pszKey, 64);
		return true;
	}
	// The call is recorded whatever the answer, so a test can refuse a drawing and still see the
	// attempt.
	bool BeginDraw(CWnd* pWnd) override { Record("BeginDraw", pWnd); return g_log.beginAnswer; }
	bool EndDraw(CWnd* pWnd) override { Record("EndDraw", pWnd); return true; }
	// Counted in the log because the object is gone afterwards. The object must come from new, and
	// its pointer is dead after this call.
	void Release() override { ++g_log.released; delete this; }
	bool DestroyImage(CWnd* pWnd, LPCWSTR pszKey) override
	{
		FakeSheenCall& call = Record("DestroyImage", pWnd);
		CopyText(call.key, pszKey);
		return true;
	}
	// Not recorded, so size queries never show up among the logged calls. A key that was never
	// loaded still gets the set width; only a null, empty or destroyed key gives 0.
	int GetImageWidth(CWnd* pWnd, LPCWSTR pszKey) override
	{
		return pszKey != NULL && pszKey[0] != 0 && !Destroyed(pszKey) ? g_log.imageWidth : 0;
	}
	int GetImageHeight(CWnd* pWnd, LPCWSTR pszKey) override
	{
		return pszKey != NULL && pszKey[0] != 0 && !Destroyed(pszKey) ? g_log.imageHeight : 0;
	}
	bool DrawImageKeyed(CWnd* pWnd, LPCWSTR pszKey, int x, int y, int cx, int cy, int srcX,
		int srcY, int srcCx, int srcCy, COLORREF crTransparent, BYTE cbAlpha) override
	{
		FakeSheenCall& call = Record("DrawImageKeyed", pWnd);
		CopyText(call.key, pszKey);
		// Destination first, then source: a[0] to a[3] and a[4] to a[7].
		Args(call, { x, y, cx, cy, srcX, srcY, srcCx, srcCy });
		call.color = crTransparent;
		call.alpha = cbAlpha;
		return g_log.drawAnswer;
	}
	bool DrawImageStretch(CWnd* pWnd, LPCWSTR pszKey, int x, int y, int cx, int cy, int srcX,
		int srcY, int srcCx, int srcCy, BYTE cbAlpha) override
	{
		FakeSheenCall& call = Record("DrawImageStretch", pWnd);
		CopyText(call.key, pszKey);
		Args(call, { x, y, cx, cy, srcX, srcY, srcCx, srcCy });
		call.alpha = cbAlpha;
		return g_log.drawAnswer;
	}
	bool DrawImagePart(CWnd* pWnd, LPCWSTR pszKey, int x, int y, int cx, int cy, int srcX,
		int srcY, BYTE cbAlpha) override
	{
		FakeSheenCall& call = Record("DrawImagePart", pWnd);
		CopyText(call.key, pszKey);
		Args(call, { x, y, cx, cy, srcX, srcY });
		call.alpha = cbAlpha;
		return g_log.drawAnswer;
	}
	bool DrawImageAt(CWnd* pWnd, LPCWSTR pszKey, int x, int y, BYTE cbAlpha) override
	{
		FakeSheenCall& call = Record("DrawImageAt", pWnd);
		CopyText(call.key, pszKey);
		Args(call, { x, y });
		call.alpha = cbAlpha;
		return g_log.drawAnswer;
	}
	int CreateTextFont(LPCTSTR pszFace, int nHeight, int nWeight) override
	{
		FakeSheenCall& call = Record("CreateTextFont", NULL);
		CopyText(call.text, pszFace);
		Args(call, { nHeight, nWeight });
		// Every font gets the same handle, so tests can expect 7 as the first argument of the text
		// calls.
		return 7;
	}
	void Reserved16() override { Record("Reserved16", NULL); }
	void Reserved17() override { Record("Reserved17", NULL); }
	bool DrawTextAt(CWnd* pWnd, int nFont, LPCTSTR pszText, int x, int y, COLORREF crColor,
		UINT uFormat) override
	{
		FakeSheenCall& call = Record("DrawTextAt", pWnd);
		CopyText(call.text, pszText);
		Args(call, { nFont, x, y });
		call.color = crColor;
		call.format = uFormat;
		return true;
	}
	bool DrawTextRect(CWnd* pWnd, int nFont, LPCTSTR pszText, RECT* pRect, COLORREF crColor,
		UINT uFormat) override
	{
		FakeSheenCall& call = Record("DrawTextRect", pWnd);
		CopyText(call.text, pszText);
		Args(call, { nFont });
		// Copied by value, so the entry stays valid after the caller's rectangle is gone. The
		// rectangle is only read, so it must not be null and no measured size comes back.
		call.rect = *pRect;
		call.color = crColor;
		call.format = uFormat;
		return true;
	}
	void DeleteTextFont(int nFont) override
	{
		FakeSheenCall& call = Record("DeleteTextFont", NULL);
		Args(call, { nFont });
	}
	bool DrawPixelBuffer(CWnd* pWnd, int x, int y, int cx, int cy, const DWORD* pPixels,
		int nWidth, int nHeight, BYTE cbAlpha) override
	{
		FakeSheenCall& call = Record("DrawPixelBuffer", pWnd);
		// Only the first pixel is kept, as a sample of the buffer. -1 stands for no buffer, but a
		// first pixel of 0xFFFFFFFF reads the same.
		Args(call, { x, y, cx, cy, nWidth, nHeight, pPixels != NULL ? static_cast<int>(pPixels[0]) : -1 });
		call.alpha = cbAlpha;
		return g_log.drawAnswer;
	}

private:
	// Searches from the newest entry back, so the latest load or destroy of the key decides. Load,
	// destroy, draw gives true, because the draw is passed over; one more load gives false.
	static bool Destroyed(LPCWSTR pszKey)
	{
		// Destroyed when its last load or destroy was a destroy.
		for (int i = g_log.count - 1; i >= 0; --i)
		{
			const FakeSheenCall& call = g_log.calls[i];
			if (lstrcmpW(call.key, pszKey) != 0)
				continue;
			if (lstrcmpA(call.op, "DestroyImage") == 0)
				return true;
			// The prefix covers all four load operations.
			if (strncmp(call.op, "Load", 4) == 0)
				return false;
		}
		return false;
	}
};

} // namespace

// C linkage keeps the exported name free of C++ mangling. Each call makes a new renderer, which
// the caller ends with Release; the log is not reset.
extern "C" __declspec(dllexport) ID2DInterface* CreateSheen()
{
	return new FakeSheen;
}

// Points at the library's own log, so the caller must not free it or use it after the library is
// unloaded.
extern "C" __declspec(dllexport) FakeSheenLog* FakeSheenGetLog()
{
	return &g_log;
}
