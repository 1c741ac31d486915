#include "platform/win/winsoundplayer.h"

#include <QFile>
#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

namespace {

int systemPlay(const void* sound, unsigned flags)
{
    return PlaySoundW(static_cast<LPCWSTR>(sound), nullptr, flags);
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
    QFile file(path);
    QByteArray wave = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The cue that sounds stops before its bytes go; a missing file stops it too.
    m_call(nullptr, 0);
    m_sounding = std::move(wave);
    if (!m_sounding.isEmpty())
        m_call(m_sounding.constData(), kFlags);
}
