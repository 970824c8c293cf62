package com.tovarine.hostkit;

import java.io.File;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * The scripted answers of the Java-host stand-in and its call log. Each static method of the
 * stand-in classes is one call of {@code callString}, {@code callInt}... with its key (class
 * name, method name and JNI signature, e.g. {@code "QYAndroidDevice.getAppid()Ljava/lang/String;"}).
 * A call is logged, answered (a scripted answer or the key's default), its result recorded, and
 * the reactions on its key posted.
 *
 * <p>Answers are ASCII texts parsed by the method's return type: a plain value ({@code \\uXXXX}
 * gives any UTF-16 unit, "@@" a leading "@"), {@code @null}, {@code @throw[:class]},
 * {@code @block:NAME} (waits for {@link #release} at most 5 s), {@code @reenter:CALLBACK ARGS}
 * (runs a native callback on the calling thread first) or {@code @default}.
 *
 * <p>Thread-safe. The locked sections touch only this class's own state and never call a native.
 */
public final class Script {
    /** A key's default answer, as answer text, computed from the call's arguments. */
    public interface Default {
        String value(Object[] args);
    }

    private static final long BLOCK_LIMIT_MS = 5000;

    private static final class Record {
        final long sequence;
        final String thread;
        final String key;
        final String args;
        String result;  // null while the call runs

        Record(long sequence, String thread, String key, String args) {
            this.sequence = sequence;
            this.thread = thread;
            this.key = key;
            this.args = args;
        }

        String text() {
            return key + " " + args + " -> " + (result == null ? "..." : result);
        }
    }

    private static final class Reaction {
        final String keyPrefix;
        final String thread;
        final long delayMs;
        final String callback;

        Reaction(String keyPrefix, String thread, long delayMs, String callback) {
            this.keyPrefix = keyPrefix;
            this.thread = thread;
            this.delayMs = delayMs;
            this.callback = callback;
        }
    }

    private static final Object LOCK = new Object();
    private static final Map<String, Default> defaults = new HashMap<>();
    private static final Map<String, String[]> answers = new HashMap<>();
    private static final Map<String, Integer> answerIndex = new HashMap<>();
    private static final List<Record> records = new ArrayList<>();
    private static final List<Reaction> reactions = new ArrayList<>();
    private static final Map<String, CountDownLatch> latches = new HashMap<>();
    private static long sequence;
    private static int nextAdId = 1;
    private static String baseDir = initialBaseDir();

    private Script() {}

    // Set-up

    /** The key's default answer (a fixed text). Kept across {@link #reset}. */
    public static void define(String key, String value) {
        define(key, args -> value);
    }

    /** The key's default answer, computed at each call. Kept across {@link #reset}. */
    public static void define(String key, Default value) {
        synchronized (LOCK) {
            defaults.put(key, value);
        }
    }

    /** Every later call of key answers value. */
    public static void answer(String key, String value) {
        answerSeq(key, new String[] {value});
    }

    /** Each later call of key takes the next value; the last one repeats. */
    public static void answerSeq(String key, String[] values) {
        if (values == null || values.length == 0) throw new IllegalArgumentException("no answers for " + key);
        char kind = kindOf(key);
        for (String v : values) checkAnswer(key, kind, v);
        synchronized (LOCK) {
            answers.put(key, values.clone());
            answerIndex.put(key, 0);
        }
    }

    /** After every call whose key starts with keyPrefix, posts "callback args" on thread. */
    public static void react(String keyPrefix, String thread, long delayMs, String callback) {
        synchronized (LOCK) {
            reactions.add(new Reaction(keyPrefix, thread, delayMs, callback));
        }
    }

    /** Lets the calls blocked on NAME go on (also one that blocks on it later). */
    public static void release(String name) {
        latch(name).countDown();
    }

    /** The per-run directory of the directory answers; kept as an absolute path ending in "/". */
    public static void setBaseDir(String path) {
        String dir = new File(path).getAbsolutePath();
        if (!dir.endsWith("/")) dir += "/";
        synchronized (LOCK) {
            baseDir = dir;
        }
    }

    public static String baseDir() {
        synchronized (LOCK) {
            return baseDir;
        }
    }

    /** The next ad id of the one counter that the ad-opening defaults share. */
    public static int nextAdId() {
        synchronized (LOCK) {
            return nextAdId++;
        }
    }

    /** Every default back, no answers or reactions, an empty log, latches released, ad ids from 1. */
    public static void reset() {
        List<CountDownLatch> open;
        synchronized (LOCK) {
            answers.clear();
            answerIndex.clear();
            records.clear();
            reactions.clear();
            open = new ArrayList<>(latches.values());
            latches.clear();
            nextAdId = 1;
            sequence = 0;
            LOCK.notifyAll();
        }
        for (CountDownLatch l : open) l.countDown();
    }

    // The stand-in's calls

    public static String callString(String key, Object... args) {
        return (String) call(key, args);
    }

    public static int callInt(String key, Object... args) {
        return (Integer) call(key, args);
    }

    public static double callDouble(String key, Object... args) {
        return (Double) call(key, args);
    }

    public static boolean callBoolean(String key, Object... args) {
        return (Boolean) call(key, args);
    }

    public static void callVoid(String key, Object... args) {
        call(key, args);
    }

    // The call log

    /** The calls whose key starts with prefix, oldest first, as "KEY ARGS -> RESULT". */
    public static String[] calls(String prefix) {
        List<String> out = new ArrayList<>();
        synchronized (LOCK) {
            for (Record r : records)
                if (r.key.startsWith(prefix)) out.add(r.text());
        }
        return out.toArray(new String[0]);
    }

    /** The thread names of those calls, in the same order. */
    public static String[] threadsOf(String prefix) {
        List<String> out = new ArrayList<>();
        synchronized (LOCK) {
            for (Record r : records)
                if (r.key.startsWith(prefix)) out.add(r.thread);
        }
        return out.toArray(new String[0]);
    }

    /** Finished calls whose key starts with prefix. */
    public static int count(String prefix) {
        synchronized (LOCK) {
            return countLocked(prefix, true);
        }
    }

    /** Waits until at least n such calls have finished; false on timeout. */
    public static boolean awaitCount(String prefix, int n, long ms) {
        return awaitCalls(prefix, n, ms, true);
    }

    /** Waits until at least n such calls have begun (blocked ones too); false on timeout. */
    public static boolean awaitStarted(String prefix, int n, long ms) {
        return awaitCalls(prefix, n, ms, false);
    }

    public static void clearLog() {
        synchronized (LOCK) {
            records.clear();
        }
    }

    // Inside

    private static String initialBaseDir() {
        String dir = System.getProperty("tovarine.host.base");
        if (dir == null || dir.isEmpty()) dir = System.getProperty("java.io.tmpdir") + "/tovarine-host/";
        dir = new File(dir).getAbsolutePath();
        return dir.endsWith("/") ? dir : dir + "/";
    }

    private static int countLocked(String prefix, boolean finishedOnly) {
        int n = 0;
        for (Record r : records)
            if (r.key.startsWith(prefix) && (!finishedOnly || r.result != null)) n++;
        return n;
    }

    private static boolean awaitCalls(String prefix, int n, long ms, boolean finishedOnly) {
        return Waits.until(LOCK, ms, () -> countLocked(prefix, finishedOnly) >= n);
    }

    private static CountDownLatch latch(String name) {
        synchronized (LOCK) {
            return latches.computeIfAbsent(name, k -> new CountDownLatch(1));
        }
    }

    // The return type of a key: the character after the ')' of its signature.
    private static char kindOf(String key) {
        int close = key.lastIndexOf(')');
        if (close < 0 || close + 1 >= key.length()) throw new IllegalArgumentException("not a key: " + key);
        char c = key.charAt(close + 1);
        return c == 'L' ? 'S' : c;
    }

    private static void checkAnswer(String key, char kind, String value) {
        if (value == null) throw new IllegalArgumentException("null answer for " + key);
        for (int i = 0; i < value.length(); i++)
            if (value.charAt(i) > 0x7e) throw new IllegalArgumentException("answers are ASCII: " + key);
        if (value.startsWith("@") && !value.startsWith("@@")) {
            if (value.equals("@null") || value.equals("@default") || value.startsWith("@throw")
                    || value.startsWith("@block:") || value.startsWith("@reenter:"))
                return;
            throw new IllegalArgumentException("unknown answer " + value + " for " + key);
        }
        parse(key, kind, plain(value));
    }

    private static String plain(String value) {
        return Texts.unescape(value.startsWith("@@") ? value.substring(1) : value);
    }

    private static Object parse(String key, char kind, String text) {
        try {
            switch (kind) {
            case 'S': return text;
            case 'I': return Integer.valueOf(text.trim());
            case 'D': return Double.valueOf(text.trim());
            case 'Z':
                if (text.equals("true") || text.equals("1")) return Boolean.TRUE;
                if (text.equals("false") || text.equals("0")) return Boolean.FALSE;
                throw new IllegalArgumentException("not a boolean: " + text);
            case 'V': return null;
            default: throw new IllegalArgumentException("unsupported return type of " + key);
            }
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("answer " + text + " does not fit " + key, e);
        }
    }

    private static Object neutral(char kind) {
        switch (kind) {
        case 'I': return 0;
        case 'D': return 0.0;
        case 'Z': return Boolean.FALSE;
        case 'V': return null;
        default: return "";
        }
    }

    private static Object defaultOf(String key, char kind, Object[] args) {
        Default d;
        synchronized (LOCK) {
            d = defaults.get(key);
        }
        return d == null ? neutral(kind) : parse(key, kind, d.value(args));
    }

    private static Object call(String key, Object[] args) {
        char kind = kindOf(key);
        Record record;
        String scripted;
        synchronized (LOCK) {
            record = new Record(++sequence, Thread.currentThread().getName(), key, Texts.args(args));
            records.add(record);
            String[] seq = answers.get(key);
            if (seq == null) {
                scripted = "@default";
            } else {
                int i = answerIndex.get(key);
                scripted = seq[Math.min(i, seq.length - 1)];
                answerIndex.put(key, i + 1);
            }
            LOCK.notifyAll();
        }
        Object result;
        if (scripted.startsWith("@throw")) {
            Throwable t = scriptedThrowable(key, scripted);
            finish(record, "throw " + t.getClass().getName());
            Script.<RuntimeException>sneakyThrow(t);
            return null;
        } else if (scripted.equals("@null")) {
            result = kind == 'S' ? null : neutral(kind);
        } else if (scripted.startsWith("@block:")) {
            String name = scripted.substring("@block:".length());
            try {
                if (!latch(name).await(BLOCK_LIMIT_MS, TimeUnit.MILLISECONDS))
                    System.err.println("hostkit: " + key + " blocked on " + name + " timed out");
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
            result = defaultOf(key, kind, args);
        } else if (scripted.startsWith("@reenter:")) {
            try {
                HostThreads.invokeInline(scripted.substring("@reenter:".length()));
            } catch (RuntimeException | AssertionError e) {
                System.err.println("hostkit: re-entry of " + key + " failed: " + e);
            }
            result = defaultOf(key, kind, args);
        } else if (scripted.equals("@default")) {
            result = defaultOf(key, kind, args);
        } else {
            result = parse(key, kind, plain(scripted));
        }
        finish(record, kind == 'V' ? "void" : Texts.value(result));
        postReactions(key);
        return result;
    }

    private static void finish(Record record, String result) {
        synchronized (LOCK) {
            record.result = result;
            LOCK.notifyAll();
        }
    }

    private static void postReactions(String key) {
        List<Reaction> due = new ArrayList<>();
        synchronized (LOCK) {
            for (Reaction r : reactions)
                if (key.startsWith(r.keyPrefix)) due.add(r);
        }
        for (Reaction r : due) HostThreads.postDelayed(r.thread, r.delayMs, r.callback);
    }

    private static Throwable scriptedThrowable(String key, String scripted) {
        String message = "scripted throw in " + key;
        int colon = scripted.indexOf(':');
        if (colon < 0) return new IllegalStateException(message);
        String className = scripted.substring(colon + 1);
        try {
            Class<?> c = Class.forName(className);
            return (Throwable) c.getConstructor(String.class).newInstance(message);
        } catch (ReflectiveOperationException | ClassCastException e) {
            return new IllegalStateException(message + " (no throwable " + className + ")");
        }
    }

    @SuppressWarnings("unchecked")
    private static <T extends Throwable> void sneakyThrow(Throwable t) throws T {
        throw (T) t;
    }
}
