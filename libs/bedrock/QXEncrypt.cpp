// MD5 text form, reversible scrambling and byte substitution.
#include "QXEncrypt.h"
#include "Md5.h"
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

const WCHAR kHexDigits[] = L"0123456789ABCDEF";

void WriteHexWord(WCHAR* pszOut, WORD wValue)
{
	// Fills from the right, lowest digit first, so 0x12AB reads "12AB". No terminator is written;
	// the callers add it.
	for (int i = 3; i >= 0; i--)
	{
		pszOut[i] = kHexDigits[wValue & 0xF];
		wValue >>= 4;
	}
}

// Four hex digits (either case); false when one is not a hex digit.
bool ReadHexWord(LPCWSTR pszText, WORD& wValue)
{
	wValue = 0;
	for (int i = 0; i < 4; i++)
	{
		WCHAR c = pszText[i];
		int nDigit;
		if (c >= L'0' && c <= L'9') nDigit = c - L'0';
		else if (c >= L'A' && c <= L'F') nDigit = c - L'A' + 10;
		else if (c >= L'a' && c <= L'f') nDigit = c - L'a' + 10;
		else return false;
		wValue = static_cast<WORD>((wValue << 4) | nDigit);
	}
	return true;
}

// A random word from 0 to 65534, from the calling thread's C run-time generator.
WORD RandomWord()
{
	// The remainder is at most 65534, so 65535 never comes up.
	return static_cast<WORD>(rand() % 65535);
}

// The substitution table: an affine map of the byte values (odd factor, so a permutation),
// and its inverse.
struct SubstitutionTables
{
	BYTE encrypt[256];
	BYTE crevasse[256];
	SubstitutionTables()
	{
		for (int i = 0; i < 256; i++)
		{
			// For example 0 becomes 91, and 1 becomes 258 & 0xFF = 2. An even factor would send
			// two bytes to the same value, and the inverse could not be built.
			encrypt[i] = static_cast<BYTE>((i * 167 + 91) & 0xFF);
		}
		// Continuing the example, crevasse[2] is 1. As encrypt is a permutation, this loop sets
		// each entry once.
		for (int i = 0; i < 256; i++) crevasse[encrypt[i]] = static_cast<BYTE>(i);
	}
};

const SubstitutionTables& Tables()
{
	static const SubstitutionTables tables;
	return tables;
}

void MapThrough(const BYTE table[256], LPCWSTR pszIn, LPWSTR pszOut, WORD wMaxCount)
{
	if (pszOut == NULL || wMaxCount == 0) return;
	size_t nLength = pszIn != NULL ? wcslen(pszIn) : 0;
	// Longer text is cut to leave room for the terminator, and the callers still return true.
	if (nLength > size_t(wMaxCount) - 1) nLength = size_t(wMaxCount) - 1;
	for (size_t i = 0; i < nLength; i++)
	{
		// The two bytes of a character are replaced separately: 0x0041 becomes 0x5BC2, from 0x41
		// to 0xC2 and 0x00 to 0x5B.
		WORD wUnit = pszIn[i];
		BYTE cLow = table[wUnit & 0xFF];
		BYTE cHigh = table[wUnit >> 8];
		pszOut[i] = static_cast<WCHAR>(cLow | (cHigh << 8));
	}
	pszOut[nLength] = 0;
}

} // namespace

bool CQXEncrypt::MD5Encrypt(LPCWSTR pszSourceData, WCHAR szMD5Result[LEN_MD5])
{
	std::vector<char> ansi;
	if (pszSourceData != NULL && pszSourceData[0] != 0)
	{
		// The digest is taken over bytes in the thread's ANSI code page, so text outside ASCII can
		// give another result under another code page. Null and empty text both digest zero bytes.
		int nBytes = WideCharToMultiByte(CP_THREAD_ACP, 0, pszSourceData, -1, NULL, 0, NULL, NULL);
		if (nBytes > 0)
		{
			ansi.resize(nBytes);
			WideCharToMultiByte(CP_THREAD_ACP, 0, pszSourceData, -1, ansi.data(), nBytes, NULL, NULL);
		}
	}

	bedrock::Md5 md5;
	// The converted size includes the terminator; strlen keeps it out of the digest.
	if (!ansi.empty()) md5.Update(ansi.data(), strlen(ansi.data()));
	uint8_t digest[16];
	md5.Final(digest);

	for (int i = 0; i < 16; i++)
	{
		szMD5Result[i * 2] = kHexDigits[digest[i] >> 4];
		szMD5Result[i * 2 + 1] = kHexDigits[digest[i] & 0xF];
	}
	szMD5Result[32] = 0;
	return true;
}

bool CQXEncrypt::XorEncrypt(LPCWSTR pszSourceData, LPWSTR pszEncrypData, WORD wMaxCount)
{
	size_t nLength = pszSourceData != NULL ? wcslen(pszSourceData) : 0;

	WORD wKey[8];
	// The length doubles as the first key word, so it is the first four digits of the output,
	// where XorCrevasse reads it back.
	wKey[0] = static_cast<WORD>(nLength);
	for (int i = 1; i < 8; i++) wKey[i] = RandomWord();

	// Rounds up to whole groups of 8 positions, each written as 8 digits: 5 characters take 8
	// positions, so 64 digits and a buffer of 65.
	size_t nPositions = (nLength + 7) & ~size_t(7);
	if (size_t(wMaxCount) < nPositions * 8 + 1) return false;

	for (size_t i = 0; i < nPositions; i++)
	{
		WORD wKeyWord = wKey[i % 8];
		// Positions past the text get random words, which the reader drops by the stored length.
		WORD wChar = i < nLength ? static_cast<WORD>(pszSourceData[i]) : RandomWord();
		WriteHexWord(pszEncrypData + i * 8, wKeyWord);
		WriteHexWord(pszEncrypData + i * 8 + 4, static_cast<WORD>(wChar ^ wKeyWord));
	}
	pszEncrypData[nPositions * 8] = 0;
	return true;
}

bool CQXEncrypt::XorCrevasse(LPCWSTR pszEncrypData, LPWSTR pszSourceData, WORD wMaxCount)
{
	// Cleared first, so a failure further down leaves empty text in the result.
	if (pszSourceData != NULL && wMaxCount > 0) pszSourceData[0] = 0;
	if (pszEncrypData == NULL || pszSourceData == NULL) return false;

	size_t nDigits = wcslen(pszEncrypData);
	if (nDigits < 64) return false;

	WORD wLength = 0;
	if (!ReadHexWord(pszEncrypData, wLength)) return false;
	// The digit count must match the stored length: 5 needs 64 digits, 9 needs 128. A stored
	// length of 0 never matches, as at least 64 digits are present.
	if (nDigits != 64 * ((size_t(wLength) + 7) / 8)) return false;
	// Keeps the decoding loop within szText.
	if (wLength > XOR_MAX_TEXT) return false;
	if (wMaxCount < wLength + 1) return false;
	// All digits are checked here, padding included, so the loop below can ignore what ReadHexWord
	// returns.
	for (size_t i = 0; i < nDigits; i += 4)
	{
		WORD wUnused;
		if (!ReadHexWord(pszEncrypData + i, wUnused)) return false;
	}

	WCHAR szText[XOR_MAX_TEXT + 1];
	for (WORD i = 0; i < wLength; i++)
	{
		WORD wKeyWord, wScrambled;
		ReadHexWord(pszEncrypData + i * 8, wKeyWord);
		ReadHexWord(pszEncrypData + i * 8 + 4, wScrambled);
		// XOR with the same key word undoes the scrambling.
		szText[i] = static_cast<WCHAR>(wKeyWord ^ wScrambled);
	}
	szText[wLength] = 0;
	memcpy(pszSourceData, szText, (wLength + 1) * sizeof(WCHAR));
	return true;
}

bool CQXEncrypt::MapEncrypt(LPCWSTR pszSourceData, LPWSTR pszEncrypData, WORD wMaxCount)
{
	MapThrough(Tables().encrypt, pszSourceData, pszEncrypData, wMaxCount);
	return true;
}

bool CQXEncrypt::MapCrevasse(LPCWSTR pszEncrypData, LPWSTR pszSourceData, WORD wMaxCount)
{
	MapThrough(Tables().crevasse, pszEncrypData, pszSourceData, wMaxCount);
	return true;
}
