#pragma once
// A reward task of the shop (rate the app, first purchase, watch a video, an offer wall). The
// shop manager keeps the task list; the task records' contents come with the tasks and offer
// walls, which are not part of this build yet.

#include "engine/RefCounted.h"

class ShopTaskInfo : public engine::RefCounted {};
