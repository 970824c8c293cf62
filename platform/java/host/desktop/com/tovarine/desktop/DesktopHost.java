package com.tovarine.desktop;

import com.tovarine.engine.GameSurface;
import com.tovarine.hostkit.HostThreads;
import com.tovarine.hostkit.Jvm;
import com.tovarine.hostkit.NativeLoader;
import com.tovarine.hostkit.Script;
import java.io.File;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * Runs the game library headless, the way the app's Java part runs it on a phone: loads it,
 * configures it, creates the surface on a thread named "gl" and steps frames there at 60 per
 * second, applying a script of touches, back keys, background and foreground, callbacks from
 * SDK threads and pictures of the screen. Prints the Java-host calls and exits 1 if a native
 * thread is left behind.
 *
 * <pre>
 * DesktopHost --lib libgame.so --res resources/ --data run/ [--size 720x1280] [--lang zh]
 *             [--frames 600] [--realtime] [--script run.txt] [--answer KEY=VALUE]...
 *             [--missing Class.method,...] [--picture FILE] [--app NAME] [--exit]
 *             [--mark-frames] [--kill-at FRAME] [--kill-during FRAME]
 * </pre>
 *
 * <p>--picture writes the screen of the last frame stepped as a PNG (before the end of the game
 * that --exit asks for); a relative path is under the data directory. --app names the
 * application object the library makes and launches ("game"); without it, none is launched.
 * A download-and-open request installs a package only as PackageInstaller allows: signed by a
 * certificate named in -Dtovarine.install.trust and named after the app id.
 *
 * <p>For the durability test: --mark-frames prints "desktop: frame N" before each frame is
 * stepped; --kill-at kills the process with SIGKILL before that frame, the GL thread waiting
 * in the kill, and --kill-during sends the kill from another thread at that frame while the
 * frames go on, so that it lands wherever the game is (in the middle of a save too), as the
 * system would kill an app it needs the memory of.
 */
public final class DesktopHost {
    private static final long FRAME_NANOS = 16_666_667L;
    private static final int EXIT_FRAMES = 60;
    private static final int TAP_POINTER = 0;

    private String lib;
    private String res;
    private String data;
    private int width = 720;
    private int height = 1280;
    private String lang = "zh";
    private int frames = 600;
    private boolean realtime;
    private boolean exit;
    private String missing;
    private String picture;
    private String app;
    private boolean markFrames;
    private int killAt = -1;
    private int killDuring = -1;
    private final RunScript script = new RunScript();
    private final Set<String> hostThreads = new HashSet<>(Arrays.asList("gl", "download"));  // "download": the installer's

    private DesktopHost() {}

    public static void main(String[] args) {
        DesktopHost host = new DesktopHost();
        int status;
        try {
            host.parse(args);
            status = host.run();
        } catch (IllegalArgumentException e) {
            System.err.println("desktop: " + e.getMessage());
            status = 2;
        } catch (Throwable e) {
            System.err.println("desktop: failed: " + e);
            e.printStackTrace();
            status = 2;
        }
        // Never return from main: the launcher would wait for attached non-daemon threads.
        System.exit(status);
    }

    private void parse(String[] args) throws Exception {
        for (int i = 0; i < args.length; i++) {
            String a = args[i];
            switch (a) {
            case "--realtime": realtime = true; continue;
            case "--exit": exit = true; continue;
            case "--mark-frames": markFrames = true; continue;
            default: break;
            }
            if (i + 1 >= args.length) throw new IllegalArgumentException(a + " needs a value");
            String v = args[++i];
            switch (a) {
            case "--lib": lib = new File(v).getAbsolutePath(); break;
            case "--res": res = withSlash(new File(v).getAbsolutePath()); break;
            case "--data": data = withSlash(new File(v).getAbsolutePath()); break;
            case "--size": {
                String[] wh = v.split("x");
                if (wh.length != 2) throw new IllegalArgumentException("--size WxH");
                width = Integer.parseInt(wh[0]);
                height = Integer.parseInt(wh[1]);
                break;
            }
            case "--lang": lang = v; break;
            case "--frames": frames = Integer.parseInt(v); break;
            case "--script": {
                RunScript read = RunScript.read(Paths.get(v));
                script.events.addAll(read.events);
                script.answers.addAll(read.answers);
                script.reactions.addAll(read.reactions);
                script.sequence.addAll(read.sequence);
                break;
            }
            case "--answer": {
                int eq = v.indexOf('=');
                if (eq <= 0) throw new IllegalArgumentException("--answer KEY=VALUE");
                script.answers.add(new RunScript.Answer(v.substring(0, eq), v.substring(eq + 1)));
                break;
            }
            case "--missing": missing = v; break;
            case "--picture": picture = v; break;
            case "--app": app = v; break;
            case "--kill-at": killAt = Integer.parseInt(v); break;
            case "--kill-during": killDuring = Integer.parseInt(v); break;
            default: throw new IllegalArgumentException("unknown option " + a);
            }
        }
        if (lib == null || res == null || data == null) throw new IllegalArgumentException("--lib, --res and --data are needed");
        script.events.sort((x, y) -> Integer.compare(x.frame, y.frame));
        script.sequence.sort((x, y) -> Double.compare(x.seconds, y.seconds));  // stable: line order among equals
    }

    private int run() throws Exception {
        for (String dir : new String[] {"", "data/", "down/", "tmp/", "writable/"}) new File(data + dir).mkdirs();
        Script.reset();
        Script.setBaseDir(data);
        Script.answer("QYAndroidDevice.getScreenWidth()D", width + ".0");
        Script.answer("QYAndroidDevice.getScreenHeight()D", height + ".0");
        for (RunScript.Answer a : script.answers) Script.answer(a.key, a.value);
        for (RunScript.Reaction r : script.reactions) {
            Script.react(r.key, r.thread, r.delayMs, r.callback);
            hostThreads.add(r.thread);
        }
        if (missing != null) System.setProperty("tovarine.jni.missing", missing);
        if (app != null) System.setProperty("tovarine.app", app);

        Set<String> before = new HashSet<>(Arrays.asList(Jvm.liveThreads()));
        NativeLoader.load(lib);
        System.out.println("desktop: loaded " + lib);
        GameSurface.nativeConfigure(res, data + "writable/", lang);

        final Throwable[] failure = new Throwable[1];
        final int[] stepped = new int[1];
        Thread gl = new Thread(() -> {
            try {
                stepped[0] = renderLoop();
            } catch (Throwable t) {
                failure[0] = t;
            }
        }, "gl");
        gl.start();
        gl.join();
        if (failure[0] instanceof IllegalArgumentException) throw (IllegalArgumentException) failure[0];  // the script's fault
        if (failure[0] != null) throw new RuntimeException("gl thread failed", failure[0]);
        System.out.println("desktop: " + stepped[0] + " frames on gl");

        HostThreads.awaitIdle(5000);
        HostThreads.stop();
        String[] calls = Script.calls("");
        String[] threads = Script.threadsOf("");
        System.out.println("desktop: Java-host calls (" + calls.length + "):");
        for (int i = 0; i < calls.length; i++)
            System.out.println("  " + (i < threads.length ? "[" + threads[i] + "] " : "") + calls[i]);

        List<String> natives = nativeThreads(before);
        long deadline = System.currentTimeMillis() + 5000;
        while (!natives.isEmpty() && System.currentTimeMillis() < deadline) {
            Thread.sleep(20);
            natives = nativeThreads(before);
        }
        System.out.println("desktop: live native threads: " + (natives.isEmpty() ? "none" : String.join(", ", natives)));
        return natives.isEmpty() ? 0 : 1;
    }

    // The GL thread: surface, frames, the script's events and steps; with --exit the end of the game.
    private int renderLoop() throws InterruptedException {
        GameSurface.nativeSurfaceCreated(width, height);
        System.out.println("desktop: surface " + width + "x" + height + " on gl");
        long start = System.nanoTime();
        long shift = 0;  // time spent in the background
        int next = 0;
        int nextStep = 0;
        GameClock clock = new GameClock();
        int frame = 0;
        boolean running = true;
        for (; (frame < frames || nextStep < script.sequence.size()) && running; frame++) {
            if (markFrames) System.out.println("desktop: frame " + frame);
            if (frame == killAt) killNow(frame);
            if (frame == killDuring) {
                final int at = frame;
                Thread killer = new Thread(() -> {
                    try {
                        killNow(at);
                    } catch (InterruptedException e) {
                        Thread.currentThread().interrupt();
                    }
                }, "killer");
                killer.setDaemon(true);
                killer.start();
            }
            while (next < script.events.size() && script.events.get(next).frame <= frame) {
                shift += apply(script.events.get(next), clock);
                next++;
            }
            while (nextStep < script.sequence.size() && clock.reached(script.sequence.get(nextStep).seconds)) {
                shift += apply(script.sequence.get(nextStep), clock);
                nextStep++;
            }
            long time = frame * FRAME_NANOS + shift;
            if (realtime) {
                long wait = start + time - System.nanoTime();
                if (wait > 0) Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
                time = System.nanoTime() - start;
            }
            running = GameSurface.nativeStepFrame(time);
            clock.stepped(time);
        }
        if (!running) {
            System.out.println("desktop: the game ended at frame " + (frame - 1));
            return frame;
        }
        if (picture != null) writePicture(picture);
        if (exit) {
            hostThreads.add("sdk-1");
            try {
                HostThreads.await(HostThreads.post("sdk-1", "nativeGameExit"), 5000);
            } catch (AssertionError e) {
                if (!(e.getCause() instanceof UnsatisfiedLinkError)) throw e;
                System.out.println("desktop: the library has no nativeGameExit; the game was not asked to end");
                return frame;
            }
            for (int i = 0; i < EXIT_FRAMES; i++, frame++) {
                if (!GameSurface.nativeStepFrame(frame * FRAME_NANOS + shift)) {
                    System.out.println("desktop: the game ended at frame " + frame);
                    return frame + 1;
                }
            }
            System.out.println("desktop: the game did not end within " + EXIT_FRAMES + " frames");
        }
        return frame;
    }

    // SIGKILL for the whole process; the calling thread never comes back.
    private static void killNow(int frame) throws InterruptedException {
        System.out.println("desktop: killed at frame " + frame);
        System.out.flush();
        try {
            new ProcessBuilder("kill", "-KILL", Long.toString(ProcessHandle.current().pid())).inheritIO().start();
        } catch (java.io.IOException e) {
            throw new IllegalStateException("--kill-at: kill could not be started: " + e.getMessage());
        }
        for (;;) Thread.sleep(60_000);
    }

    // Applies one event on the GL thread; returns the time it kept the app in the background.
    private long apply(RunScript.Event e, GameClock clock) throws InterruptedException {
        switch (e.verb) {
        case "tap": {
            float[] at;
            try {
                at = GameSurface.nativeFindNode(RunScript.tapQuery(e), RunScript.tapIndex(e.args));
            } catch (IllegalArgumentException none) {  // no node, or several: the run fails
                throw new IllegalArgumentException("script: tap " + e.rest + ": " + none.getMessage());
            }
            if (at == null) throw new IllegalStateException("script: tap " + e.rest + ": the library found nothing");
            GameSurface.nativeTouchDown(TAP_POINTER, at[0], at[1]);
            GameSurface.nativeTouchUp(TAP_POINTER, at[0], at[1]);
            System.out.println("desktop: tap " + e.rest + " at " + at[0] + " " + at[1]);
            return 0;
        }
        case "down":
            GameSurface.nativeTouchDown(Integer.parseInt(e.args[0]), Float.parseFloat(e.args[1]), Float.parseFloat(e.args[2]));
            return 0;
        case "up":
            GameSurface.nativeTouchUp(Integer.parseInt(e.args[0]), Float.parseFloat(e.args[1]), Float.parseFloat(e.args[2]));
            return 0;
        case "move":
        case "cancel": {
            int n = e.args.length / 3;
            int[] ids = new int[n];
            float[] xs = new float[n];
            float[] ys = new float[n];
            for (int i = 0; i < n; i++) {
                ids[i] = Integer.parseInt(e.args[3 * i]);
                xs[i] = Float.parseFloat(e.args[3 * i + 1]);
                ys[i] = Float.parseFloat(e.args[3 * i + 2]);
            }
            if (e.verb.equals("move")) GameSurface.nativeTouchMove(ids, xs, ys);
            else GameSurface.nativeTouchCancel(ids, xs, ys);
            return 0;
        }
        case "back":
            System.out.println("desktop: back key " + (GameSurface.nativeBackPressed() ? "taken" : "not taken"));
            return 0;
        case "background": {
            long ms = Long.parseLong(e.args[0]);
            GameSurface.nativeEnterBackground();
            if (realtime) Thread.sleep(ms);
            GameSurface.nativeEnterForeground();
            clock.restarted();
            return ms * 1_000_000L;
        }
        case "picture":
            writePicture(e.args[0]);
            return 0;
        case "callback": {
            String thread = e.args[0];
            String callback = e.rest.substring(e.rest.indexOf(thread) + thread.length()).trim();
            hostThreads.add(thread);
            int result = HostThreads.await(HostThreads.post(thread, callback), 5000);
            System.out.println("desktop: " + callback + " on " + thread + " -> " + result);
            return 0;
        }
        default:
            throw new IllegalArgumentException("unknown event " + e.verb);
        }
    }

    // The screen as it stands, as a PNG; a relative path is under the data directory.
    private void writePicture(String name) {
        File file = new File(name);
        if (!file.isAbsolute()) file = new File(data, name);
        if (file.getParentFile() != null) file.getParentFile().mkdirs();
        boolean written = GameSurface.nativeWritePicture(file.getPath());
        System.out.println("desktop: picture " + file + (written ? " written" : " not written"));
    }

    /**
     * The game time the frames stepped so far gave the engine, counted as the library counts it:
     * the difference of frame times, and 1/60 s for the first frame after the surface or the
     * foreground.
     */
    private static final class GameClock {
        private static final double FIRST_FRAME_SECONDS = 1.0 / 60.0;
        private static final double EPSILON = 1e-9;
        private double seconds;
        private boolean haveTime;
        private long lastTime;
        private boolean stepped;

        void stepped(long frameTimeNanos) {
            stepped = true;
            long elapsed = frameTimeNanos - lastTime;
            seconds += haveTime && elapsed > 0 ? elapsed / 1e9 : FIRST_FRAME_SECONDS;
            haveTime = true;
            lastTime = frameTimeNanos;
        }

        void restarted() {
            haveTime = false;
        }

        // The script's sequence begins after the first frame, once the first scene has entered.
        boolean reached(double dueSeconds) {
            return stepped && seconds + EPSILON >= dueSeconds;
        }
    }

    // Threads that the library attached and that are still alive.
    private List<String> nativeThreads(Set<String> before) {
        List<String> out = new ArrayList<>();
        for (String name : Jvm.liveThreads())
            if (!before.contains(name) && !hostThreads.contains(name) && !name.startsWith("new-")) out.add(name);
        return out;
    }

    private static String withSlash(String dir) {
        return dir.endsWith("/") ? dir : dir + "/";
    }
}
