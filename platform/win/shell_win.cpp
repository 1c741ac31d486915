#include "platform/shell.h"
#include "platform/win/shellexecute.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

namespace {

std::intptr_t systemShellExecute(const wchar_t* operation, const wchar_t* file,
                                 const wchar_t* parameters, const wchar_t* directory,
                                 int showCommand)
{
    // No owner window.
    return reinterpret_cast<std::intptr_t>(
        ShellExecuteW(nullptr, operation, file, parameters, directory, showCommand));
}

// The text as the wide call takes it: terminated UTF-16 that lives as long as the QString.
const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

} // namespace

bool ShellExecuteService::shellOpen(const QString& document, const QString& operation,
                                    const std::optional<QString>& argList,
                                    const std::optional<QString>& workFolder, int showCommand)
{
    try {
        // The wide call: any text reaches the shell as it is, whatever the system's code page.
        // An absent text goes to the shell as no text at all, not as "".
        return shellAccepted(m_call(wide(operation), wide(document),
                                    argList ? wide(*argList) : nullptr,
                                    workFolder ? wide(*workFolder) : nullptr, showCommand));
    } catch (...) {
        return false;
    }
}

bool SystemShellService::shellOpen(const QString& document, const QString& operation,
                                   const std::optional<QString>& argList,
                                   const std::optional<QString>& workFolder, int showCommand)
{
    return ShellExecuteService(systemShellExecute)
        .shellOpen(document, operation, argList, workFolder, showCommand);
}
