#pragma once
// The three calls a record list binding makes on a screen that shows one
// record at a time (its ClickItem, RefreshView and lastIndex), each through
// a handle, so a call after the screen is gone does nothing.
#include "engine/object.h"
#include "world/sections/ListOperate.h"

template <class Screen>
ListScreenCalls ShownRecordCalls(Screen* screen) {
    eng::Handle<Screen> self(screen);
    ListScreenCalls calls;
    calls.clickItem = [self] {
        if (Screen* s = self.get()) s->ClickItem();
    };
    calls.shown = [self] {
        Screen* s = self.get();
        return s ? s->lastIndex : -1;
    };
    calls.refreshView = [self] {
        if (Screen* s = self.get()) s->RefreshView();
    };
    return calls;
}
