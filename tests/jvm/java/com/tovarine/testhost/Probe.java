package com.tovarine.testhost;

/** Natives that the JVM tests define in the test program itself (through RegisterNatives). */
public final class Probe {
    private Probe() {}

    /** Hands value to the engine's main thread; returns at once. */
    public static native int deliver(int value);
}
