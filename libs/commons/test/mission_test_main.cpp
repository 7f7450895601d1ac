// The test program of the mission connection: the lobby options exist once per process, as in
// the lobby, before any test runs.
#include "mission_test.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	CParameterGlobal ParameterGlobal;
	WSADATA Data;
	WSAStartup(MAKEWORD(2, 2), &Data);
	int nResult = RUN_ALL_TESTS();
	WSACleanup();
	return nResult;
}
