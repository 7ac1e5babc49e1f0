/*
 * Keeps at most one looping track per tag and passes the work to the shared audio plug-in.
 * Starting a tag first stops its previous track, and an application pause or resume is passed on
 * to each track in the map.
 */
#include "device/MediaPlayer.h"

#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/log.h"

eng::Handle<MediaPlayer> MediaPlayer::inst;

void MediaPlayer::Awake() { inst = this; }

// Uses the cached handle while it is alive, otherwise looks up or creates the component and caches
// it again.
MediaPlayer* MediaPlayer::Inst() {
    if (MediaPlayer* m = inst.get()) return m;
    MediaPlayer* found = eng::FindOrCreateSingleton<MediaPlayer>("MediaPlayer");
    inst = found;
    return found;
}

void MediaPlayer::PlayBGM(const std::string& path) { Inst()->PlaySingleAudio("bgm", path); }
void MediaPlayer::PlayEnv(const std::string& path) { Inst()->PlaySingleAudio("evn", path); }
void MediaPlayer::StopBgm() { Inst()->StopAudio("bgm"); }
void MediaPlayer::StopEnv() { Inst()->StopAudio("evn"); }

void MediaPlayer::PlaySingleAudio(const std::string& tag, const std::string& path) {
    // Stops the old track before the new one is tried, so a path that cannot play leaves the tag
    // silent and without an entry.
    StopAudio(tag);
    static const std::string kAssets = "!/assets/";
    size_t i = path.find(kAssets);
    std::shared_ptr<device::MediaTrack> player;
    if (i == std::string::npos) {
        eng::Log::Info(path);
        player = device::MediaPlayAudio::Get().playAudio(path, true);
    } else {
        // For "base.apk!/assets/music/a.ogg" this leaves "music/a.ogg".
        std::string rel = path.substr(i + kAssets.size());
        eng::Log::Info(rel);
        player = device::MediaPlayAudio::Get().playAsset(rel, true);
    }
    if (player) mediaPlayerList[tag] = std::move(player);
}

void MediaPlayer::StopAudio(const std::string& tag) {
    auto it = mediaPlayerList.find(tag);
    if (it == mediaPlayerList.end()) return;
    // Stopped explicitly because erasing the entry drops only this reference, and another holder
    // could keep the track playing.
    device::MediaPlayAudio::Get().stopMusic(it->second);
    mediaPlayerList.erase(it);
}

void MediaPlayer::PuaseAudio(const std::shared_ptr<device::MediaTrack>& mediaplayer) {
    device::MediaPlayAudio::Get().pauseMusic(mediaplayer);
}

void MediaPlayer::ContinueAudio(const std::shared_ptr<device::MediaTrack>& mediaplayer) {
    device::MediaPlayAudio::Get().rePlayMusic(mediaplayer);
}

void MediaPlayer::OnPause(bool paused) {
    for (auto& [tag, player] : mediaPlayerList) {
        if (paused)
            PuaseAudio(player);
        else
            ContinueAudio(player);
    }
}
