#pragma once
// What the hero polls each frame to decide its next step. The game's input
// source (the on-screen joystick, and the keyboard on the desktop) answers it;
// tests answer it with a scripted direction.

// The four directions of the joystick, and none.
enum class InputType { NONE = 0, UP = 1, DOWN = 2, LEFT = 3, RIGHT = 4 };

class IDeviceInput {
public:
    virtual ~IDeviceInput() = default;
    virtual InputType dir() const = 0;
    // Buttons arrive as events; a polled source answers false.
    virtual bool fireDown() const { return false; }
    virtual bool menuDown() const { return false; }
    virtual bool triaDown() const { return false; }
    virtual bool quadDown() const { return false; }
};
