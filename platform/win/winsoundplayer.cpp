#include "platform/win/winsoundplayer.h"

#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

namespace {

int systemPlay(const wchar_t* path, unsigned flags)
{
    return sndPlaySoundW(path, flags);
}

} // namespace

WinSoundPlayer::WinSoundPlayer(PlayCall call) : m_call(call ? call : systemPlay) {}

void WinSoundPlayer::playSound(const QString& path)
{
    // The wide call, not the ANSI one: a folder named outside the system's code page (a
    // player's profile under a Polish or Chinese name) must still sound. utf16() is
    // terminated and lives until the call returns; SND_ASYNC has the player copy the name
    // before it does.
    m_call(reinterpret_cast<const wchar_t*>(path.utf16()), kFlags);
}
