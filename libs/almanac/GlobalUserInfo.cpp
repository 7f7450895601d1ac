/*
 * Holds the signed-in player's two records, zeroed on construction and on reset, and registers the
 * first instance built as the shared one.
 */
#include "GlobalUserInfo.h"

CGlobalUserInfo* CGlobalUserInfo::m_pGlobalUserInfo = NULL;

CGlobalUserInfo::CGlobalUserInfo()
{
	ResetUserInfoData();
	if (m_pGlobalUserInfo == NULL) m_pGlobalUserInfo = this;
}

CGlobalUserInfo::CGlobalUserInfo(const CGlobalUserInfo& other)
	: m_GlobalUserData(other.m_GlobalUserData), m_IndividualUserData(other.m_IndividualUserData)
{
}

CGlobalUserInfo& CGlobalUserInfo::operator=(const CGlobalUserInfo& other)
{
	m_GlobalUserData = other.m_GlobalUserData;
	m_IndividualUserData = other.m_IndividualUserData;
	return *this;
}

CGlobalUserInfo::~CGlobalUserInfo()
{
	// The records hold the sign-in proof: leave nothing of it in freed memory.
	SecureZeroMemory(&m_GlobalUserData, sizeof(m_GlobalUserData));
	// Only the registered instance clears the pointer, so destroying a copy leaves GetInstance
	// working. Later instances do not take its place by themselves.
	if (m_pGlobalUserInfo == this) m_pGlobalUserInfo = NULL;
}

VOID CGlobalUserInfo::ResetUserInfoData()
{
	SecureZeroMemory(&m_GlobalUserData, sizeof(m_GlobalUserData));
	ZeroMemory(&m_IndividualUserData, sizeof(m_IndividualUserData));
}
