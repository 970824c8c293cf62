// A small run of the engine stand-in: logs what it does and exits 0.
#include "engine/Log.h"

int main() {
    engine::log("engine demo: start");
    engine::log("engine demo: done");
    return 0;
}
