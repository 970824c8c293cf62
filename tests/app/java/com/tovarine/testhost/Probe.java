package com.tovarine.testhost;

/** Natives that the JVM tests define in the test program itself (through RegisterNatives). */
public final class Probe {
    private Probe() {}

    /** Hands value to the engine's main thread and returns 0 at once; a negative value throws. */
    public static native int deliver(int value);

    /** Asks the engine to end its frame loop, as the host's game-exit callback does. */
    public static native int requestEnd();
}
