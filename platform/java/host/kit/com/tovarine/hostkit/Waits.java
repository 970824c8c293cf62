package com.tovarine.hostkit;

import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;

/** Waiting on a monitor until a condition holds, with a time limit. */
final class Waits {
    private Waits() {}

    /**
     * Waits on lock (its holders call notifyAll when they change what done reads) until done is
     * true; false on timeout or interrupt. done is read with lock held.
     */
    static boolean until(Object lock, long ms, BooleanSupplier done) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(ms);
        synchronized (lock) {
            while (!done.getAsBoolean()) {
                long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
                if (left <= 0) return false;
                try {
                    lock.wait(left);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    return false;
                }
            }
            return true;
        }
    }
}
