package com.tovarine.base;

/** The device class with none of its methods: every lookup of one fails in the real VM. */
public final class QYAndroidDevice {
    private QYAndroidDevice() {}
}
