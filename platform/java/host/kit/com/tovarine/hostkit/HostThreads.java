package com.tovarine.hostkit;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.BrokenBarrierException;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.concurrent.atomic.AtomicLong;

/**
 * Runs the library's native callbacks on named Java threads, as the SDKs of a real host do. Each
 * name has one single-thread daemon executor whose thread carries the name; the name "new" runs
 * each callback on a fresh thread. A callback is "method args", the method a native of the bridge
 * class (or "pkg.Class.method" for another class), the args tokens: ints, doubles with ".",
 * "text" with \\u escapes, null.
 *
 * <p>No lock of this class is held while a native runs.
 */
public final class HostThreads {
    public static final String BRIDGE_CLASS = "com.tovarine.base.AndroidAdManager";

    private static final Object LOCK = new Object();
    private static final Map<String, ScheduledExecutorService> executors = new HashMap<>();
    private static final Map<Long, CompletableFuture<Integer>> tickets = new HashMap<>();
    private static final Map<Long, String> ticketNames = new HashMap<>();
    private static final AtomicLong nextTicket = new AtomicLong(1);
    private static int outstanding;

    private HostThreads() {}

    /** Runs "callback args" on thread; the ticket is for {@link #await}. */
    public static long post(String thread, String callback) {
        return postDelayed(thread, 0, callback);
    }

    public static long post(String thread, String callback, String args) {
        return postDelayed(thread, 0, callback + " " + (args == null ? "" : args));
    }

    public static long postDelayed(String thread, long delayMs, String callback) {
        Invocation call = Invocation.parse(callback);
        return submit(thread, delayMs, call, null);
    }

    /** Posts the same callback on several threads, all released at one barrier. */
    public static long[] postTogether(String[] threads, String callback, String args) {
        Invocation call = Invocation.parse(callback + " " + (args == null ? "" : args));
        CyclicBarrier barrier = new CyclicBarrier(threads.length);
        long[] out = new long[threads.length];
        for (int i = 0; i < threads.length; i++) out[i] = submit(threads[i], 0, call, barrier);
        return out;
    }

    /**
     * The callback's int result (a boolean native gives 1 or 0, a void one 0). Throws
     * AssertionError on a timeout or when the native returned with an exception pending.
     */
    public static int await(long ticket, long ms) {
        CompletableFuture<Integer> f;
        String name;
        synchronized (LOCK) {
            f = tickets.get(ticket);
            name = ticketNames.get(ticket);
        }
        if (f == null) throw new AssertionError("no callback with ticket " + ticket);
        try {
            int result = f.get(ms, TimeUnit.MILLISECONDS);
            forget(ticket);
            return result;
        } catch (TimeoutException e) {
            throw new AssertionError("callback " + name + " did not finish within " + ms + " ms");
        } catch (ExecutionException e) {
            forget(ticket);
            throw new AssertionError("callback " + name + " failed: " + e.getCause(), e.getCause());
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new AssertionError("interrupted while waiting for " + name);
        }
    }

    /** Waits until every posted callback has run; false on timeout. */
    public static boolean awaitIdle(long ms) {
        return Waits.until(LOCK, ms, () -> outstanding == 0);
    }

    /** Runs "callback args" on the calling thread and returns its result. */
    public static int invokeInline(String callback) {
        try {
            return Invocation.parse(callback).run();
        } catch (InvocationTargetException e) {
            throw new AssertionError("callback " + callback + " failed: " + e.getCause(), e.getCause());
        }
    }

    /** Stops every executor and waits for its thread to end. */
    public static void stop() {
        List<ScheduledExecutorService> all;
        synchronized (LOCK) {
            all = new ArrayList<>(executors.values());
            executors.clear();
        }
        for (ScheduledExecutorService e : all) {
            e.shutdownNow();
            try {
                e.awaitTermination(5, TimeUnit.SECONDS);
            } catch (InterruptedException ie) {
                Thread.currentThread().interrupt();
            }
        }
    }

    private static void forget(long ticket) {
        synchronized (LOCK) {
            tickets.remove(ticket);
            ticketNames.remove(ticket);
        }
    }

    private static long submit(String thread, long delayMs, Invocation call, CyclicBarrier barrier) {
        long ticket = nextTicket.getAndIncrement();
        CompletableFuture<Integer> future = new CompletableFuture<>();
        Runnable task = () -> {
            try {
                if (barrier != null) barrier.await(5, TimeUnit.SECONDS);
                future.complete(call.run());
            } catch (InvocationTargetException e) {
                future.completeExceptionally(e.getCause());
            } catch (RuntimeException | Error | InterruptedException | BrokenBarrierException | TimeoutException e) {
                future.completeExceptionally(e);
            } finally {
                synchronized (LOCK) {
                    outstanding--;
                    LOCK.notifyAll();
                }
            }
        };
        ScheduledExecutorService executor = null;
        synchronized (LOCK) {
            tickets.put(ticket, future);
            ticketNames.put(ticket, call.name + " on " + thread);
            outstanding++;
            if (!thread.equals("new")) executor = executorFor(thread);
        }
        if (executor != null) {
            executor.schedule(task, delayMs, TimeUnit.MILLISECONDS);
        } else {
            Thread t = new Thread(() -> {
                try {
                    if (delayMs > 0) Thread.sleep(delayMs);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
                task.run();
            }, "new-" + ticket);
            t.setDaemon(true);
            t.start();
        }
        return ticket;
    }

    // Caller holds LOCK.
    private static ScheduledExecutorService executorFor(String name) {
        return executors.computeIfAbsent(name, n -> Executors.newSingleThreadScheduledExecutor(r -> {
            Thread t = new Thread(r, n);
            t.setDaemon(true);
            return t;
        }));
    }

    // One native call with its arguments converted to the method's parameter types.
    private static final class Invocation {
        final String name;
        final Method method;
        final Object[] args;

        private Invocation(String name, Method method, Object[] args) {
            this.name = name;
            this.method = method;
            this.args = args;
        }

        static Invocation parse(String line) {
            List<String> tokens = Texts.tokens(line);
            if (tokens.isEmpty()) throw new IllegalArgumentException("empty callback");
            String name = tokens.get(0);
            String className = BRIDGE_CLASS;
            int dot = name.lastIndexOf('.');
            if (dot >= 0) {
                className = name.substring(0, dot);
                name = name.substring(dot + 1);
            }
            Method found = null;
            try {
                Class<?> c = Class.forName(className, true, HostThreads.class.getClassLoader());
                for (Method m : c.getDeclaredMethods())
                    if (m.getName().equals(name) && Modifier.isNative(m.getModifiers())
                            && Modifier.isStatic(m.getModifiers()))
                        found = m;
            } catch (ClassNotFoundException e) {
                throw new IllegalArgumentException("no class " + className);
            }
            if (found == null) throw new IllegalArgumentException("no native " + name + " in " + className);
            Class<?>[] types = found.getParameterTypes();
            if (types.length != tokens.size() - 1)
                throw new IllegalArgumentException(name + " takes " + types.length + " arguments: " + line);
            Object[] args = new Object[types.length];
            for (int i = 0; i < types.length; i++) args[i] = convert(types[i], tokens.get(i + 1), line);
            found.setAccessible(true);
            return new Invocation(name, found, args);
        }

        private static Object convert(Class<?> type, String token, String line) {
            try {
                if (type == int.class) return Integer.valueOf(token);
                if (type == long.class) return Long.valueOf(token);
                if (type == double.class) return Double.valueOf(token);
                if (type == float.class) return Float.valueOf(token);
                if (type == boolean.class) return Boolean.valueOf(token);
                if (type == String.class) return Texts.text(token);
            } catch (NumberFormatException e) {
                throw new IllegalArgumentException("bad argument " + token + " in: " + line);
            }
            throw new IllegalArgumentException("unsupported parameter type " + type + " in: " + line);
        }

        int run() throws InvocationTargetException {
            try {
                Object r = method.invoke(null, args);
                if (r instanceof Integer) return (Integer) r;
                if (r instanceof Boolean) return ((Boolean) r) ? 1 : 0;
                return 0;
            } catch (IllegalAccessException e) {
                throw new IllegalStateException(e);
            }
        }
    }
}
