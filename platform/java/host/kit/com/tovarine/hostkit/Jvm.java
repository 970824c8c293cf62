package com.tovarine.hostkit;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Facts about the running VM for tests and the desktop host. */
public final class Jvm {
    private Jvm() {}

    /** The names of all live threads, sorted. */
    public static String[] liveThreads() {
        List<String> out = new ArrayList<>();
        for (Thread t : Thread.getAllStackTraces().keySet()) out.add(t.getName());
        Collections.sort(out);
        return out.toArray(new String[0]);
    }

    /** The text's bytes as Java's own UTF-8 encoder gives them. */
    public static byte[] utf8Of(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    /** The text Java's own UTF-8 decoder makes of the bytes. */
    public static String fromUtf8(byte[] bytes) {
        return new String(bytes, StandardCharsets.UTF_8);
    }

    /** The keys ("Simple.name(sig)") of the class's public static methods that are not native. */
    public static String[] staticMethodKeys(String className) throws ClassNotFoundException {
        return keys(className, false);
    }

    /** The keys of the class's native methods. */
    public static String[] nativeMethodKeys(String className) throws ClassNotFoundException {
        return keys(className, true);
    }

    private static String[] keys(String className, boolean natives) throws ClassNotFoundException {
        Class<?> c = Class.forName(className, false, Jvm.class.getClassLoader());
        List<String> out = new ArrayList<>();
        for (Method m : c.getDeclaredMethods()) {
            int mod = m.getModifiers();
            boolean wanted = natives ? Modifier.isNative(mod) : Modifier.isPublic(mod) && Modifier.isStatic(mod) && !Modifier.isNative(mod);
            if (wanted) out.add(c.getSimpleName() + "." + m.getName() + descriptor(m));
        }
        Collections.sort(out);
        return out.toArray(new String[0]);
    }

    /** The JNI signature of a method, "(ILjava/lang/String;)V". */
    public static String descriptor(Method m) {
        StringBuilder b = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) b.append(descriptor(p));
        return b.append(')').append(descriptor(m.getReturnType())).toString();
    }

    private static String descriptor(Class<?> c) {
        if (c.isArray()) return c.getName().replace('.', '/');
        if (c == void.class) return "V";
        if (c == int.class) return "I";
        if (c == long.class) return "J";
        if (c == double.class) return "D";
        if (c == float.class) return "F";
        if (c == boolean.class) return "Z";
        if (c == byte.class) return "B";
        if (c == char.class) return "C";
        if (c == short.class) return "S";
        return "L" + c.getName().replace('.', '/') + ";";
    }
}
