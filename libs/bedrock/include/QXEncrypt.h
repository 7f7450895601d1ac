// CQXEncrypt: the text transformations the suite shares.
//   - MD5 text form: 32 uppercase hex digits of the MD5 of the text in the calling thread's
//     ANSI code page (the password form on the wire and the machine identifier).
//   - Reversible scrambling: each character becomes a key word and the character XOR that key,
//     eight hex digits per position, the length in the first four digits. It only keeps texts
//     unreadable at a glance; it protects nothing, so no secret is written in this form.
//   - Byte substitution through a fixed permutation and its inverse.
// No state; every operation is static and may be called from any thread.
#pragma once
#include "BedrockDefs.h"

// Capacity of an MD5 text form: 32 digits and a terminator.
#define LEN_MD5 33

class BEDROCK_CLASS CQXEncrypt
{
public:
	// The MD5 text form of the text; always true.
	static bool MD5Encrypt(LPCWSTR pszSourceData, WCHAR szMD5Result[LEN_MD5]);

	// The scrambled form (8 digits per position, the text padded to a multiple of 8); false,
	// out untouched, when wMaxCount is less than the form plus terminator.
	static bool XorEncrypt(LPCWSTR pszSourceData, LPWSTR pszEncrypData, WORD wMaxCount);
	// The text that was scrambled; false with an empty out when the form is not well built,
	// its text is longer than XOR_MAX_TEXT or out cannot take the text and terminator.
	static bool XorCrevasse(LPCWSTR pszEncrypData, LPWSTR pszSourceData, WORD wMaxCount);

	// Every byte of the text's UTF-16 units substituted through a table, and back. The result
	// is cut to wMaxCount - 1 characters and terminated; always true.
	static bool MapEncrypt(LPCWSTR pszSourceData, LPWSTR pszEncrypData, WORD wMaxCount);
	static bool MapCrevasse(LPCWSTR pszEncrypData, LPWSTR pszSourceData, WORD wMaxCount);

	// The longest text a scrambled form is decoded to.
	static const WORD XOR_MAX_TEXT = 63;

private:
	CQXEncrypt() = delete;
};
