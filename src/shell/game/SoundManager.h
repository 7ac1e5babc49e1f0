#pragma once
// Named sounds of a scene: one-shots, and looping sources kept by name on
// scene objects of the sound's name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/node.h"

namespace TavrinCurrency {

class SoundManager : public eng::Component {
public:
    struct SoundGroup {
        std::string soundName;
        std::shared_ptr<eng::AudioClip> audioClip;
    };

    explicit SoundManager(std::vector<SoundGroup> sounds = {}) : soundList(std::move(sounds)) {}

    static SoundManager* instance() { return instance_.get(); }

    // Once, on a short-lived source at the main camera.
    void PlaySound(const std::string& m_soundName);
    // A looping source of that name, started again from the beginning when
    // it already plays.
    void PlaySoundLoop(const std::string& m_soundName);
    void StopSound(const std::string& m_soundName);

    std::vector<SoundGroup> soundList;
    std::map<std::string, eng::Handle<eng::AudioSource>> sourceList;
    std::map<std::string, std::shared_ptr<eng::AudioClip>> clipList;

protected:
    void Awake() override;

private:
    std::shared_ptr<eng::AudioClip> Clip(const std::string& name);
    static inline eng::Handle<SoundManager> instance_;
};

}  // namespace TavrinCurrency
