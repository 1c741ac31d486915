#pragma once
// The real audio output on Linux: the sound server's own client library (libpulse, which
// PipeWire serves as well) on a thread of its own. Each cue is a fresh stream that names no
// device, so it goes to whatever output is the default when it starts. The link to the server
// is made in the background, remade with a backoff when the server goes, and tried again at
// once when a cue comes while there is none, so a server that comes up late is found. A click
// only hands its cue over: it never waits on the sound server, whatever state that is in.

#include "platform/linux/sound/audiooutput.h"

#include <memory>

class PulseAudioOutput : public AudioOutput
{
  public:
    PulseAudioOutput();
    ~PulseAudioOutput() override;
    void play(const PcmCue& cue) override;
    void stop() override;

    // True while a sound server is linked.
    bool linked() const;

    class Engine;

  private:
    std::unique_ptr<Engine> m_engine;
};
