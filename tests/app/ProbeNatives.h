#pragma once
// The test probe's natives (com.tovarine.testhost.Probe), defined here and bound with
// RegisterNatives. deliver(value) records the calling thread and queues the value; a director
// tick hook hands the queue to the test's target, on the main thread, inside the frame loop.

#include <jni.h>

#include <string>
#include <vector>

namespace jvm {
namespace probe {

bool registerNatives(JNIEnv* env);  // once per process; false if the probe class is missing

struct Delivery {
    int value;
    bool onMainThread;
};

// Starts or stops handing the queue to the target at every tick; stop also empties it all.
void startDeliveringOnTicks();
void stopDelivering();
std::vector<Delivery> delivered();             // what reached the target, oldest first
std::vector<std::string> callbackThreads();    // the threads deliver() ran on
int queued();                                  // values waiting for the next tick

}  // namespace probe
}  // namespace jvm
