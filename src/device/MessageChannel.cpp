/*
 * Queues messages under a mutex from any thread and hands them to scene components from an engine
 * hook in the input phase. Attach must have run for the hook to exist.
 */
#include "device/MessageChannel.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace device {
namespace {
std::mutex g_mutex;
std::vector<MessageChannel::Message>* g_queue = nullptr;
bool g_hooked = false;
}  // namespace

void MessageChannel::Attach() {
    // One hook is enough for all bridges; a second would deliver twice per frame. An engine reset
    // clears the flag so that the next Attach hooks again.
    if (g_hooked) return;
    g_hooked = true;
    eng::Engine::Get().AddHook(eng::Phase::Input, [] { Deliver(); }, -100);
    eng::Engine::AddResetHandler([] {
        g_hooked = false;  // Reset dropped every hook
        Clear();
    });
}

void MessageChannel::Send(const std::string& receiver, const std::string& method, const std::string& text) {
    std::lock_guard lock(g_mutex);
    if (!g_queue) g_queue = new std::vector<Message>();
    g_queue->push_back({receiver, method, text});
}

void MessageChannel::Deliver() {
    std::vector<Message> batch;
    {
        std::lock_guard lock(g_mutex);
        if (!g_queue || g_queue->empty()) return;
        // Swapping empties the queue and releases the lock before receivers run, so OnMessage can
        // call Send without deadlock.
        batch.swap(*g_queue);
    }
    for (auto& m : batch) {
        eng::Node* n = eng::Engine::Get().Find(m.receiver);
        MessageReceiver* r = nullptr;
        if (n)
            for (size_t i = 0; i < n->componentCount() && !r; ++i)
                if (n->component(i)->IsAlive()) r = dynamic_cast<MessageReceiver*>(n->component(i));
        if (!r) {
            eng::Log::Warning("no receiver for message " + m.method + " to " + m.receiver);
            continue;
        }
        eng::SafeCall("plug-in message", [&] { r->OnMessage(m.method, m.text); });
    }
}

size_t MessageChannel::pending() {
    std::lock_guard lock(g_mutex);
    return g_queue ? g_queue->size() : 0;
}

void MessageChannel::Clear() {
    std::lock_guard lock(g_mutex);
    if (g_queue) g_queue->clear();
}

}  // namespace device
