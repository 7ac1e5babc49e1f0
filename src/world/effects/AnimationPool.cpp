/*
 * Starts effect animations on reusable players: PlayAnimation takes an idle player or adds one,
 * binds the record, places it and plays it. Nobody hands a player back; it is free again once its
 * playing flag drops.
 */
#include "world/effects/AnimationPool.h"

#include <string>

#include "engine/engine.h"

AnimationPool* AnimationPool::Inst() {
    static eng::Handle<AnimationPool> inst;
    // The handle gives null once the pool is gone, and the search by name or a new pool follows.
    if (AnimationPool* p = inst.get()) return p;
    eng::Node* n = eng::Engine::Get().Find("animationpool");
    AnimationPool* p = n ? n->GetComponent<AnimationPool>() : nullptr;
    if (!p) {
        if (!n) n = eng::Node::Create("animationpool");
        n->SetSurvivesSceneLoads(true);
        p = n->AddComponent<AnimationPool>();
    }
    inst = eng::Handle<AnimationPool>(p);
    return p;
}

AnimationCtrl* AnimationPool::GetAnimation() {
    // A player handed out but not yet started still counts as idle.
    for (auto& h : anipool_)
        if (AnimationCtrl* a = h.get(); a && !a->playing()) return a;
    eng::Node* n = eng::Node::Create("ani_" + std::to_string(anipool_.size()));
    n->SetParent(node());
    AnimationCtrl* a = n->AddComponent<AnimationCtrl>();
    anipool_.push_back(eng::Handle<AnimationCtrl>(a));
    return a;
}

AnimationCtrl* AnimationPool::PlayAnimation(const AnimationModel* model, eng::Vec3 pos, int dir) {
    if (!model) return nullptr;
    AnimationCtrl* a = GetAnimation();
    a->SetDate(model);
    eng::Node* n = a->node();
    // The actors' depth rule, so a strike sits with the actor it hits.
    n->position = {pos.x, pos.y, pos.y * 0.1f - 0.9f};
    n->scale = {static_cast<float>(dir), 1, 1};
    a->Play();
    return a;
}
