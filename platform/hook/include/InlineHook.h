// Inline hooks: a replacement receives every call of a function in the whole process (every
// module and thread), and a trampoline still runs the original. The first bytes of the function
// are overwritten with a jump to the replacement; the bytes moved away run in the trampoline.
//
// Only prologues that can be moved as they stand are relocated:
//   8b ff 55 8b ec   mov edi, edi; push ebp; mov ebp, esp   (the hot-patch prologue)
//   ff 25 <abs32>    jmp dword ptr [abs32]                   (an indirect jump)
// Anything else is refused (InlineHookUnknownPrologue) and nothing is written.
#pragma once
#include <windows.h>

enum InlineHookResult
{
	InlineHookOk = 0,
	InlineHookInvalidArgument,   // a NULL function, replacement or trampoline pointer
	InlineHookAlreadyInstalled,  // this module already replaced the function
	InlineHookUnknownPrologue,   // the function starts with bytes the layer cannot move
	InlineHookNotInstalled,      // remove: this module has no replacement of the function
	InlineHookNoMemory,          // no executable memory for the trampoline
	InlineHookProtectFailed,     // the function's code could not be made writable
	InlineHookModified           // remove: the entry no longer holds the layer's jump
};

// Replaces the function at pTarget by pReplacement (same calling convention and arguments). On
// success *ppTrampoline is the entry that runs the original; on failure it is left unchanged.
InlineHookResult InlineHookInstall(void* pTarget, void* pReplacement, void** ppTrampoline);

// Puts the original bytes back and frees the trampoline. Calls must no longer run in it.
InlineHookResult InlineHookRemove(void* pTarget);

// The name of a result, for logs and test messages.
const char* InlineHookResultName(InlineHookResult eResult);
