/*
 * Plays clips through exchangeable backends: one on SDL_mixer channels, and a fake one that only
 * keeps time. AudioSource asks Audio::backend() for the current backend, which picks the mixer on
 * first use and falls back to the fake when no device opens. A backend hands out voice ids, with 0
 * meaning no voice, and sources keep those ids to stop, hold or query a sound. The installed
 * backend is updated by an engine hook in the audio phase, and an engine reset drops it. Clips are
 * decoded into the device's format, so the mixer must be open before decoding.
 */
#include "engine/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

namespace eng {

// ---------------------------------------------------------------- mixer

namespace {

bool g_mixerOpen = false;
bool g_mixerTried = false;
int g_freq = 0, g_channels = 0;
Uint16 g_format = 0;

// Based on the format the device really opened with: 44100 Hz, 2 channels and 16 bits give 44100 *
// 2 * 2 = 176400. It is 0 until the mixer is open, so callers check before dividing.
double BytesPerSecond() {
    int bytes = SDL_AUDIO_BITSIZE(g_format) / 8;
    return static_cast<double>(g_freq) * g_channels * bytes;
}

// Counts the bytes each channel has mixed, which gives an exact play
// position. Runs on the audio thread.
struct Channel {
    std::atomic<uint64_t> bytes{0};
    VoiceId owner = 0;  // main thread only
};

void CountEffect(int, void*, int len, void* udata) {
    // Relaxed order is enough because the counter publishes no other data; the main thread only
    // reads the number.
    static_cast<Channel*>(udata)->bytes.fetch_add(static_cast<uint64_t>(len), std::memory_order_relaxed);
}

// Maps voice ids to mixer channels. A channel is reused once its sound ends, so a voice controls
// its channel only while that channel's owner is still the voice's id; each operation checks this
// before touching the channel.
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() { Grow(32); }

    VoiceId Play(const std::shared_ptr<AudioClip>& clip, bool loop) override {
        if (!clip) return 0;
        Mix_Chunk* ch = clip->chunk();
        if (!ch) return 0;
        int c = Mix_GroupAvailable(-1);
        if (c < 0) {
            // All channels are busy, so their number is doubled (32 becomes 64) and the search is
            // repeated once.
            Grow(static_cast<int>(channels_.size()) * 2);
            c = Mix_GroupAvailable(-1);
        }
        if (c < 0) {
            Log::Error("no free audio channel");
            return 0;
        }
        Channel& st = *channels_[static_cast<size_t>(c)];
        // The counter is zeroed and the effect registered before playback starts, so the first
        // mixed bytes are counted. Clearing old effects first prevents a second CountEffect from
        // counting the same bytes twice.
        Mix_UnregisterAllEffects(c);
        st.bytes.store(0);
        Mix_RegisterEffect(c, CountEffect, nullptr, &st);
        if (Mix_PlayChannel(c, ch, loop ? -1 : 0) < 0) {
            Log::Error(std::string("cannot play ") + clip->name() + ": " + Mix_GetError());
            return 0;
        }
        VoiceId v = next_++;
        st.owner = v;
        voices_[v] = {clip, loop, c};
        return v;
    }

    void Stop(VoiceId v) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        int c = it->second.channel;
        // If a later sound took over the channel, halting it would cut off that sound, so only the
        // map entry is dropped.
        if (channels_[static_cast<size_t>(c)]->owner == v) {
            Mix_HaltChannel(c);
            channels_[static_cast<size_t>(c)]->owner = 0;
        }
        voices_.erase(it);
    }

    void SetPaused(VoiceId v, bool paused) override {
        int c = ChannelOf(v);
        if (c < 0) return;
        if (paused)
            Mix_Pause(c);
        else
            Mix_Resume(c);
    }

    bool IsPlaying(VoiceId v) const override {
        int c = ChannelOf(v);
        // Mix_Playing also reports a paused channel as playing, so a held voice still counts as
        // active and Update does not forget it.
        return c >= 0 && Mix_Playing(c);
    }

    // Seconds into the clip, or -1 for an unknown voice. A voice whose channel was taken over has
    // ended, so it reports the full length. At 176400 bytes per second, 441000 counted bytes are
    // 2.5 s: a looping 2 s clip is then at 0.5, a single play is capped at 2.
    double Position(VoiceId v) const override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return -1;
        double len = it->second.clip->length();
        int c = it->second.channel;
        if (channels_[static_cast<size_t>(c)]->owner != v) return len;
        double bps = BytesPerSecond();
        double pos = bps > 0 ? channels_[static_cast<size_t>(c)]->bytes.load() / bps : 0;
        // Also keeps fmod from dividing by a zero length.
        if (len <= 0) return 0;
        if (it->second.loop) return std::fmod(pos, len);
        return std::min(pos, len);
    }

    void StopAll() override {
        for (auto& [v, voice] : voices_) {
            int c = voice.channel;
            if (channels_[static_cast<size_t>(c)]->owner == v) {
                Mix_HaltChannel(c);
                channels_[static_cast<size_t>(c)]->owner = 0;
            }
        }
        voices_.clear();
    }

    size_t activeVoices() const override {
        size_t n = 0;
        for (auto& [v, voice] : voices_)
            if (IsPlaying(v)) ++n;
        return n;
    }

    // The frame time is not needed, since positions come from the mixed bytes. After a voice is
    // erased, Position returns -1 for it, which AudioSource::time reads as finished.
    void Update(float) override {
        // Forget voices that finished by themselves (their clips can go).
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (!IsPlaying(it->first) && !it->second.keep) {
                int c = it->second.channel;
                if (channels_[static_cast<size_t>(c)]->owner == it->first) channels_[static_cast<size_t>(c)]->owner = 0;
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Voice {
        // Shared ownership keeps the samples alive while the channel plays them, even if every
        // source lets go of the clip.
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        int channel = -1;
        bool keep = false;
    };
    int ChannelOf(VoiceId v) const {
        auto it = voices_.find(v);
        if (it == voices_.end()) return -1;
        int c = it->second.channel;
        return channels_[static_cast<size_t>(c)]->owner == v ? c : -1;
    }
    // Only adds entries, following the count the mixer really allocated. Each Channel is held by
    // pointer because CountEffect keeps its address, which must not move when the vector grows.
    void Grow(int n) {
        int got = Mix_AllocateChannels(n);
        while (static_cast<int>(channels_.size()) < got) channels_.push_back(std::make_unique<Channel>());
    }
    std::vector<std::unique_ptr<Channel>> channels_;
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

// The mixer backend lives for the process: decoded chunks are in its format.
MixerAudioBackend* g_mixer = nullptr;
// Owns a backend set through SetBackend, while g_backend merely points to the one in use: either
// this one or g_mixer.
std::unique_ptr<AudioBackend> g_owned;
AudioBackend* g_backend = nullptr;
HookId g_hook = 0;
bool g_resetRegistered = false;

void Install(AudioBackend* b) {
    // The outgoing backend must still exist here, so SetBackend and UseMixer replace g_owned only
    // after Install returns.
    if (g_backend && g_backend != b) g_backend->StopAll();
    g_backend = b;
    if (!g_resetRegistered) {
        g_resetRegistered = true;
        // Registered once per process. The reset clears g_hook, so the next Install adds the audio
        // hook again; g_mixer is kept and can be reinstalled.
        Engine::AddResetHandler([] {
            if (g_backend) g_backend->StopAll();
            g_backend = nullptr;
            g_owned.reset();
            g_hook = 0;  // the engine dropped every hook
        });
    }
    if (!g_hook)
        g_hook = Engine::Get().AddHook(Phase::Audio, [] {
            if (g_backend) g_backend->Update(Engine::Get().deltaTime());
        });
}

}  // namespace

bool Audio::EnsureMixerOpen() {
    if (g_mixerOpen) return true;
    // A failed first attempt is final for the process, so later calls return at once without
    // trying the device or logging again.
    if (g_mixerTried) return false;
    g_mixerTried = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Error(std::string("audio init failed: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Error(std::string("cannot open the audio device: ") + Mix_GetError());
        return false;
    }
    int freq = 0, ch = 0;
    Uint16 fmt = 0;
    // The device may run with other values than those requested, and all length and position sums
    // depend on the real ones.
    Mix_QuerySpec(&freq, &fmt, &ch);
    g_freq = freq, g_format = fmt, g_channels = ch;
    g_mixerOpen = true;
    return true;
}

AudioBackend* Audio::backend() {
    if (!g_backend) {
        if (!UseMixer()) {
            Log::Warning("no audio device: sound is silent");
            UseFake();
        }
    }
    return g_backend;
}

// Unlike backend(), this never opens a device or installs anything, so it may return null.
AudioBackend* Audio::current() { return g_backend; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> b) {
    AudioBackend* raw = b.get();
    Install(raw);
    g_owned = std::move(b);
}

FakeAudioBackend* Audio::UseFake() {
    auto f = std::make_unique<FakeAudioBackend>();
    FakeAudioBackend* raw = f.get();
    SetBackend(std::move(f));
    return raw;
}

bool Audio::UseMixer() {
    if (!EnsureMixerOpen()) return false;
    if (!g_mixer) g_mixer = new MixerAudioBackend();
    Install(g_mixer);
    g_owned.reset();
    return true;
}

bool Audio::usingMixer() { return g_backend && g_backend == g_mixer; }

// ---------------------------------------------------------------- clips

std::shared_ptr<AudioClip> AudioClip::Decode(std::string_view bytes, std::string name) {
    if (bytes.empty()) return nullptr;
    if (!Audio::EnsureMixerOpen()) return nullptr;
    // The memory is only borrowed, which is fine because decoding finishes before this function
    // returns. The 1 passed to Mix_LoadWAV_RW makes it close rw, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    Mix_Chunk* ch = Mix_LoadWAV_RW(rw, 1);
    if (!ch) return nullptr;
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->chunk_ = ch;
    double bps = BytesPerSecond();
    // alen counts bytes already converted to the device's format, so 352800 bytes at 176400 per
    // second make 2 s.
    c->length_ = bps > 0 ? ch->alen / bps : 0;
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string name) {
    auto bytes = files::ReadFile(path);
    if (!bytes) return nullptr;
    return Decode(*bytes, std::move(name));
}

// Needs no audio device: only the length is stored, and chunk() builds the samples when the mixer
// first asks. A negative or NaN length becomes 0.
std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, double seconds) {
    std::shared_ptr<AudioClip> c(new AudioClip());
    c->name_ = std::move(name);
    c->length_ = seconds > 0 ? seconds : 0;
    return c;
}

Mix_Chunk* AudioClip::chunk() {
    if (chunk_ || !Audio::EnsureMixerOpen()) return chunk_;
    // Silence for a silent clip, made in the device's format on first play.
    int frameBytes = SDL_AUDIO_BITSIZE(g_format) / 8 * g_channels;
    size_t frames = static_cast<size_t>(std::ceil(length_ * g_freq));
    // At least one frame, so a zero-length clip still yields a playable chunk. Half a second at
    // 44100 Hz in 16-bit stereo takes 22050 * 4 = 88200 bytes.
    size_t n = std::max<size_t>(frames, 1) * static_cast<size_t>(frameBytes);
    buffer_ = static_cast<uint8_t*>(SDL_calloc(n, 1));
    if (!buffer_) return nullptr;
    chunk_ = Mix_QuickLoad_RAW(buffer_, static_cast<Uint32>(n));
    // Mix_QuickLoad_RAW uses the buffer without taking it over, so Mix_FreeChunk leaves it and the
    // destructor has to free it.
    ownsBuffer_ = true;
    return chunk_;
}

AudioClip::~AudioClip() {
    // The chunk goes first: a channel could otherwise still be reading the buffer when it is
    // freed.
    if (chunk_) Mix_FreeChunk(chunk_);  // halts any channel still playing it
    if (ownsBuffer_) SDL_free(buffer_);
}

// ---------------------------------------------------------------- fake

VoiceId FakeAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, bool loop) {
    if (!clip) return 0;
    VoiceId v = next_++;
    Voice voice;
    voice.clip = clip;
    voice.loop = loop;
    // A clip without length is over at once; a looping one is ended by the first Advance instead.
    voice.finished = clip->length() <= 0 && !loop;
    voices_[v] = voice;
    played.push_back(clip->name());
    return v;
}

void FakeAudioBackend::Stop(VoiceId v) { voices_.erase(v); }

void FakeAudioBackend::SetPaused(VoiceId v, bool paused) {
    auto it = voices_.find(v);
    if (it != voices_.end()) it->second.paused = paused;
}

bool FakeAudioBackend::IsPlaying(VoiceId v) const {
    auto it = voices_.find(v);
    return it != voices_.end() && !it->second.finished;
}

// Finished voices stay in the map until they are stopped, so this keeps returning the full length,
// whereas the mixer backend forgets them in Update.
double FakeAudioBackend::Position(VoiceId v) const {
    auto it = voices_.find(v);
    return it == voices_.end() ? -1 : it->second.pos;
}

void FakeAudioBackend::StopAll() { voices_.clear(); }

size_t FakeAudioBackend::activeVoices() const {
    size_t n = 0;
    for (auto& [v, voice] : voices_)
        if (!voice.finished) ++n;
    return n;
}

void FakeAudioBackend::Update(float dt) {
    // With followFrames off, time moves only through direct calls to Advance.
    if (followFrames) Advance(dt);
}

// A voice at 1.5 s of a 2 s clip, advanced by 1 s, reaches 2.5: looping it wraps to 0.5, otherwise
// it stops at 2 and is finished. Paused voices do not move.
void FakeAudioBackend::Advance(double seconds) {
    for (auto& [v, voice] : voices_) {
        if (voice.paused || voice.finished) continue;
        double len = voice.clip->length();
        voice.pos += seconds;
        if (voice.pos >= len) {
            if (voice.loop && len > 0) {
                voice.pos = std::fmod(voice.pos, len);
            } else {
                voice.pos = len;
                voice.finished = true;
            }
        }
    }
}

// ---------------------------------------------------------------- sources

void AudioSource::Start() {
    if (playOnAwake && clip) Play();
}

// Restarts from the beginning: a running voice is stopped first, even when clip is now empty. A
// source with pitch 0 starts held and waits for SetPitch to release it.
void AudioSource::Play() {
    AudioBackend* b = Audio::backend();
    if (voice_) b->Stop(voice_);
    voice_ = 0;
    if (!clip) return;
    voice_ = b->Play(clip, loop);
    if (voice_ && pitch_ == 0) b->SetPaused(voice_, true);
}

void AudioSource::Stop() {
    AudioBackend* b = Audio::backend();
    if (voice_) b->Stop(voice_);
    for (VoiceId v : oneShots_) b->Stop(v);
    oneShots_.clear();
    voice_ = 0;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c) {
    if (!c) return;
    AudioBackend* b = Audio::backend();
    // Ended one-shots are dropped here, so the list does not grow with every sound played. Stop
    // and OnDestroy need the rest to silence them.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [b](VoiceId v) { return !b->IsPlaying(v); }),
                    oneShots_.end());
    if (VoiceId v = b->Play(c, false)) oneShots_.push_back(v);
}

// Only zero against non-zero reaches the backend: 0 pauses the main voice, any other value lets it
// run. The backend is called only when that state changes, so going from 1 to 2 does nothing
// there; one-shots are not affected.
void AudioSource::SetPitch(float p) {
    if (!(p == p)) p = 1;  // NaN plays on
    bool wasHeld = pitch_ == 0;
    pitch_ = p;
    bool held = p == 0;
    if (voice_ && held != wasHeld) Audio::backend()->SetPaused(voice_, held);
}

bool AudioSource::isPlaying() const {
    // Reads g_backend directly, so that a mere query does not open the audio device; time and
    // OnDestroy do the same.
    return voice_ && g_backend && g_backend->IsPlaying(voice_);
}

double AudioSource::time() const {
    if (!voice_ || !g_backend) return 0;
    double pos = g_backend->Position(voice_);
    // Covers both backends: the mixer gives -1 once the voice is forgotten, the fake keeps a
    // finished voice that no longer plays.
    if (pos < 0 || !g_backend->IsPlaying(voice_)) {
        // Finished on its own (a stopped source has no voice).
        return clip && !loop ? clip->length() : 0;
    }
    return pos;
}

void AudioSource::OnDestroy() {
    if (!g_backend) return;
    if (voice_) g_backend->Stop(voice_);
    for (VoiceId v : oneShots_) g_backend->Stop(v);
    voice_ = 0;
    oneShots_.clear();
}

}  // namespace eng
