// The handlers of text, bubbles, choices, the "more" command (wait, call,
// animation, interrupt, number input, subject), transfers, audio, routes,
// system calls and the shop.
#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "runtime/actors/CameraBehaviour.h"
#include "runtime/interpreter/EventManager.h"

namespace {

// A missing parameter reads as 0, so handlers need no length checks of their own.
int At(const std::vector<int>& p, size_t i) { return i < p.size() ? p[i] : 0; }

// Ids above this belong to common events, which stand nowhere on the map.
constexpr int kLastMapEventId = 9999;

// The height in world units of what the actor shows: a fixed sprite, or a
// frame of its character sheet.
float SpriteHeight(const EventBaseController& a) {
    // The fixed image wins; the sheet's frame for the present direction is used when there is
    // none. An actor with neither has height 0.
    std::shared_ptr<eng::Sprite> s = a.Img();
    if (!s)
        if (const auto* anim = a.node()->GetComponent<CharAnimationController>()) s = anim->GetCurrentSprite(anim->CurrentDir());
    return s ? s->LocalBounds().h : 0.f;
}

}  // namespace

// The place picks the form: 0 or less is a bubble over an actor, 1 to 3 a text window, anything
// higher is logged and skipped.
void EventManager::Dialog(EventExecuteUpdate& t, const DialogModel& m) {
    if (!uictrl) return;
    if (m.place <= 0) {
        const int T = m.targetID < 0 ? t.eventid : m.targetID;
        eng::Vec3 point{0, 0, 0};
        // A common event has no actor, so its bubble goes to the origin without a warning; a map
        // id that is not found goes there too, but is logged.
        if (T <= kLastMapEventId) {
            if (const EventBaseController* a = GetActor(T)) {
                point = a->position();
                // The bubble sits at four fifths of the graphic's height: 1.6 units above the
                // position for a sprite 2 units high.
                if (a->HasGraphic()) point.y += 0.8f * SpriteHeight(*a);
            } else {
                eng::Log::Warning("bubble for actor " + std::to_string(T) + ", not on this map: shown at the origin");
            }
        }
        uictrl->ShowMini(point, m.content, {});
        return;
    }
    if (m.place > 3) {
        eng::Log::Warning("text window at place " + std::to_string(m.place) + " is skipped");
        return;
    }
    // Windows are numbered from 0 on the screen side, so places 1, 2 and 3 become 0, 1 and 2.
    uictrl->ShowDialog(m.place - 1, m.showBg == 1, m.content, {});
}

void EventManager::Option(EventExecuteUpdate& t, ExecuteFragment& F, const OptionModel& m) {
    if (!uictrl) return;
    const int L = m.layer;
    // The answer comes later: the thread may have ended by then (weak), and
    // the range is held so it is never handed out again for another branch.
    std::weak_ptr<EventExecuteUpdate> wt = t.weak_from_this();
    // F is only a reference, so its owning pointer is looked up in the queue by address. If it is
    // not there, held stays empty and the answer is ignored.
    Fragment held;
    for (const Fragment& f : t.executequeue)
        if (f.get() == &F) held = f;
    uictrl->ShowOption(m.optionlist, [wt, held, L](int k) {
        Thread th = wt.lock();
        const Fragment& f = held;
        // An interrupt can drop ranges from the queue while the choice is open. The answer counts
        // only if this range is still queued; otherwise it would revive a branch that was given
        // up.
        if (!th || !f || std::find(th->executequeue.begin(), th->executequeue.end(), f) == th->executequeue.end())
            return;
        th->curCommandList = f->commandlist;
        // A is where the search for branch k at this layer lands, and B is the next else or end
        // after it. The span from A to B is pushed as a range of its own.
        const int A = th->FindElse(f->index, f->end, L, k);
        const int B = th->FindElseOrEnd(A + 1, f->end, L);
        th->Push(A, B, f->commandlist);
        // Moves the choice's own range on to the end of the block, so that once the pushed branch
        // is done the thread does not run into the other branches.
        f->index = th->FindEnd(B, f->end, L);
        eng::Log::Info(std::to_string(k) + ":" + std::to_string(A) + ":" + std::to_string(B) + ":" +
                       std::to_string(f->index));
    });
}

void EventManager::More(EventExecuteUpdate& t, ExecuteFragment& F, const MoreModel& m) {
    (void)F;
    // Slot 0 is the operation; the meaning of a and b depends on it.
    const int op = At(m.parm, 0), a = At(m.parm, 1), b = At(m.parm, 2);
    switch (op) {
    case 0: {
        // n frames at the frame time of this step; only steps that run count.
        float left = static_cast<float>(a) * eng::Engine::Get().deltaTime();
        // The lambda is mutable because the time left lives inside it from step to step. 30 frames
        // at 1/30 s start as 1 s, and a count of 0 or less ends at the first check.
        t.StartWait([left]() mutable {
            left -= eng::Engine::Get().deltaTime();
            return left <= 0;
        });
        break;
    }
    case 1:
        // The pointer given to Push points at this event's command list but shares ownership of
        // the whole common event data, so the list stays valid while the range runs. An unknown id
        // pushes nothing.
        if (const CommonEvModel* ce = FindCommonEvent(a))
            t.Push(0, static_cast<int>(ce->commandList.size()), std::shared_ptr<const CommandVec>(comevdata, &ce->commandList));
        break;
    case 2: PlayAnimation(t, a < 0 ? t.eventid : a, b); break;
    case 3:
        while (t.executequeue.size() > 1) t.executequeue.pop_back();  // the row's own range is held by the step
        // The front range is kept and its index set to its end, so the thread has nothing left to
        // run.
        if (!t.executequeue.empty()) t.executequeue.front()->index = t.executequeue.front()->end;
        break;
    case 4:
        if (uictrl)
            uictrl->ShowInputText([this, a](int v) {
                // The variable is stored before the two checks, so that events depending on it are
                // judged by the new number.
                SetVariable(a, v);
                CheckEvent();
                CheckComEvent();
            });
        break;
    case 5:
        // Slot 2 tells how the new subject is given: 0 is the id itself, 1 a variable holding it,
        // and anything else goes back to the thread's oldid.
        if (b == 0)
            t.eventid = a;
        else if (b == 1) {
            // Variable 0 cannot name the subject.
            if (a > 0 && savedata && a < static_cast<int>(savedata->variables.size())) t.eventid = GetVariable(a);
        } else {
            t.eventid = t.oldid;
        }
        break;
    default: break;
    }
}

// Mode 0 takes the scene and the place from the command itself, mode 1 takes slots 2 to 4 as
// numbers of variables that hold them.
void EventManager::Jump(EventExecuteUpdate& t, const JumpModel& m) {
    eng::Log::Info("jump");
    const int mode = At(m.parm, 0), target = At(m.parm, 1);
    const int nvars = savedata ? static_cast<int>(savedata->variables.size()) : 0;
    // With no save the count is 0, so the fallback is returned and GetVariable is not called.
    auto varOr = [&](int i, int none) { return i >= 0 && i < nvars ? GetVariable(i) : none; };
    auto place = [&](int id, int x, int y) {
        // A negative y means that x alone gives the place, so a mode 1 command whose slot 4 names
        // no variable (Y = -1) uses the one-number form.
        if (y < 0)
            ChangeEventPos(id, x);
        else
            ChangeEventPos(id, x, y);
    };
    const int id = target == -1 ? t.eventid : target;
    if (mode == 0) {
        // The scene change hangs on the target as written: a subject given as -1 is moved on the
        // present map even when it is the hero.
        if (target == kHeroId) {
            // The scene is loaded first, so that the place is applied after the load and not
            // before it.
            LoadSceneByID(At(m.parm, 3));
            ChangeEventPos(kHeroId, At(m.parm, 2));
        } else {
            ChangeEventPos(id, At(m.parm, 2));
        }
    } else if (mode == 1) {
        const int X = varOr(At(m.parm, 2), -1);
        const int Y = varOr(At(m.parm, 4), -1);
        if (target == kHeroId) {
            LoadSceneByID(varOr(At(m.parm, 3), 0));
            place(kHeroId, X, Y);
        } else {
            place(id, X, Y);
        }
    }
}

// The loop field picks the channel: 0 music, 1 ambient sound, 2 a single effect. The save is
// updated even without a screen, and stopping stores an empty path.
void EventManager::Audio(const AudioModel& m) {
    const bool play = m.optiontype == 1;
    switch (m.loop) {
    case 0:
        if (savedata) savedata->Bgm = play ? m.path : std::string();
        if (uictrl) play ? uictrl->PlayBgm(m.path) : uictrl->StopBgm();
        break;
    case 1:
        if (savedata) savedata->Evn = play ? m.path : std::string();
        if (uictrl) play ? uictrl->PlayEnv(m.path) : uictrl->StopEnv();
        break;
    case 2:
        // Effects ignore the play or stop choice and leave no trace in the save.
        if (uictrl) uictrl->PlayEffect(m.path);
        break;
    default: break;
    }
}

void EventManager::MoveList(EventExecuteUpdate& t, const MoveModel& m) {
    const int T = m.targetID < 0 ? t.eventid : m.targetID;
    // A common event's own id has no actor to move, so it is passed over without a warning.
    if (T > kLastMapEventId) return;
    EventBaseController* a = GetActor(T);
    if (!a) {
        eng::Log::Warning("route for actor " + std::to_string(T) + ", not on this map: skipped");
        return;
    }
    a->InputMovement(m);
    // Only a wait of exactly 1 holds the thread; otherwise the route goes on beside the commands
    // that follow.
    if (m.wait != 1) return;
    // A handle: a transfer may destroy the actor while a common thread waits.
    eng::Handle<EventBaseController> h(a);
    t.StartWait([h] {
        const EventBaseController* x = h.get();
        // The wait also ends when the actor is gone or has no graphic, so neither case can hold
        // the thread for good.
        return !x || !x->HasGraphic() || !x->isRun();
    });
}

void EventManager::System(const SysEveModel& m) {
    if (!uictrl) return;
    switch (m.operate) {
    case 0: uictrl->OpenFinsh(); break;
    case 1: uictrl->OpenTitle(); break;
    case 2: uictrl->OpenMenu(); break;
    case 3: uictrl->OpenSeve(); break;
    case 4:
        // The flag is 1 for hidden and 0 for shown. Without a screen the method has already
        // returned, so the saved flags change only together with the display.
        if (savedata) savedata->inputhide = 1;
        uictrl->HideInput();
        break;
    case 5:
        if (savedata) savedata->inputhide = 0;
        uictrl->ShowInput();
        break;
    case 6:
        if (savedata) savedata->hphide = 1;
        uictrl->SetHideInfo();
        break;
    case 7:
        if (savedata) savedata->hphide = 0;
        uictrl->SetShowInfo();
        break;
    default: break;
    }
}

void EventManager::Shop(const ShopModel& m) {
    if (uictrl) uictrl->OpenShop(m);
}
