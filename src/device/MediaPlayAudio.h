#pragma once
// The media-player plug-in (com.tavrin.mediaplayaudio.MediaPlayAudio): starts
// looping players for files on the device or inside the package's assets and
// returns a handle that stop, pause and replay take. The desktop stand-in
// decodes the track and loops it on the engine's audio backend.
#include <memory>
#include <string>

#include "engine/audio.h"

namespace device {

// A running player. Dropping the last handle stops it.
class MediaTrack {
public:
    virtual ~MediaTrack() = default;
};

class MediaPlayAudio {
public:
    virtual ~MediaPlayAudio() = default;
    // A file path (a leading "file://" is accepted); none when it cannot play.
    virtual std::shared_ptr<MediaTrack> playAudio(const std::string& path, bool loop) = 0;
    // A path inside the package assets.
    virtual std::shared_ptr<MediaTrack> playAsset(const std::string& rel, bool loop) = 0;
    virtual void stopMusic(const std::shared_ptr<MediaTrack>& player) = 0;
    virtual void pauseMusic(const std::shared_ptr<MediaTrack>& player) = 0;
    virtual void rePlayMusic(const std::shared_ptr<MediaTrack>& player) = 0;

    static MediaPlayAudio& Get();
    // Replace the plug-in (tests); nullptr restores the desktop one.
    static void Set(std::unique_ptr<MediaPlayAudio> p);
};

class EngineMediaPlayAudio : public MediaPlayAudio {
public:
    std::shared_ptr<MediaTrack> playAudio(const std::string& path, bool loop) override;
    std::shared_ptr<MediaTrack> playAsset(const std::string& rel, bool loop) override;
    void stopMusic(const std::shared_ptr<MediaTrack>& player) override;
    void pauseMusic(const std::shared_ptr<MediaTrack>& player) override;
    void rePlayMusic(const std::shared_ptr<MediaTrack>& player) override;

private:
    std::shared_ptr<MediaTrack> Start(std::shared_ptr<eng::AudioClip> clip, bool loop);
};

}  // namespace device
