package com.tovarine.hostkit;

import java.util.ArrayList;
import java.util.List;

// Text forms shared by the call log and the callback arguments: quoting that shows every UTF-16
// unit outside printable ASCII as a backslash-u escape, the reverse, and splitting argument lines.
final class Texts {
    private Texts() {}

    static String quote(String s) {
        if (s == null) return "null";
        StringBuilder b = new StringBuilder(s.length() + 2).append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c >= 0x20 && c <= 0x7e && c != '"' && c != '\\') b.append(c);
            else b.append(String.format("\\u%04x", (int) c));
        }
        return b.append('"').toString();
    }

    // "\\uXXXX" becomes that UTF-16 unit (a lone surrogate too); everything else stays.
    static String unescape(String s) {
        StringBuilder b = new StringBuilder(s.length());
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == '\\' && i + 1 < s.length() && s.charAt(i + 1) == 'u' && isHex(s, i + 2, 4)) {
                b.append((char) Integer.parseInt(s.substring(i + 2, i + 6), 16));
                i += 5;
            } else {
                b.append(c);
            }
        }
        return b.toString();
    }

    private static boolean isHex(String s, int from, int count) {
        if (from + count > s.length()) return false;
        for (int i = from; i < from + count; i++)
            if (Character.digit(s.charAt(i), 16) < 0) return false;
        return true;
    }

    static String value(Object o) {
        if (o == null) return "null";
        if (o instanceof String) return quote((String) o);
        if (o instanceof String[]) {
            StringBuilder b = new StringBuilder("[");
            String[] a = (String[]) o;
            for (int i = 0; i < a.length; i++) b.append(i == 0 ? "" : ",").append(quote(a[i]));
            return b.append(']').toString();
        }
        if (o instanceof int[]) {
            StringBuilder b = new StringBuilder("[");
            int[] a = (int[]) o;
            for (int i = 0; i < a.length; i++) b.append(i == 0 ? "" : ",").append(a[i]);
            return b.append(']').toString();
        }
        if (o instanceof float[]) {
            StringBuilder b = new StringBuilder("[");
            float[] a = (float[]) o;
            for (int i = 0; i < a.length; i++) b.append(i == 0 ? "" : ",").append(Float.toString(a[i]));
            return b.append(']').toString();
        }
        return String.valueOf(o);  // Integer, Double (Double.toString), Boolean...
    }

    static String args(Object[] args) {
        StringBuilder b = new StringBuilder("[");
        for (int i = 0; i < args.length; i++) b.append(i == 0 ? "" : ",").append(value(args[i]));
        return b.append(']').toString();
    }

    // Splits "nativeGainCoin 0 30" or "nativeGeTuiData \"a b\"" into tokens; quoted tokens keep
    // their quotes so that a caller can tell the text "1" from the number 1.
    static List<String> tokens(String line) {
        List<String> out = new ArrayList<>();
        int i = 0;
        while (i < line.length()) {
            char c = line.charAt(i);
            if (Character.isWhitespace(c)) {
                i++;
            } else if (c == '"') {
                int end = line.indexOf('"', i + 1);
                if (end < 0) throw new IllegalArgumentException("unterminated text in: " + line);
                out.add(line.substring(i, end + 1));
                i = end + 1;
            } else {
                int end = i;
                while (end < line.length() && !Character.isWhitespace(line.charAt(end))) end++;
                out.add(line.substring(i, end));
                i = end;
            }
        }
        return out;
    }

    // The text of a token: a quoted token without quotes and with escapes applied; "null" is null.
    static String text(String token) {
        if (token.equals("null")) return null;
        if (token.length() >= 2 && token.startsWith("\"") && token.endsWith("\""))
            return unescape(token.substring(1, token.length() - 1));
        return unescape(token);
    }
}
