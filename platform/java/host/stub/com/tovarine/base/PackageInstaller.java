package com.tovarine.base;

import com.tovarine.hostkit.Script;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;
import java.security.CodeSigner;
import java.security.GeneralSecurityException;
import java.security.MessageDigest;
import java.security.cert.Certificate;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.jar.Manifest;
import java.util.regex.Pattern;

/**
 * The stand-in's app installer, behind the bridge's download-and-open request: the package is
 * downloaded on the host's "download" thread into the download directory and installed as
 * apps/APPID.jar under the run's directory only when every entry of the jar is signed by a
 * certificate the host trusts and its manifest's "Package-Name" equals the app id asked for.
 * Otherwise the host logs the refusal, deletes the download and installs nothing.
 *
 * <p>The trusted certificates are the SHA-256 fingerprints in the system property
 * "tovarine.install.trust" (hex, colons optional, comma-separated), read at each request; without
 * one nothing is downloaded. Log lines go to standard error and to {@link #log}.
 */
public final class PackageInstaller {
    public static final String TRUST_PROPERTY = "tovarine.install.trust";
    public static final String NAME_ATTRIBUTE = "Package-Name";

    private static final long MAX_BYTES = 64L << 20;
    private static final int TIMEOUT_MS = 10_000;
    private static final Pattern APP_ID = Pattern.compile("[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)*");
    private static final Object LOCK = new Object();
    private static final List<String> lines = new ArrayList<>();
    private static final List<Future<?>> pending = new ArrayList<>();
    private static ExecutorService worker;

    private PackageInstaller() {}

    /** Starts the download of url and, if it passes, its installation as appId. Any thread. */
    public static void downloadAndOpen(String url, String appId) {
        Set<String> trusted = trustedFingerprints();
        if (trusted.isEmpty()) {
            refuse(appId, url, "no trusted signer is set (" + TRUST_PROPERTY + ")");
            return;
        }
        if (appId == null || !APP_ID.matcher(appId).matches()) {
            refuse(appId, url, "the app id is not a package name");
            return;
        }
        if (url == null || !(url.regionMatches(true, 0, "http://", 0, 7) || url.regionMatches(true, 0, "https://", 0, 8))) {
            refuse(appId, url, "not an http or https URL");
            return;
        }
        synchronized (LOCK) {
            if (worker == null) {
                worker = Executors.newSingleThreadExecutor(r -> {
                    Thread t = new Thread(r, "download");
                    t.setDaemon(true);
                    return t;
                });
            }
            pending.add(worker.submit(() -> install(url, appId, trusted)));
        }
    }

    /** Waits until every request made so far is done; false on timeout. */
    public static boolean awaitIdle(long ms) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(ms);
        List<Future<?>> waiting;
        synchronized (LOCK) {
            waiting = new ArrayList<>(pending);
        }
        for (Future<?> f : waiting) {
            try {
                f.get(Math.max(0, deadline - System.nanoTime()), TimeUnit.NANOSECONDS);
            } catch (Exception e) {
                return false;
            }
        }
        synchronized (LOCK) {
            pending.removeAll(waiting);
        }
        return true;
    }

    /** The installer's log lines, oldest first. */
    public static String[] log() {
        synchronized (LOCK) {
            return lines.toArray(new String[0]);
        }
    }

    public static void clearLog() {
        synchronized (LOCK) {
            lines.clear();
        }
    }

    private static void install(String url, String appId, Set<String> trusted) {
        File down = new File(Script.baseDir() + "down/");
        File apps = new File(Script.baseDir() + "apps/");
        File download = null;
        try {
            if (!down.isDirectory() && !down.mkdirs()) throw new IOException("cannot make " + down);
            download = File.createTempFile("package-", ".part", down);
            fetch(url, download);
            String reason = refusal(download, appId, trusted);
            if (reason != null) {
                refuse(appId, url, reason);
                return;
            }
            if (!apps.isDirectory() && !apps.mkdirs()) throw new IOException("cannot make " + apps);
            File target = new File(apps, appId + ".jar");
            Files.move(download.toPath(), target.toPath(), StandardCopyOption.REPLACE_EXISTING);
            download = null;
            note("installed " + appId + " from " + url + " as " + target + "; opening it");
        } catch (IOException | RuntimeException e) {
            refuse(appId, url, "the download failed: " + e);
        } finally {
            if (download != null && download.exists() && !download.delete())
                note("could not delete the refused download " + download);
        }
    }

    private static void fetch(String url, File to) throws IOException {
        HttpURLConnection c = (HttpURLConnection) new URL(url).openConnection();
        c.setConnectTimeout(TIMEOUT_MS);
        c.setReadTimeout(TIMEOUT_MS);
        try {
            int status = c.getResponseCode();
            if (status != HttpURLConnection.HTTP_OK) throw new IOException("HTTP status " + status);
            long total = 0;
            byte[] buffer = new byte[16384];
            try (InputStream in = c.getInputStream(); OutputStream out = Files.newOutputStream(to.toPath())) {
                for (int n; (n = in.read(buffer)) != -1;) {
                    total += n;
                    if (total > MAX_BYTES) throw new IOException("larger than " + MAX_BYTES + " bytes");
                    out.write(buffer, 0, n);
                }
            }
        } finally {
            c.disconnect();
        }
    }

    /** Why the package may not be installed, or null when it may. */
    static String refusal(File file, String appId, Set<String> trusted) {
        try (JarFile jar = new JarFile(file, true)) {
            Manifest manifest = jar.getManifest();
            if (manifest == null) return "the package has no manifest";
            byte[] buffer = new byte[16384];
            int signed = 0;
            for (Enumeration<JarEntry> e = jar.entries(); e.hasMoreElements();) {
                JarEntry entry = e.nextElement();
                if (entry.isDirectory() || isSignatureFile(entry.getName())) continue;
                try (InputStream in = jar.getInputStream(entry)) {  // read whole: the check happens on reading
                    while (in.read(buffer) != -1) {}
                }
                if (!signedByTrusted(entry.getCodeSigners(), trusted))
                    return "its entry " + entry.getName() + " is not signed by a trusted certificate";
                signed++;
            }
            if (signed == 0) return "the package holds nothing signed";
            String name = manifest.getMainAttributes().getValue(NAME_ATTRIBUTE);
            if (!appId.equals(name)) return "the package is named " + name + ", not " + appId;
            return null;
        } catch (SecurityException e) {
            return "its signature does not verify: " + e.getMessage();
        } catch (IOException e) {
            return "not a readable jar: " + e;
        }
    }

    private static boolean isSignatureFile(String name) {
        String upper = name.toUpperCase(Locale.ROOT);
        if (!upper.startsWith("META-INF/") || upper.indexOf('/', 9) >= 0) return false;
        return upper.equals("META-INF/MANIFEST.MF") || upper.startsWith("META-INF/SIG-") || upper.endsWith(".SF")
                || upper.endsWith(".RSA") || upper.endsWith(".DSA") || upper.endsWith(".EC");
    }

    private static boolean signedByTrusted(CodeSigner[] signers, Set<String> trusted) {
        if (signers == null) return false;
        for (CodeSigner signer : signers) {
            List<? extends Certificate> chain = signer.getSignerCertPath().getCertificates();
            if (!chain.isEmpty() && trusted.contains(fingerprint(chain.get(0)))) return true;
        }
        return false;
    }

    static String fingerprint(Certificate certificate) {
        try {
            byte[] digest = MessageDigest.getInstance("SHA-256").digest(certificate.getEncoded());
            StringBuilder hex = new StringBuilder();
            for (byte b : digest) hex.append(String.format(Locale.ROOT, "%02X", b & 0xff));
            return hex.toString();
        } catch (GeneralSecurityException e) {
            return "";
        }
    }

    private static Set<String> trustedFingerprints() {
        Set<String> out = new HashSet<>();
        String setting = System.getProperty(TRUST_PROPERTY, "");
        for (String item : setting.split(",")) {
            String hex = item.replace(":", "").trim().toUpperCase(Locale.ROOT);
            if (!hex.isEmpty()) out.add(hex);
        }
        return out;
    }

    private static void refuse(String appId, String url, String reason) {
        note("refused to install " + appId + " from " + url + ": " + reason);
    }

    private static void note(String line) {
        System.err.println("host: " + line);
        synchronized (LOCK) {
            lines.add(line);
        }
    }
}
