package com.tovarine.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * A desktop run's script, one command a line ('#' at the start of a line or after a blank starts
 * a comment, except "#" followed by a digit, a tag):
 * <pre>
 * at 120 down 0 360 900          one pointer begins (pixels from the top left)
 * at 121 move 0 365 905 [1 x y]  pointers move
 * at 125 up 0 360 900            one pointer ends
 * at 126 cancel 0 360 900        pointers are cancelled
 * at 300 back                    the back key
 * at 400 background 2000         no frames for 2000 ms, then the foreground
 * at 500 callback sdk-1 nativeGainCoin 0 30
 * at 550 picture menu.png       the screen as a PNG (a relative path is under the data directory)
 * at 600 tap 开始                the visible, touchable node showing the text "开始" is tapped at its centre
 * at 610 tap #29801              the same for the node with tag 29801
 * at 620 tap @2 百                the second of the nodes showing "百", in the order of the scene graph
 * answer KEY VALUE
 * react KEY THREAD MS CALLBACK ARGS
 * </pre>
 * Without "at", an event line is one step of the script's sequence, which starts after the first
 * frame (the first scene has entered) and runs in line order; "wait SECONDS" lets SECONDS of game
 * time (the frame times the host steps) pass before the next step:
 * <pre>
 * wait 1.5
 * tap 开始
 * wait 0.5
 * picture after-start.png
 * </pre>
 * The run goes on beyond --frames until every step of the sequence has been taken.
 * Every number is checked as the script is read, so that a bad line stops the run before the
 * launch with its file and line: frames, pointer ids and delays are whole numbers from 0,
 * coordinates and waits plain decimals from 0, and a delay, a wait or a time in the background at
 * most a day.
 */
final class RunScript {
    /** The longest delay or time in the background of one line, and of a whole script. */
    static final long MAX_LINE_MS = 24L * 60 * 60 * 1000;
    static final long MAX_SCRIPT_BACKGROUND_MS = 30 * MAX_LINE_MS;
    /** No screen is wider or taller. */
    static final float MAX_PIXEL = 100_000f;

    /** A timed event, applied before the frame it is due at. */
    static final class Event {
        final int frame;
        final String verb;
        final String[] args;  // the words after the verb
        final String rest;    // the text after the verb (callbacks keep their quoting)
        double seconds;       // a step of the sequence: the game time it is due at

        Event(int frame, String verb, String[] args, String rest) {
            this.frame = frame;
            this.verb = verb;
            this.args = args;
            this.rest = rest;
        }
    }

    static final class Answer {
        final String key;
        final String value;

        Answer(String key, String value) {
            this.key = key;
            this.value = value;
        }
    }

    static final class Reaction {
        final String key;
        final String thread;
        final long delayMs;
        final String callback;

        Reaction(String key, String thread, long delayMs, String callback) {
            this.key = key;
            this.thread = thread;
            this.delayMs = delayMs;
            this.callback = callback;
        }
    }

    final List<Event> events = new ArrayList<>();
    final List<Answer> answers = new ArrayList<>();
    final List<Reaction> reactions = new ArrayList<>();
    private long backgroundMs;  // the script's time in the background so far
    final List<Event> sequence = new ArrayList<>();  // in line order, due times rising
    private double sequenceSeconds;                  // the due time of the next step read

    static RunScript read(Path file) throws IOException {
        RunScript script = new RunScript();
        int number = 0;
        for (String line : Files.readAllLines(file, StandardCharsets.UTF_8)) {
            number++;
            try {
                script.add(line);
            } catch (RuntimeException e) {
                throw new IllegalArgumentException(file + ":" + number + ": " + e.getMessage(), e);
            }
        }
        return script;
    }

    void add(String line) {
        line = withoutComment(line).trim();
        if (line.isEmpty()) return;
        String[] words = line.split("\\s+");
        switch (words[0]) {
        case "at": {
            if (words.length < 3) throw new IllegalArgumentException("at FRAME VERB ...");
            int frame = (int) wholeNumber(words[1], "the frame", Integer.MAX_VALUE);
            String verb = words[2];
            String[] args = java.util.Arrays.copyOfRange(words, 3, words.length);
            checkEvent(verb, args);
            events.add(new Event(frame, verb, args, after(line, 3)));
            break;
        }
        case "answer":
            if (words.length < 3) throw new IllegalArgumentException("answer KEY VALUE");
            answers.add(new Answer(words[1], after(line, 2)));
            break;
        case "react":
            if (words.length < 5) throw new IllegalArgumentException("react KEY THREAD MS CALLBACK ARGS");
            reactions.add(new Reaction(words[1], words[2], wholeNumber(words[3], "the delay in ms", MAX_LINE_MS),
                    after(line, 4)));
            break;
        case "wait":
            if (words.length != 2) throw new IllegalArgumentException("wait SECONDS");
            sequenceSeconds += seconds(words[1], "the time to wait");
            break;
        default: {
            String[] args = java.util.Arrays.copyOfRange(words, 1, words.length);
            if (!isEventVerb(words[0])) throw new IllegalArgumentException("unknown command " + words[0]);
            checkEvent(words[0], args);
            Event step = new Event(-1, words[0], args, after(line, 1));
            step.seconds = sequenceSeconds;
            sequence.add(step);
            break;
        }
        }
    }

    private static boolean isEventVerb(String verb) {
        switch (verb) {
        case "down": case "up": case "move": case "cancel": case "back": case "background":
        case "picture": case "callback": case "tap":
            return true;
        default:
            return false;
        }
    }

    private static boolean digitAt(String line, int i) {
        return i < line.length() && Character.isDigit(line.charAt(i));
    }

    // The line up to its comment: a '#' at the start or after a blank, unless a digit follows it.
    private static String withoutComment(String line) {
        for (int i = 0; i < line.length(); i++) {
            if (line.charAt(i) != '#') continue;
            boolean starts = i == 0 || Character.isWhitespace(line.charAt(i - 1));
            boolean tag = digitAt(line, i + 1) || (i + 1 < line.length() && line.charAt(i + 1) == '-' && digitAt(line, i + 2));
            if (starts && !tag) return line.substring(0, i);
        }
        return line;
    }

    private void checkEvent(String verb, String[] args) {
        switch (verb) {
        case "down":
        case "up":
            if (args.length != 3) throw new IllegalArgumentException(verb + " ID X Y");
            checkPointers(args);
            break;
        case "move":
        case "cancel":
            if (args.length == 0 || args.length % 3 != 0) throw new IllegalArgumentException(verb + " ID X Y [ID X Y...]");
            checkPointers(args);
            break;
        case "back":
            break;
        case "background": {
            if (args.length != 1) throw new IllegalArgumentException("background MS");
            long ms = wholeNumber(args[0], "the time in the background in ms", MAX_LINE_MS);
            if (backgroundMs + ms > MAX_SCRIPT_BACKGROUND_MS)
                throw new IllegalArgumentException("the script's time in the background exceeds "
                        + MAX_SCRIPT_BACKGROUND_MS + " ms");
            backgroundMs += ms;
            break;
        }
        case "picture":
            if (args.length != 1) throw new IllegalArgumentException("picture PATH");
            break;
        case "callback":
            if (args.length < 2) throw new IllegalArgumentException("callback THREAD CALLBACK ARGS");
            break;
        case "tap":
            if (args.length == 0) throw new IllegalArgumentException("tap TEXT or tap #TAG");
            if (args[0].startsWith("@")) {
                if (args.length < 2) throw new IllegalArgumentException("tap @INDEX TEXT");
                if (tapIndex(args) < 1) throw new IllegalArgumentException("the index of a tap counts from 1: " + args[0]);
            }
            break;
        default:
            throw new IllegalArgumentException("unknown event " + verb);
        }
    }

    /** The index of a "tap @INDEX TEXT" from 1, or 0 for a tap of the one node that matches. */
    static int tapIndex(String[] args) {
        if (args.length < 2 || !args[0].startsWith("@")) return 0;
        return (int) wholeNumber(args[0].substring(1), "the index of a tap", 1000);
    }

    /** The text or "#TAG" a tap looks for. */
    static String tapQuery(Event e) {
        return tapIndex(e.args) > 0 ? after(e.rest, 1) : e.rest;
    }

    // ID X Y triples: a pointer id, then pixels from the top left.
    private static void checkPointers(String[] args) {
        for (int i = 0; i < args.length; i += 3) {
            wholeNumber(args[i], "the pointer id", Integer.MAX_VALUE);
            pixel(args[i + 1], "the x coordinate");
            pixel(args[i + 2], "the y coordinate");
        }
    }

    // A whole number from 0 to max, in plain ASCII digits.
    static long wholeNumber(String word, String what, long max) {
        if (!word.matches("[0-9]{1,19}"))
            throw new IllegalArgumentException(what + " must be a whole number from 0 to " + max + ": " + word);
        long value;
        try {
            value = Long.parseLong(word);
        } catch (NumberFormatException e) {
            value = Long.MAX_VALUE;
        }
        if (value > max) throw new IllegalArgumentException(what + " must be at most " + max + ": " + word);
        return value;
    }

    // A plain decimal from 0 to MAX_PIXEL (no sign, exponent or suffix).
    static float pixel(String word, String what) {
        if (!word.matches("[0-9]{1,9}(\\.[0-9]{1,9})?"))
            throw new IllegalArgumentException(what + " must be a decimal number of pixels from 0: " + word);
        float value = Float.parseFloat(word);
        if (value > MAX_PIXEL) throw new IllegalArgumentException(what + " must be at most " + (long) MAX_PIXEL + ": " + word);
        return value;
    }

    // Seconds as a plain decimal from 0 to a day (no sign, exponent or suffix).
    static double seconds(String word, String what) {
        if (!word.matches("[0-9]{1,9}(\\.[0-9]{1,9})?"))
            throw new IllegalArgumentException(what + " must be a decimal number of seconds from 0: " + word);
        double value = Double.parseDouble(word);
        if (value * 1000 > MAX_LINE_MS)
            throw new IllegalArgumentException(what + " must be at most " + MAX_LINE_MS / 1000 + " s: " + word);
        return value;
    }

    // The text of line after its first n words.
    private static String after(String line, int n) {
        int i = 0;
        for (int w = 0; w < n; w++) {
            while (i < line.length() && Character.isWhitespace(line.charAt(i))) i++;
            while (i < line.length() && !Character.isWhitespace(line.charAt(i))) i++;
        }
        return line.substring(i).trim();
    }
}
