// The slots of virtual operations, for tests that pin an interface's slot order. A caller built
// against an interface calls each operation through a fixed slot of the object's table of
// virtual functions; a test whose own implementation is built from the same header cannot see
// a reordering, but the slot numbers can.
//
// GCC follows the Itanium C++ ABI (mingw's g++ too): a pointer to a virtual member function
// holds 1 + the byte offset of the function's slot in its first word (a non-virtual one holds
// the function's address, which is even). Slots are counted from 0 in declaration order, the
// base class's first; a virtual destructor takes two slots where it is declared (the complete
// and the deleting destructor).
#pragma once
#include <stddef.h>
#include <string.h>
#include <type_traits>

#if !defined(__GNUC__) || defined(_MSC_VER)
#error "VtableSlot.h reads member pointers as the Itanium C++ ABI lays them out (GCC, Clang)"
#endif

namespace kivo_test {

// The slot of a virtual member function, or -1 for a function that is not virtual. Overloads
// are picked with a cast to the member pointer type.
template <class Method>
int VtableSlot(Method method)
{
	static_assert(std::is_member_function_pointer<Method>::value,
		"a pointer to a member function");
	static_assert(sizeof(Method) == 2 * sizeof(ptrdiff_t),
		"a member function pointer is a function word and an adjustment word");
	ptrdiff_t word;
	memcpy(&word, &method, sizeof(word));
	if ((word & 1) == 0)
		return -1;
	return static_cast<int>((word - 1) / static_cast<ptrdiff_t>(sizeof(void*)));
}

namespace detail {
// A class derived from the interface puts its first new virtual function in the slot after
// the interface's last one.
template <class Interface>
struct SlotEnd : Interface
{
	virtual void SlotEndMarker() = 0;
};
} // namespace detail

// The number of slots the interface's table holds, destructor entries included.
template <class Interface>
int VtableSlotCount()
{
	static_assert(std::is_polymorphic<Interface>::value, "an interface with virtual functions");
	return VtableSlot(&detail::SlotEnd<Interface>::SlotEndMarker);
}

// One row of a slot table: the operation's name for the message, the slot it has, the slot
// it must have.
struct SlotRow
{
	const char* pszName;
	int nSlot;
	int nExpected;
};

} // namespace kivo_test
