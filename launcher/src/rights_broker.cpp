/*
 * Answers whether the launcher folder can be written and passes elevation requests to the shell,
 * through one replaceable object. Rights() looks at g_launcher.rights on each call and does not
 * own it, so a substitute must live as long as calls can reach it.
 */
#include "rights_broker.h"

#include "launcher_state.h"

namespace {

class SystemBroker : public IRightsBroker {
public:
    bool CanWriteFolder(const std::wstring& folder) override
    {
        // The name is appended without a separator, so the folder must end with a backslash for
        // the probe to land inside it.
        std::wstring probe = folder + L"~launcher_write_test.tmp";
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
        return true;
    }

    BOOL RunShellExecuteEx(SHELLEXECUTEINFOW* info) override
    {
        return ShellExecuteExW(info);
    }

    HINSTANCE RunShellExecute(HWND owner, const wchar_t* verb, const wchar_t* file,
                           const wchar_t* parameters, const wchar_t* directory, int show) override
    {
        return ShellExecuteW(owner, verb, file, parameters, directory, show);
    }
};

}  // namespace

IRightsBroker& SystemRightsBroker()
{
    static SystemBroker broker;
    return broker;
}

IRightsBroker& Rights()
{
    return g_launcher.rights ? *g_launcher.rights : SystemRightsBroker();
}

bool CanWriteInstallDir()
{
    return Rights().CanWriteFolder(g_launcher.launcherDir);
}
