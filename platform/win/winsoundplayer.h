#pragma once
// The program's sound player on Windows: the platform's own wave player. It plays one cue at
// a time, a new cue stops the one sounding, and a missing or unplayable file gives silence,
// never the default sound.

#include "platform/soundplayer.h"

#include <QByteArray>

class WinSoundPlayer : public SoundPlayer
{
  public:
    // The shape of winmm's PlaySoundW on a sound in memory (no module); null stops the sound
    // that plays. Tests hand in a recorder.
    using PlayCall = int (*)(const void* sound, unsigned flags);
    // SND_ASYNC | SND_NODEFAULT | SND_MEMORY: return at once, no default sound for a bad
    // file, and the file's bytes rather than its name.
    static constexpr unsigned kFlags = 0x0001 | 0x0002 | 0x0004;

    // With no call given, the real PlaySoundW.
    explicit WinSoundPlayer(PlayCall call = nullptr);
    // Stops the cue that sounds, whose bytes go with the player.
    ~WinSoundPlayer() override;
    WinSoundPlayer(const WinSoundPlayer&) = delete;
    WinSoundPlayer& operator=(const WinSoundPlayer&) = delete;

    // The file is read when it plays, so that a player may replace it meanwhile.
    void preload(const QStringList&) override {}
    // Stops the cue that sounds, reads the file at path (its UTF-16 name as it is) and hands
    // its bytes to the player; what is not a regular file within kMaxFileBytes, or cannot be
    // read, is silence. Answers are ignored.
    void playSound(const QString& path) override;

  private:
    PlayCall m_call;
    // The cue that sounds: the player reads it while it plays.
    QByteArray m_sounding;
};
