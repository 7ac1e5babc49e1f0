#pragma once
// The media-player bridge: the background ("bgm") and environment ("evn")
// tracks, at most one player per tag, paused and resumed with the
// application. A component on the persistent object "MediaPlayer".
#include <map>
#include <memory>
#include <string>

#include "device/MediaPlayAudio.h"
#include "engine/node.h"

class MediaPlayer : public eng::Component {
public:
    static MediaPlayer* Inst();
    static void PlayBGM(const std::string& path);
    static void PlayEnv(const std::string& path);
    static void StopBgm();
    static void StopEnv();

    // A path holding "!/assets/" plays what follows it from the package
    // assets; any other path is a file on the device.
    void PlaySingleAudio(const std::string& tag, const std::string& path);
    void StopAudio(const std::string& tag);
    void PuaseAudio(const std::shared_ptr<device::MediaTrack>& mediaplayer);
    void ContinueAudio(const std::shared_ptr<device::MediaTrack>& mediaplayer);

    std::map<std::string, std::shared_ptr<device::MediaTrack>> mediaPlayerList;

protected:
    void Awake() override;
    void OnPause(bool paused) override;

private:
    static eng::Handle<MediaPlayer> inst;
};
