// The hook layer: code of the tests' own in executable memory (a hot-patch prologue, an
// indirect jump, prologues the layer must refuse), and the system's eight scroll-bar functions
// hooked one at a time on a real window.
#include <InlineHook.h>
#include <gtest/gtest.h>
#include <functional>
#include <string.h>
#include <vector>

namespace {

// Executable memory holding the given code; freed with the object.
class Code
{
public:
	explicit Code(const std::vector<BYTE>& bytes)
	{
		// The memory starts on a page boundary, so the five patched bytes lie in one aligned
		// 8-byte block and the layer replaces them in one locked operation.
		m_p = static_cast<BYTE*>(::VirtualAlloc(NULL, 4096, MEM_COMMIT | MEM_RESERVE,
			PAGE_EXECUTE_READWRITE));
		memcpy(m_p, bytes.data(), bytes.size());
		// Code that is not writable, as a module's code is: the layer must make it writable.
		DWORD dwOld;
		::VirtualProtect(m_p, 4096, PAGE_EXECUTE_READ, &dwOld);
	}
	// A hook on this code must be removed first. Its record would otherwise keep the address, and
	// later code placed there would be reported as already hooked. MEM_RELEASE demands a size of
	// 0.
	~Code() { ::VirtualFree(m_p, 0, MEM_RELEASE); }
	BYTE* Get() const { return m_p; }
	// Returns a copy, so bytes taken before a hook can be compared with the code afterwards.
	std::vector<BYTE> Bytes(size_t n) const { return std::vector<BYTE>(m_p, m_p + n); }
	// Asks the system for the page's present protection, which shows whether the layer put it back
	// after writing.
	DWORD Protection() const
	{
		MEMORY_BASIC_INFORMATION mbi = {};
		::VirtualQuery(m_p, &mbi, sizeof(mbi));
		return mbi.Protect;
	}

private:
	BYTE* m_p;
};

// The convention must be the same for the code and its replacements, because a replacement
// receives the call exactly as the caller set it up for the target.
typedef int (__cdecl *IntFunction)(int);

// int f(int n) { return n + 1; } behind the hot-patch prologue.
const std::vector<BYTE> kAddOne = { 0x8B, 0xFF, 0x55, 0x8B, 0xEC, 0x8B, 0x45, 0x08, 0x83, 0xC0,
	0x01, 0x5D, 0xC3 };

// Tells whether a replacement ran, apart from the value returned. The tests that check it set it
// to 0 first.
int g_nReplacementCalls = 0;
int __cdecl TimesTen(int n)
{
	++g_nReplacementCalls;
	// n * 10 and n + 1 are equal for no integer, so the result alone shows which function
	// answered.
	return n * 10;
}

// Carries the function into the thread and its result back: n is overwritten with the answer.
struct IntCall { IntFunction p; int n; };
DWORD WINAPI CallOnThread(LPVOID pv)
{
	IntCall* p = static_cast<IntCall*>(pv);
	// With the argument 4 the replacement gives 40 and the original would give 5.
	p->n = p->p(4);
	return 0;
}

TEST(InlineHook, HotPatchPrologueIsReplacedAndTheTrampolineRunsTheOriginal)
{
	Code code(kAddOne);
	const std::vector<BYTE> original = code.Bytes(kAddOne.size());
	const DWORD dwProtection = code.Protection();
	IntFunction pTarget = reinterpret_cast<IntFunction>(code.Get());
	void* pTrampoline = NULL;
	g_nReplacementCalls = 0;

	ASSERT_EQ(InlineHookOk, InlineHookInstall(code.Get(), reinterpret_cast<void*>(&TimesTen),
		&pTrampoline));
	ASSERT_NE(nullptr, pTrampoline);
	EXPECT_EQ(dwProtection, code.Protection()) << "the code's protection is put back";
	EXPECT_EQ(0xE9, code.Get()[0]);
	// 70 is 7 * 10 from the replacement. The trampoline below gives 7 + 1 = 8: it runs the five
	// moved bytes, then jumps to the sixth byte of the code.
	EXPECT_EQ(70, pTarget(7));
	EXPECT_EQ(8, reinterpret_cast<IntFunction>(pTrampoline)(7));
	// Another thread reaches the replacement as well: the hook is process-wide.
	IntCall call = { pTarget, 0 };
	HANDLE hThread = ::CreateThread(NULL, 0, &CallOnThread, &call, 0, NULL);
	// The thread uses call, which lives on this stack, and runs through the hook, so it must end
	// before either goes away. The wait also makes call.n and the counter ready to read.
	ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hThread, 10000));
	::CloseHandle(hThread);
	EXPECT_EQ(40, call.n);
	// One call from this thread and one from the other; the call through the trampoline does not
	// count.
	EXPECT_EQ(2, g_nReplacementCalls);

	// From here on pTrampoline must not be called: removing the last hook frees the page that
	// holds the trampolines.
	ASSERT_EQ(InlineHookOk, InlineHookRemove(code.Get()));
	EXPECT_EQ(original, code.Bytes(kAddOne.size()));
	EXPECT_EQ(dwProtection, code.Protection());
	EXPECT_EQ(8, pTarget(7));
	EXPECT_EQ(2, g_nReplacementCalls);
	// The record was cleared by the first removal, so a second one finds nothing and writes
	// nothing.
	EXPECT_EQ(InlineHookNotInstalled, InlineHookRemove(code.Get()));
}

TEST(InlineHook, IndirectJumpIsMovedAsItStands)
{
	Code target(kAddOne);
	// jmp dword ptr [slot], the slot holding the address of the real code.
	static void* s_pSlot = NULL;
	// The instruction holds the address of the slot, not of the code, so the slot is static and
	// keeps its place while the stub can run.
	s_pSlot = target.Get();
	std::vector<BYTE> jump = { 0xFF, 0x25, 0, 0, 0, 0, 0x90, 0x90 };
	void** ppSlot = &s_pSlot;
	// Four bytes, because the instruction takes a 32-bit absolute address; it follows the two
	// opcode bytes.
	memcpy(&jump[2], &ppSlot, 4);
	Code stub(jump);
	void* pTrampoline = NULL;
	g_nReplacementCalls = 0;

	ASSERT_EQ(InlineHookOk, InlineHookInstall(stub.Get(), reinterpret_cast<void*>(&TimesTen),
		&pTrampoline));
	EXPECT_EQ(30, reinterpret_cast<IntFunction>(stub.Get())(3));
	// The moved jump reads the same slot from its new place and reaches the real code: 3 + 1 = 4.
	// No jump back is added behind it, since it never falls through.
	EXPECT_EQ(4, reinterpret_cast<IntFunction>(pTrampoline)(3));
	EXPECT_EQ(1, g_nReplacementCalls);
	ASSERT_EQ(InlineHookOk, InlineHookRemove(stub.Get()));
	// The jump is six bytes long and the patch five, so the last address byte was never
	// overwritten; putting five bytes back makes the instruction whole again.
	EXPECT_EQ(jump, stub.Bytes(jump.size()));
	EXPECT_EQ(4, reinterpret_cast<IntFunction>(stub.Get())(3));
}

TEST(InlineHook, RefusesWhatItCannotMoveAndWritesNothing)
{
	// The bytes are kept with each case so that the code can be compared with them after the
	// refusal.
	struct Case { const char* name; std::vector<BYTE> bytes; InlineHookResult expected; };
	const Case cases[] = {
		// push ebp; mov ebp, esp (the GCC prologue without the hot-patch filler)
		{ "plain frame", { 0x55, 0x89, 0xE5, 0x8B, 0x45, 0x08, 0x40, 0x5D, 0xC3 }, InlineHookUnknownPrologue },
		// a relative jump, as another hook leaves an entry
		{ "relative jump", { 0xE9, 0x10, 0x00, 0x00, 0x00, 0xC3 }, InlineHookUnknownPrologue },
		// the hot-patch filler followed by something else
		{ "partial hot patch", { 0x8B, 0xFF, 0x55, 0x89, 0xE5, 0xC3 }, InlineHookUnknownPrologue },
		// an indirect jump through a register, not through memory
		{ "jump through register", { 0xFF, 0xE0, 0x90, 0x90, 0x90, 0xC3 }, InlineHookUnknownPrologue },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Code code(c.bytes);
		// A value other than NULL, so that an install which clears the pointer on failure would be
		// noticed as well.
		void* pTrampoline = reinterpret_cast<void*>(1);
		EXPECT_EQ(c.expected, InlineHookInstall(code.Get(), reinterpret_cast<void*>(&TimesTen),
			&pTrampoline));
		EXPECT_EQ(reinterpret_cast<void*>(1), pTrampoline) << "no trampoline handed out";
		EXPECT_EQ(c.bytes, code.Bytes(c.bytes.size())) << "nothing written";
		// A refused install must leave no record behind, or this removal would find one.
		EXPECT_EQ(InlineHookNotInstalled, InlineHookRemove(code.Get()));
	}
	void* pTrampoline = NULL;
	Code code(kAddOne);
	// One argument is NULL at a time and the code has a prologue the layer accepts, so the NULL is
	// the only reason to refuse.
	EXPECT_EQ(InlineHookInvalidArgument, InlineHookInstall(NULL, reinterpret_cast<void*>(&TimesTen), &pTrampoline));
	EXPECT_EQ(InlineHookInvalidArgument, InlineHookInstall(code.Get(), NULL, &pTrampoline));
	EXPECT_EQ(InlineHookInvalidArgument, InlineHookInstall(code.Get(), reinterpret_cast<void*>(&TimesTen), NULL));
	EXPECT_EQ(kAddOne, code.Bytes(kAddOne.size()));
	EXPECT_STREQ("InlineHookUnknownPrologue", InlineHookResultName(InlineHookUnknownPrologue));
}

// A second replacement whose answer stands apart from the others: for 5 it gives 4, TimesTen gives
// 50 and the original 6.
int __cdecl MinusOne(int n) { return n - 1; }

TEST(InlineHook, SecondInstallIsRefusedAndKeepsTheFirst)
{
	Code code(kAddOne);
	void* pFirst = NULL;
	void* pSecond = NULL;
	ASSERT_EQ(InlineHookOk, InlineHookInstall(code.Get(), reinterpret_cast<void*>(&TimesTen), &pFirst));
	const std::vector<BYTE> hooked = code.Bytes(kAddOne.size());
	// The layer looks for its own record before it looks at the prologue. Otherwise the jump
	// already at the entry would be reported as an unknown prologue.
	EXPECT_EQ(InlineHookAlreadyInstalled,
		InlineHookInstall(code.Get(), reinterpret_cast<void*>(&MinusOne), &pSecond));
	EXPECT_EQ(nullptr, pSecond);
	EXPECT_EQ(hooked, code.Bytes(kAddOne.size()));
	EXPECT_EQ(50, reinterpret_cast<IntFunction>(code.Get())(5));
	ASSERT_EQ(InlineHookOk, InlineHookRemove(code.Get()));
	EXPECT_EQ(kAddOne, code.Bytes(kAddOne.size()));
	// Once removed it can be installed again.
	ASSERT_EQ(InlineHookOk, InlineHookInstall(code.Get(), reinterpret_cast<void*>(&MinusOne), &pSecond));
	EXPECT_EQ(4, reinterpret_cast<IntFunction>(code.Get())(5));
	// 5 + 1 = 6: the new trampoline was built from the restored prologue, not from the first
	// hook's jump.
	EXPECT_EQ(6, reinterpret_cast<IntFunction>(pSecond)(5));
	EXPECT_EQ(InlineHookOk, InlineHookRemove(code.Get()));
}

TEST(InlineHook, EntryWrittenOverByAnotherHookIsNotRestored)
{
	Code code(kAddOne);
	void* pTrampoline = NULL;
	ASSERT_EQ(InlineHookOk, InlineHookInstall(code.Get(), reinterpret_cast<void*>(&TimesTen), &pTrampoline));
	// Someone else's jump over ours.
	DWORD dwOld;
	::VirtualProtect(code.Get(), 16, PAGE_EXECUTE_READWRITE, &dwOld);
	// These bytes are only compared and never run; they need only differ from the jump the layer
	// wrote.
	const BYTE other[5] = { 0xE9, 0, 0, 0, 0 };
	memcpy(code.Get(), other, sizeof(other));
	// The refusal leaves the record in place, which is what lets the removal further down succeed.
	EXPECT_EQ(InlineHookModified, InlineHookRemove(code.Get()));
	EXPECT_EQ(0, memcmp(code.Get(), other, sizeof(other)));
	// Once the other hook is gone ours can be removed.
	BYTE ours[5] = { 0xE9 };
	// The distance counts from the end of the 5-byte jump, as in the layer. With the code at
	// 0x1000 and the replacement at 0x1105 it is 0x1105 - 0x1005 = 0x100.
	const LONG nRelative = LONG(reinterpret_cast<BYTE*>(&TimesTen) - (code.Get() + 5));
	memcpy(ours + 1, &nRelative, 4);
	memcpy(code.Get(), ours, sizeof(ours));
	EXPECT_EQ(InlineHookOk, InlineHookRemove(code.Get()));
	EXPECT_EQ(kAddOne, code.Bytes(kAddOne.size()));
}

// ---------------------------------------------------------------------------------------------
// The system's scroll-bar functions

// A window with both bars; the vertical bar at range 0..100, page 10, position 37.
class ScrollWindow
{
public:
	ScrollWindow()
	{
		m_hWnd = ::CreateWindowExW(0, L"STATIC", L"hooked", WS_OVERLAPPED | WS_VSCROLL | WS_HSCROLL,
			0, 0, 200, 150, NULL, NULL, NULL, NULL);
	}
	~ScrollWindow() { ::DestroyWindow(m_hWnd); }
	// The functions under test move, hide or disable the bar. Setting everything back before a
	// measured call gives the system entry and the trampoline the same start, so their answers can
	// be compared.
	void Reset() const
	{
		::ShowScrollBar(m_hWnd, SB_BOTH, TRUE);
		::EnableScrollBar(m_hWnd, SB_BOTH, ESB_ENABLE_BOTH);
		// With page 10 the highest position is 100 - 10 + 1 = 91, so 37 and the positions 50 and
		// 60 set later are not clipped.
		SCROLLINFO si = { sizeof(si), SIF_ALL, 0, 100, 10, 37, 0 };
		::SetScrollInfo(m_hWnd, SB_VERT, &si, FALSE);
	}
	HWND m_hWnd;
};

// What each replacement answers, and how often replacements ran.
int g_nScrollReplacementCalls = 0;

// The replacements keep the exact signature and WINAPI, under which the called function removes
// the arguments from the stack; a mismatch would upset the caller's stack.
int WINAPI FakeSetScrollPos(HWND, int, int, BOOL) { ++g_nScrollReplacementCalls; return 9001; }
int WINAPI FakeGetScrollPos(HWND, int) { ++g_nScrollReplacementCalls; return 9002; }
int WINAPI FakeSetScrollInfo(HWND, int, LPCSCROLLINFO, BOOL) { ++g_nScrollReplacementCalls; return 9003; }
BOOL WINAPI FakeGetScrollInfo(HWND, int, LPSCROLLINFO lpsi)
{
	++g_nScrollReplacementCalls;
	// The return value only says success or failure, so the marker travels in the position.
	lpsi->nPos = 9004;
	return TRUE;
}
// BOOL is an int, so the marker comes back whole.
BOOL WINAPI FakeShowScrollBar(HWND, int, BOOL) { ++g_nScrollReplacementCalls; return 9005; }
BOOL WINAPI FakeSetScrollRange(HWND, int, int, int, BOOL) { ++g_nScrollReplacementCalls; return 9006; }
BOOL WINAPI FakeGetScrollRange(HWND, int, LPINT, LPINT lpMax)
{
	// Only the maximum carries the marker; the caller in the table does not look at the minimum.
	++g_nScrollReplacementCalls;
	*lpMax = 9007;
	return TRUE;
}
BOOL WINAPI FakeEnableScrollBar(HWND, UINT, UINT) { ++g_nScrollReplacementCalls; return 9008; }

// A call of one function at an entry, its answer and what it did to the window folded into one
// number, so that the original's answer can be compared with the system's.
struct ScrollFunction
{
	const char* name;
	void* pReplacement;
	LONG nMarker;   // the replacement's answer
	// Takes the entry as an argument, so the same call can go to the system's function or to the
	// trampoline.
	std::function<LONG(void* pEntry, HWND hWnd)> call;
};

// Reads the position back through the system. Only one function is hooked at a time, so this does
// not add to the replacement count when a setter is under test.
LONG VertPos(HWND hWnd)
{
	SCROLLINFO si = { sizeof(si), SIF_POS };
	::GetScrollInfo(hWnd, SB_VERT, &si);
	return si.nPos;
}

const ScrollFunction kScrollFunctions[] = {
	{ "SetScrollPos", reinterpret_cast<void*>(&FakeSetScrollPos), 9001, [](void* p, HWND h) {
		const int n = reinterpret_cast<int (WINAPI*)(HWND, int, int, BOOL)>(p)(h, SB_VERT, 50, FALSE);
		// The original returns the previous position, 37, and leaves 50: 37 * 1000 + 50 = 37050.
		// The marker is returned unfolded.
		return n == 9001 ? n : LONG(n * 1000 + VertPos(h)); } },
	{ "GetScrollPos", reinterpret_cast<void*>(&FakeGetScrollPos), 9002, [](void* p, HWND h) {
		return LONG(reinterpret_cast<int (WINAPI*)(HWND, int)>(p)(h, SB_VERT)); } },
	{ "SetScrollInfo", reinterpret_cast<void*>(&FakeSetScrollInfo), 9003, [](void* p, HWND h) {
		SCROLLINFO si = { sizeof(si), SIF_POS, 0, 0, 0, 60, 0 };
		const int n = reinterpret_cast<int (WINAPI*)(HWND, int, LPCSCROLLINFO, BOOL)>(p)(h, SB_VERT, &si, FALSE);
		// SetScrollInfo returns the new position, so the original gives 60 * 1000 + 60 = 60060.
		return n == 9003 ? n : LONG(n * 1000 + VertPos(h)); } },
	{ "GetScrollInfo", reinterpret_cast<void*>(&FakeGetScrollInfo), 9004, [](void* p, HWND h) {
		SCROLLINFO si = { sizeof(si), SIF_ALL };
		if (!reinterpret_cast<BOOL (WINAPI*)(HWND, int, LPSCROLLINFO)>(p)(h, SB_VERT, &si)) return LONG(-1);
		return LONG(si.nPos); } },
	{ "ShowScrollBar", reinterpret_cast<void*>(&FakeShowScrollBar), 9005, [](void* p, HWND h) {
		const BOOL b = reinterpret_cast<BOOL (WINAPI*)(HWND, int, BOOL)>(p)(h, SB_VERT, FALSE);
		// The last digit tells whether the window still has its vertical bar. An answer of 1 with
		// the bar hidden gives 10.
		return b == 9005 ? LONG(b) : LONG(b * 10 + ((::GetWindowLongW(h, GWL_STYLE) & WS_VSCROLL) ? 1 : 0)); } },
	{ "SetScrollRange", reinterpret_cast<void*>(&FakeSetScrollRange), 9006, [](void* p, HWND h) {
		const BOOL b = reinterpret_cast<BOOL (WINAPI*)(HWND, int, int, int, BOOL)>(p)(h, SB_VERT, 0, 200, FALSE);
		SCROLLINFO si = { sizeof(si), SIF_RANGE };
		::GetScrollInfo(h, SB_VERT, &si);
		// An answer of 1 and the new maximum 200 give 1200.
		return b == 9006 ? LONG(b) : LONG(b * 1000 + si.nMax); } },
	{ "GetScrollRange", reinterpret_cast<void*>(&FakeGetScrollRange), 9007, [](void* p, HWND h) {
		// -5 lies outside the range that Reset sets, so a call that reports success without
		// filling the values shows up.
		int nMin = -5, nMax = -5;
		if (!reinterpret_cast<BOOL (WINAPI*)(HWND, int, LPINT, LPINT)>(p)(h, SB_VERT, &nMin, &nMax)) return LONG(-1);
		return LONG(nMax); } },
	{ "EnableScrollBar", reinterpret_cast<void*>(&FakeEnableScrollBar), 9008, [](void* p, HWND h) {
		const BOOL b = reinterpret_cast<BOOL (WINAPI*)(HWND, UINT, UINT)>(p)(h, SB_VERT, ESB_DISABLE_BOTH);
		SCROLLBARINFO sbi = { sizeof(sbi) };
		::GetScrollBarInfo(h, OBJID_VSCROLL, &sbi);
		// rgstate[0] describes the bar as a whole. An answer of 1 with the bar disabled gives 11.
		return b == 9008 ? LONG(b) : LONG(b * 10 + ((sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) ? 1 : 0)); } },
};

TEST(InlineHook, SystemScrollFunctionsHookedCalledThroughAndRemoved)
{
	ScrollWindow window;
	ASSERT_NE(nullptr, window.m_hWnd);
	HMODULE hUser = ::GetModuleHandleW(L"user32.dll");
	for (const ScrollFunction& f : kScrollFunctions)
	{
		SCOPED_TRACE(f.name);
		void* pSystem = reinterpret_cast<void*>(::GetProcAddress(hUser, f.name));
		ASSERT_NE(nullptr, pSystem);
		// Eight bytes cover the five that are patched and three behind them, which must stay as
		// they are.
		std::vector<BYTE> original(static_cast<BYTE*>(pSystem), static_cast<BYTE*>(pSystem) + 8);

		window.Reset();
		const LONG nSystem = f.call(pSystem, window.m_hWnd);
		// If the system's own answer equalled the marker, the checks below could not tell the two
		// functions apart.
		ASSERT_NE(f.nMarker, nSystem);

		window.Reset();
		g_nScrollReplacementCalls = 0;
		void* pTrampoline = NULL;
		ASSERT_EQ(InlineHookOk, InlineHookInstall(pSystem, f.pReplacement, &pTrampoline));
		EXPECT_EQ(f.nMarker, f.call(pSystem, window.m_hWnd)) << "the system entry runs the replacement";
		EXPECT_EQ(1, g_nScrollReplacementCalls);
		// No reset is needed before this call, as the replacement did not touch the window.
		EXPECT_EQ(nSystem, f.call(pTrampoline, window.m_hWnd)) << "the trampoline runs the original";
		EXPECT_EQ(1, g_nScrollReplacementCalls);
		// Removed before the next function's turn, because the hook acts on every caller in the
		// process, this test's own helpers included.
		ASSERT_EQ(InlineHookOk, InlineHookRemove(pSystem));

		EXPECT_EQ(original, std::vector<BYTE>(static_cast<BYTE*>(pSystem), static_cast<BYTE*>(pSystem) + 8));
		window.Reset();
		EXPECT_EQ(nSystem, f.call(pSystem, window.m_hWnd)) << "the original answers again";
		// Still 1: the call through the restored entry no longer reaches the replacement.
		EXPECT_EQ(1, g_nScrollReplacementCalls);
	}
}

} // namespace
