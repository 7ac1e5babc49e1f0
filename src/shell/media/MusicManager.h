#pragma once
// The program's audio channels: background and environment (looping),
// effects (once, overlapping), one-shot clips on sources of their own whose
// end actions are polled every frame, and a cache of clips by path. A
// persistent component on "__MusicManager"; main thread only. Pausing a
// channel sets its source's pitch to 0 (the clip keeps its place).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/node.h"
#include "ui/events.h"

class MusicManager : public eng::Component {
public:
    using Clip = std::shared_ptr<eng::AudioClip>;
    using Action = std::function<void()>;

    static MusicManager* Inst();

    eng::AudioSource* BackGroundAudioSource();
    eng::AudioSource* EnvironmentAudioSource();
    eng::AudioSource* EffectAudioSource();

    void PlayBackGround();
    void PlayBackGround(const Clip& clip);
    void PlayBackGround(const Clip& clip, bool isLoop);
    void PauseBackGround();
    void StopBackGround();
    bool IsPlayingBackGround();
    bool IsPlayBackGroundSound() const { return true; }

    void PlayEnvironment();
    void PlayEnvironment(const Clip& clip);
    void PlayEnvironment(const Clip& clip, bool isLoop);
    void PauseEnvironment();
    void StopEnvironment();
    // True while the environment channel holds a clip paused.
    bool IsPauseEnvironment();

    void PauseAll();
    void StopAll();
    void ContinuePlay();

    // Once on the effect channel, over whatever it plays.
    void PlayBtnClip(const Clip& clip);
    void PlayAudioClip(const Clip& clip);
    void PlayAudioClip(const Clip& clip, Action callBack);
    void StopAudioClip(const Clip& clip);
    void StopAllAudioClip();

    Clip AddClip(const std::string& key, const Clip& clip);
    Clip AddClip(const Clip& clip);
    Clip GetAudioClip(const std::string& key) const;
    void RemoveAudioClip(const std::string& key);
    eng::AudioSource* GetAudioSource(const std::string& name);
    void RemoveAudioSource(const std::string& name);
    void AddCallBack(const std::string& name, Action action);
    void RemoveCallBack(const std::string& name);
    Action GetCallBack(const std::string& name) const;

    // From the cache, the built-in resources, or a download (file, package
    // or web URL); a failed download calls nothing.
    void LoadAudioClip(const std::string& path, std::function<void(Clip)> callback);
    void LoadPlayClip(const std::string& path);
    void LoadPlayBg(const std::string& path);
    void LoadPlayEnviroment(const std::string& path);
    void ClearCache();

    // The UI toolkit's button sound: the first click sound on the effect channel.
    static void PlayButtonSound();

    // What the poll left behind (tests).
    size_t pendingRemovals() const { return m_removeAudioSources.size() + m_removeAudioSourcesCallBackOstrelActions.size(); }
    size_t oneShotSourceCount() const { return m_audioSourcess.size(); }
    bool HasCachedClip(const std::string& path) const { return m_AudioClipPool.count(path) > 0; }

    static constexpr const char* kObjectName = "__MusicManager";

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    eng::AudioSource* CreateDefaultAudioSource(const std::string& name, eng::Handle<eng::AudioSource>& slot);
    void Poll();

    static eng::Handle<MusicManager> _instance;
    eng::Handle<eng::AudioListener> m_audioListener;
    eng::Handle<eng::AudioSource> m_BGMaudioSource;
    eng::Handle<eng::AudioSource> m_audioSourceEnvironment;
    eng::Handle<eng::AudioSource> m_effectSource;
    std::map<std::string, Clip> m_soundAudioClips;
    std::map<std::string, eng::Handle<eng::AudioSource>> m_audioSourcess;
    std::map<std::string, Action> m_audioSourcesCallBackOstrelActions;
    std::map<std::string, Clip> m_AudioClipPool;
    std::vector<std::string> m_removeAudioSources;
    std::vector<std::string> m_removeAudioSourcesCallBackOstrelActions;
    // The objects this manager made for one-shot clips, by clip name.
    std::map<std::string, eng::Handle<eng::Node>> m_oneShotNodes;
};

// Click handlers that play a click sound first, at most one click per 0.2 s
// of game time across all of them.
class FButtonExtend {
public:
    static double timer;  // game time before which clicks are ignored
    static constexpr const char* kClick0 = "Audio/click0";
    static constexpr const char* kClick1 = "Audio/click1";

    // The throttle and the sound; false when the click is to be ignored.
    static bool Accept(const char* clickClip);
    static std::function<void()> Wrap(std::function<void()> handler, const char* clickClip = kClick0);
    template <class Ctx>
    static std::function<void(Ctx)> WrapWithContext(std::function<void(Ctx)> handler, const char* clickClip = kClick0) {
        return [handler = std::move(handler), clickClip](Ctx ctx) {
            if (Accept(clickClip) && handler) handler(ctx);
        };
    }
    // The toolkit's click handlers of a target: added under a key (the same
    // key twice keeps one registration), or replacing all of them.
    static void AddClip(ui::EventDispatcher& target, const ui::ListenerKey& key, ui::Callback handler);
    static void AddClip(ui::EventDispatcher& target, const ui::ListenerKey& key, std::function<void()> handler);
    static void AddClip2(ui::EventDispatcher& target, const ui::ListenerKey& key, ui::Callback handler);
    static void AddClip2(ui::EventDispatcher& target, const ui::ListenerKey& key, std::function<void()> handler);
    static void SetClip(ui::EventDispatcher& target, ui::Callback handler);
    static void SetClip(ui::EventDispatcher& target, std::function<void()> handler);
};

// How event commands and game screens play the project's audio: background
// and environment tracks on the media player, effects on the effect channel,
// each path composed from the project's audio folders and the mode.
class AudioExtend {
public:
    // Game mode: the package assets' path + root + path; editor: root + path.
    static std::string GetRightPath(const std::string& path, const std::string& root);
    static void PlayBGEx(MusicManager* mum, const std::string& path);
    static void PlayEnvEx(MusicManager* mum, const std::string& path);
    static void PlayEffEx(MusicManager* mum, const std::string& path);
    static void StopBgmEx(MusicManager* mun);
    static void StopEvnEx(MusicManager* mun);
    static void StopAllEx(MusicManager* mun);
};
