/*
 * Plays the program's sounds through engine audio sources. A path goes through LoadAudioClip,
 * which takes the clip from the path cache, the built-in resources or a download and hands it to a
 * callback that plays it on a channel. One-shot clips go another way: PlayAudioClip gives a clip
 * name its own node and source, and Poll later removes the source near the clip's end and runs its
 * end action. The maps of clips, sources and end actions share the clip name as key, so two clips
 * of one name share all three. The click helpers share one timer, and the last group sends
 * background and environment tracks to the media player instead.
 */
#include "shell/media/MusicManager.h"

#include <cmath>
#include <exception>

#include "data/config.h"
#include "device/MediaPlayer.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "shell/media/DownloadManager.h"

eng::Handle<MusicManager> MusicManager::_instance;
double FButtonExtend::timer = 0;

namespace {
const char* kNoClip = " 声音片段为空！！！ ";
const char* kNoEnv = "环境音为空 为空 ！！！！ ";

// The clip name of a path: its last part without the extension.
std::string ClipNameOf(const std::string& path) {
    // For "a/b/click.ogg?x=1" the last part is "click.ogg?x=1", the query cut leaves "click.ogg"
    // and the extension cut leaves "click". The query goes first, so a dot inside it is not taken
    // for the extension. A leading dot is no extension: ".ogg" stays whole.
    size_t slash = path.find_last_of("/\\");
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t q = last.find('?');
    if (q != std::string::npos) last = last.substr(0, q);
    size_t dot = last.rfind('.');
    return dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
}
}  // namespace

// Builds the manager on first use, or again after it was destroyed. Nodes left under its name are
// destroyed first; that loop relies on a destroyed node no longer being found.
MusicManager* MusicManager::Inst() {
    if (MusicManager* m = _instance.get()) return m;
    while (eng::Node* old = eng::Engine::Get().Find(kObjectName)) old->Destroy();
    eng::Node* n = eng::Node::Create(kObjectName);
    n->SetSurvivesSceneLoads(true);
    // Awake records the instance; nothing here stores it.
    return n->AddComponent<MusicManager>();
}

void MusicManager::Awake() {
    _instance = this;
    // A listener is added only when the engine has none, so one placed by a scene is kept.
    if (!eng::Engine::Get().FindComponent<eng::AudioListener>()) m_audioListener = node()->AddComponent<eng::AudioListener>();
}

void MusicManager::OnDestroy() {
    // One-shot nodes are created without a parent, so they do not go with the manager's node and
    // are destroyed here by hand.
    for (auto& [name, n] : m_oneShotNodes)
        if (n) n->Destroy();
    m_oneShotNodes.clear();
}

// Looks in three places, cheapest first: the handle in the slot, a node of that name, then a new
// node under the manager. A handle whose source is gone reads as null, so the channel is rebuilt
// on the next call.
eng::AudioSource* MusicManager::CreateDefaultAudioSource(const std::string& name, eng::Handle<eng::AudioSource>& slot) {
    if (eng::AudioSource* s = slot.get()) return s;
    eng::Node* n = eng::Engine::Get().Find(name);
    if (!n) {
        n = eng::Node::Create(name);
        n->SetParent(node());
    }
    eng::AudioSource* s = n->GetComponent<eng::AudioSource>();
    // The defaults are set only on a source made here; one already on the node keeps its settings.
    if (!s) {
        s = n->AddComponent<eng::AudioSource>();
        s->playOnAwake = false;
        s->loop = false;
    }
    slot = s;
    return s;
}

eng::AudioSource* MusicManager::BackGroundAudioSource() { return CreateDefaultAudioSource("musicBackGround", m_BGMaudioSource); }
eng::AudioSource* MusicManager::EnvironmentAudioSource() {
    return CreateDefaultAudioSource("musicEnvironment", m_audioSourceEnvironment);
}
eng::AudioSource* MusicManager::EffectAudioSource() { return CreateDefaultAudioSource("musicEffect", m_effectSource); }

// ---- background

void MusicManager::PlayBackGround() { BackGroundAudioSource()->SetPitch(1); }
void MusicManager::PlayBackGround(const Clip& clip) { PlayBackGround(clip, true); }

void MusicManager::PlayBackGround(const Clip& clip, bool isLoop) {
    if (!clip) {
        eng::Log::Info(" IsPlayBackGroundSound  == false ??  Clip == null !!!!!!!");
        return;
    }
    // Makes the clip available to GetAudioClip by name. Poll walks it too, but with no one-shot
    // source under that name there is nothing to remove.
    AddClip(clip);
    eng::AudioSource* s = BackGroundAudioSource();
    s->clip = clip;
    s->loop = isLoop;
    s->Play();
}

void MusicManager::PauseBackGround() {
    eng::Log::Info("暂停背景音乐");
    BackGroundAudioSource()->SetPitch(0);
}

void MusicManager::StopBackGround() {
    eng::Log::Info("停止播放背景音乐");
    // Reads the handle directly, unlike the pause, so stopping a channel that was never used does
    // not create it.
    if (eng::AudioSource* s = m_BGMaudioSource.get()) s->Stop();
}

bool MusicManager::IsPlayingBackGround() {
    eng::AudioSource* s = m_BGMaudioSource.get();
    return s && s->isPlaying();
}

// ---- environment

void MusicManager::PlayEnvironment() { EnvironmentAudioSource()->SetPitch(1); }
void MusicManager::PlayEnvironment(const Clip& clip) { PlayEnvironment(clip, true); }

void MusicManager::PlayEnvironment(const Clip& clip, bool isLoop) {
    if (!clip) {
        eng::Log::Info(kNoEnv);
        return;
    }
    AddClip(clip);
    eng::AudioSource* s = EnvironmentAudioSource();
    s->clip = clip;
    s->loop = isLoop;
    s->Play();
}

void MusicManager::PauseEnvironment() {
    eng::AudioSource* s = EnvironmentAudioSource();
    // Without a clip there is nothing to hold, so the pitch stays as it is and only a log line is
    // written.
    if (s->clip)
        s->SetPitch(0);
    else
        eng::Log::Info(kNoEnv);
}

void MusicManager::StopEnvironment() {
    if (eng::AudioSource* s = m_audioSourceEnvironment.get()) s->Stop();
}

bool MusicManager::IsPauseEnvironment() {
    eng::AudioSource* s = m_audioSourceEnvironment.get();
    // Compares with a tolerance because pitch is a floating-point value: 0 after a pause counts as
    // paused, the normal 1 does not.
    return s && s->clip && std::fabs(s->pitch()) < 0.1f;
}

// Covers the two long-running channels only; the effect channel and one-shot clips play on.
void MusicManager::PauseAll() {
    PauseBackGround();
    PauseEnvironment();
}

void MusicManager::StopAll() {
    StopBackGround();
    StopEnvironment();
}

void MusicManager::ContinuePlay() {
    eng::Log::Info("继续播放 除音效之外的所有音乐");
    PlayBackGround();
    PlayEnvironment();
}

// ---- effects and one-shot clips

void MusicManager::PlayBtnClip(const Clip& clip) {
    if (clip) EffectAudioSource()->PlayOneShot(clip);
}

void MusicManager::PlayAudioClip(const Clip& clip) { PlayAudioClip(clip, nullptr); }

// Plays a clip on a source kept under the clip's name. Playing the same name again while its
// source lives reuses that source, so the clip does not overlap itself as it can on the effect
// channel.
void MusicManager::PlayAudioClip(const Clip& clip, Action callBack) {
    if (!clip) {
        eng::Log::Info(kNoClip);
        return;
    }
    const std::string& name = clip->name();
    m_soundAudioClips[name] = clip;
    eng::AudioSource* src = nullptr;
    if (auto it = m_audioSourcess.find(name); it != m_audioSourcess.end()) {
        src = it->second.get();
        // The source was destroyed elsewhere; its dead entry goes and a new source is made below.
        if (!src) m_audioSourcess.erase(it);
    }
    if (!src) {
        // Only objects this manager made for clips are reused: a clip named
        // like some other scene object must never take that object over.
        eng::Node* n = nullptr;
        if (auto it = m_oneShotNodes.find(name); it != m_oneShotNodes.end() && it->second && it->second->activeInHierarchy())
            n = it->second.get();
        if (!n) {
            n = eng::Node::Create(name);
            m_oneShotNodes[name] = n;
        }
        // A reused node may still carry a source that is no longer tracked; it is removed so that
        // the node ends up with the new one.
        if (eng::AudioSource* old = n->GetComponent<eng::AudioSource>()) eng::Node::DestroyComponent(old);
        src = n->AddComponent<eng::AudioSource>();
        src->loop = false;
        src->playOnAwake = false;
        src->SetPitch(1);
        m_audioSourcess[name] = src;
    }
    src->clip = clip;
    src->Play();
    if (callBack) AddCallBack(name, std::move(callBack));
}

// Forgets the clip, its source and its end action together. The action is dropped without being
// run.
void MusicManager::StopAudioClip(const Clip& clip) {
    if (!clip) return;
    const std::string& name = clip->name();
    m_soundAudioClips.erase(name);
    RemoveAudioSource(name);
    RemoveCallBack(name);
}

// Drops pending end actions without running them. The entries in m_oneShotNodes stay, but their
// handles go null with the nodes, and PlayAudioClip then makes new ones.
void MusicManager::StopAllAudioClip() {
    for (auto& [name, src] : m_audioSourcess)
        if (src) src->node()->Destroy();
    m_soundAudioClips.clear();
    m_audioSourcess.clear();
    m_audioSourcesCallBackOstrelActions.clear();
}

MusicManager::Clip MusicManager::AddClip(const std::string& key, const Clip& clip) {
    if (!clip) {
        eng::Log::Info(kNoClip);
        return nullptr;
    }
    m_soundAudioClips[key] = clip;
    return clip;
}

MusicManager::Clip MusicManager::AddClip(const Clip& clip) { return clip ? AddClip(clip->name(), clip) : nullptr; }

MusicManager::Clip MusicManager::GetAudioClip(const std::string& key) const {
    auto it = m_soundAudioClips.find(key);
    return it == m_soundAudioClips.end() ? nullptr : it->second;
}

void MusicManager::RemoveAudioClip(const std::string& key) { m_soundAudioClips.erase(key); }

eng::AudioSource* MusicManager::GetAudioSource(const std::string& name) {
    auto it = m_audioSourcess.find(name);
    return it == m_audioSourcess.end() ? nullptr : it->second.get();
}

// Destroys the whole node, not just the source. An unknown name is ignored, which Poll relies on
// when it lists clips that have no source.
void MusicManager::RemoveAudioSource(const std::string& name) {
    auto it = m_audioSourcess.find(name);
    if (it == m_audioSourcess.end()) return;
    if (eng::AudioSource* s = it->second.get()) s->node()->Destroy();
    m_audioSourcess.erase(it);
}

// One action per name: a second one replaces the first.
void MusicManager::AddCallBack(const std::string& name, Action action) {
    m_audioSourcesCallBackOstrelActions[name] = std::move(action);
}

void MusicManager::RemoveCallBack(const std::string& name) { m_audioSourcesCallBackOstrelActions.erase(name); }

MusicManager::Action MusicManager::GetCallBack(const std::string& name) const {
    auto it = m_audioSourcesCallBackOstrelActions.find(name);
    return it == m_audioSourcesCallBackOstrelActions.end() ? nullptr : it->second;
}

void MusicManager::Update() { Poll(); }

// Finds one-shot clips that are about to end, runs their end actions and then removes sources and
// actions. The clips themselves stay registered, so GetAudioClip still finds a clip that has
// played.
void MusicManager::Poll() {
    if (!m_soundAudioClips.empty()) {
        // End actions may play or stop clips: walk a copy.
        auto clips = m_soundAudioClips;
        for (auto& [name, clip] : clips) {
            eng::AudioSource* src = GetAudioSource(name);
            if (!src) {
                m_removeAudioSources.push_back(name);
                continue;
            }
            // Ends a clip slightly early: a 2 s clip at 1.85 s has 0.15 s left and goes on, at
            // 1.95 s it has 0.05 s left and is finished. A clip shorter than 0.1 s passes on its
            // first poll.
            if (clip->length() - src->time() < 0.1) {
                // GetCallBack returns a copy, so the action stays valid while it runs even if it
                // removes its own entry.
                Action action = GetCallBack(name);
                // Listed before the call, so an action that fails runs once.
                m_removeAudioSources.push_back(name);
                if (!action) continue;
                m_removeAudioSourcesCallBackOstrelActions.push_back(name);
                bool ok = true;
                try {
                    action();
                } catch (const std::exception& e) {
                    eng::Log::Error(std::string("audio end action: ") + e.what());
                    ok = false;
                } catch (...) {
                    eng::Log::Error("audio end action failed");
                    ok = false;
                }
                if (!ok) break;  // the rest waits for the next frame
            }
        }
    }
    // Reached after an early break as well, so the names listed up to then are handled in this
    // frame and both lists end empty.
    for (const std::string& name : m_removeAudioSourcesCallBackOstrelActions) RemoveCallBack(name);
    for (const std::string& name : m_removeAudioSources) RemoveAudioSource(name);
    m_removeAudioSourcesCallBackOstrelActions.clear();
    m_removeAudioSources.clear();
}

// ---- loading

void MusicManager::LoadAudioClip(const std::string& path, std::function<void(Clip)> callback) {
    // A hit in the cache or the resources runs the callback before this method returns; only a
    // download leaves it for the request's completion. Callers must cope with both.
    if (auto it = m_AudioClipPool.find(path); it != m_AudioClipPool.end()) {
        if (callback) callback(it->second);
        return;
    }
    if (Clip c = eng::Resources::LoadAudioClip(path)) {
        eng::Log::Info("load audio by resources");
        m_AudioClipPool[path] = c;
        if (callback) callback(c);
        return;
    }
    // The download can outlast the manager, so the lambda holds a handle and asks it again instead
    // of keeping a bare pointer.
    eng::Handle<MusicManager> self(this);
    DownloadManager::LoadFile(
        path,
        [self, path, callback](eng::WebRequest& r) {
            MusicManager* m = self.get();
            if (!m) return;  // the manager went while the clip was loading
            eng::Log::Info("load audio by www");
            Clip c = r.audioClip(ClipNameOf(path));
            if (!c) {
                eng::Log::Warning("cannot decode audio " + path);
                return;
            }
            if (callback) callback(c);
            // The callback may have destroyed the manager or loaded the same path itself, so the
            // handle is asked again and an entry already in the cache is kept.
            if (MusicManager* still = self.get(); still && !still->m_AudioClipPool.count(path))
                still->m_AudioClipPool[path] = c;
        },
        nullptr, nullptr, true);
}

void MusicManager::LoadPlayClip(const std::string& path) {
    eng::Handle<MusicManager> self(this);
    LoadAudioClip(path, [self](Clip c) {
        if (MusicManager* m = self.get()) m->PlayBtnClip(c);
    });
}

void MusicManager::LoadPlayBg(const std::string& path) {
    eng::Handle<MusicManager> self(this);
    // The one-argument overload is used, so a track loaded this way loops.
    LoadAudioClip(path, [self](Clip c) {
        if (MusicManager* m = self.get()) m->PlayBackGround(c);
    });
}

void MusicManager::LoadPlayEnviroment(const std::string& path) {
    eng::Handle<MusicManager> self(this);
    LoadAudioClip(path, [self](Clip c) {
        if (MusicManager* m = self.get()) m->PlayEnvironment(c);
    });
}

// Clips are shared pointers: one still held elsewhere lives on, and only the next load of its path
// has to fetch it again.
void MusicManager::ClearCache() { m_AudioClipPool.clear(); }

// Goes around Accept, so this sound neither waits for the click timer nor moves it.
void MusicManager::PlayButtonSound() { Inst()->LoadPlayClip(FButtonExtend::kClick0); }

// ---- FButtonExtend

bool FButtonExtend::Accept(const char* clickClip) {
    // A click at 10.0 sets the timer to 10.2. One at 10.1 is refused and does not extend the wait;
    // one at 10.3 passes and sets it to 10.5. Wrapped handlers share the timer, so of two fired at
    // the same moment only the first runs.
    double now = eng::Time::time();
    if (now < timer) return false;
    timer = now + 0.2;
    MusicManager::Inst()->LoadPlayClip(clickClip);
    return true;
}

std::function<void()> FButtonExtend::Wrap(std::function<void()> handler, const char* clickClip) {
    // The clip path is captured as a bare pointer and must outlive the handler, as the string
    // constants do. Accept comes first, so an accepted click sounds even when the handler is
    // empty.
    return [handler = std::move(handler), clickClip] {
        if (Accept(clickClip) && handler) handler();
    };
}

void FButtonExtend::AddClip(ui::EventDispatcher& target, const ui::ListenerKey& key, ui::Callback handler) {
    // The context type is given as a reference so that the handler works on the dispatcher's own
    // event context, not on a copy.
    target.AddListener(ui::Ev::Click, key, WrapWithContext<ui::EventContext&>(std::move(handler), kClick0));
}
void FButtonExtend::AddClip(ui::EventDispatcher& target, const ui::ListenerKey& key, std::function<void()> handler) {
    auto h = Wrap(std::move(handler), kClick0);
    target.AddListener(ui::Ev::Click, key, [h](ui::EventContext&) { h(); });
}
void FButtonExtend::AddClip2(ui::EventDispatcher& target, const ui::ListenerKey& key, ui::Callback handler) {
    target.AddListener(ui::Ev::Click, key, WrapWithContext<ui::EventContext&>(std::move(handler), kClick1));
}
void FButtonExtend::AddClip2(ui::EventDispatcher& target, const ui::ListenerKey& key, std::function<void()> handler) {
    auto h = Wrap(std::move(handler), kClick1);
    target.AddListener(ui::Ev::Click, key, [h](ui::EventContext&) { h(); });
}
void FButtonExtend::SetClip(ui::EventDispatcher& target, ui::Callback handler) {
    target.SetListener(ui::Ev::Click, WrapWithContext<ui::EventContext&>(std::move(handler), kClick0));
}
void FButtonExtend::SetClip(ui::EventDispatcher& target, std::function<void()> handler) {
    auto h = Wrap(std::move(handler), kClick0);
    target.SetListener(ui::Ev::Click, [h](ui::EventContext&) { h(); });
}

// ---- AudioExtend

std::string AudioExtend::GetRightPath(const std::string& path, const std::string& root) {
    // The parts are joined as they are: root "bgm/" and path "a.mp3" give "bgm/a.mp3". No
    // separator is added, so the root must bring its own.
    if (Config::isGame) return eng::Paths::AssetsRoot() + root + path;
    return root + path;
}

void AudioExtend::PlayBGEx(MusicManager*, const std::string& path) {
    MediaPlayer::PlayBGM(GetRightPath(path, Config::AudioBGMLibFolder()));
}

void AudioExtend::PlayEnvEx(MusicManager*, const std::string& path) {
    MediaPlayer::PlayEnv(GetRightPath(path, Config::AudioEnvLibFolder()));
}

void AudioExtend::PlayEffEx(MusicManager*, const std::string& path) {
    // Plays on the shared instance whatever manager is passed, and composes the path with Config's
    // method, not the one above.
    MusicManager::Inst()->LoadPlayClip(Config::GetRightPath(path, Config::AudioEffLibFolder()));
}

void AudioExtend::StopBgmEx(MusicManager* mun) {
    // A background track can sound on the manager's channel or on the media player, so both are
    // stopped. A null manager skips only the first.
    if (mun) mun->StopBackGround();
    MediaPlayer::StopBgm();
}

void AudioExtend::StopEvnEx(MusicManager* mun) {
    if (mun) mun->StopEnvironment();
    MediaPlayer::StopEnv();
}

void AudioExtend::StopAllEx(MusicManager* mun) {
    if (mun) mun->StopAll();
    MediaPlayer::StopBgm();
    MediaPlayer::StopEnv();
}
