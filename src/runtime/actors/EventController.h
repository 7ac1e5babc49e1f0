#pragma once
// A plain map event's actor: the base behaviour with nothing added.
#include "runtime/actors/EventBaseController.h"

class EventController : public EventBaseController {};
