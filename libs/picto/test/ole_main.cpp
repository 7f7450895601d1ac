// Test entry for tests that need OLE on the thread (OLE pictures), as the programs start it.
#include <gtest/gtest.h>
#include <ole2.h>

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	if (FAILED(::OleInitialize(NULL)))
		return 2;
	const int result = RUN_ALL_TESTS();
	::OleUninitialize();
	return result;
}
