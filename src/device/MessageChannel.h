#pragma once
// The path by which the phone's plug-ins answer: a message (method name and
// one text) to a receiver object named by the bridge. Messages sent during a
// frame are delivered on the main thread at the start of the next frame, so an
// answer never arrives inside the call that asked for it. Send() is safe from
// any thread.
#include <mutex>
#include <string>
#include <vector>

#include "engine/node.h"

namespace device {

// A component that takes plug-in messages on its scene object.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void OnMessage(const std::string& method, const std::string& text) = 0;
};

class MessageChannel {
public:
    static void Send(const std::string& receiver, const std::string& method, const std::string& text);
    // Delivers what was queued before this call; messages sent while
    // delivering wait for the next frame. Called by the engine each frame.
    static void Deliver();
    static size_t pending();
    static void Clear();
    // Makes sure the engine delivers messages every frame; bridges call it
    // on the main thread when they are created.
    static void Attach();

    struct Message {
        std::string receiver, method, text;
    };
};

}  // namespace device
