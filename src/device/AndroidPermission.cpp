/*
 * Passes a permission request to the plug-in and its answer back to one stored handler. Awake
 * registers the receiver name and method that lead the answer through OnMessage to Receive.
 */
#include "device/AndroidPermission.h"

#include "device/Plugins.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/singleton.h"

namespace {
eng::Handle<AndroidPermission> g_inst;
}

AndroidPermission* AndroidPermission::Inst() {
    if (!g_inst) g_inst = eng::Handle<AndroidPermission>(eng::FindOrCreateSingleton<AndroidPermission>(Name));
    return g_inst.get();
}

void AndroidPermission::Awake() {
    eng::Log::Info("awake");
    device::MessageChannel::Attach();
    device::Plugins::Permission().SetCallback(Name, "Receive");
}

void AndroidPermission::Request(const std::vector<std::string>& permissionlist, std::function<void(bool)> call) {
    AndroidPermission* inst = Inst();
    if (!inst) return;
    // Stored before the plug-in is asked, so an answer that comes at once finds its handler.
    inst->callback = std::move(call);
    device::Plugins::Permission().checkPermissionForOstrel(permissionlist);
}

void AndroidPermission::Receive(const std::string& msg) {
    if (!callback) return;
    auto cb = callback;  // the handler may replace itself
    // Only the exact text "true" yields true; any other text, empty included, yields false.
    cb(msg == "true");
}

void AndroidPermission::OnMessage(const std::string& method, const std::string& text) {
    if (method == "Receive") Receive(text);
}
