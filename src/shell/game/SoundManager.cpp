/*
 * Plays clips looked up by name. Awake publishes the instance and builds clipList from soundList,
 * so the play calls depend on it having run. PlaySound makes a throwaway node for each call,
 * whereas PlaySoundLoop keeps one source per name in sourceList, which StopSound halts and a later
 * PlaySoundLoop starts again.
 */
#include "shell/game/SoundManager.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace TavrinCurrency {

void SoundManager::Awake() {
    instance_ = eng::Handle<SoundManager>(this);
    for (const auto& g : soundList) {
        // The first entry of a name wins; a later duplicate is logged and dropped.
        if (clipList.count(g.soundName)) {
            eng::Log::Error("two sounds named " + g.soundName);
            continue;
        }
        clipList[g.soundName] = g.audioClip;
    }
}

std::shared_ptr<eng::AudioClip> SoundManager::Clip(const std::string& name) {
    auto it = clipList.find(name);
    // A name registered with a null clip is treated like an unknown name, so callers need only one
    // null check.
    if (it == clipList.end() || !it->second) {
        eng::Log::Error(name + "声音不存在");
        return nullptr;
    }
    return it->second;
}

void SoundManager::PlaySound(const std::string& name) {
    auto clip = Clip(name);
    if (!clip) return;
    eng::Node* n = eng::Node::Create("One shot audio");
    if (eng::Camera* cam = eng::Camera::Main()) n->position = cam->position();
    auto* src = n->AddComponent<eng::AudioSource>();
    src->clip = clip;
    src->Play();
    // The object goes once its clip has played.
    eng::Handle<eng::AudioSource> h(src);
    // The routine belongs to the new node and polls once a frame. A source that is already gone
    // ends it without touching the node.
    eng::Engine::Get().routines().Start(n, [h] {
        eng::AudioSource* s = h.get();
        if (!s) return true;
        if (s->isPlaying()) return false;
        s->node()->Destroy();
        return true;
    });
}

void SoundManager::PlaySoundLoop(const std::string& name) {
    auto clip = Clip(name);
    if (!clip) return;
    auto it = sourceList.find(name);
    if (it != sourceList.end()) {
        // The entry can outlive its source, for instance when the node was destroyed. A dead
        // handle is erased and a new source is built below.
        if (eng::AudioSource* s = it->second.get()) {
            s->Play();
            return;
        }
        sourceList.erase(it);
    }
    eng::Node* n = eng::Engine::Get().Find(name);
    if (!n) n = eng::Node::Create(name);
    // A node found by name may already carry a source with other settings, so it is replaced
    // rather than reused.
    if (auto* old = n->GetComponent<eng::AudioSource>()) eng::Node::DestroyComponent(old);
    auto* src = n->AddComponent<eng::AudioSource>();
    src->loop = true;
    src->playOnAwake = false;
    src->SetPitch(1);
    src->clip = clip;
    sourceList[name] = eng::Handle<eng::AudioSource>(src);
    src->Play();
}

void SoundManager::StopSound(const std::string& name) {
    auto it = sourceList.find(name);
    if (it == sourceList.end()) return;
    eng::Log::Info("删除" + name);
    // The source is only stopped. It stays in sourceList, so the next PlaySoundLoop of this name
    // reuses it.
    if (eng::AudioSource* s = it->second.get()) s->Stop();
}

}  // namespace TavrinCurrency
