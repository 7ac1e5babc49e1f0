/*
 * Plays audio through the engine: a path or asset name is read into bytes, decoded to a clip, and
 * started on the audio backend as a voice wrapped in a track handle. The handle is what stopping,
 * pausing and resuming act on. One replaceable player instance is shared by all callers and
 * created on first use.
 */
#include "device/MediaPlayAudio.h"

#include "engine/assets.h"
#include "engine/files.h"
#include "engine/log.h"

namespace device {
namespace {

class EngineTrack : public MediaTrack {
public:
    EngineTrack(std::shared_ptr<eng::AudioClip> c, eng::VoiceId v) : clip(std::move(c)), voice(v) {}
    ~EngineTrack() override { Stop(); }
    // Zeroing the voice makes a repeated stop harmless, so an explicit stop followed by the
    // destructor stops the voice once. The backend may be gone by then, hence the null check.
    void Stop() {
        if (voice)
            if (eng::AudioBackend* b = eng::Audio::current()) b->Stop(voice);
        voice = 0;
    }
    std::shared_ptr<eng::AudioClip> clip;
    eng::VoiceId voice;
};

// The holder is allocated once and never freed, so the player in it is not destroyed during static
// destruction at exit.
std::unique_ptr<MediaPlayAudio>& Current() {
    static auto* p = new std::unique_ptr<MediaPlayAudio>();
    return *p;
}

std::string NameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

MediaPlayAudio& MediaPlayAudio::Get() {
    if (!Current()) Current() = std::make_unique<EngineMediaPlayAudio>();
    return *Current();
}

void MediaPlayAudio::Set(std::unique_ptr<MediaPlayAudio> p) { Current() = std::move(p); }

// Accepts a null clip, so callers can pass on a failed decode after logging it. Voice 0 means that
// playback did not start.
std::shared_ptr<MediaTrack> EngineMediaPlayAudio::Start(std::shared_ptr<eng::AudioClip> clip, bool loop) {
    if (!clip) return nullptr;
    eng::VoiceId v = eng::Audio::backend()->Play(clip, loop);
    if (!v) return nullptr;
    return std::make_shared<EngineTrack>(std::move(clip), v);
}

std::shared_ptr<MediaTrack> EngineMediaPlayAudio::playAudio(const std::string& path, bool loop) {
    std::string p = path.rfind("file://", 0) == 0 ? path.substr(7) : path;
    auto bytes = eng::files::ReadFile(p);
    if (!bytes) {
        eng::Log::Warning("cannot read audio " + p);
        return nullptr;
    }
    auto clip = eng::AudioClip::Decode(*bytes, NameOf(p));
    if (!clip) eng::Log::Warning("cannot decode audio " + p);
    return Start(std::move(clip), loop);
}

std::shared_ptr<MediaTrack> EngineMediaPlayAudio::playAsset(const std::string& rel, bool loop) {
    auto bytes = eng::Assets::ReadBytes(rel);
    if (!bytes) {
        eng::Log::Warning("cannot read asset " + rel);
        return nullptr;
    }
    auto clip = eng::AudioClip::Decode(*bytes, NameOf(rel));
    if (!clip) eng::Log::Warning("cannot decode audio " + rel);
    return Start(std::move(clip), loop);
}

void EngineMediaPlayAudio::stopMusic(const std::shared_ptr<MediaTrack>& player) {
    // A null handle or a track of another implementation fails the cast and is ignored.
    if (auto* t = dynamic_cast<EngineTrack*>(player.get())) t->Stop();
}

void EngineMediaPlayAudio::pauseMusic(const std::shared_ptr<MediaTrack>& player) {
    // A stopped track has voice 0 and is skipped.
    if (auto* t = dynamic_cast<EngineTrack*>(player.get()); t && t->voice) eng::Audio::backend()->SetPaused(t->voice, true);
}

void EngineMediaPlayAudio::rePlayMusic(const std::shared_ptr<MediaTrack>& player) {
    if (auto* t = dynamic_cast<EngineTrack*>(player.get()); t && t->voice) eng::Audio::backend()->SetPaused(t->voice, false);
}

}  // namespace device
