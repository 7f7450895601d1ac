// Basic definitions of the MFC-compatible layer: Windows headers, export macros,
// diagnostics. Every other header of the layer includes this one first.
#pragma once

#ifndef _UNICODE
#error The layer is built for Unicode only: define UNICODE and _UNICODE.
#endif

#include <windows.h>
#include <tchar.h>
#include <stddef.h>
#include <new>

// Afx.dll exports everything declared with AFX_API (classes, functions) and AFX_DATA
// (data). Modules that use the layer import them.
#ifdef _AFX_BUILDING_DLL
#define AFX_API __declspec(dllexport)
#else
#define AFX_API __declspec(dllimport)
#endif
#define AFX_DATA AFX_API
#define AFX_CLASS_EXPORT __declspec(dllexport)
#define AFX_CLASS_IMPORT __declspec(dllimport)

// Extension libraries mark their exported classes with AFX_EXT_CLASS and define _AFXEXT
// while they are built. A library that includes the headers of another extension library
// should use that library's own export macro instead.
#ifdef _AFXEXT
#define AFX_EXT_CLASS AFX_CLASS_EXPORT
#else
#define AFX_EXT_CLASS AFX_CLASS_IMPORT
#endif
#define AFX_EXT_API AFX_EXT_CLASS
#define AFX_EXT_DATA AFX_EXT_CLASS

#define AFXAPI __stdcall
#define AFX_CDECL __cdecl
#define afx_msg
#define AFX_INLINE inline
#define AFX_NOVTABLE

// Diagnostics. ASSERT is active in debug builds only; VERIFY always evaluates.
#ifdef _DEBUG
AFX_API void AFXAPI AfxAssertFailedLine(LPCSTR file, int line);
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#else
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#endif
#define ASSERT_VALID(p) ((void)0)
#define ASSERT_KINDOF(cls, p) ((void)0)
#define DEBUG_ONLY(f) ((void)0)
#define TRACE(...) ((void)0)
#define TRACE0(s) ((void)0)
#define DEBUG_NEW new
#define UNUSED(x) ((void)(x))
#define UNUSED_ALWAYS(x) ((void)(x))

// For the members that MFC code calls through a pointer that may be NULL (GetSafeHandle,
// GetSafeHdc, GetSafeHwnd ...): the compiler assumes 'this' is never NULL and would drop a
// plain test, so the pointer is passed through an empty asm that it cannot see into.
inline bool AfxIsNullThis(const void* p)
{
	__asm__("" : "+r"(p));
	return p == nullptr;
}
