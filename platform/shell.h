#pragma once
// The real shell: hands a document, program or web address to whatever the desktop has
// registered for it. Each platform folder has its own: posix/shell_posix.cpp (the desktop's
// URL handlers, for Linux) or win/shell_win.cpp (ShellExecuteW).

#include "platform/shellservice.h"

#include <cstdint>

// The Windows shell answers with a number: above 32 it accepted the request, 32 or less is
// one of its error codes.
constexpr bool shellAccepted(std::intptr_t result)
{
    return result > 32;
}

class SystemShellService : public ShellService
{
  public:
    // On Windows: ShellExecuteW with no owner window, texts as UTF-16. Elsewhere
    // the desktop's URL handlers (QDesktopServices) open the document; a local program with
    // arguments is started detached in workFolder. showCommand only matters on Windows.
    bool shellOpen(const QString& document, const QString& operation,
                   const std::optional<QString>& argList, const std::optional<QString>& workFolder,
                   int showCommand) override;
};
