#include "platform/win/winsoundplayer.h"

#include "platform/regularfile.h"

#include <QIODevice>
#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

namespace {

int systemPlay(const void* sound, unsigned flags)
{
    return PlaySoundW(static_cast<LPCWSTR>(sound), nullptr, flags);
}

// The whole file when it is a regular file within the bound, else nothing: a folder, a pipe or
// a device of that name, or a file too large for a cue, must not stall the click.
QByteArray readCue(const QString& path)
{
    const OpenedFile opened = openRegularFile(path);
    if (!opened.device || opened.device->size() > WinSoundPlayer::kMaxFileBytes)
        return {};
    QByteArray wave = opened.device->readAll();
    return wave.size() <= WinSoundPlayer::kMaxFileBytes ? wave : QByteArray();
}

} // namespace

WinSoundPlayer::WinSoundPlayer(PlayCall call) : m_call(call ? call : systemPlay) {}

WinSoundPlayer::~WinSoundPlayer()
{
    m_call(nullptr, 0);
}

void WinSoundPlayer::playSound(const QString& path)
{
    // Qt opens the file by its UTF-16 name, so a folder named outside the system's code page
    // (a player's profile under a Polish or Chinese name) still sounds. Neither the ANSI call
    // nor, under Wine, the wide one finds a file there: both take the name through the ANSI
    // code page.
    QByteArray wave = readCue(path);
    // The cue that sounds stops before its bytes go; a missing file stops it too.
    m_call(nullptr, 0);
    m_sounding = std::move(wave);
    if (!m_sounding.isEmpty())
        m_call(m_sounding.constData(), kFlags);
}
