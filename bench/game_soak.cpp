// Ten minutes of scripted play, to see whether a running game holds its
// memory: two maps of the template's village with four enemies each that
// chase the hero, strike it and fall under its sword; the strike animation
// plays on the hero every two seconds; every twenty seconds the hero is
// moved to the other map, where the enemies stand again (rebuilt with the
// map). Frames are stepped at a fixed 1/30 s, headless on the software
// renderer, as fast as they run.
//
// The resident memory (/proc/self/statm) is read after the first simulated
// minute and at the end; the program fails (exit 1) when the end is more
// than 5 % above the first reading. Every minute a line gives the resident
// memory, the heap in use, the scene nodes, the HP panel's bars, the
// pop-up layer's objects (toasts, floating numbers) and what has happened
// so far.
//
//   bench_game_soak [--minutes N] [--shots DIR]
//     N simulated minutes (default 10, 2 to 600); with DIR, the frame at the
//     end of every minute is written there as minute-<n>.png.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "game_soak_world.h"

namespace {

constexpr int kFps = 30;
constexpr float kDt = 1.f / kFps;

// Resident set size in bytes, 0 when it cannot be read.
long long ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long long size = 0, resident = 0;
    const int n = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return n == 2 ? resident * sysconf(_SC_PAGESIZE) : 0;
}

long long HeapInUse() { return static_cast<long long>(mallinfo2().uordblks); }

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Scene nodes under `n`, itself included.
int Nodes(const eng::Node* n) {
    int c = 1;
    for (size_t i = 0; i < n->childCount(); ++i) c += Nodes(n->child(i));
    return c;
}

int SceneNodes() {
    const eng::Engine& e = eng::Engine::Get();
    int c = 0;
    for (size_t i = 0; i < e.rootCount(); ++i) c += Nodes(e.root(i));
    return c;
}

// UI objects in the HP panel (bars) and in the pop-up layer (toasts, floating numbers).
int PanelChildren() {
    const ui::Component* p = GameRunUICtrl::hppanel.get();
    return p ? p->numChildren() : 0;
}
int PopupChildren() {
    ui::Component* p = Framework2017::UIRoot::Instance()->PopupRoot();
    return p ? p->numChildren() : 0;
}

double Mb(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

struct Tally {
    int transfers = 0;
    int defeats = 0;
    int swings = 0;  // attack button presses
    int blows = 0;   // strikes the hero took
};

// The player: walks to the nearest standing enemy, faces it and keeps
// pressing the attack button; wanders when nobody is left or a wall is in
// the way; uses a herb from the second shortcut now and then; answers any
// pane that opens.
class Player {
public:
    explicit Player(GameRunUICtrl* screen) : screen_(screen) {}

    void Frame(int frame, Tally& t) {
        EventManager* mgr = GameRunUICtrl::eventmanager;
        PlayerController* hero = GameRunUICtrl::player.get();
        if (!mgr || !hero) return;
        if (!screen_->panes().empty()) {
            if (frame % 15 == 0) screen_->ClickDialog();
            return;
        }
        if (mgr->MapID() != map_) {
            if (map_ >= 0) ++t.transfers;
            map_ = mgr->MapID();
            dead_ = 0;
        }
        if (const ActorModel* a = SingleData::actor()) {
            if (a->hp < hp_) ++t.blows;
            hp_ = a->hp;
        }
        int dead = 0;
        for (const auto& e : mgr->enemylist)
            if (e && e->isDead) ++dead;
        if (dead > dead_) t.defeats += dead - dead_;
        dead_ = dead;

        float d = 0;
        const eng::Vec3 at = hero->position();
        EnemyController* foe = soak::NearestEnemy(*mgr, at, &d);
        if (foe && d < 0.5f) {
            // Both stepped into one free cell in the same frame (the occupancy
            // moves only halfway through a step): neither can reach the
            // other's front cell, so the hero steps aside.
            hero->StayMove(static_cast<int>(rng_() % 4));
        } else if (foe && d < 1.1f) {
            hero->StayMove(4 + soak::DirToward(at, foe->position()));  // face it
            if (frame % 10 == 0) {
                screen_->TriaClick();
                ++t.swings;
            }
        } else if (foe && rng_() % 4 != 0) {
            hero->StayMove(soak::DirToward(at, foe->position()));
        } else {
            hero->StayMove(static_cast<int>(rng_() % 4));
        }
        if (frame % 300 == 150) screen_->QuadClick();
    }

private:
    GameRunUICtrl* screen_;
    std::mt19937 rng_{20261227};
    int map_ = -1;
    int dead_ = 0;
    int hp_ = 0;
};

struct Options {
    int minutes = 10;
    std::string shots;
};

// False on an unknown or malformed argument.
bool ReadOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            o.shots = argv[++i];
        } else if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
            char* end = nullptr;
            errno = 0;
            const long v = std::strtol(argv[++i], &end, 10);
            if (errno || !end || *end || v < 2 || v > 600) return false;
            o.minutes = static_cast<int>(v);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ReadOptions(argc, argv, opt)) {
        std::fprintf(stderr, "usage: %s [--minutes N] [--shots DIR]   (N whole minutes, 2 to 600)\n", argv[0]);
        return 2;
    }
    const int minutes = opt.minutes;
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Paths::UseDefaults();
    IMG_Init(IMG_INIT_PNG);

    soak::WorldPlan plan;
    plan.enemyHp = 150;  // three blows of the copper sword
    plan.maps = {
        {{12 + 9 * 20, 14 + 12 * 20, 9 + 12 * 20, 13 + 6 * 20}, 20 * kFps},
        {{11 + 8 * 20, 7 + 13 * 20, 14 + 10 * 20, 10 + 13 * 20}, 20 * kFps},
    };
    const std::string project = soak::MakeProject(plan);
    GameRunUICtrl* screen = soak::StartGame(project);
    Player player(screen);
    Tally t;
    eng::Engine& e = eng::Engine::Get();

    const int frames = minutes * 60 * kFps;
    long long first = 0, last = 0;
    const auto t0 = std::chrono::steady_clock::now();
    std::printf("minute  resident_MB  heap_MB  nodes  bars  popups  transfers  defeats  swings  blows  gold  level  wall_s\n");
    for (int f = 1; f <= frames; ++f) {
        player.Frame(f, t);
        e.Step(kDt);
        if (f % (60 * kFps) == 0) {
            const long long rss = ResidentBytes();
            if (f == 60 * kFps) first = rss;
            last = rss;
            const ArchiveModel* save = SingleData::archve.get();
            const ActorModel* hero = SingleData::actor();
            std::printf("%6d  %11.1f  %7.1f  %5d  %4d  %6d  %9d  %7d  %6d  %5d  %4d  %5d  %6.1f\n", f / (60 * kFps),
                        Mb(rss), Mb(HeapInUse()), SceneNodes(), PanelChildren(), PopupChildren(), t.transfers, t.defeats, t.swings, t.blows, save ? save->gold : 0,
                        hero ? hero->level + 1 : 0, Seconds(t0));
            std::fflush(stdout);
            if (!opt.shots.empty()) {
                const std::string file = opt.shots + "/minute-" + std::to_string(f / (60 * kFps)) + ".png";
                if (!e.backend()->ReadFrame().SavePNG(file)) std::fprintf(stderr, "cannot write %s\n", file.c_str());
            }
        }
    }
    soak::Finish();
    const double growth = first > 0 ? (static_cast<double>(last) / static_cast<double>(first) - 1) * 100 : 0;
    std::printf("resident after minute 1: %.1f MB, at the end: %.1f MB (%+.2f %%)\n", Mb(first), Mb(last), growth);
    if (first <= 0) {
        std::fprintf(stderr, "cannot read /proc/self/statm\n");
        return 1;
    }
    if (t.transfers == 0 || t.defeats == 0 || t.blows == 0) {
        std::fprintf(stderr, "the play did not happen: %d transfers, %d defeats, %d blows taken\n", t.transfers,
                     t.defeats, t.blows);
        return 1;
    }
    if (growth > 5) {
        std::fprintf(stderr, "resident memory grew by %.2f %% (more than 5 %%)\n", growth);
        return 1;
    }
    return 0;
}
