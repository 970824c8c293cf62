#pragma once
// Every action kind, for code that uses several.

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/ActionsComposite.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
