// The conversion helpers behind CW2A and CA2W.
#include "afx.h"
#include "strcore.h"

// ---------------------------------------------------------------------------------------------
// Conversion helpers: the result goes into the caller's buffer when it fits, else into a heap
// block returned in *ppHeap (freed with AfxConvFree). Returns the length with the terminator.

int AFXAPI AfxConvWideToMulti(LPCWSTR psz, UINT nCodePage, LPSTR pBuffer, int nBuffer,
	LPSTR* ppHeap)
{
	*ppHeap = NULL;
	int n = WideCharToMultiByte(nCodePage, 0, psz, -1, pBuffer, nBuffer, NULL, NULL);
	if (n > 0)
		return n;
	if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
		AfxThrowInvalidArgException();
	n = WideCharToMultiByte(nCodePage, 0, psz, -1, NULL, 0, NULL, NULL);
	if (n <= 0)
		AfxThrowInvalidArgException();
	LPSTR p = static_cast<LPSTR>(malloc((size_t)n));
	if (p == NULL)
		AfxThrowMemoryException();
	WideCharToMultiByte(nCodePage, 0, psz, -1, p, n, NULL, NULL);
	p[n - 1] = 0;
	*ppHeap = p;
	return n;
}

int AFXAPI AfxConvMultiToWide(LPCSTR psz, UINT nCodePage, LPWSTR pBuffer, int nBuffer,
	LPWSTR* ppHeap)
{
	*ppHeap = NULL;
	int n = MultiByteToWideChar(nCodePage, 0, psz, -1, pBuffer, nBuffer);
	if (n > 0)
		return n;
	if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
		AfxThrowInvalidArgException();
	n = MultiByteToWideChar(nCodePage, 0, psz, -1, NULL, 0);
	if (n <= 0)
		AfxThrowInvalidArgException();
	LPWSTR p = static_cast<LPWSTR>(malloc((size_t)n * sizeof(wchar_t)));
	if (p == NULL)
		AfxThrowMemoryException();
	MultiByteToWideChar(nCodePage, 0, psz, -1, p, n);
	p[n - 1] = 0;
	*ppHeap = p;
	return n;
}

void AFXAPI AfxConvFree(void* p)
{
	free(p);
}
