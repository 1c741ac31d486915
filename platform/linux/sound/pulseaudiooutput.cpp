#include "pulseaudiooutput.h"

#include "platform/linux/sound/cuefeed.h"

#include <pulse/pulseaudio.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Asked of the server as the stream's whole latency, the server's own included: 200 ms rides
// out a busy machine's stall while the game window opens (at 100 ms the opening cue was heard
// with a gap).
constexpr int kBufferMs = 200;
// Silence after each cue, more than the buffer holds: a stream starts playing only once its
// buffer has filled, so lead, cue and tail together always fill it, however short the cue.
constexpr int kTailMs = 300;
// Silence before each cue: a fresh stream loses its first 2-4 ms as it joins the running
// server (measured with bench/cue_probe.sh), which would blunt a cue's attack.
constexpr int kLeadMs = 6;
// Waits between tries to reach a server that is not there: short at first, since a server
// that restarts is back within a moment, then no more than one try every 2 s.
constexpr int kFirstRetryMs = 100;
constexpr int kLongestRetryMs = 2000;
// A cue that waited this long for the server is no longer the moment it was meant for.
constexpr auto kStaleAfter = std::chrono::milliseconds(1000);

// What the caller asked for last: a cue, or silence.
struct Request
{
    std::optional<PcmCue> cue;
    Clock::time_point at;
};

} // namespace

// Everything below the public calls runs on the client library's thread, under its lock,
// except handOver(), which any thread may call.
class PulseAudioOutput::Engine
{
  public:
    Engine()
    {
        m_loop = pa_threaded_mainloop_new();
        m_api = pa_threaded_mainloop_get_api(m_loop);
        m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        m_wake = m_api->io_new(m_api, m_wakeFd, PA_IO_EVENT_INPUT, &Engine::onWake, this);
        pa_threaded_mainloop_set_name(m_loop, "sound");
        connect();
        pa_threaded_mainloop_start(m_loop);
    }

    ~Engine()
    {
        pa_threaded_mainloop_lock(m_loop);
        m_waiting.reset();
        dropStream();
        dropContext();
        cancelRetry();
        m_api->io_free(m_wake);
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
        ::close(m_wakeFd);
    }

    // Leaves the request for the library's thread and wakes it. Takes no lock of the library:
    // only this object's own, which nothing holds for longer than a copy of a cue's handle.
    void handOver(Request request)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_request = std::move(request);
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }

    bool linked() const { return m_linked; }

  private:
    static void onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self)
    {
        std::uint64_t count;
        [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
        static_cast<Engine*>(self)->takeRequest();
    }

    void takeRequest()
    {
        std::optional<Request> request;
        {
            const std::lock_guard lock(m_mutex);
            request.swap(m_request);
        }
        if (!request)
            return;
        dropStream(); // a new cue, or silence, ends the one sounding
        m_waiting.reset();
        if (!request->cue)
            return;
        if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY) {
            startStream(*request->cue);
            return;
        }
        // No server yet: the cue waits for the link, and a link not being made is tried now.
        m_waiting = std::move(request);
        if (!m_context) {
            cancelRetry();
            connect();
        }
    }

    // ---- the link to the server ----

    void connect()
    {
        releaseLost();
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "QOR Flipper");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "qor-flipper");
        m_context = pa_context_new_with_proplist(m_api, nullptr, props);
        pa_proplist_free(props);
        if (!m_context) {
            scheduleRetry();
            return;
        }
        pa_context_set_state_callback(m_context, &Engine::onContextState, this);
        // Never starts a server of its own: the player's desktop runs the one to use.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            lost();
    }

    static void onContextState(pa_context* context, void* self)
    {
        auto* e = static_cast<Engine*>(self);
        if (context != e->m_context)
            return;
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            e->m_linked = true;
            e->m_retryMs = kFirstRetryMs;
            if (e->m_waiting && Clock::now() - e->m_waiting->at < kStaleAfter)
                e->startStream(*e->m_waiting->cue);
            e->m_waiting.reset();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            e->lost();
            break;
        default:
            break;
        }
    }

    // The server went, or was never reached: what waited for it is dropped, and the link is
    // tried again after a while (or at the next cue, whichever comes first).
    void lost()
    {
        m_linked = false;
        m_waiting.reset();
        dropStream();
        // Let go later, not here: this may run inside the context's own callback.
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            m_lostContexts.push_back(std::exchange(m_context, nullptr));
        }
        scheduleRetry();
    }

    void releaseLost()
    {
        for (pa_context* c : m_lostContexts)
            pa_context_unref(c);
        m_lostContexts.clear();
    }

    void dropContext()
    {
        releaseLost();
        if (!m_context)
            return;
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
        m_linked = false;
    }

    void scheduleRetry()
    {
        cancelRetry();
        timeval when;
        pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(m_retryMs) * PA_USEC_PER_MSEC);
        m_retryMs = std::min(2 * m_retryMs, kLongestRetryMs);
        m_retry = m_api->time_new(
            m_api, &when,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
                auto* e = static_cast<Engine*>(self);
                e->cancelRetry();
                if (!e->m_context)
                    e->connect();
            },
            this);
    }

    void cancelRetry()
    {
        if (m_retry)
            m_api->time_free(m_retry);
        m_retry = nullptr;
    }

    // ---- one stream a cue ----

    void startStream(const PcmCue& cue)
    {
        pa_sample_spec sampleFormat;
        sampleFormat.format = PA_SAMPLE_S16LE;
        sampleFormat.rate = std::uint32_t(cue.format.sampleRate);
        sampleFormat.channels = std::uint8_t(std::clamp(cue.format.channels, 0, 255));
        if (cue.format.channels > int(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&sampleFormat))
            return;
        // Front left and right for stereo, and so on; channels without a usual place are
        // auxiliary. The server maps them to the device, as for any other program's sound.
        pa_channel_map map;
        pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
        m_stream = pa_stream_new(m_context, "cue", &sampleFormat, &map);
        if (!m_stream)
            return;
        const auto bytesFor = [&](int ms) {
            return pa_usec_to_bytes(pa_usec_t(ms) * PA_USEC_PER_MSEC, &sampleFormat);
        };
        m_feed = CueFeed(qint64(bytesFor(kTailMs)), int(pa_frame_size(&sampleFormat)),
                         qint64(bytesFor(kLeadMs)));
        m_feed.start(cue.pcm);
        pa_stream_set_state_callback(m_stream, &Engine::onStreamState, this);
        pa_stream_set_write_callback(m_stream, &Engine::onWritable, this);
        pa_buffer_attr attr;
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(bytesFor(kBufferMs));
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(-1);
        // No device: the server's default output at this moment.
        if (pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                       nullptr) < 0)
            dropStream();
    }

    static void onWritable(pa_stream* stream, std::size_t room, void* self)
    {
        auto* e = static_cast<Engine*>(self);
        if (stream == e->m_stream)
            e->feed(room);
    }

    void feed(std::size_t room)
    {
        while (room > 0 && !m_feed.atEnd()) {
            void* data = nullptr;
            std::size_t size = std::min<std::size_t>(room, std::size_t(m_feed.remaining()));
            if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
                return;
            const qint64 n = m_feed.read(static_cast<char*>(data), qint64(size));
            if (n <= 0) {
                pa_stream_cancel_write(m_stream);
                break;
            }
            pa_stream_write(m_stream, data, std::size_t(n), nullptr, 0, PA_SEEK_RELATIVE);
            room -= std::min(room, std::size_t(n));
        }
        if (m_feed.atEnd()) {
            // All handed over: the stream goes once the server has played what it holds.
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            if (pa_operation* o = pa_stream_drain(m_stream, &Engine::onDrained, this))
                pa_operation_unref(o);
        }
    }

    static void onDrained(pa_stream* stream, int, void* self)
    {
        auto* e = static_cast<Engine*>(self);
        if (stream == e->m_stream)
            e->dropStream();
    }

    static void onStreamState(pa_stream* stream, void* self)
    {
        auto* e = static_cast<Engine*>(self);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (stream == e->m_stream && (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED))
            e->dropStream();
    }

    // Cuts the cue sounding at once: the server throws the stream's buffer away with it.
    void dropStream()
    {
        if (!m_stream)
            return;
        pa_stream* stream = std::exchange(m_stream, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        m_feed.clear();
    }

    pa_threaded_mainloop* m_loop = nullptr;
    pa_mainloop_api* m_api = nullptr;
    int m_wakeFd = -1;
    pa_io_event* m_wake = nullptr;
    pa_context* m_context = nullptr;
    pa_time_event* m_retry = nullptr;
    int m_retryMs = kFirstRetryMs;
    pa_stream* m_stream = nullptr;
    CueFeed m_feed{0, 1};
    std::optional<Request> m_waiting;        // a cue that waits for the link
    std::vector<pa_context*> m_lostContexts; // failed links, to be let go outside their callbacks
    std::atomic<bool> m_linked{false};

    std::mutex m_mutex;
    std::optional<Request> m_request; // the latest from the caller, not yet taken
};

PulseAudioOutput::PulseAudioOutput() : m_engine(std::make_unique<Engine>()) {}

PulseAudioOutput::~PulseAudioOutput() = default;

void PulseAudioOutput::play(const PcmCue& cue)
{
    m_engine->handOver({cue, Clock::now()});
}

void PulseAudioOutput::stop()
{
    m_engine->handOver({std::nullopt, Clock::now()});
}

bool PulseAudioOutput::linked() const
{
    return m_engine->linked();
}
