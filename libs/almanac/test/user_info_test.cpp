// The signed-in user's records and the process-wide instance rules.
#include <GlobalUserInfo.h>
#include <gtest/gtest.h>

// The inner scopes fix the order of destruction: Copy and Second end while First is still alive,
// which shows that their destructors leave the registration alone.
TEST(GlobalUserInfo, FirstInstanceIsTheProcessInstanceUntilItEnds)
{
	// This holds only if no other instance is alive in the process when the test starts.
	EXPECT_EQ(nullptr, CGlobalUserInfo::GetInstance());
	{
		CGlobalUserInfo First;
		EXPECT_EQ(&First, CGlobalUserInfo::GetInstance());
		{
			CGlobalUserInfo Second;
			EXPECT_EQ(&First, CGlobalUserInfo::GetInstance()) << "a later instance does not replace the first";
			CGlobalUserInfo Copy(First);
			EXPECT_EQ(&First, CGlobalUserInfo::GetInstance()) << "a copy never registers";
		}
		EXPECT_EQ(&First, CGlobalUserInfo::GetInstance()) << "destroying the others leaves the first";
	}
	EXPECT_EQ(nullptr, CGlobalUserInfo::GetInstance());

	// With the first gone, the next one constructed takes its place.
	CGlobalUserInfo Next;
	EXPECT_EQ(&Next, CGlobalUserInfo::GetInstance());
}

TEST(GlobalUserInfo, RecordsStartZeroCopyWholeAndResetToZero)
{
	CGlobalUserInfo Info;
	// Both pointers are read again after the reset below, so the test also needs the records to be
	// cleared in place, not replaced.
	tagGlobalUserData* pGlobal = Info.GetGlobalUserData();
	tagIndividualUserData* pIndividual = Info.GetIndividualUserData();
	EXPECT_EQ(0u, pGlobal->dwUserID);
	EXPECT_EQ(0, pGlobal->lScore);
	EXPECT_EQ(0u, pIndividual->dwUserID);

	pGlobal->dwUserID = 1001;
	pGlobal->lInsureScore = -5;
	wcscpy(pGlobal->szLogonPass, L"E10ADC3949BA59ABBE56E057F20F883E");
	// A high index catches a copy that stops short of the tail of the array.
	pGlobal->CustomFaceInfo.dwCustomFace[1023] = 0xFF00FF;
	pIndividual->dwUserID = 1001;
	wcscpy(pIndividual->szEducation, L"本科");

	CGlobalUserInfo Copy(Info);
	EXPECT_EQ(1001u, Copy.GetGlobalUserData()->dwUserID);
	EXPECT_EQ(-5, Copy.GetGlobalUserData()->lInsureScore);
	EXPECT_STREQ(L"E10ADC3949BA59ABBE56E057F20F883E", Copy.GetGlobalUserData()->szLogonPass);
	EXPECT_EQ(0xFF00FFu, Copy.GetGlobalUserData()->CustomFaceInfo.dwCustomFace[1023]);
	EXPECT_STREQ(L"本科", Copy.GetIndividualUserData()->szEducation);

	CGlobalUserInfo Assigned;
	// Assigned already exists, so this runs the assignment operator, not the copy constructor used
	// above.
	Assigned = Info;
	EXPECT_EQ(1001u, Assigned.GetIndividualUserData()->dwUserID);

	// After a logout both user ids are 0, so the detail page asks the server again.
	Info.ResetUserInfoData();
	EXPECT_EQ(0u, pGlobal->dwUserID);
	EXPECT_EQ(0u, pIndividual->dwUserID);
	// A zero first character is enough to make the text read as empty.
	EXPECT_EQ(0, pGlobal->szLogonPass[0]);
	EXPECT_EQ(0, pIndividual->szEducation[0]);
	EXPECT_EQ(1001u, Copy.GetGlobalUserData()->dwUserID) << "a copy is independent";
}
