/*
 * Joins an engine component to the message channel: Request stores a handler and asks, and
 * OnMessage later hands the answer to that handler as a bool.
 */
#pragma once
// The permission bridge: one pending answer handler, called with every answer
// the permission plug-in sends.
#include <functional>
#include <string>
#include <vector>

#include "device/MessageChannel.h"
#include "engine/node.h"

class AndroidPermission : public eng::Component, public device::MessageReceiver {
public:
    // Serves both as the singleton's name and as the receiver name given to the plug-in, so the
    // two match.
    static constexpr const char* Name = "_PermissionRequest";
    static constexpr const char* READ_EXTERNAL_STORAGE = "android.permission.READ_EXTERNAL_STORAGE";
    static constexpr const char* WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr const char* CAMERA = "android.permission.CAMERA";

    static AndroidPermission* Inst();
    static void Request(const std::vector<std::string>& permissionlist, std::function<void(bool)> call);
    void Receive(const std::string& msg);

    // Empty until the first request, and an answer is then dropped.
    std::function<void(bool)> callback;

    void OnMessage(const std::string& method, const std::string& text) override;

protected:
    void Awake() override;
};
