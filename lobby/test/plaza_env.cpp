// The program's objects the plaza view and the frame dialogs reach, made once for the tests:
// OLE with the control containment, the skin managers with the neutral skin, the options and
// the platform events.
#include "plaza_test_util.h"

namespace {

class PlazaEnvironment : public ::testing::Environment
{
public:
	void SetUp() override
	{
		ASSERT_TRUE(AfxOleInit());
		AfxEnableControlContainer();
		commons_test::Resources();
		m_pParameter = new CParameterGlobal;
		m_pEvents = new CPlatformEvent;
	}
	void TearDown() override
	{
		delete m_pEvents;
		delete m_pParameter;
	}
	CParameterGlobal* m_pParameter = NULL;
	CPlatformEvent* m_pEvents = NULL;
};

::testing::Environment* const g_pEnvironment =
	::testing::AddGlobalTestEnvironment(new PlazaEnvironment);

} // namespace
