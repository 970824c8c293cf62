#pragma once
// An empty manager of the base library, kept for its place in the library; nothing asks for it.

#include "util/Singleton.h"

class QYUserActionManager : public Singleton<QYUserActionManager> {
protected:
    QYUserActionManager() {}
    ~QYUserActionManager() {}
};
