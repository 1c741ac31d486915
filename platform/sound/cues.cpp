/*
 * Builds each cue's full native path once, from the program folder and the cue file names in Cue
 * order; each play method indexes that list and hands one path to the sound player, and preload
 * hands it the whole list.
 */
#include "platform/sound/cues.h"

#include "platform/sound/cuefiles.h"
#include "platform/soundplayer.h"

#include <QDir>

namespace {
// Each value indexes m_files, so this order must match kCueFileNames; CueCount is how many there
// are.
enum Cue { Opening, Card, EndOfRound, NextRound, CueCount };
} // namespace

static_assert(kCueFileNames.size() == CueCount,
              "QOR_CUE_FILES (CMakeLists.txt) names one file for each cue, in Cue order");

Cues::Cues(SoundPlayer& player, const QString& programFolder) : m_player(player)
{
    const QDir folder(programFolder);
    // In Cue order. Players may replace these files beside the program.
    for (const char* name : kCueFileNames)
        m_files.append(QDir::toNativeSeparators(folder.filePath(QLatin1String(name))));
}

void Cues::opening() const
{
    m_player.playSound(m_files[Opening]);
}

void Cues::card() const
{
    m_player.playSound(m_files[Card]);
}

void Cues::endOfRound() const
{
    m_player.playSound(m_files[EndOfRound]);
}

void Cues::nextRound() const
{
    m_player.playSound(m_files[NextRound]);
}

void Cues::preload() const
{
    m_player.preload(m_files);
}
