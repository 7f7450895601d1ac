// The OLE environment of the hosting tests: OLE for the test thread, the tests' controls
// registered for the process and the layer's control containment enabled.
#include "ole_test_util.h"

namespace {

class OleEnvironment : public ::testing::Environment
{
public:
	void SetUp() override
	{
		ASSERT_TRUE(AfxOleInit());
		oletest::RegisterControls();
		AfxEnableControlContainer();
	}
	void TearDown() override
	{
		oletest::RevokeControls();
	}
};

::testing::Environment* const g_pOleEnvironment =
	::testing::AddGlobalTestEnvironment(new OleEnvironment);

} // namespace
