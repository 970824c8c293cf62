package com.tovarine.hostkit;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * Loads the native library from a class of the application's class loader, so that its natives
 * bind to the app's classes and its JNI_OnLoad runs, as when an Android app loads it.
 */
public final class NativeLoader {
    private NativeLoader() {}

    /** System.load of an absolute path; throws UnsatisfiedLinkError as System.load does. */
    public static void load(String path) {
        System.load(path);
    }

    /** The JNI short names ("Java_pkg_Class_method") of the class's native methods, sorted. */
    public static String[] jniNames(String className) throws ClassNotFoundException {
        Class<?> c = Class.forName(className, false, NativeLoader.class.getClassLoader());
        List<String> out = new ArrayList<>();
        for (Method m : c.getDeclaredMethods())
            if (Modifier.isNative(m.getModifiers()))
                out.add("Java_" + mangle(c.getName().replace('.', '/')) + "_" + mangle(m.getName()));
        Collections.sort(out);
        return out.toArray(new String[0]);
    }

    // The JNI name mangling: '/' to '_', '_' to "_1", ';' to "_2", '[' to "_3", others "_0xxxx".
    static String mangle(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '/') b.append('_');
            else if (c == '_') b.append("_1");
            else if (c == ';') b.append("_2");
            else if (c == '[') b.append("_3");
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) b.append(c);
            else b.append(String.format("_0%04x", (int) c));
        }
        return b.toString();
    }
}
