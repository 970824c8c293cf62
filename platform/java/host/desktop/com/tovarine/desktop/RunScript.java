package com.tovarine.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * A desktop run's script, one command a line ('#' starts a comment):
 * <pre>
 * at 120 down 0 360 900          one pointer begins (pixels from the top left)
 * at 121 move 0 365 905 [1 x y]  pointers move
 * at 125 up 0 360 900            one pointer ends
 * at 126 cancel 0 360 900        pointers are cancelled
 * at 300 back                    the back key
 * at 400 background 2000         no frames for 2000 ms, then the foreground
 * at 500 callback sdk-1 nativeGainCoin 0 30
 * at 550 picture menu.png       the screen as a PNG (a relative path is under the data directory)
 * answer KEY VALUE
 * react KEY THREAD MS CALLBACK ARGS
 * </pre>
 */
final class RunScript {
    /** A timed event, applied before the frame it is due at. */
    static final class Event {
        final int frame;
        final String verb;
        final String[] args;  // the words after the verb
        final String rest;    // the text after the verb (callbacks keep their quoting)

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
        int hash = line.indexOf('#');
        if (hash >= 0) line = line.substring(0, hash);
        line = line.trim();
        if (line.isEmpty()) return;
        String[] words = line.split("\\s+");
        switch (words[0]) {
        case "at": {
            if (words.length < 3) throw new IllegalArgumentException("at FRAME VERB ...");
            int frame = Integer.parseInt(words[1]);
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
            reactions.add(new Reaction(words[1], words[2], Long.parseLong(words[3]), after(line, 4)));
            break;
        default:
            throw new IllegalArgumentException("unknown command " + words[0]);
        }
    }

    private static void checkEvent(String verb, String[] args) {
        switch (verb) {
        case "down":
        case "up":
            if (args.length != 3) throw new IllegalArgumentException(verb + " ID X Y");
            break;
        case "move":
        case "cancel":
            if (args.length == 0 || args.length % 3 != 0) throw new IllegalArgumentException(verb + " ID X Y [ID X Y...]");
            break;
        case "back":
            break;
        case "background":
            if (args.length != 1) throw new IllegalArgumentException("background MS");
            Long.parseLong(args[0]);
            break;
        case "picture":
            if (args.length != 1) throw new IllegalArgumentException("picture PATH");
            break;
        case "callback":
            if (args.length < 2) throw new IllegalArgumentException("callback THREAD CALLBACK ARGS");
            break;
        default:
            throw new IllegalArgumentException("unknown event " + verb);
        }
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
