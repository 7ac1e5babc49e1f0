#pragma once
// Audio: clips decoded by SDL2_mixer (wav, ogg, mp3), sources on scene nodes,
// and a backend that plays voices. Two backends: SDL_mixer, and a fake one
// with virtual time for tests (it advances by the frame's delta in the Audio
// phase, or by hand). Pitch is used only as 0 (hold the place) and 1.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/node.h"

struct Mix_Chunk;

namespace eng {

class AudioClip {
public:
    // wav, ogg or mp3 bytes; nothing when they do not decode.
    static std::shared_ptr<AudioClip> Decode(std::string_view bytes, std::string name);
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string name);
    // A clip of silence (no samples are kept until a real device plays it).
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, double seconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    double length() const { return length_; }
    // Samples in the mixer's format; made on demand for silent clips.
    Mix_Chunk* chunk();

private:
    AudioClip() = default;
    std::string name_;
    double length_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    bool ownsBuffer_ = false;
    uint8_t* buffer_ = nullptr;
};

using VoiceId = uint64_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip from its beginning; 0 when it cannot play.
    virtual VoiceId Play(const std::shared_ptr<AudioClip>& clip, bool loop) = 0;
    virtual void Stop(VoiceId v) = 0;
    virtual void SetPaused(VoiceId v, bool paused) = 0;
    // Still sounding or held (paused); false once finished or stopped.
    virtual bool IsPlaying(VoiceId v) const = 0;
    // Seconds into the clip; negative for an unknown voice.
    virtual double Position(VoiceId v) const = 0;
    virtual void StopAll() = 0;
    virtual size_t activeVoices() const = 0;
    // Once a frame, with the frame's delta.
    virtual void Update(float /*dt*/) {}
};

class FakeAudioBackend : public AudioBackend {
public:
    VoiceId Play(const std::shared_ptr<AudioClip>& clip, bool loop) override;
    void Stop(VoiceId v) override;
    void SetPaused(VoiceId v, bool paused) override;
    bool IsPlaying(VoiceId v) const override;
    double Position(VoiceId v) const override;
    void StopAll() override;
    size_t activeVoices() const override;
    void Update(float dt) override;
    // Moves virtual time on by this many seconds.
    void Advance(double seconds);
    // When false, Update() does not move time (tests advance by hand).
    bool followFrames = true;
    // Names of the clips started, in order.
    std::vector<std::string> played;

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        bool paused = false;
        bool finished = false;
        double pos = 0;
    };
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

class Audio {
public:
    // The backend in use; made on first use (SDL_mixer, or a silent fake
    // when no device opens).
    static AudioBackend* backend();
    // The backend in use, without making one (none after an engine reset).
    static AudioBackend* current();
    static void SetBackend(std::unique_ptr<AudioBackend> b);
    // Switches to a fresh fake backend and returns it (tests).
    static FakeAudioBackend* UseFake();
    // Switches to SDL_mixer; false when the device cannot be opened.
    static bool UseMixer();
    static bool usingMixer();
    // Opens the mixer once per process (decoding needs its format).
    static bool EnsureMixerOpen();
};

// Marks where the listener is; sound is not positional here.
class AudioListener : public Component {};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    // From the beginning of the clip (a running play restarts).
    void Play();
    // Stops; the next Play() starts from the beginning.
    void Stop();
    // Plays a clip once on top of whatever this source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c);

    float pitch() const { return pitch_; }
    // 0 holds the clip where it is; any other value plays at normal speed.
    void SetPitch(float p);

    bool isPlaying() const;
    // Seconds into the clip. A clip that played to its end without looping
    // reports its length until it is played or stopped again.
    double time() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    VoiceId voice_ = 0;
    float pitch_ = 1;
    std::vector<VoiceId> oneShots_;
};

}  // namespace eng
